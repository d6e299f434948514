/*
 * Plays a fixed table of races through the executor and compares a 64-bit hash of the recorded
 * timelines with a stored value. Resolve builds one race: each racer gets a terrain record, a
 * gadget record if it has a gadget, and a perma-boost record, then RaceSetup turns the records
 * into controllers. The outputs go through OutputHash in timeline order, so the order of outputs
 * and fields counts as much as their values. The state graphs come from one manager shared by the
 * whole suite, while the balancing belongs to the test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "balancing_fixture.h"
#include "race/simulation/graph/state_machine_manager.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "race_fixture.h"

namespace game::deterministic {
namespace {

using testing::Balancing;
using testing::RaceSetup;
using testing::TerrainData;

/// FNV-1a over the raw bits of every output field and the text of every event.
class OutputHash {
public:
    // The other overloads end here. Bytes are read as unsigned so that 0xFF stays 255 and is not
    // sign-extended over the upper bits of the hash; the 64-bit product wraps by definition.
    void Add(const void* bytes, size_t size) {
        const auto* data = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < size; ++i) _hash = (_hash ^ data[i]) * 1099511628211ull;
    }
    // Hashing the bits makes the check exact: a change in the last digit shows, and even 0 and -0,
    // which compare equal, give different hashes.
    void Add(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Add(&bits, sizeof bits);
    }
    void Add(int32_t value) { Add(&value, sizeof value); }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
    uint64_t Value() const { return _hash; }

private:
    uint64_t _hash = 14695981039346656037ull;
};

struct Racer {
    testing::Speeds speeds;
    const char* gadget = nullptr;
    int level = 1;
    int boostLevel = 0;  // every start and end boost at this level
};

struct GoldenRace {
    const char* name;
    const char* sequence;
    std::vector<Racer> racers;
    // Applied to the gadget of each racer that has one; a race without gadgets ignores them.
    std::vector<const char*> modifiers;
    uint64_t hash;
};

class GoldenRaces : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        manager = new DeterministicStateMachineManager();
        manager->Start(DeterministicStateMachineManager::DefaultAssetPath());
    }
    static void TearDownTestSuite() { delete manager; }

    uint64_t Resolve(const GoldenRace& race) {
        RaceSetup setup(race.sequence);
        for (const Racer& racer : race.racers) {
            auto& competitor = setup.AddRacer();
            competitor.CompetitorData->AddData(TerrainData(racer.speeds), manager->TerrainGraph());
            if (racer.gadget) {
                auto gadget = balancing.Gadget(racer.gadget, racer.level);
                for (const char* id : race.modifiers) {
                    balancing.modifiers->DeterministicModifiersById().at(id)->Apply(*gadget);
                }
                DeterministicStateMachineGraph* graph = nullptr;
                manager->TryGetGadgetGraph(gadget->Type, graph);
                competitor.CompetitorData->AddData(gadget, graph);
            }
            const int level = racer.boostLevel;
            PermaBoostInventoryManager inventory(
                balancing.permaBoosts, [level](const std::string&) { return level; }, nullptr);
            inventory.OnStart();
            // Records are added in the order terrain, gadget, perma-boost. Controllers are made in
            // that order, so swapping the calls may change the stored results.
            competitor.CompetitorData->AddData(
                BuildPermaBoostStateMachineData(
                    PermaBoostFactory::BuildPermaBoostData(true, 0, &inventory, nullptr)),
                manager->PermaBoostGraph());
        }
        // All racers must be in before Start, which makes controllers only for the competitors it
        // finds.
        auto executor = setup.Start();
        OutputHash hash;
        const auto& track = *setup.race->RaceData;
        for (const auto& [index, timeline] : executor->Resolve()) {
            hash.Add(index);
            for (const auto& output : timeline) {
                hash.Add(output.Time);
                // The segment goes in as its index, since its address could differ from run to
                // run.
                hash.Add(track.IndexOf(output.TerrainData));
                hash.Add(output.PositionRatio);
                hash.Add(output.Speed);
                for (const auto& event : output.Events) hash.Add(event->ToString());
            }
        }
        return hash.Value();
    }

    static DeterministicStateMachineManager* manager;
    Balancing balancing;
};

DeterministicStateMachineManager* GoldenRaces::manager = nullptr;

// The same races give the same timelines to the bit, in every build. A change of these values
// is a change of race results: it must be one the game means.
TEST_F(GoldenRaces, ResolveToTheStoredTimelines) {
    const testing::Speeds a{10, 5, 4, 8}, b{9.5f, 6.25f, 4.5f, 7}, c{11, 4.75f, 5.5f, 6.5f};
    // In a sequence a capital is 20 units and a small letter 10, and equal neighbours merge:
    // RRsCfR is Run 40, Swim 10, Climb 20, Fly 10, Run 20. Fields left out of a racer keep their
    // defaults, level 1 and boost level 0.
    const GoldenRace races[] = {
        {"alone", "RRsCfR", {{a}}, {}, 7573205466757612032ull},
        {"three plain", "RSCFrscf", {{a}, {b}, {c}}, {}, 1812166843728217172ull},
        {"bonus malus", "FFSSRF", {{a, "gadget_wings", 3}, {b, "gadget_wings", 7}}, {}, 1681616354654065550ull},
        {"boost", "RRSRR", {{a, "gadget_rocket", 1}, {c, "gadget_rocket", 10}}, {}, 2941363361521257881ull},
        {"charges", "SRCRRC", {{a, "gadget_battery", 2}, {b, "gadget_dynamo", 4}}, {}, 15428713255471960351ull},
        {"switch and steps", "SCSCCS", {{a, "gadget_gills", 5}, {c, "gadget_spring", 6}}, {}, 10110826611757429123ull},
        {"stacks", "RCSRCRF", {{b, "gadget_snowball", 8}}, {}, 4367113880205416279ull},
        {"perma-boosts", "RSCFR", {{a, nullptr, 1, 2}, {b, nullptr, 1, 5}}, {}, 7625777977053712485ull},
        {"six with everything",
         "RRsCCfRS",
         {{a, "gadget_wings", 2, 1},
          {b, "gadget_rocket", 3, 2},
          {c, "gadget_battery", 4, 3},
          {a, "gadget_gills", 5, 4},
          {b, "gadget_spring", 6, 5},
          {c, "gadget_snowball", 7, 0}},
         {"rare_rush", "air_refill", "long_haul"},
         2187368714462208450ull},
    };
    for (const auto& race : races) {
        // EXPECT lets the remaining races run after a mismatch, so one run lists every race that
        // changed.
        EXPECT_EQ(Resolve(race), race.hash) << race.name;
    }
}

}  // namespace
}  // namespace game::deterministic
