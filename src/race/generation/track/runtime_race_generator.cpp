/*
 * Builds a race from a string of terrain letters by laying theme pieces end to end, then dresses
 * the result. GenerateRace checks the request, Begin copies it into `_generation` and resets the
 * state, and after the start piece the letters and the finish are chained from the end point of
 * the last record in `_generatedChunks`. Gates, the RaceTrack, cameras, islands and effects are
 * then built on those pieces, while a preview stops before them. Piece picks share one random
 * generator, so the number and order of draws shape the track. The surrounding game is reached
 * through the registered TrackRuntime hooks.
 */
#include "race/generation/track/runtime_race_generator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "core/collections/list_utility.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/camera/clear_shot.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh_combiner.h"
#include "engine/render/world_components.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/utf.h"
#include "race/generation/cameras/camera_generator.h"
#include "race/generation/terrain/terrain_wrapper.h"
#include "race/generation/track/island_generator.h"
#include "race/generation/track/race_track.h"
#include "race/generation/track/track_effects.h"
#include "race/generation/waygates/way_gate.h"

namespace game {

REGISTER_TYPE(RaceWidthOverrider::RaceWidthOverride) {
    type.Field("numberOfChamps", &RaceWidthOverrider::RaceWidthOverride::numberOfChamps);
    type.Field("width", &RaceWidthOverrider::RaceWidthOverride::width);
    type.Field("waygGateWidth", &RaceWidthOverrider::RaceWidthOverride::waygGateWidth);
}

REGISTER_TYPE(RaceWidthOverrider, engine::Object) {
    type.FullName("RaceWidthOverrider");
    type.Field("overrides", &RaceWidthOverrider::overrides);
}

// The first entry for the racer count wins. Without one, `width` still receives CHUNK_WIDTH, so a
// caller must look at the result to tell an override from the fallback.
bool RaceWidthOverrider::TryGetWidthForChamps(int32_t champs, int32_t& width) const {
    for (const RaceWidthOverride& entry : overrides) {
        if (entry.numberOfChamps != champs) continue;
        width = entry.width;
        return true;
    }
    width = RuntimeRaceGenerator::CHUNK_WIDTH;
    return false;
}

// Falls back to 0, which GenerateWayGates replaces with a width of its own when the result is
// false.
bool RaceWidthOverrider::TryGetWayGateWidthForChamps(int32_t champs, int32_t& width) const {
    for (const RaceWidthOverride& entry : overrides) {
        if (entry.numberOfChamps != champs) continue;
        width = entry.waygGateWidth;
        return true;
    }
    width = 0;
    return false;
}

namespace {

std::string Letter(char16_t letter) { return engine::ToUtf8(std::u16string_view(&letter, 1)); }

bool IsRunLetter(char16_t letter) { return letter == u'R' || letter == u'r'; }

// Only `text` is lowered, so an upper-case letter in `part` could not match.
bool ContainsIgnoringCase(std::string text, std::string_view part) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text.find(part) != std::string::npos;
}

[[noreturn]] void ThrowMissingTransition(char16_t from, char16_t to) {
    throw std::logic_error(fmt::format(
        "[_current_parameters.raceTheme] Transition from {} to {} is not defined in the race theme",
        Letter(from), Letter(to)));
}

// Looks for a renderer on the piece itself, then among its children, and without one falls back to
// the nominal chunk size. The callers here use the x of this size, as the width of one piece.
glm::vec2 RendererSize(const engine::SceneObject& piece) {
    const auto* renderer = piece.GetComponent<engine::render::MeshRenderer>();
    if (!renderer) renderer = piece.GetComponentInChildren<engine::render::MeshRenderer>(true);
    if (!renderer) return {RuntimeRaceGenerator::CHUNK_WIDTH, RuntimeRaceGenerator::CHUNK_LENGTH};
    const glm::vec3 size = renderer->WorldBounds().Size();
    return {size.x, size.y};
}

// Places are rounded to one decimal, so tiny floating-point differences rarely reach the
// signature.
void AppendPlace(std::string& text, const engine::SceneObject& object) {
    const glm::vec3 at = object.GetTransform().Position();
    text += fmt::format("{}@{:.1f},{:.1f},{:.1f};", object.Name(), at.x, at.y, at.z);
}

/// What a player sees of a built race, as one line: the pieces, islands and cameras with
/// their places fold into a signature, so two runs of a race can be told apart or matched.
std::string DescribeTrack(const RaceTrack& race, const RaceTheme& theme,
                          const engine::Transform& chunks, float width) {
    std::string text;
    size_t pieces = 0;
    for (const auto& record : race.editorChunks) {
        // A fly without a piece has a record but no chunk, so it adds nothing to the text or to
        // the piece count.
        if (!record || !record->chunk) continue;
        AppendPlace(text, *record->chunk);
        ++pieces;
    }
    size_t islands = 0;
    // Finds the holder by the name that PlaceIslands gives it, so the two strings must stay the
    // same.
    if (const engine::Transform* holder = chunks.Find("Islands")) {
        for (const engine::Transform* island : holder->Children()) {
            AppendPlace(text, island->GetSceneObject());
            ++islands;
        }
    }
    size_t cameras = 0;
    if (race.cameraSelector) {
        for (const engine::Transform* camera :
             race.cameraSelector->GetSceneObject().GetTransform().Children()) {
            AppendPlace(text, camera->GetSceneObject());
            ++cameras;
        }
    }
    // Gates enter the line as a count and are not hashed, so moving one leaves the signature as it
    // was.
    return fmt::format(
        "[GenerateRace] {} in {}: {} pieces, {} gates, {} islands, {} cameras, {} wide, "
        "signature {:08x}",
        race.sequence, theme.Name(), pieces, race.wayGates.size(), islands, cameras, width,
        uint32_t(engine::StableUtf16Hash(text)));
}

void SetLayerRecursively(engine::SceneObject& object, int layer) {
    object.SetLayer(layer);
    for (engine::Transform* child : object.GetTransform().Children())
        SetLayerRecursively(child->GetSceneObject(), layer);
}

}  // namespace

