/*
 * Decides how many decorative islands a track gets and where they stand, without letting their
 * boxes overlap. `PlaceIslands` drives it: chunk records become stretches between gates,
 * neighbouring run and swim stretches are merged into sections, and the sections are served from
 * the heaviest down. The sequence gathered on the way seeds the random picks, so it must be
 * complete before the first draw. Each placed island's box joins the list that later candidates
 * are checked against. At the end, the sections and the figures behind the count are stored on a
 * scene object.
 */
#include "race/generation/track/island_generator.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/utf.h"
#include "engine/time/random.h"
#include "race/generation/cameras/camera_placers.h"
#include "race/generation/terrain/terrain_wrapper.h"
#include "race/generation/track/race_theme.h"
#include "race/generation/track/runtime_race_generator.h"
#include "race/generation/waygates/way_gate.h"
#include "race/generation/track/race_track.h"

namespace game {

REGISTER_TYPE(IslandPlacementDescription, engine::Behaviour) {
    type.FullName("IslandPlacementDescription");
    type.Field("islandToGenerate", &IslandPlacementDescription::islandToGenerate);
    type.Field("islandOffset", &IslandPlacementDescription::islandOffset);
    type.Field("islandMultiplierResult", &IslandPlacementDescription::islandMultiplierResult);
    type.Field("space", &IslandPlacementDescription::space);
    type.Field("lineThickness", &IslandPlacementDescription::lineThickness);
}

namespace {

// Counts in UTF-16 units. An index past the end, as with an empty sequence, falls back to the
// letter 'r'.
TerrainType* TypeOf(const std::string& sequence, size_t index) {
    const std::u16string letters = engine::ToUtf16(sequence);
    const char16_t letter = index < letters.size() ? letters[index] : u'r';
    return TerrainWrapper::Instance().TryGetTerrainTypeFromChar(letter);
}

// An unset type counts as neither, which keeps the first stretch of a track from being merged
// backwards.
bool IsRunOrSwim(const TerrainType* type) {
    return type && (type->terrain == TrackTerrain::RUN || type->terrain == TrackTerrain::SWIM);
}

glm::vec3 PositionOf(const WayGate* gate, const engine::Transform* fallback) {
    if (gate) return gate->GetTransform().Position();
    return fallback ? fallback->Position() : glm::vec3(0);
}

}  // namespace

// Measures the stretch from the last suitable gate of `start` to the first gate of `end`. The
// first stretch takes its type from the first letter of `end` and has no previous type. Later ones
// read both from `start`: "rs" gives 'r' as previous and 's' as current, while "r" gives 'r' for
// both.
IslandGeneratorChunk::IslandGeneratorChunk(EditorRaceChunk& start, EditorRaceChunk& end, bool first)
    : _startChunk(&start), _endChunk(&end) {
    if (first) {
        _currentType = engine::Ref<TerrainType>(TypeOf(end.associatedSequence, 0));
    } else {
        const std::string& sequence = start.associatedSequence;
        _previousType = engine::Ref<TerrainType>(TypeOf(sequence, 0));
        _currentType = engine::Ref<TerrainType>(sequence.size() >= 2 ? TypeOf(sequence, 1)
                                                                     : TypeOf(sequence, 0));
    }
    const auto startGates = start.WayGates();
    // Searches from the back for the gate nearest the chunk's exit that has nothing to do with
    // cameras. If every gate does, the last one is used after all.
    for (auto gate = startGates.rbegin(); gate != startGates.rend(); ++gate) {
        if (!(*gate)->changeCamera && !(*gate)->ChangeCameraParameters()) {
            _startWayGate = engine::Ref<WayGate>(*gate);
            break;
        }
    }
    if (!_startWayGate && !startGates.empty())
        _startWayGate = engine::Ref<WayGate>(startGates.back());
    const auto endGates = end.WayGates();
    if (!endGates.empty()) _endWayGate = engine::Ref<WayGate>(endGates.front());
    // A chunk without gates is measured from its join point instead, and from the origin if it
    // lacks that too.
    _startPosition = PositionOf(_startWayGate.Get(), start.EndPoint());
    _endPosition = PositionOf(_endWayGate.Get(), end.StartPoint());
    const glm::vec3 offset = _endPosition - _startPosition;
    _chunkDistance = glm::length(offset);
    // Two points that coincide would mean dividing by zero. A zero direction leaves an island on
    // the side position itself.
    _normalizedSectionVector = _chunkDistance < 0.00001f ? glm::vec3(0) : offset / _chunkDistance;
    // Only x comes from the side piece; height and depth are those of the start. With a start at
    // (0, 2, 100) and a left side at x -20, the left position is (-20, 2, 100). A missing side
    // uses the start's own x.
    const auto sideX = [&](const engine::SceneObject* side) {
        return side ? side->GetTransform().Position().x : _startPosition.x;
    };
    _rightPosition = {sideX(start.RightSide()), _startPosition.y, _startPosition.z};
    _leftPosition = {sideX(start.LeftSide()), _startPosition.y, _startPosition.z};
}

void IslandGeneratorChunk::ForceCurrentType(TerrainType* type) {
    _currentType = engine::Ref<TerrainType>(type);
}

bool IslandGeneratorChunk::IsPreviousRunSwim() const { return IsRunOrSwim(_previousType.Get()); }
bool IslandGeneratorChunk::IsCurrentRunSwim() const { return IsRunOrSwim(_currentType.Get()); }

// The weight is the whole length times a theme factor chosen by the first stretch's current type
// alone. Stretches of 300 and 200 that open with running, at a run and swim weight of 1.5, weigh
// 750.
IslandGeneratorSection::IslandGeneratorSection(std::vector<IslandGeneratorChunk> chunks,
                                               const RaceTheme& theme)
    : _chunks(std::move(chunks)) {
    for (const IslandGeneratorChunk& chunk : _chunks) _distance += chunk.ChunkDistance();
    float factor = 1;
    if (!_chunks.empty()) {
        if (const TerrainType* type = _chunks.front().CurrentType()) {
            switch (type->terrain) {
                case TrackTerrain::RUN:
                case TrackTerrain::SWIM:
                    factor = theme.IslandRunSwimWeight();
                    break;
                case TrackTerrain::CLIMB:
                    factor = theme.IslandClimbWeight();
                    break;
                case TrackTerrain::FLY:
                    factor = theme.IslandFlyWeight();
                    break;
                // A terrain without a weight of its own is logged and keeps the factor 1, so the
                // section weighs as much as it is long.
                default:
                    engine::Log::Error(
                        fmt::format("ERROR AT IslandGeneratorSection.GetWeightMultiplier(RaceTheme "
                                    "raceTheme) | Couldn't retrieve Weight Multiplier for "
                                    "terrain:{} with chunk distance:{}",
                                    type->Name(), _chunks.front().ChunkDistance()),
                        IslandGenerator::LOG_EMITTER);
            }
        }
    }
    _weight = factor * _distance;
}

// Walks the stretches, using up `distance` until one is long enough to hold the rest. With lengths
// 40 and 100 and a distance of 70, the first leaves 30, and the point lies 30 along the second
// from the holder's side. A distance right on a border stays in the earlier stretch.
glm::vec3 IslandGeneratorSection::GetIslandPosition(const IslandHolder& holder,
                                                    float distance) const {
    float remaining = distance;
    for (const IslandGeneratorChunk& chunk : _chunks) {
        if (chunk.ChunkDistance() >= remaining) {
            glm::vec3 base = chunk.RightPosition();
            if (holder.GetIslandPosition() == IslandPosition::LeftSide) base = chunk.LeftPosition();
            if (holder.GetIslandPosition() == IslandPosition::Center)
                base = (chunk.LeftPosition() + chunk.RightPosition()) * 0.5f;
            return base + chunk.NormalizedSectionVector() * remaining;
        }
        remaining -= chunk.ChunkDistance();
    }
    // Reached when there are no stretches or `distance` goes beyond their total length.
    return glm::vec3(0);
}

IslandGenerator::IslandGenerator(RaceTrack& race, RaceTheme& theme, EndIsland* endIsland,
                                 engine::Transform& holder, Instantiate instantiate)
    : _raceBehavior(&race),
      _raceTheme(&theme),
      _endIsland(endIsland),
      _islandHolderTransfrom(&holder),
      _instanciate(std::move(instantiate)) {}

// False for a chunk without gates as well, which lets `GenerateChunks` start from the record
// before it.
bool IslandGenerator::HasNonCameraWayGate(const EditorRaceChunk& chunk) {
    const auto gates = chunk.WayGates();
    return std::any_of(gates.begin(), gates.end(),
                       [](WayGate* gate) { return !gate->changeCamera; });
}

// Cuts the track at each record from index 2 whose sequence is not exactly one letter long. For
// "r", "r", "rs", "s", "sr", "r" the stretches run from record 1 to 2, from 2 to 4, and a closing
// one from 4 to 5, while `sequence` becomes "rsssrr". The records are dereferenced untested, so
// none may be empty.
std::vector<IslandGeneratorChunk> IslandGenerator::GenerateChunks(std::string& sequence) const {
    sequence.clear();
    std::vector<IslandGeneratorChunk> result;
    const auto& records = _raceBehavior->editorChunks;
    const size_t n = records.size();
    // The code below reads `records[1]`, so at least two records are needed.
    if (n <= 1) return result;
    EditorRaceChunk* start = records[1].Get();
    for (size_t i = 2; i < n; ++i) {
        EditorRaceChunk& record = *records[i];
        // Added before the one-letter test, so skipped records still count towards the random
        // seed.
        sequence += record.associatedSequence;
        if (engine::ToUtf16(record.associatedSequence).size() == 1) continue;
        const bool first = result.empty();
        if (first && !HasNonCameraWayGate(*start)) start = records[0].Get();
        result.emplace_back(*start, record, first);
        start = &record;
    }
    if (!result.empty()) {
        if (start->wayGates.empty()) start = records[1].Get();
        IslandGeneratorChunk closing(*start, *records[n - 1], false);
        // A short remainder at the end of the track is dropped instead of becoming a section that
        // could claim an island.
        if (closing.ChunkDistance() > MINIMUM_END_SECTION_LENGTH) result.push_back(closing);
        return result;
    }
    // No record cut the track, so all of it becomes one stretch. The constructor took the type
    // from the last record; it is replaced by that of `records[1]`, where the track's own sequence
    // begins to matter.
    IslandGeneratorChunk whole(*records[0], *records[n - 1], true);
    whole.ForceCurrentType(TypeOf(records[1]->associatedSequence, 0));
    result.push_back(whole);
    return result;
}

// A stretch joins the group before it only when both its previous and current types are run or
// swim. The current types run, swim, climb, run, swim, each following on from the last, give three
// groups: the first two, the climb alone, and the last two.
std::vector<std::vector<IslandGeneratorChunk>> IslandGenerator::MergeRunSwimChunk(
    const std::vector<IslandGeneratorChunk>& chunks) {
    std::vector<std::vector<IslandGeneratorChunk>> groups;
    for (const IslandGeneratorChunk& chunk : chunks) {
        if (chunk.IsPreviousRunSwim() && chunk.IsCurrentRunSwim() && !groups.empty())
            groups.back().push_back(chunk);
        else
            groups.push_back({chunk});
    }
    return groups;
}

std::vector<IslandGeneratorSection> IslandGenerator::GenerateIslandSections(
    std::string& sequence) const {
    std::vector<IslandGeneratorSection> sections;
    for (auto& group : MergeRunSwimChunk(GenerateChunks(sequence)))
        sections.emplace_back(std::move(group), *_raceTheme);
    return sections;
}

// The multiplier is scaled by track length in units of ten chunks. A total of 25 chunk lengths
// with a multiplier of 2 gives 5, and an offset of 1 makes 6 islands. `multiplierResult` is handed
// back before the offset and rounding are applied.
int32_t IslandGenerator::GetIslandToGenerate(const std::vector<IslandGeneratorSection>& sections,
                                             float& multiplierResult) const {
    float total = 0;
    for (const IslandGeneratorSection& section : sections) total += section.Distance();
    // The race keeps no generation record of its own: its chunks are always of this length.
    const float chunkLength = float(RuntimeRaceGenerator::CHUNK_LENGTH);
    multiplierResult = _raceTheme->IslandMultiplier() * (total / (chunkLength * 10));
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. A negative offset can take
    // the sum below zero, hence the lower clamp.
    const double count =
        engine::RoundHalfToEven(double(_raceTheme->IslandOffset() + multiplierResult));
    return std::clamp(int32_t(count), 0, MAX_ISLAND);
}

// A gap on one axis is enough to separate the boxes. The comparison is strict, so boxes that
// merely touch, such as 0 to 10 and 10 to 20, count as colliding.
bool IslandGenerator::IsColliding(const IslandBounds& a, const IslandBounds& b) {
    const glm::vec3 aMin = a.Min(), aMax = a.Max(), bMin = b.Min(), bMax = b.Max();
    for (int axis = 0; axis < 3; ++axis) {
        if (aMin[axis] > bMax[axis] || bMin[axis] > aMax[axis]) return false;
    }
    return true;
}

// The first draw is thrown away but still advances the generator. Removing it would change the
// islands picked for a given sequence. `count` must be above zero, which the caller's loop
// ensures.
size_t IslandGenerator::TryPickIsland(size_t count, engine::SubtractiveRandom& random) {
    random.Next(0, int32_t(count));
    return size_t(random.Next(0, int32_t(count)));
}

// Works on the template, so a candidate can be turned down before anything is created. A holder
// without an island gets a box of no size at the position.
IslandBounds IslandGenerator::GetIslandBoundsBeforeGenerationAt(const IslandHolder& holder,
                                                                glm::vec3 position) {
    const Island* island = holder.GetIsland();
    if (!island) return {position, glm::vec3(0)};
    glm::vec3 local = island->GetTransform().LocalPosition();
    // A left-side holder is turned half round: its island's x comes out mirrored.
    if (holder.GetIslandPosition() == IslandPosition::LeftSide) local.x = -local.x;
    return island->GetBoundsAt(position + local);
}

void IslandGenerator::PlaceIslands() {
    std::string sequence;
    std::vector<IslandGeneratorSection> sections = GenerateIslandSections(sequence);
    // Seeded from the sequence, so the same sequence draws the same random numbers each time.
    engine::SubtractiveRandom random(engine::StableUtf16Hash(sequence));
    // Indices are sorted, not the sections, which stay in track order for the description at the
    // end. The stable sort leaves sections of equal weight in track order too.
    std::vector<size_t> sorted(sections.size());
    for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
    engine::StableSort(
        sorted, [&](size_t a, size_t b) { return sections[a].Weight() > sections[b].Weight(); });
    float multiplierResult = 0;
    const int32_t count = GetIslandToGenerate(sections, multiplierResult);
    std::vector<IslandBounds> boxes;
    if (const EndIsland* end = _endIsland.Get()) {
        const EndCameraPlacer* placer = end->GetEndCameraPlacer();
        // The end island already stands on the track, so its box is taken before any other.
        if (const Island* chosen = placer ? placer->ChosenIsland() : nullptr)
            boxes.push_back(chosen->GetBounds());
    }
    std::vector<std::string> pool = _raceTheme->Islands();
    size_t next = 0;
    for (int32_t placed = 0; placed < count && next < sorted.size(); ++placed) {
        bool done = false;
        // Keeps going down the sections until one accepts this island. Each section gets a single
        // turn: with three islands wanted and the second section refusing every candidate, the
        // first, third and fourth receive them. Running out of sections ends the placing early.
        while (!done && next < sorted.size()) {
            IslandGeneratorSection& section = sections[sorted[next]];
            std::vector<std::string> candidates = pool;
            while (!candidates.empty()) {
                const size_t index = TryPickIsland(candidates.size(), random);
                // A copy, because the erase below shifts or destroys the string in `candidates`.
                // Taking the candidate out also means it is tried once per section and the loop
                // must end.
                const std::string address = candidates[index];
                candidates.erase(candidates.begin() + std::ptrdiff_t(index));
                const auto* holder = _raceTheme->Template(address).GetComponent<IslandHolder>();
                if (!holder) continue;
                // Half the length aims at the middle of the section, measured along its stretches.
                const glm::vec3 position =
                    section.GetIslandPosition(*holder, section.Distance() / 2);
                const IslandBounds predicted = GetIslandBoundsBeforeGenerationAt(*holder, position);
                if (std::any_of(boxes.begin(), boxes.end(), [&](const IslandBounds& box) {
                        return IsColliding(predicted, box);
                    }))
                    continue;
                // The lookup always succeeds: `candidates` was copied from `pool`, and the pool
                // has not changed since. Once duplicates are ruled out, later sections no longer
                // see this address.
                if (!_raceTheme->AllowDuplicateIslandPicking())
                    pool.erase(std::find(pool.begin(), pool.end(), address));
                IslandHolder* made = _instanciate(*_islandHolderTransfrom, address);
                if (!made) break;
                // The box of the object as it really stands is recorded, not the predicted one.
                boxes.push_back(PlaceIsland(*made, position));
                section.GeneratedIsland = engine::Ref<IslandHolder>(made);
                done = true;
                break;
            }
            ++next;
        }
    }

    // Comes last so that each section already holds the island it received, if it received one.
    AddIslandDescription(sections, count, multiplierResult);
}

// The box is read after the move and the half turn, since both shift an island that sits off its
// holder's centre.
IslandBounds IslandGenerator::PlaceIsland(IslandHolder& holder, glm::vec3 position) {
    holder.GetTransform().SetPosition(position);
    if (holder.GetIslandPosition() == IslandPosition::LeftSide)
        holder.GetTransform().SetEulerAngles({0, 180, 0});
    const Island* island = holder.GetIsland();
    return island ? island->GetBounds() : IslandBounds{position, glm::vec3(0)};
}

void IslandGenerator::AddIslandDescription(const std::vector<IslandGeneratorSection>& sections,
                                           int32_t count, float multiplierResult) {
    engine::SceneObject& record =
        engine::SceneObject::Create("IslandDescriptions", &_raceBehavior->GetTransform());
    // The record stands 15 to the left of the first stretch's left side: x -20 gives -35, and a
    // track without sections gives -15.
    const float x = sections.empty() || sections.front().Chunks().empty()
                        ? 0
                        : sections.front().Chunks().front().LeftPosition().x;
    record.GetTransform().SetPosition({x - 15, 0, 0});
    auto& description = record.AddComponent<IslandPlacementDescription>();
    for (const IslandGeneratorSection& section : sections) {
        description.islandPlacementDescriptions.push_back(
            {section.Chunks(), section.Distance(), section.Weight(), section.GeneratedIsland});
    }
    // This is the number aimed at; fewer islands may stand if the sections ran out.
    description.islandToGenerate = count;
    description.islandOffset = _raceTheme->IslandOffset();
    description.islandMultiplierResult = multiplierResult;
    description.endIsland = _endIsland;
}

}  // namespace game
