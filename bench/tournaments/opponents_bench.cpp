// Simulated opponents of a tournament division: a whole week of steps generated from the
// profile tables, beside the cheap path that re-scores an already generated field.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/reflect/json.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "tournaments/tournament_ai.h"

namespace {

using namespace game;
using namespace game::tournaments;

// The shipped kind of profiles: one to five sessions a day of up to eight crowns, a value
// every one to five minutes, sessions spread over the day by a curve.
const char* kDocument = R"({"game_data":{
 "TOURNAMENT_AI_GROUP":[
  {"TOURNAMENT_AI_GROUP_ID":"mixed","TOURNAMENT_AI_PROFILE_ID":"casual","WEIGHT":3},
  {"TOURNAMENT_AI_GROUP_ID":"mixed","TOURNAMENT_AI_PROFILE_ID":"keen","WEIGHT":2},
  {"TOURNAMENT_AI_GROUP_ID":"mixed","TOURNAMENT_AI_PROFILE_ID":"pro","WEIGHT":1}],
 "TOURNAMENT_AI_PROFILE":[
  {"PROFILE_ID":"casual","DAILY_SESSION_MIN":1,"DAILY_SESSION_MAX":2,"VALUE_PER_SESSION_MIN":1,"VALUE_PER_SESSION_MAX":3,"SECONDS_PER_VALUE_INCREMENT_MIN":60,"SECONDS_PER_VALUE_INCREMENT_MAX":300,"SKIP_DAY_PROBABILITY":0.4,"OBTAINABLE_VALUES_LIST_ID":"crowns","SESSION_START_PROBABILITY_CURVE_ID":"session_start"},
  {"PROFILE_ID":"keen","DAILY_SESSION_MIN":2,"DAILY_SESSION_MAX":3,"VALUE_PER_SESSION_MIN":1,"VALUE_PER_SESSION_MAX":5,"SECONDS_PER_VALUE_INCREMENT_MIN":60,"SECONDS_PER_VALUE_INCREMENT_MAX":300,"SKIP_DAY_PROBABILITY":0.2,"OBTAINABLE_VALUES_LIST_ID":"crowns","SESSION_START_PROBABILITY_CURVE_ID":"session_start"},
  {"PROFILE_ID":"pro","DAILY_SESSION_MIN":3,"DAILY_SESSION_MAX":5,"VALUE_PER_SESSION_MIN":1,"VALUE_PER_SESSION_MAX":8,"SECONDS_PER_VALUE_INCREMENT_MIN":60,"SECONDS_PER_VALUE_INCREMENT_MAX":300,"SKIP_DAY_PROBABILITY":0.05,"OBTAINABLE_VALUES_LIST_ID":"crowns","SESSION_START_PROBABILITY_CURVE_ID":"session_start"}],
 "TOURNAMENT_AI_OBTAINABLE_VALUES":[
  {"LIST_ID":"crowns","VALUE":1,"WEIGHT":6},{"LIST_ID":"crowns","VALUE":2,"WEIGHT":3},{"LIST_ID":"crowns","VALUE":3,"WEIGHT":1}]},
 "game_curves":{"GAME_CURVES":[
  {"CURVE_ID":"session_start","POINT_INDEX":0,"X_AXIS":0,"Y_AXIS":25200},
  {"CURVE_ID":"session_start","POINT_INDEX":1,"X_AXIS":0.3,"Y_AXIS":43200},
  {"CURVE_ID":"session_start","POINT_INDEX":2,"X_AXIS":0.7,"Y_AXIS":64800},
  {"CURVE_ID":"session_start","POINT_INDEX":3,"X_AXIS":1,"Y_AXIS":82800}]}})";

// The weekly tournament that both benchmarks run on, built from the tables in kDocument and a
// single division row. Members are destroyed in reverse order, so the loader, declared first,
// outlives this struct's hold on the tournament.
struct Division50 {
    Division50() {
        loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{
                std::make_shared<gamedata::RequirementsFactory>()});
        loader->Start(engine::JsonValue::Parse(kDocument, "bench document"));
        gamedata::TournamentConfig configuration;
        gamedata::SerializedTournamentDivisionItem row;
        row.TOURNAMENT_DIVISION_ID = "bronze";
        row.LINKED_TOURNAMENT_ID = "weekly";
        // The 50 places include the player, which is why both benchmarks ask for 49 opponents.
        // That 49 is written out in each call and does not follow this value: 100 here would need
        // 99 there.
        row.TOTAL_PLAYERS = 50;
        // The name has to match TOURNAMENT_AI_GROUP_ID in kDocument and the literal that the
        // benchmarks hand to the generator. The group's weights are 3, 2 and 1, so the casual
        // profile holds half of the total of 6.
        row.AI_GROUP_ID = "mixed";
        (*configuration.Divisions)["weekly"] = {row};
        TournamentData data;
        data.Id = "weekly";
        data.Slot = "classic_slot";
        tournament = std::make_shared<Tournament>(data, configuration, TournamentSchedule{});
        start = tournament->TournamentStartTime();
    }
    std::unique_ptr<gamedata::BalancingLoader> loader;
    TournamentPtr tournament;
    int64_t start = 0;
};

// Every step of a week generated afresh for the 49 opponents beside the player.
void BM_SimulateDivisionWeek(benchmark::State& state) {
    // Built before the timed loop, so that parsing the document and making the tournament stay out
    // of the week's cost.
    Division50 division;
    // Adds up over all iterations and is divided by their number at the end: 6,000 gains in 3
    // iterations report 2,000 per week. Reading every player's progressions also gives the
    // generated fields a use.
    int64_t gains = 0;
    for (auto _ : state) {
        for (int32_t step = 0; step < division.tournament->NumberOfSteps(); ++step) {
            // Each step has its own window, from its start to that start plus StepDuration(). The
            // field made for it is dropped before the next step's is made.
            const int64_t stepStart = division.tournament->StepStartTime(step, division.start);
            const auto field = TournamentAILogic::GenerateTournamentStepAI(
                division.tournament, "mixed", stepStart, stepStart + division.tournament->StepDuration(),
                49, true, division.start);
            for (const auto& player : field) gains += player->Progression()->progressions.size();
        }
        benchmark::DoNotOptimize(gains);
    }
    state.counters["gains_per_week"] = benchmark::Counter(double(gains) / double(state.iterations()));
}
BENCHMARK(BM_SimulateDivisionWeek)->Unit(benchmark::kMillisecond);

// The plain alternative the cache gives: the generated field of a step only re-scored.
void BM_RescoreGeneratedStep(benchmark::State& state) {
    Division50 division;
    // Steps count from 0, so this is the fourth one. Its field is generated once, ahead of the
    // loop, and the same players are scored again in every iteration.
    const int64_t stepStart = division.tournament->StepStartTime(3, division.start);
    const auto field = TournamentAILogic::GenerateTournamentStepAI(
        division.tournament, "mixed", stepStart, stepStart + division.tournament->StepDuration(), 49,
        false, division.start);
    int64_t at = stepStart;
    for (auto _ : state) {
        // Moving the time on keeps any two iterations from scoring the field at the same moment:
        // the first asks for stepStart + 97, the third for stepStart + 291.
        at += 97;
        for (const auto& player : field) player->RefreshScore(at);
        // Reading one score back stands for the whole field's result; front() needs at least one
        // generated player.
        benchmark::DoNotOptimize(field.front()->CurrentScore());
    }
}
BENCHMARK(BM_RescoreGeneratedStep)->Unit(benchmark::kMicrosecond);

}  // namespace