namespace {

// One hook table serves the process. It is created on first use, so registration does not depend
// on the order in which static objects are built. A hook may be left empty, which is why callers
// test it first.
RuntimeRaceGenerator::TrackRuntime& Runtime() {
    static RuntimeRaceGenerator::TrackRuntime runtime;
    return runtime;
}

RaceWidthOverrider* FindWidthOverrider() {
    return Runtime().widthOverrider ? Runtime().widthOverrider() : nullptr;
}

}  // namespace

// A set addTrack is what marks the table as registered.
void RuntimeRaceGenerator::RegisterTrackRuntime(const TrackRuntime& runtime) {
    if (Runtime().addTrack) throw std::logic_error("the tracks' runtime is registered twice");
    Runtime() = runtime;
}

RuntimeRaceGenerator::RuntimeRaceGenerator() : _lazyRaceWidthOverrider(&FindWidthOverrider) {}
RuntimeRaceGenerator::~RuntimeRaceGenerator() = default;

// Points into `_chunkData`, which owns the picks, so the pointer is good until Begin clears that
// list. It is null before the first pick.
const ChunkData* RuntimeRaceGenerator::LastChunkData() const {
    return _chunkData.empty() ? nullptr : _chunkData.back().get();
}

// Turns the lookup's false into nullopt, which drops its CHUNK_WIDTH fallback and lets each caller
// choose its own.
std::optional<int32_t> RuntimeRaceGenerator::OverriddenWidth() const {
    const RaceWidthOverrider* overrider = WidthOverrider();
    int32_t width = 0;
    if (overrider && overrider->TryGetWidthForChamps(_generation.numberOfChamps, width))
        return width;
    return std::nullopt;
}

// Allows 3.5 units per racer unless an override fits: 6 racers make 21 and 12 make 42.
float RuntimeRaceGenerator::TrackWidth() const {
    if (const auto width = OverriddenWidth()) return float(*width);
    return float(_generation.numberOfChamps) * 3.5f;
}

