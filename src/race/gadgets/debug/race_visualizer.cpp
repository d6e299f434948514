/*
 * Records each competitor's history while the debug race runs and turns those histories into one
 * SVG picture. InitControllers must bind a competitor visualizer to the race first; after that
 * OnExecutorUpdate takes samples as the race steps, and does nothing more once the competitor's
 * finish has been recorded. Position and speed are sampled in the steps where a state sample was
 * written, so both histories grow together. The race visualizer changes none of this: it reads the
 * histories through the competitors of the debug race, lays them out from top to bottom on a
 * shared time axis, and returns or saves the text.
 */
#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/files.h"
#include "race/gadgets/debug/race_debug.h"
#include "race/simulation/core/competitor.h"
#include "race/simulation/core/race_data.h"
#include "race/simulation/core/race_executor.h"
#include "race/simulation/graph/state_machine_controller.h"
#include "race/simulation/graph/state_machine_graph.h"
#include "race/simulation/graph/state_machine_manager.h"
#include "race/simulation/graph/states.h"

namespace game::racedebug {

using deterministic::DeterministicTerrain;

// The position and speed curves are left out of the registration: they hold results of a run, and
// InitControllers empties them for each new race.
REGISTER_TYPE(DeterministicCompetitorVisualizer, engine::Behaviour) {
    using V = DeterministicCompetitorVisualizer;
    type.Field("raceVisualizer", &V::raceVisualizer, engine::FieldFlags::Optional);
    type.Field("debug", &V::debug, engine::FieldFlags::Optional);
    type.Field("spaceBetweenStateMachineLines", &V::spaceBetweenStateMachineLines);
    type.Field("spaceBetweenStates", &V::spaceBetweenStates);
    type.Field("stateLineThickness", &V::stateLineThickness);
    type.Field("spaceBetweenSpeedUpdates", &V::spaceBetweenSpeedUpdates);
    type.Field("speedUpdateLineThickness", &V::speedUpdateLineThickness);
    type.Field("heatMapLineThickness", &V::heatMapLineThickness);
    type.Field("showGraphType", &V::showGraphType);
    type.Method("ShowGraph", &V::ShowGraph);
}

REGISTER_TYPE(TerrainColor) {
    type.Field("terrain", &TerrainColor::terrain);
    type.Field("color", &TerrainColor::color);
}

REGISTER_TYPE(DeterministicRaceVisualizer, engine::Behaviour) {
    using V = DeterministicRaceVisualizer;
    type.Field("raceDebug", &V::raceDebug, engine::FieldFlags::Optional);
    type.Field("flyAngle", &V::flyAngle);
    type.Field("terrainWidth", &V::terrainWidth);
    type.Field("competitorLineThickness", &V::competitorLineThickness);
    type.Field("colorPerTerrain", &V::colorPerTerrain);
}

namespace {

// Serves three purposes: the tolerance for two equal times, the tolerance for two equal distances
// in SampleStates, and the gap between the two keys of a speed step. Changing it affects all
// three.
constexpr float kSameTime = 0.0001f;

// Returns a borrowed pointer, or null for an index outside the field. The negative test has to
// come first, since -1 converted to size_t would become a huge value.
const deterministic::DeterministicCompetitorState* CompetitorAt(
    const deterministic::DeterministicRaceState& race, int index) {
    if (index < 0 || size_t(index) >= race.Competitors.size()) return nullptr;
    return race.Competitors[size_t(index)].get();
}

}  // namespace

// ---- A competitor's history ----------------------------------------------------------------

void DeterministicCompetitorVisualizer::InitControllers(
    deterministic::DeterministicRaceState& raceState, const Controllers& controllers) {
    _raceState = &raceState;
    _controllers = controllers;
    // Without controllers to ask, the competitor is taken to be the last one in the race, so the
    // call must then come before another competitor is added. An empty race gives -1, which
    // CompetitorAt answers with null.
    _competitorIndex = controllers.empty() ? int(raceState.Competitors.size()) - 1
                                           : controllers.front()->CompetitorIndex();
    _visualizationPerController.clear();
    // Indexing creates an empty history per controller, so the picture finds an entry even before
    // the first step. The keys are raw pointers; the shared pointers in _controllers keep them
    // valid.
    for (const auto& controller : _controllers) _visualizationPerController[controller.get()];
    _visualizationOutputs.clear();
    deterministicPositionCurve = {};
    deterministicSpeedCurve = {};
    _finishedRace = false;
}

void DeterministicCompetitorVisualizer::AddCurveKey(engine::animation::AnimationCurve& curve,
                                                    float time, float value) {
    curve.AddKey({time, value});
}

// Appends to a machine's history when its state differs from the last sample, and returns whether
// any history was written. With no controllers it returns false, so such a competitor gets no
// position samples either, not even at the finish.
bool DeterministicCompetitorVisualizer::SampleStates(float time, float distance, bool finished) {
    bool changed = false;
    for (const auto& controller : _controllers) {
        const auto* parameters = controller->Parameters();
        const deterministic::ADeterministicState* state =
            parameters ? parameters->CurrentState : nullptr;
        auto& samples = _visualizationPerController[controller.get()];
        // An empty history gets its first sample even when the state is null. The finishing step
        // passes this test with an unchanged state too, so that each history ends at the finish.
        if (!samples.empty() && samples.back().state == state && !finished) continue;
        // A change in a step of no length replaces the sample it would stand on.
        if (!samples.empty() && std::abs(samples.back().position - distance) < kSameTime) {
            samples.back() = {time, distance, state};
        } else {
            samples.push_back({time, distance, state});
        }
        changed = true;
    }
    return changed;
}

// Adds a sample, or overwrites the last one when the time has not moved, so that the outputs do
// not hold two entries for one moment.
void DeterministicCompetitorVisualizer::SamplePosition(float time, float distance, float speed) {
    if (!_visualizationOutputs.empty() &&
        std::abs(_visualizationOutputs.back().time - time) < kSameTime) {
        _visualizationOutputs.back() = {time, distance, speed};
        auto keys = deterministicSpeedCurve.Keys();
        if (!keys.empty()) {
            // The last key keeps its own time, just after the step, and takes the new speed. The
            // key before it still holds the speed from before the step, so the jump remains
            // vertical.
            deterministicSpeedCurve.MoveKey(int(keys.size()) - 1, {keys.back().time, speed});
        }
        return;
    }
    AddCurveKey(deterministicPositionCurve, time, distance);
    // Two keys a hair apart draw the speed as steps.
    if (!_visualizationOutputs.empty()) {
        // The old speed is repeated at the new time before the new one is set. With speed 5 at 0 s
        // and 8 at 2 s, the keys are (0.0001, 5), (2, 5) and (2.0001, 8). The first sample has no
        // earlier speed and adds a single key.
        AddCurveKey(deterministicSpeedCurve, time, _visualizationOutputs.back().speed);
    }
    AddCurveKey(deterministicSpeedCurve, time + kSameTime, speed);
    _visualizationOutputs.push_back({time, distance, speed});
}

void DeterministicCompetitorVisualizer::OnExecutorUpdate(
    const deterministic::DeterministicRaceExecutor& executor) {
    if (_finishedRace || !_raceState) return;
    const auto* competitor = CompetitorAt(executor.RaceState(), _competitorIndex);
    if (!competitor) return;
    const float time = executor.RaceState().CurrentTime;
    const float distance = competitor->DistanceDone;
    const bool finished = competitor->FinishedRace();
    // A speed change in a step where no machine changes state is not recorded; it shows up with
    // the next state change or at the finish.
    if (SampleStates(time, distance, finished)) SamplePosition(time, distance, competitor->Speed());
    // Set after sampling, so the finishing step itself is still recorded and the ones after it are
    // ignored.
    _finishedRace = finished;
}

// ---- The picture ---------------------------------------------------------------------------

void DeterministicRaceVisualizer::Awake() {
    if (!raceDebug) raceDebug = GetComponent<DeterministicRaceDebug>();
    // The defaults apply only to an empty list. A scene that lists a single terrain gets no
    // colours for the others, and ColorOf then returns null for them. Fly is fully transparent,
    // which the picture treats as no band at all.
    if (colorPerTerrain.empty()) {
        colorPerTerrain = {{DeterministicTerrain::Run, {0.87f, 0.57f, 0.1f, 1}},
                           {DeterministicTerrain::Swim, {0.1f, 0.49f, 0.87f, 1}},
                           {DeterministicTerrain::Climb, {0.87f, 0.57f, 0.1f, 1}},
                           {DeterministicTerrain::Fly, {0, 0, 0, 0}}};
    }
}

// The pointer leads into colorPerTerrain and is valid until that list is changed.
const engine::render::Color* DeterministicRaceVisualizer::ColorOf(
    DeterministicTerrain terrain) const {
    for (const TerrainColor& entry : colorPerTerrain) {
        if (entry.terrain == terrain) return &entry.color;
    }
    return nullptr;
}

namespace {

// Clamping keeps each channel at two hex digits. For example 0.87, 0.57, 0.1 becomes 222, 145, 26
// and so #DE911A. Alpha is dropped, so callers must look at it themselves.
std::string Hex(const engine::render::Color& color) {
    const auto channel = [](float value) {
        return int(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
    };
    return fmt::format("#{:02X}{:02X}{:02X}", channel(color.r), channel(color.g), channel(color.b));
}

// A state's own colour, the same in every picture.
std::string StateColor(const std::string& name) {
    static constexpr const char* kPalette[] = {"#FF9F43", "#29C5F6", "#B07A4F", "#C58BFF",
                                               "#4CD964", "#FFC933", "#FF4D5E", "#8FB8D8"};
    // A 32-bit FNV-1a hash, which depends on nothing but the bytes of the name. The cast to
    // uint8_t keeps bytes above 127 from being sign-extended where char is signed. Two names can
    // share one of the eight colours.
    uint32_t hash = 2166136261u;
    for (const char c : name) hash = (hash ^ uint8_t(c)) * 16777619u;
    return kPalette[hash % std::size(kPalette)];
}

// Makes names fit for SVG text. It reads the source once and writes to a separate string, so the
// ampersands it produces are not escaped again.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string DeterministicRaceVisualizer::TimelinesPicture() const {
    DeterministicRaceDebug* race = raceDebug.Get();
    const auto* state = race ? race->RaceState() : nullptr;
    std::vector<const DeterministicCompetitorVisualizer*> views;
    // Starting at 1 avoids a division by zero in x() before anything is recorded; a shorter race
    // is drawn on a one-second axis. The longest history sets the scale for all competitors, which
    // makes their rows comparable.
    float duration = 1;
    if (race) {
        for (DeterministicCompetitorDebug* competitor : race->Competitors()) {
            const DeterministicCompetitorVisualizer* view = competitor->visualizer.Get();
            if (!view) continue;
            views.push_back(view);
            if (!view->VisualizationOutputs().empty())
                duration = std::max(duration, view->VisualizationOutputs().back().time);
        }
    }
    const float length = state ? state->TotalDistance() : 1;
    constexpr float kLeft = 200, kWidth = 1400, kRow = 26, kChart = 150, kGap = 36;
    // Maps seconds to pixels: with a duration of 20, time 5 lands at 200 + 5 / 20 * 1400 = 550.
    const auto x = [&](float time) { return kLeft + time / duration * kWidth; };
    std::string body;
    // The running vertical position. Each block moves it down: 28 for the name, 26 per machine and
    // 190 for the chart with its margins, so a competitor with three machines takes 296.
    float top = 60;
    for (const DeterministicCompetitorVisualizer* view : views) {
        const std::string name = view->GetSceneObject().Name();
        body += fmt::format("<text x=\"16\" y=\"{}\" class=\"title\">{}</text>\n", top + 18,
                            Escaped(name));
        top += 28;
        for (const auto& controller : view->GetControllers()) {
            const auto found = view->VisualizationPerController().find(controller.get());
            if (found == view->VisualizationPerController().end()) continue;
            const auto& samples = found->second;
            const auto* graph = controller->Graph();
            // The race cannot be null here, because views is filled only when there is one.
            auto& graphs = race->StateMachines();
            const std::string graphName = graph == graphs.TerrainGraph()      ? "terrain"
                                          : graph == graphs.PermaBoostGraph() ? "perma-boosts"
                                                                              : "gadget";
            body += fmt::format("<text x=\"16\" y=\"{}\" class=\"label\">{}</text>\n",
                                top + kRow - 8, Escaped(graphName));
            for (size_t i = 0; i < samples.size(); ++i) {
                const float from = samples[i].time;
                // A state lasts until the next sample of its machine. The last one is stretched to
                // the shared duration, so the bar of a competitor that finished early runs on to
                // the right edge.
                const float to = i + 1 < samples.size() ? samples[i + 1].time : duration;
                const std::string stateName = samples[i].state ? samples[i].state->Name() : "-";
                // At least one pixel, so that a very short state remains visible.
                const float width = std::max(1.0f, x(to) - x(from));
                body += fmt::format(
                    "<rect x=\"{:.1f}\" y=\"{}\" width=\"{:.1f}\" height=\"{}\" fill=\"{}\">"
                    "<title>{} at {:.2f} s</title></rect>\n",
                    x(from), top + 2, width, kRow - 4, StateColor(stateName), Escaped(stateName),
                    from);
                // Allows about 8 pixels per character: a name of five letters is written when its
                // bar is wider than 40. Narrower bars still carry the name in their title element.
                if (width > 8 * float(stateName.size())) {
                    body += fmt::format("<text x=\"{:.1f}\" y=\"{}\" class=\"state\">{}</text>\n",
                                        x(from) + 4, top + kRow - 8, Escaped(stateName));
                }
            }
            top += kRow;
        }
        // The terrain under the racer over time, then its position and speed.
        const auto& outputs = view->VisualizationOutputs();
        const float chartTop = top + 4;
        // Scales the speed line to this competitor's own maximum, but to no less than 1, which
        // also avoids dividing by zero. Speed heights of two competitors are therefore not
        // comparable; the label prints the maximum used.
        float topSpeed = 1;
        for (const VisualizationOutput& output : outputs)
            topSpeed = std::max(topSpeed, output.speed);
        std::string position, speed;
        for (size_t i = 0; i < outputs.size(); ++i) {
            const VisualizationOutput& output = outputs[i];
            // Unlike a state bar, the last output ends at its own time, so its terrain band falls
            // back to the minimum width of half a pixel.
            const float to = i + 1 < outputs.size() ? outputs[i + 1].time : output.time;
            if (state && state->RaceData) {
                // The terrain is looked up once, at the position where the sample starts, and
                // colours the band up to the next sample.
                const auto at = state->RaceData->UpdateTerrainData(output.position);
                const engine::render::Color* color =
                    at.segment ? ColorOf(at.segment->terrainType) : nullptr;
                if (color && color->a > 0) {
                    body += fmt::format(
                        "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{}\" "
                        "fill=\"{}\" opacity=\"0.35\"/>\n",
                        x(output.time), chartTop, std::max(0.5f, x(to) - x(output.time)), kChart,
                        Hex(*color));
                }
            }
            // SVG's y grows downwards, so the values are subtracted from the chart's bottom. Half
            // the distance lies 75 above it.
            position += fmt::format("{:.1f},{:.1f} ", x(output.time),
                                    chartTop + kChart - output.position / length * kChart);
            // The factor 0.9 leaves headroom: the top speed is drawn 135 above the bottom, 15
            // below the chart's upper edge.
            const float y = chartTop + kChart - output.speed / topSpeed * kChart * 0.9f;
            // Two points at the same height, from this sample to the next, draw the speed as
            // steps, while the position line joins its samples directly.
            speed += fmt::format("{:.1f},{:.1f} {:.1f},{:.1f} ", x(output.time), y, x(to), y);
        }
        body += fmt::format(
            "<rect x=\"{}\" y=\"{:.1f}\" width=\"{}\" height=\"{}\" class=\"chart\"/>\n"
            "<polyline points=\"{}\" class=\"position\" stroke-width=\"{}\"/>\n"
            "<polyline points=\"{}\" class=\"speed\"/>\n"
            "<text x=\"16\" y=\"{:.1f}\" class=\"label\">distance</text>\n"
            "<text x=\"16\" y=\"{:.1f}\" class=\"label speedlabel\">speed (top {:.2f})</text>\n",
            kLeft, chartTop, kWidth, kChart, position, competitorLineThickness, speed,
            chartTop + 20, chartTop + 44, topSpeed);
        top = chartTop + kChart + kGap;
    }
    // Built after the body, because the grid lines reach down to the final top. Eleven lines split
    // the duration into tenths: for 25 s, one every 2.5 s.
    std::string axis;
    for (int step = 0; step <= 10; ++step) {
        const float time = duration * float(step) / 10;
        axis += fmt::format(
            "<line x1=\"{0:.1f}\" y1=\"40\" x2=\"{0:.1f}\" y2=\"{1:.1f}\" class=\"grid\"/>"
            "<text x=\"{0:.1f}\" y=\"32\" class=\"label\" text-anchor=\"middle\">{2:.1f} "
            "s</text>\n",
            x(time), top, time);
    }
    const std::string title =
        race ? fmt::format("{} at {} trophies", race->sequence, race->trophies) : std::string();
    // The axis goes in before the body, so the grid is painted underneath the bars and charts.
    // Doubled braces in the style block are fmt's escape for literal ones. Without competitors the
    // result is still a complete document, with the axis alone.
    return fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1:.0f}\" "
        "viewBox=\"0 0 {0} {1:.0f}\">\n"
        "<style>text{{font-family:sans-serif;fill:#1E2A5A}} .title{{font-size:18px;"
        "font-weight:bold}} .label{{font-size:13px}} .state{{font-size:12px;fill:#FFFFFF}} "
        ".grid{{stroke:#C8D2E6;stroke-width:1}} .chart{{fill:none;stroke:#1E2A5A}} "
        ".position{{fill:none;stroke:#1E2A5A}} .speed{{fill:none;stroke:#FF4D5E;"
        "stroke-width:2}} .speedlabel{{fill:#FF4D5E}}</style>\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"#FFF8EC\"/>\n"
        "<text x=\"16\" y=\"22\" class=\"title\">{2}</text>\n{3}{4}</svg>\n",
        kLeft + kWidth + 40, top + 20, Escaped(title), axis, body);
}

bool DeterministicRaceVisualizer::SaveTimelinesPicture(const std::filesystem::path& path) const {
    try {
        // The picture is composed inside the try and before the write begins, so an exception
        // while drawing is also logged and returned as false, with the file not yet touched.
        engine::Files::WriteAtomic(path, TimelinesPicture());
        return true;
    } catch (const std::exception& error) {
        engine::Log::Error(fmt::format("ERROR AT DeterministicRaceVisualizer.SaveTimelinesPicture"
                                       "(...) | Could not save {}: {}",
                                       path.string(), error.what()),
                           "DeterministicRaceVisualizer");
        return false;
    }
}

}  // namespace game::racedebug