RaceBehavior* RuntimeRaceGenerator::GenerateRace(RuntimeRaceGenerationParameters& parameters) {
    // The checks come before Begin, so a refused request creates no objects and leaves the
    // generator's state as it was.
    if (parameters.sequence.empty())
        throw std::invalid_argument("The terrain sequence of a race cannot be empty");
    if (!parameters.raceTheme) throw std::invalid_argument("A race generation needs a race theme");
    if (!parameters.raceContainer)
        throw std::invalid_argument("A race generation needs a race container");
    Begin(parameters);

    GenerateStartChunk();
    GenerateOtherChunks();
    GenerateEndChunk();
    // Has to follow the end piece, because it looks for the lowest end point of the whole course.
    // Previews get it too.
    KeepTheSeaBelowTheTrack();

    if (parameters.isRacePreview) {
        if (parameters.previewMaterial) {
            engine::render::MeshCombiner& combiner = CombineMeshes();
            for (const auto& renderer : combiner.Combined()) {
                if (renderer) renderer->material = parameters.previewMaterial;
            }
        }
        SetLayerRecursively(parameters.raceContainer->GetSceneObject(),
                            engine::Layers::NameToLayer("RacePreview"));
        engine::Transform& container = *parameters.chunksContainer;
        container.SetLocalRotation(container.LocalRotation() *
                                   engine::Transform::FromEuler(parameters.racePreviewRotation));
        engine::Log::Info(
            fmt::format("[GenerateRace] preview {} in {}: {} pieces on the RacePreview layer{}",
                        parameters.sequence, parameters.raceTheme->Name(), _generatedChunks.size(),
                        parameters.previewMaterial ? ", joined in the preview material" : ""),
            "RuntimeRaceGenerator");
        // Null is the normal result of a preview, which has pieces and perhaps an end island but
        // no gates, RaceTrack or cameras.
        return nullptr;
    }

    // The order matters from here on. SetUpRaceBehaviour needs the gates and the Fx object, the
    // cameras and islands need the race it returns, and the description comes last because it
    // lists both.
    GenerateWayGates();
    engine::SceneObject& fx = engine::SceneObject::Create("Fx", parameters.raceContainer.Get());
    _fxContainer = engine::Ref<engine::Transform>(&fx.GetTransform());
    RaceTrack* race = SetUpRaceBehaviour();
    Cameras().GenerateCameras(*race);
    PlaceIslands(*race);
    race->runtimeMeshCombiner = engine::Ref<engine::render::MeshCombiner>(&CombineMeshes());
    TrackEffects::GenerateFxs(*_generation.raceTheme,
                              TrackEffects::ComputeTrackBox(_generatedChunks),
                              *_generation.chunksContainer, *_fxContainer, race->endIsland.Get());
    engine::Log::Info(
        DescribeTrack(*race, *_generation.raceTheme, *_generation.chunksContainer, TrackWidth()),
        "RuntimeRaceGenerator");
    // Without a behaviourOf hook the track is still built, but the caller gets null.
    return Runtime().behaviourOf ? Runtime().behaviourOf(*race) : nullptr;
}

void RuntimeRaceGenerator::Begin(RuntimeRaceGenerationParameters& parameters) {
    parameters.raceTheme->Init();
    _generatedChunks.clear();
    _chunkData.clear();
    _endIsland = {};
    // Reseeding for each race keeps its picks independent of the races this generator built
    // before.
    _random.emplace(engine::StableUtf16Hash(parameters.sequence));
    engine::SceneObject& chunks =
        engine::SceneObject::Create("ChunksContainer", parameters.raceContainer.Get());
    parameters.chunksContainer = engine::Ref<engine::Transform>(&chunks.GetTransform());
    // Corrected in the caller's parameters before they are copied, so both sides agree and the
    // widths below are computed for at least one racer.
    if (parameters.numberOfChamps < 1) parameters.numberOfChamps = DEFAULT_CHAMPS_NUMBER;
    // The initialiser is positional, so the values must stay in the order in which the struct
    // declares its fields.
    _generation = {parameters.sequence,      parameters.raceTheme,      parameters.numberOfChamps,
                   parameters.isRacePreview, parameters.confettiPrefab, parameters.flyAngle,
                   parameters.raceContainer, parameters.chunksContainer};
}

void RuntimeRaceGenerator::GenerateStartChunk() {
    RaceTheme& theme = *_generation.raceTheme;
    // The first run piece is the yardstick for the whole track: its width decides the repeat
    // count, the scale and the spacing. A theme without one is refused before any piece is placed.
    const RaceModules& runs = theme.ModuleDictionary()[ModuleStatus::Run];
    if (runs.list.empty() || runs.list.front()->center.empty()) {
        throw std::runtime_error(fmt::format(
            "The race theme {} might be empty or missing references. Every field should have at "
            "least one specified chunk",
            theme.Name()));
    }
    _defaultChunkSize = RendererSize(theme.Template(runs.list.front()->center.front()));

    // This pick with no repeats is a probe and is not placed; when it fails, the method ends here.
    // It is handed the shared random generator too, so removing the call could shift later draws.
    auto first = std::make_unique<ChunkData>();
    if (!theme.TryPickRandomStartChunk(0, *_random, *first)) return;

    // A narrow track (three racers or fewer on a 21-wide piece) would ask for -1 repeats.
    // Previews leave the width overrider out of the repeat count.
    const float width =
        _generation.isRacePreview ? float(_generation.numberOfChamps) * 3.5f : TrackWidth();
    const float quotient = width / _defaultChunkSize.x;
    // Counts the pieces beyond the first. On 21-wide pieces without an override, 12 racers need
    // 42, which gives 2 - 1 = 1 repeat. Halves round to the even number: 9 racers give 1.5 and 15
    // give 2.5, both become 2, and so both get 1 repeat.
    _numberOfDuplicatedChunks = std::max(0, int32_t(engine::RoundHalfToEven(double(quotient))) - 1);

    auto start = std::make_unique<ChunkData>();
    theme.TryPickRandomStartChunk(_numberOfDuplicatedChunks, *_random, *start);
    engine::SceneObject& group = CreateGroup("StartChunk");
    EditorRaceChunk& record = InstantiateChunk(*start, group);
    Append(record, std::move(start));
    PlaceChunk(record, glm::vec3(0));

    const char16_t firstLetter = engine::ToUtf16(_generation.sequence).front();
    // The start piece counts as run, so a race that opens on a run letter needs no change of
    // terrain here.
    if (IsRunLetter(firstLetter)) return;
    auto transition = std::make_unique<TransitionChunkData>();
    if (!theme.TryPickRandomTransition(u'R', firstLetter, _numberOfDuplicatedChunks, *_random,
                                       *transition, nullptr)) {
        ThrowMissingTransition(u'R', firstLetter);
    }
    engine::SceneObject& transitionGroup = CreateGroup("StartTransition");
    EditorRaceChunk& transitionRecord = InstantiateChunk(*transition, transitionGroup);
    Append(transitionRecord, std::move(transition));
    PlaceChunk(transitionRecord, glm::vec3(0));
}

void RuntimeRaceGenerator::GenerateOtherChunks() {
    // No earlier letter is passed, because GenerateStartChunk has already made the transition into
    // the first one.
    GenerateLetters(engine::ToUtf16(_generation.sequence), std::nullopt);
}

RuntimeRaceGenerator::MadeChunks RuntimeRaceGenerator::GenerateLetters(
    const std::u16string& letters, std::optional<char16_t> before) {
    RaceTheme& theme = *_generation.raceTheme;
    // A value in `before` stands for the letter that came just before these, and it also switches
    // off the climb rule below. The returned groups are those of the last transition and the last
    // letter piece, as later passes overwrite earlier ones.
    const bool endless = before.has_value();
    MadeChunks made;
    for (size_t i = 0; i < letters.size(); ++i) {
        const char16_t letter = letters[i];
        const bool last = i + 1 == letters.size();
        // A climb gives up the piece of its last letter. Two climb letters between runs make a
        // transition in, one climb piece and a transition out, and a single climb letter leaves
        // just the two transitions. When the sequence ends on a climb, GenerateEndChunk makes the
        // transition out.
        const bool climbHandover =
            !last && TerrainWrapper::IsClimb(letter) && !TerrainWrapper::IsClimb(letters[i + 1]);
        const bool lastClimb = last && TerrainWrapper::IsClimb(letter);
        const std::optional<char16_t> previous =
            i >= 1 ? std::optional<char16_t>(letters[i - 1]) : before;

        // Compares the cast terrains and not the letters, so two letters of the same terrain join
        // without a transition.
        if (previous && TerrainUtility::Cast(*previous) != TerrainUtility::Cast(letter)) {
            auto transition = std::make_unique<TransitionChunkData>();
            if (!theme.TryPickRandomTransition(*previous, letter, _numberOfDuplicatedChunks,
                                               *_random, *transition, LastChunkData())) {
                ThrowMissingTransition(*previous, letter);
            }
            engine::SceneObject& group = CreateGroup(ChunkName());
            EditorRaceChunk& record = InstantiateChunk(*transition, group);
            // Placed before it is appended: CurrentEndPoint reads the last record, which would
            // otherwise be this one.
            PlaceChunk(record, CurrentEndPoint());
            Append(record, std::move(transition));
            made.transition = &group;
        }
        // The climb's last piece is carried by the transition that leaves it.
        if (!endless && (climbHandover || lastClimb)) continue;

        auto pick = std::make_unique<ChunkData>();
        const bool picked = theme.TryPickRandomChunk(letter, _numberOfDuplicatedChunks, *pick,
                                                     LastChunkData(), *_random);
        if (picked) {
            engine::SceneObject& group = CreateGroup(ChunkName());
            EditorRaceChunk& record = InstantiateChunk(*pick, group);
            const glm::vec3 at = CurrentEndPoint();
            // The fly's points are siblings of the piece inside the group, so PlaceChunk, which
            // moves the piece and not the group, leaves them where they are.
            if (TerrainWrapper::IsFly(letter)) SetFlyPoints(record, group, letter);
            PlaceChunk(record, at);
            Append(record, std::move(pick));
            made.letter = &group;
        } else if (TerrainWrapper::IsFly(letter)) {
            // A fly may go without a piece, because a start and an end point are enough to carry
            // the course on. For other letters a missing piece is an error.
            PlaceEmptyFly(letter);
        } else {
            throw std::runtime_error(
                fmt::format("Couldn't find a chunk or a side for character {} in race theme {}",
                            Letter(letter), theme.Name()));
        }
    }
    return made;
}

void RuntimeRaceGenerator::GenerateEndChunk() {
    RaceTheme& theme = *_generation.raceTheme;
    const char16_t lastLetter = engine::ToUtf16(_generation.sequence).back();
    // A course that ends on another terrain gets a transition back to run, so that the end piece
    // follows a run.
    if (!IsRunLetter(lastLetter)) {
        auto transition = std::make_unique<TransitionChunkData>();
        if (!theme.TryPickRandomTransition(lastLetter, u'R', _numberOfDuplicatedChunks, *_random,
                                           *transition, nullptr)) {
            ThrowMissingTransition(lastLetter, u'R');
        }
        engine::SceneObject& group = CreateGroup("EndTransition");
        EditorRaceChunk& record = InstantiateChunk(*transition, group);
        PlaceChunk(record, CurrentEndPoint());
        Append(record, std::move(transition));
    }
    GenerateEndChunkOnly();
    // Reads the last record as the end piece, so it must come after GenerateEndChunkOnly.
    PlaceEndIsland();
}

engine::SceneObject& RuntimeRaceGenerator::GenerateEndChunkOnly() {
    RaceTheme& theme = *_generation.raceTheme;
    engine::SceneObject& group = CreateGroup("EndChunk");
    auto end = std::make_unique<ChunkData>();
    if (!theme.TryPickRandomEndChunk(_numberOfDuplicatedChunks, *_random, *end)) {
        throw std::invalid_argument(
            "Something went wrong when initializing the End chunk, are the centers and sides setup "
            "in the _parameters.raceTheme?");
    }
    EditorRaceChunk& record = InstantiateChunk(*end, group);
    PlaceChunk(record, CurrentEndPoint());
    Append(record, std::move(end));
    return group;
}

void RuntimeRaceGenerator::PlaceEndIsland() {
    RaceTheme& theme = *_generation.raceTheme;
    const EditorRaceChunk& end = *_generatedChunks.back();
    PieceTemplate island;
    // The theme's own islands come first; the default from the camera parameters is used when none
    // could be drawn. An empty template means no island, and `_endIsland` stays unset.
    if (const auto drawn = ListUtility::TryGetRandomElement(theme.EndIslands(), &*_random))
        island = *drawn;
    else if (const CameraGeneratorParameters* cameras = Cameras().Parameters())
        island = cameras->defaultEndIsland;
    if (island.empty()) return;
    engine::SceneObject& placed =
        engine::Addressables::Instantiate(island, _generation.chunksContainer.Get());
    placed.SetName("EndIsland");
    const glm::vec3 right = end.rightSide ? end.rightSide->GetTransform().Position() : glm::vec3(0);
    const glm::vec3 left = end.leftSide ? end.leftSide->GetTransform().Position() : glm::vec3(0);
    // The midpoint of the two sides is the middle of the row. With 21-wide pieces at x 0 and 21,
    // the sides stand at -10.5 and 31.5, so the island lands at 10.5. A missing side counts as the
    // world origin.
    placed.GetTransform().SetPosition((right + left) * 0.5f);
    _endIsland = engine::Ref<engine::SceneObject>(&placed);
}

void RuntimeRaceGenerator::KeepTheSeaBelowTheTrack() {
    if (_generatedChunks.empty() || !_generatedChunks.front()) return;
    const engine::SceneObject* start = _generatedChunks.front()->Chunk();
    engine::Transform* sea = start ? start->GetTransform().Find("Sea") : nullptr;
    if (!sea) return;
    // A course that flies down more than it climbs ends lower than it starts; the sea keeps
    // its depth under the start, or under the lowest piece when that lies deeper.
    const float depth = start->GetTransform().Position().y - sea->Position().y;
    float lowest = start->GetTransform().Position().y;
    for (const auto& chunk : _generatedChunks) {
        // Records without a piece count here as well, since the end point of an empty fly takes
        // the course down just the same.
        if (chunk && chunk->EndPoint()) lowest = std::min(lowest, chunk->EndPoint()->Position().y);
    }
    glm::vec3 position = sea->Position();
    // Moves the sea down or not at all. With the start at 0, the sea at -5 and the lowest end
    // point at -30, the depth is 5 and the sea goes to -35. On a course that climbs, `lowest`
    // stays at the start and the sea keeps its place.
    position.y = std::min(position.y, lowest - depth);
    sea->SetPosition(position);
}

void RuntimeRaceGenerator::GenerateWayGates() {
    // The holder sits under the race container, which also carries the RaceTrack, so SortWayGates
    // finds the gates among its children.
    engine::SceneObject& gates =
        engine::SceneObject::Create("WayGates", _generation.raceContainer.Get());
    GenerateWayGates(gates.GetTransform(), 0, 0, true);
}

// `from` and `firstNumber` allow gates to be added for just the later records; the full build
// starts both at 0. Records without a piece get no gates and use up no number.
void RuntimeRaceGenerator::GenerateWayGates(engine::Transform& container, size_t from,
                                            int32_t firstNumber, bool recentre) {
    int32_t width = 0;
    const RaceWidthOverrider* overrider = WidthOverrider();
    if (!overrider || !overrider->TryGetWayGateWidthForChamps(_generation.numberOfChamps, width)) {
        // The product is truncated, so 5 racers give 17 and not 17.5. Gate width has an override
        // of its own, separate from the track's.
        width = engine::TruncateToInt32(double(float(_generation.numberOfChamps) * 3.5f));
    }
    int32_t number = firstNumber;
    for (size_t i = from; i < _generatedChunks.size(); ++i) {
        const auto& record = _generatedChunks[i];
        if (!record || !record->chunk) continue;
        record->SetWayGates(container, _generation.numberOfChamps, width, number);
        ++number;
        // Repeats extend to the right of the first piece, so the middle of the row is halfway
        // between the first and the last: with pieces at x 0, 21 and 42 the gates move to 21.
        // Other modes are skipped, as PlaceChunk has already centred their single piece.
        if (!recentre || record->generationMode != ModuleGenerationMode::Duplicate ||
            record->duplicatedChunks.empty() || !record->duplicatedChunks.back()) {
            continue;
        }
        const float middle = (record->chunk->GetTransform().Position().x +
                              record->duplicatedChunks.back()->GetTransform().Position().x) /
                             2;
        for (WayGate* gate : record->WayGates()) {
            glm::vec3 position = gate->GetTransform().Position();
            position.x = middle;
            gate->GetTransform().SetPosition(position);
        }
    }
}

RaceTrack* RuntimeRaceGenerator::SetUpRaceBehaviour() {
    RaceTheme& theme = *_generation.raceTheme;
    engine::SceneObject& container = _generation.raceContainer->GetSceneObject();
    // A track already on the container is reused. Otherwise the addTrack hook supplies one, and a
    // plain RaceTrack is added when there is no hook.
    auto* race = container.GetComponent<RaceTrack>();
    if (!race) {
        race = Runtime().addTrack ? &Runtime().addTrack(container)
                                  : &container.AddComponent<RaceTrack>();
    }
    // Has to be set before SetAllWayGates, which measures one length per lane up to this number.
    race->numberOfRunners = _generation.numberOfChamps;
    // This is an integer division: 6 racers give 3 and 5 give 2.
    race->winPosition = _generation.numberOfChamps / 2;
    race->editorChunks.assign(_generatedChunks.begin(), _generatedChunks.end());
    race->SetAllWayGates();
    race->RecalculateAllWayPoints();
    race->skyBoxMaterial = theme.skyboxMaterial;
    race->facultativeSkyboxPrefab = theme.SkyboxPrefab();
    race->sequence = _generation.sequence;
    race->runtimeMeshCombiner = {};
    // Stays null when no island was placed or when the placed object has no EndIsland component.
    race->endIsland =
        engine::Ref<EndIsland>(_endIsland ? _endIsland->GetComponent<EndIsland>() : nullptr);
    // Without an override this stores CHUNK_WIDTH, not the width per racer that TrackWidth
    // computes.
    race->width = OverriddenWidth().value_or(CHUNK_WIDTH);
    PlaceConfetti(*race);
    return race;
}

void RuntimeRaceGenerator::PlaceConfetti(RaceTrack& race) {
    if (_generation.confettiPrefab.empty() || _generatedChunks.empty()) return;
    // The last record is the end piece, so its last gate marks the finish. The gates must exist by
    // now, and so must the Fx object that the confetti hangs under.
    const auto gates = _generatedChunks.back()->WayGates();
    if (gates.empty()) return;
    engine::SceneObject& confetti =
        engine::Addressables::Instantiate(_generation.confettiPrefab, _fxContainer.Get());
    confetti.GetTransform().SetPosition(gates.back()->GetTransform().Position());
    race.particleSystem = engine::Ref<engine::SceneObject>(&confetti);
}

CameraGenerator& RuntimeRaceGenerator::Cameras() {
    // The camera manager's generator, which an event may give its own parameters. Without the
    // manager (a tool or a test), one generator serves the process: the races it equips keep
    // references into the templates it holds (the introduction's parameters), so it must
    // outlive them, and a generator object of ours may not.
    if (CameraGenerator* owned = Runtime().cameraGenerator ? Runtime().cameraGenerator() : nullptr)
        return *owned;
    // The generator is allocated and not deleted, so its destructor does not run at exit either.
    static CameraGenerator& shared = *new CameraGenerator;
    return shared;
}

void RuntimeRaceGenerator::PlaceIslands(RaceTrack& race) {
    engine::SceneObject& holder =
        engine::SceneObject::Create("Islands", _generation.chunksContainer.Get());
    // The callback places the object found at an address under the given parent. It returns null
    // when that object has no IslandHolder.
    IslandGenerator islands(
        race, *_generation.raceTheme, race.endIsland.Get(), holder.GetTransform(),
        [](engine::Transform& parent, const std::string& address) -> IslandHolder* {
            return engine::Addressables::Instantiate(address, &parent).GetComponent<IslandHolder>();
        });
    islands.PlaceIslands();
}

engine::render::MeshCombiner& RuntimeRaceGenerator::CombineMeshes() {
    engine::SceneObject& container = _generation.chunksContainer->GetSceneObject();
    // The combiner is added once and then reused, so a later call combines again on the same
    // component.
    auto* combiner = container.GetComponent<engine::render::MeshCombiner>();
    if (!combiner) combiner = &container.AddComponent<engine::render::MeshCombiner>();
    combiner->Combine();
    return *combiner;
}

// The origin stands in when nothing has been placed yet or when the last record has no end point.
glm::vec3 RuntimeRaceGenerator::CurrentEndPoint() const {
    if (_generatedChunks.empty()) return glm::vec3(0);
    const engine::Transform* end = _generatedChunks.back()->EndPoint();
    return end ? end->Position() : glm::vec3(0);
}

// The number counts the records so far, the start and transitions included: with only the start
// piece placed, the next group is Chunk1.
std::string RuntimeRaceGenerator::ChunkName() const {
    return "Chunk" + std::to_string(_generatedChunks.size());
}

engine::SceneObject& RuntimeRaceGenerator::CreateGroup(const std::string& name) {
    return engine::SceneObject::Create(name, _generation.chunksContainer.Get());
}

engine::SceneObject& RuntimeRaceGenerator::InstantiateSide(const PieceTemplate& piece,
                                                           std::string_view defaultName,
                                                           size_t number,
                                                           engine::SceneObject& group) {
    // An empty template still gives an object, so the record has a side that PlaceChunk can
    // position and PlaceEndIsland can measure from.
    if (piece.empty()) {
        return engine::SceneObject::Create(fmt::format("{}_{}", defaultName, number),
                                           &group.GetTransform());
    }
    engine::SceneObject& side = engine::Addressables::Instantiate(piece, &group.GetTransform());
    side.SetName(fmt::format("{}_{}", side.Name(), number));
    return side;
}

EditorRaceChunk& RuntimeRaceGenerator::NewRecord(std::string sequence, engine::SceneObject* main,
                                                 engine::SceneObject* left,
                                                 engine::SceneObject* right,
                                                 ModuleGenerationMode mode,
                                                 std::vector<engine::SceneObject*> repeats) {
    auto& record = engine::New<EditorRaceChunk>(std::move(sequence), main, left, right, mode,
                                                std::move(repeats));
    // The owner is the chunks container, which ties the record to the built track and not to this
    // generator.
    record.SetOwner(&_generation.chunksContainer->GetSceneObject());
    return record;
}

EditorRaceChunk& RuntimeRaceGenerator::InstantiateChunk(const ChunkData& pick,
                                                        engine::SceneObject& group) {
    // A pick without a module is treated as Duplicate, which leaves the scale at 1. The other
    // modes fit one piece to the track: a width of 42 over a 21-wide piece gives a scale of 2.
    const ModuleGenerationMode mode =
        pick.raceModule ? pick.raceModule->generationMode : ModuleGenerationMode::Duplicate;
    float scale = 1;
    if (mode != ModuleGenerationMode::Duplicate) scale = TrackWidth() / _defaultChunkSize.x;
    // The new group is already a child here, so the first group counts 1 and its main, left and
    // right objects end in _1, _2 and _3. The second group starts at _2, so these numbers are not
    // unique across groups.
    const size_t n = _generation.chunksContainer->ChildCount();
    engine::SceneObject& main =
        engine::Addressables::Instantiate(pick.Chunk, &group.GetTransform());
    main.SetName(fmt::format("{}_{}", main.Name(), n));
    engine::SceneObject& left = InstantiateSide(pick.LeftChunk, DEFAULT_L, n + 1, group);
    engine::SceneObject& right = InstantiateSide(pick.RightChunk, DEFAULT_R, n + 2, group);
    // ScaleAlongX widens the whole piece in x. Scale leaves the piece itself at 1 and enlarges its
    // children further down.
    const glm::vec3 s =
        mode == ModuleGenerationMode::ScaleAlongX ? glm::vec3(scale, 1, 1) : glm::vec3(1);
    std::vector<engine::SceneObject*> repeats;
    for (const PieceTemplate& piece : pick.DuplicatedChunks) {
        engine::SceneObject& repeat =
            engine::Addressables::Instantiate(piece, &group.GetTransform());
        repeat.GetTransform().SetLocalScale(s);
        repeats.push_back(&repeat);
    }
    main.GetTransform().SetLocalScale(s);
    if (mode == ModuleGenerationMode::Scale) {
        for (engine::Transform* child : main.GetTransform().Children()) {
            const std::string& name = child->GetSceneObject().Name();
            // Waypoints and gates keep their own scale while their siblings grow on all three
            // axes.
            if (ContainsIgnoringCase(name, WAYPOINT) || ContainsIgnoringCase(name, WAYGATE))
                continue;
            child->SetLocalScale(child->LocalScale() * scale);
        }
    }
    return NewRecord(pick.AssociatedSequence(), &main, &left, &right, mode, std::move(repeats));
}

void RuntimeRaceGenerator::PlaceChunk(EditorRaceChunk& record, glm::vec3 position) const {
    if (!record.chunk) return;
    const float w = _defaultChunkSize.x;
    engine::Transform& main = record.chunk->GetTransform();
    if (record.generationMode != ModuleGenerationMode::Duplicate) {
        // A single piece goes to the middle of the row that repeats would have filled: with w at
        // 21 and 1 repeat, c is 10.5, halfway between 0 and 21. Its waypoint children are pulled
        // back by c first, so that once the piece has moved they stand where they would have been
        // without the shift.
        const float c = w * (float(_numberOfDuplicatedChunks) * 0.5f);
        for (engine::Transform* child : main.Children()) {
            if (!ContainsIgnoringCase(child->GetSceneObject().Name(), WAYPOINT)) continue;
            child->SetPosition(child->Position() - glm::vec3(c, 0, 0));
        }
        position.x += c;
    }
    main.SetPosition(position);
    glm::vec3 rightAt = position + glm::vec3(w / 2, 0, 0);
    if (record.generationMode == ModuleGenerationMode::Duplicate) {
        // Repeat k stands k + 1 widths to the right, and `rightAt` follows the last one placed.
        // With w at 21 and two repeats, the pieces are at 0, 21 and 42 and the right side at 52.5.
        for (size_t k = 0; k < record.duplicatedChunks.size(); ++k) {
            if (!record.duplicatedChunks[k]) continue;
            const glm::vec3 at = position + glm::vec3(float(k + 1) * w, 0, 0);
            record.duplicatedChunks[k]->GetTransform().SetPosition(at);
            rightAt = at + glm::vec3(w / 2, 0, 0);
        }
    }
    if (record.rightSide) record.rightSide->GetTransform().SetPosition(rightAt);
    if (record.leftSide)
        record.leftSide->GetTransform().SetPosition(position - glm::vec3(w / 2, 0, 0));
}

void RuntimeRaceGenerator::SetFlyPoints(EditorRaceChunk& record, engine::SceneObject& group,
                                        char16_t letter) {
    // Takes the end of the previous record, so this record must not be in the list yet.
    const glm::vec3 start = CurrentEndPoint();
    // A flyAngle of -1 selects the default. The angle is measured from straight down: at 0 the fly
    // falls vertically, and at 30 degrees it drops by about 0.87 of its length and advances along
    // z by 0.5 of it.
    const float angle = glm::radians(_generation.flyAngle == -1 ? FLY_ANGLE : _generation.flyAngle);
    const float drop =
        letter == TerrainWrapper::FLY_CHAR ? float(CHUNK_LENGTH) : float(SMALL_CHUNK_LENGTH);
    const glm::vec3 end(start.x, start.y - drop * std::cos(angle),
                        start.z + drop * std::sin(angle));
    engine::SceneObject& startPoint =
        engine::SceneObject::Create("StartPoint", &group.GetTransform());
    startPoint.GetTransform().SetPosition(start);
    engine::SceneObject& endPoint = engine::SceneObject::Create("EndPoint", &group.GetTransform());
    endPoint.GetTransform().SetPosition(end);
    record.ForceSetStartAndEndPoint(&startPoint.GetTransform(), &endPoint.GetTransform());
}

void RuntimeRaceGenerator::PlaceEmptyFly(char16_t letter) {
    engine::SceneObject& group = CreateGroup(ChunkName());
    EditorRaceChunk& record =
        NewRecord(Letter(letter), nullptr, nullptr, nullptr, ModuleGenerationMode::Duplicate);
    SetFlyPoints(record, group, letter);
    // Goes around Append because there is no pick to store. LastChunkData therefore still
    // describes the piece before the gap, and code that walks the records has to expect a null
    // chunk.
    _generatedChunks.emplace_back(&record);
}

// Takes over the pick, so InstantiateChunk must have read it before. The two lists differ in
// length once a fly has no piece, so an index into one does not fit the other.
void RuntimeRaceGenerator::Append(EditorRaceChunk& record, std::unique_ptr<ChunkData> pick) {
    _generatedChunks.emplace_back(&record);
    _chunkData.push_back(std::move(pick));
}

}  // namespace game
