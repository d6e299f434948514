/*
 * Builds small race tracks out of sight, photographs them with their own camera into textures, and
 * hands those textures to the lobby and the trophy road. Three records pair a road level with a
 * texture; a refresh picks the records whose level is outdated, builds each track, waits a frame
 * for the camera to draw it, then destroys the track and keeps the picture. A second set of
 * records holds the old pictures while a weekly theme change redraws the first set. Building
 * always runs generator, camera, outline and then start and end lines, since each step uses what
 * the earlier ones stored in the shared parameters.
 */
#include "progression/road/race_preview_manager.h"

#include <algorithm>
#include <regex>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/outline.h"
#include "engine/render/texture.h"
#include "engine/render/world_components.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "progression/road/trophy_road_menu.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_level.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/generation/theme/race_theme_manager.h"
#include "race/generation/track/runtime_race_generator.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using State = uiflow::UIFlowManager::State;

namespace {

// Set in OnStart and cleared in OnDestroy, so Instance returns null outside that span.
RacePreviewManager* _instance = nullptr;

// Setting a layer on a parent does not reach its children, and the preview camera draws a single
// layer, so the whole tree has to be walked.
void SetLayerRecursively(engine::SceneObject& object, int layer) {
    object.SetLayer(layer);
    for (engine::Transform* child : object.GetTransform().Children())
        SetLayerRecursively(child->GetSceneObject(), layer);
}

// Searches depth first and goes on below a match, so nested matches are found too. The root itself
// is not tested, and results are appended to whatever the list already holds.
void FindChildrenWithName(engine::Transform& root, const std::string& name,
                          std::vector<engine::Transform*>& found) {
    for (engine::Transform* child : root.Children()) {
        if (child->GetSceneObject().Name() == name) found.push_back(child);
        FindChildrenWithName(*child, name, found);
    }
}

/// The world box around every renderer of the track.
std::optional<engine::render::MeshRenderer::Bounds> TrackBounds(engine::Transform& chunks) {
    // Stays empty when the track has no renderer, which the caller must tell apart from a box of
    // size zero.
    std::optional<engine::render::MeshRenderer::Bounds> box;
    for (auto* renderer :
         chunks.GetSceneObject().GetComponentsInChildren<engine::render::MeshRenderer>(true)) {
        const auto bounds = renderer->WorldBounds();
        // The first renderer seeds the box; starting from a zero box would stretch it to the world
        // origin.
        if (!box) {
            box = bounds;
            continue;
        }
        box->min = glm::min(box->min, bounds.min);
        box->max = glm::max(box->max, bounds.max);
    }
    return box;
}

}  // namespace

RacePreviewManager* RacePreviewManager::Instance() { return _instance; }

void RacePreviewManager::OnStart() {
    _instance = this;
    _runtimeRaceGenerator = std::make_unique<RuntimeRaceGenerator>();
    // The targets exist before any track is built, so a lookup can already return a texture whose
    // picture is still to come. The weekly records get none until OnWeeklyThemeAnim.
    for (RenderPreview& record : _renderPreviews) {
        record.renderTexture =
            engine::render::Texture::RenderTarget(trophyRoadTextureWidth, trophyRoadTextureHeight);
    }
    uiflow::UIFlowManager::AddListener(
        State::Open, uiflow::UIIds::TrophyRoadPopUp,
        uiflow::CallbackDelegate(this, &RacePreviewManager::RefreshPreviewsOnTrophyRoadOpen));
    uiflow::UIFlowManager::AddListener(
        State::Close, uiflow::UIIds::CompensationPopUp,
        uiflow::CallbackDelegate(
            this, "compensation closed",
            [this](const uiflow::Payload& payload) { RefreshPreviews(payload); }));
    // Registered before the first picture is rendered, otherwise its drawing would go unnoticed
    // and IsPictureDrawn would stay false.
    engine::render::Camera::OnPostRender().Add(this, &RacePreviewManager::OnCameraDrawn);
    _rendering = GenerateTrophyRoadPreviewTextures();
}

void RacePreviewManager::OnCameraDrawn(engine::render::Camera& camera) {
    // Cameras without a target texture cannot have drawn a preview.
    if (!camera.HasTarget()) return;
    const engine::render::Texture* target = camera.TargetTexture().get();
    for (RenderPreview& record : _renderPreviews)
        if (record.renderTexture.get() == target) record.pictureDrawn = true;
}

bool RacePreviewManager::IsPictureDrawn(const engine::render::Texture& texture) const {
    // Both sets are searched because a theme change moves the older textures, with their flags,
    // into the weekly records. A texture found in neither counts as not drawn.
    for (const auto* records : {&_renderPreviews, &_weeklyRenderPreviews}) {
        for (const RenderPreview& record : *records)
            if (record.renderTexture.get() == &texture) return record.pictureDrawn;
    }
    return false;
}

void RacePreviewManager::OnDestroy() {
    // Clears the pointer only if it still refers to this object, so a newer manager that has taken
    // over keeps its place.
    if (_instance == this) _instance = nullptr;
    engine::render::Camera::OnPostRender().Remove(this, &RacePreviewManager::OnCameraDrawn);
    if (uiflow::UIFlowManager::ConfigsSet()) {
        uiflow::UIFlowManager::RemoveListener(
            State::Open, uiflow::UIIds::TrophyRoadPopUp,
            uiflow::CallbackDelegate(this, &RacePreviewManager::RefreshPreviewsOnTrophyRoadOpen));
    }
    AMonoManager::OnDestroy();
}

std::shared_ptr<engine::render::Texture> RacePreviewManager::LobbyRenderTexture() {
    // The manager holds this texture weakly: it lives as long as a preview's parameters or a view
    // keeps it. Once the last holder lets go, the next call creates a blank one, so keep the
    // returned pointer.
    if (auto shown = _lobbyTexture.lock()) return shown;
    auto made = engine::render::Texture::RenderTarget(lobbyTextureWidth, lobbyTextureHeight);
    _lobbyTexture = made;
    return made;
}

// The race manager's parent wins when there is one; the field is the fallback and may itself be
// unset.
engine::Transform* RacePreviewManager::PreviewParent() const {
    if (auto* races = RunningManager<RaceManager>()) {
        if (engine::Transform* parent = races->RacePreviewParent()) return parent;
    }
    return previewParent.Get();
}

std::string RacePreviewManager::PreviewSequence(std::string sequence) const {
    // Must come before the insertion below, so that the added f stays small. With both options on,
    // "affb" becomes "aFFb" and then "aFFfb".
    if (replaceByBigFly) std::replace(sequence.begin(), sequence.end(), 'f', 'F');
    // The pattern takes a whole run of f and F at once, so one f is added per run and not per
    // letter.
    if (addSmallFly) sequence = std::regex_replace(sequence, std::regex("(f|F)+"), "$0f");
    return sequence;
}

// Returns half the visible height in world units, with room for the outline. For y extent 2, z
// extent 10, a 200 by 100 picture and outline width 3: the length needs 20/200 = 0.1 units per
// pixel, the height just 4/100 = 0.04, so length decides. h becomes 20/2 = 10, and the result is 5
// + 5/100 * 3 * 2 = 5.3, which is three pixels of margin at top and bottom.
float RacePreviewManager::OrthographicSize(glm::vec3 extents, int pixelWidth, int pixelHeight,
                                           float outlineWidth) {
    // At least one pixel each way, since both values are used as divisors.
    const float width = float(std::max(1, pixelWidth));
    const float height = float(std::max(1, pixelHeight));
    float h = 2 * extents.y;
    // A track wider than the picture's proportions is framed by its length instead.
    if (2 * extents.z / width >= 2 * extents.y / height) h = 2 * extents.z / (width / height);
    return h / 2 + (h / 2) / height * outlineWidth * 2;
}

void RacePreviewManager::GenerateRacePreview(RuntimeRaceGenerationParameters& parameters,
                                             bool isTrophyRoad) {
    // Writes into the caller's parameters: angle, rotation and sequence are replaced here, while
    // theme and parent are filled in only where the caller left them unset.
    parameters.flyAngle = flyAngle;
    parameters.racePreviewRotation = racePreviewRotation;
    parameters.sequence = PreviewSequence(parameters.sequence);
    if (!parameters.raceTheme) parameters.raceTheme = previewRaceTheme;
    if (!parameters.raceParent) parameters.raceParent = PreviewParent();
    engine::SceneObject& root =
        engine::SceneObject::Create("RacePreview", parameters.raceParent.Get());
    // Stored before generation starts, so DestroyPreview can find and remove the root even when
    // the generator throws halfway.
    parameters.raceContainer = engine::Ref<engine::Transform>(&root.GetTransform());
    // A preview may be asked for before OnStart has created the generator.
    if (!_runtimeRaceGenerator) _runtimeRaceGenerator = std::make_unique<RuntimeRaceGenerator>();
    try {
        _runtimeRaceGenerator->GenerateRace(parameters);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("Could not generate the race preview: ") + error.what(),
                           LOG_EMITTER);
        // After a failure there is no camera and no outline; the root stays until the preview is
        // destroyed.
        return;
    }
    // The camera has to exist before the outlines, because AddOutline copies its reference from
    // the parameters.
    GenerateCamera(parameters);
    AddOutline(root, parameters, isTrophyRoad ? trophyRoadOutlineSettings : outlineSettings);
    InstantiateStartEndLines(parameters, isTrophyRoad);
}

void RacePreviewManager::AddOutline(engine::SceneObject& object,
                                    const RuntimeRaceGenerationParameters& parameters,
                                    const engine::Ref<engine::render::OutlineSettings>& settings) {
    auto& outline = object.AddComponent<engine::render::Outline>();
    outline.camera = parameters.camera;
    outline.settings = settings;
}

// Returns false when the shown preview is kept and true when a new build was attempted. A
// generation error is logged inside GenerateRacePreview, so the result is true in that case too.
bool RacePreviewManager::ShowLobbyPreview(std::shared_ptr<RuntimeRaceGenerationParameters>& shown,
                                          const std::string& sequence, const std::string& biomeId,
                                          const engine::Ref<RaceTheme>& theme) {
    auto* themes = RunningManager<RaceThemeManager>();
    engine::render::Material* material =
        themes ? themes->GetBiomePreviewMaterial(biomeId) : nullptr;
    // DestroyPreview resets chunksContainer, so a destroyed preview never passes for one still on
    // show. Comparing the material makes a biome change rebuild the same track.
    if (shown && shown->chunksContainer && shown->sequence == sequence &&
        shown->previewMaterial.Get() == material)
        return false;
    DestroyPreview(shown.get());
    auto parameters = std::make_shared<RuntimeRaceGenerationParameters>();
    parameters->sequence = sequence;
    parameters->raceParent = PreviewParent();
    parameters->raceTheme = theme ? theme : previewRaceTheme;
    parameters->numberOfChamps = 6;
    parameters->isRacePreview = true;
    parameters->renderTexture = LobbyRenderTexture();
    parameters->boundToBottom = true;
    parameters->previewMaterial = material;
    // Replaced only now: until here the old parameters kept the lobby texture alive, so
    // LobbyRenderTexture above returned that same texture and views already showing it get the new
    // picture.
    shown = parameters;
    GenerateRacePreview(*parameters, false);
    return true;
}

void RacePreviewManager::GenerateCamera(RuntimeRaceGenerationParameters& parameters) {
    engine::SceneObject& container =
        engine::SceneObject::Create("Cameras Container", parameters.raceContainer.Get());
    _camerasContainer = engine::Ref<engine::Transform>(&container.GetTransform());
    engine::SceneObject& cameraObject =
        engine::SceneObject::Create("RacePreviewRenderCamera", &container.GetTransform());
    const int layer = engine::Layers::NameToLayer(LAYER_NAME);
    cameraObject.SetLayer(layer);
    auto& camera = cameraObject.AddComponent<engine::render::Camera>();
    parameters.camera = engine::Ref<engine::render::Camera>(&camera);
    camera.orthographic = true;
    // The mask has one bit per layer: layer 5 gives 32. Anything not on this layer stays out of
    // the picture, and other objects in the world do not disturb it.
    camera.cullingMask = 1u << layer;
    // A solid background: the sky in one colour.
    camera.skyTop = camera.skyBottom = engine::render::Color::Rgb(0xCDEBFF);
    // Far beyond the far clip distance, so haze never tints the track.
    camera.hazeStart = camera.hazeEnd = 1e6f;
    camera.nearClip = 0.3f;
    camera.farClip = 2000;
    if (parameters.renderTexture) camera.SetTargetTexture(parameters.renderTexture);
    // Without a texture a size of 1 by 1 stands in, which keeps the proportions below defined.
    const int width = parameters.renderTexture ? parameters.renderTexture->Width() : 1;
    const int height = parameters.renderTexture ? parameters.renderTexture->Height() : 1;
    const auto bounds =
        parameters.chunksContainer ? TrackBounds(*parameters.chunksContainer) : std::nullopt;
    // With nothing to frame, the camera keeps its default position and size.
    if (!bounds) return;
    const glm::vec3 centre = bounds->Center();
    const glm::vec3 extents = bounds->Size() * 0.5f;
    // The lobby's width for every picture, so that all previews frame their tracks alike.
    const float outlineWidth = outlineSettings ? outlineSettings->width : 0;
    camera.orthographicSize = OrthographicSize(extents, width, height, outlineWidth);
    // The camera stands off to the side along x, so the track's z runs across the picture and y
    // runs up it, as OrthographicSize assumes.
    glm::vec3 position(centre.x + 250, centre.y, centre.z);
    const float scaledWidth = float(width);
    const float scaledHeight = float(height);
    // A long track leaves spare height. This lifts the camera until the lower edge of the view
    // meets the bottom of the track: with centre 0, y extent 2 and size 5, the camera goes to 3
    // and sees from -2 to 8.
    if (parameters.boundToBottom && 2 * extents.z / scaledWidth > 2 * extents.y / scaledHeight)
        position.y = centre.y - extents.y + camera.orthographicSize;
    cameraObject.GetTransform().SetPosition(position);
    cameraObject.GetTransform().SetRotation(engine::Transform::FromEuler(glm::vec3(0, -90, 0)));
    // Reaches past the far side of the track: for an x extent of 10 that side is 260 away and the
    // clip distance is 320.
    camera.farClip = 250 + std::max(extents.x, 1.f) * 2 + 50;
}

void RacePreviewManager::InstantiateStartEndLines(RuntimeRaceGenerationParameters& parameters,
                                                  bool isTrophyRoad) {
    if (!parameters.chunksContainer) return;
    std::vector<engine::Transform*> left, right, centre;
    FindChildrenWithName(*parameters.chunksContainer, START_END_LEFT_LINE_NAME, left);
    FindChildrenWithName(*parameters.chunksContainer, START_END_RIGHT_LINE_NAME, right);
    FindChildrenWithName(*parameters.chunksContainer, START_END_CENTER_LINE_NAME, centre);
    // One missing kind of anchor cancels all the lines, so a picture never shows just some of
    // them.
    if (left.empty() || right.empty() || centre.empty()) {
        engine::Log::Error("Could not find start and end lines in the generated race", LOG_EMITTER);
        return;
    }
    // The lines get a parent of their own because they carry different outline settings from the
    // track.
    engine::SceneObject& lines =
        engine::SceneObject::Create("StartAndEndLineFX", parameters.raceContainer.Get());
    const auto place = [&lines](const std::vector<engine::Transform*>& anchors,
                                const engine::Ref<engine::SceneObject>& lineTemplate) {
        // An unset template leaves out its own line and no other.
        if (!lineTemplate) return;
        for (engine::Transform* anchor : anchors) {
            engine::SceneObject& copy =
                engine::SceneObject::Instantiate(*lineTemplate, &lines.GetTransform());
            // The template may be kept inactive in the scene, and the copy would then stay
            // invisible.
            copy.SetActive(true);
            copy.GetTransform().SetPosition(anchor->Position());
            copy.GetTransform().SetRotation(anchor->Rotation());
        }
    };
    place(left, leftLineTemplate);
    place(right, rightLineTemplate);
    place(centre, centerLineTemplate);
    AddOutline(lines, parameters,
               isTrophyRoad ? trophyRoadStartEndOutlineSettings : lobbyStartEndOutlineSettings);
    // Runs after the copies are placed, so they are included; on another layer the preview camera
    // would not draw them.
    SetLayerRecursively(lines, engine::Layers::NameToLayer(LAYER_NAME));
}

// Destroying the container takes track, camera and lines along, since they all hang below it. The
// render texture is not touched, so the picture outlives the track. Null or already destroyed
// parameters are ignored.
void RacePreviewManager::DestroyPreview(RuntimeRaceGenerationParameters* parameters) {
    if (!parameters || !parameters->raceContainer) return;
    engine::Object::Destroy(&parameters->raceContainer->GetSceneObject());
    parameters->raceContainer.Reset();
    parameters->chunksContainer.Reset();
    parameters->camera.Reset();
}

// ---- Trophy-road pictures ----

std::shared_ptr<TrophyRoadLevel> RacePreviewManager::GetPreviousLevel() const {
    auto* road = RunningManager<TrophyRoadManager>();
    if (!road) return nullptr;
    // In the first league, the last level of that league is used instead: if the second league
    // starts at 500, the level holding 499 trophies is returned. Without a second league it is the
    // current level.
    if (road->GetCurrentLeagueIndex() != 0) return road->GetPreviousTrophyRoadLevel(false);
    const auto second = road->GetLeagueFromIndex(1);
    if (!second) return road->GetCurrentTrophyRoadLevel(false);
    return road->GetTrophyRoadLevelFromTrophies(second->Trophies() - 1, false);
}

engine::Routine RacePreviewManager::GenerateTrophyRoadPreviewTextures() {
    auto* road = RunningManager<TrophyRoadManager>();
    if (road) {
        const auto previous = GetPreviousLevel();
        // With no previous level the index falls back to 0, so the first record stays empty and
        // the others take levels 1 and 2.
        const int32_t index = previous ? road->GetLevelIndex(previous) : 0;
        _renderPreviews[0].trophyRoadLevel = previous;
        _renderPreviews[1].trophyRoadLevel = road->GetTrophyRoadLevelFromIndex(index + 1, false);
        _renderPreviews[2].trophyRoadLevel = road->GetTrophyRoadLevelFromIndex(index + 2, true);
        for (RenderPreview& record : _renderPreviews) {
            // Awaited one by one, so each picture has had its frame before the next track is
            // built.
            co_await GenerateTrophyRoadRenderPreview(&record);
        }
        for (RenderPreview& record : _renderPreviews)
            DestroyPreview(record.previewParameters.get());
    }
    // Reported after the pictures have been handled, and also when there is no road manager, so
    // start-up does not hang on it.
    SetIsStarted(true);
}

// The record is used again after the wait. It points into a member array of fixed size, so it
// stays valid as long as the manager does.
engine::Routine RacePreviewManager::GenerateTrophyRoadRenderPreview(RenderPreview* record) {
    if (!record || !record->trophyRoadLevel) co_return;
    auto* races = RunningManager<RaceManager>();
    std::shared_ptr<ARace> race;
    const std::string raceId = record->trophyRoadLevel->RaceId();
    // An unknown race is logged and skipped; the record keeps its level and whatever its texture
    // already shows.
    if (!races || !races->TryGetRaceFromId(raceId, race) || !race) {
        engine::Log::Error("Could not find RaceLocalData for " + raceId + "...", LOG_EMITTER);
        co_return;
    }
    auto* themes = RunningManager<RaceThemeManager>();
    auto parameters = std::make_shared<RuntimeRaceGenerationParameters>();
    parameters->sequence = race->Sequence();
    parameters->raceParent = PreviewParent();
    parameters->raceTheme = previewRaceTheme;
    parameters->numberOfChamps = 6;
    parameters->isRacePreview = true;
    parameters->renderTexture = record->renderTexture;
    parameters->previewMaterial =
        themes ? themes->GetBiomePreviewMaterial(record->trophyRoadLevel->BiomeId()) : nullptr;
    GenerateRacePreview(*parameters, true);
    // Kept so that the caller can destroy the track once this routine has finished.
    record->previewParameters = parameters;
    co_await engine::NextFrame{};
    // One frame drew the picture; the camera stops there and the track is put away.
    if (parameters->camera) parameters->camera->SetEnabled(false);
    // The preview may have been destroyed during the awaited frame, which resets these references,
    // so both are checked again.
    if (parameters->raceContainer) {
        parameters->raceContainer->GetSceneObject().SetActive(false);
        parameters->raceContainer->GetSceneObject().SetName(raceId);
    }
}

std::vector<RenderPreview*> RacePreviewManager::GetRenderPreviewsToRefresh(bool force) {
    auto* road = RunningManager<TrophyRoadManager>();
    std::vector<std::shared_ptr<TrophyRoadLevel>> wanted;
    if (road) {
        wanted = {road->GetPreviousTrophyRoadLevel(true), road->GetCurrentTrophyRoadLevel(true),
                  road->GetNextTrophyRoadLevel(true)};
    }
    std::vector<RenderPreview*> selected;
    // Forced: every record is selected and refilled in the order previous, current, next, even if
    // its level is unchanged. Without a road manager the levels become null and rendering skips
    // them.
    if (force) {
        for (size_t i = 0; i < _renderPreviews.size(); ++i) {
            _renderPreviews[i].trophyRoadLevel = i < wanted.size() ? wanted[i] : nullptr;
            selected.push_back(&_renderPreviews[i]);
        }
        return selected;
    }
    // Records whose level is still wanted keep their picture. With A, B, C on record and B, C, D
    // wanted, B and C are struck from the list, and A's record is selected and receives D.
    for (RenderPreview& record : _renderPreviews) {
        const auto kept = std::find(wanted.begin(), wanted.end(), record.trophyRoadLevel);
        if (record.trophyRoadLevel && kept != wanted.end()) {
            // Struck off so that what remains is exactly the levels without a picture, and no
            // level is matched by two records.
            wanted.erase(kept);
        } else {
            selected.push_back(&record);
        }
    }
    for (size_t i = 0; i < selected.size() && i < wanted.size(); ++i)
        selected[i]->trophyRoadLevel = wanted[i];
    // Without a road manager nothing is wanted, so nothing is selected and the existing pictures
    // stay.
    if (selected.size() > wanted.size()) selected.resize(wanted.size());
    return selected;
}

void RacePreviewManager::RefreshPreviews(const uiflow::Payload& payload) {
    // A payload that holds no bool counts as an unforced refresh.
    const bool* force = payload.TryAs<bool>();
    RefreshPreviews(force && *force);
}

void RacePreviewManager::RefreshPreviews(bool force) {
    std::vector<RenderPreview*> records = GetRenderPreviewsToRefresh(force);
    if (records.empty()) return;
    RenderRecords(std::move(records));
}

// Takes the list by value, so it lives in the routine across the waits; a reference to the
// caller's local would dangle.
engine::Routine RacePreviewManager::RenderRecords(std::vector<RenderPreview*> records) {
    for (RenderPreview* record : records) {
        co_await GenerateTrophyRoadRenderPreview(record);
        // Each track goes before the next is built, so one preview at a time is in the scene,
        // unlike at start-up, where all tracks stay until the end.
        DestroyPreview(record->previewParameters.get());
    }
}

void RacePreviewManager::RefreshPreviewsOnTrophyRoadOpen(const uiflow::Payload& payload) {
    const auto* open = payload.TryAs<TrophyRoadMenu::EndGameOpenParam>();
    auto* road = RunningManager<TrophyRoadManager>();
    // Opening the road without end-game parameters changes no trophies, so the pictures are left
    // alone.
    if (!open || !road) return;
    // A gain looks at the level ahead; zero or a loss looks at the one behind. If that level has
    // no record yet, the set has to move along.
    const auto level = open->trophiesToAdd > 0 ? road->GetNextTrophyRoadLevel(false)
                                               : road->GetPreviousTrophyRoadLevel(false);
    if (IsUpdateNeeded(level)) RefreshPreviews(false);
}

bool RacePreviewManager::IsUpdateNeeded(const std::shared_ptr<TrophyRoadLevel>& level) const {
    // Compares pointers, so it is the same level object that counts, not an equal one.
    return std::none_of(_renderPreviews.begin(), _renderPreviews.end(),
                        [&](const RenderPreview& r) { return r.trophyRoadLevel == level; });
}

namespace {

bool FindTexture(const std::array<RenderPreview, 3>& records, const TrophyRoadLevel& level,
                 std::shared_ptr<engine::render::Texture>& texture) {
    for (const RenderPreview& record : records) {
        // Matches by starting trophies and not by pointer, so another object for the same level
        // still finds its picture.
        if (record.trophyRoadLevel &&
            record.trophyRoadLevel->FromTrophies() == level.FromTrophies()) {
            texture = record.renderTexture;
            // True means a record exists, not that its picture is finished; IsPictureDrawn answers
            // that.
            return true;
        }
    }
    // Cleared on a miss, so the caller cannot go on showing a texture from an earlier lookup.
    texture.reset();
    return false;
}

}  // namespace

bool RacePreviewManager::TryGetPreviewTexture(
    const TrophyRoadLevel& level, std::shared_ptr<engine::render::Texture>& texture) const {
    return FindTexture(_renderPreviews, level, texture);
}

bool RacePreviewManager::TryGetWeeklyPreviewTexture(
    const TrophyRoadLevel& level, std::shared_ptr<engine::render::Texture>& texture) const {
    return FindTexture(_weeklyRenderPreviews, level, texture);
}

// Moves the current pictures to the weekly records and gives the main records fresh targets of the
// same size, so the old look can stay on screen while the new one is drawn.
void RacePreviewManager::OnWeeklyThemeAnim() {
    for (size_t i = 0; i < _renderPreviews.size(); ++i) {
        RenderPreview& record = _renderPreviews[i];
        RenderPreview& kept = _weeklyRenderPreviews[i];
        kept.trophyRoadLevel = record.trophyRoadLevel;
        kept.renderTexture = record.renderTexture;
        kept.pictureDrawn = record.pictureDrawn;
        // The flag belongs to the texture: the old one carries its value along, and the new target
        // is still blank.
        record.pictureDrawn = false;
        const int width = kept.renderTexture ? kept.renderTexture->Width() : trophyRoadTextureWidth;
        const int height =
            kept.renderTexture ? kept.renderTexture->Height() : trophyRoadTextureHeight;
        record.renderTexture = engine::render::Texture::RenderTarget(width, height);
    }
    // Has to be forced: the levels have not changed, so an unforced refresh would keep every
    // record and leave the new targets empty.
    RefreshPreviews(true);
}

void RacePreviewManager::OnWeeklyThemeAnimEnd() {
    // Drops the manager's hold on the old textures; they are released once no view uses them.
    // Weekly lookups find nothing from here on.
    for (RenderPreview& kept : _weeklyRenderPreviews) kept = RenderPreview{};
}

REGISTER_TYPE(RacePreviewManager, AMonoManager) {
    type.FullName("Game.RacePreviewManager");
    type.Field("previewRaceTheme", &RacePreviewManager::previewRaceTheme);
    type.Field("trophyRoadTextureWidth", &RacePreviewManager::trophyRoadTextureWidth,
               engine::Optional);
    type.Field("trophyRoadTextureHeight", &RacePreviewManager::trophyRoadTextureHeight,
               engine::Optional);
    type.Field("lobbyTextureWidth", &RacePreviewManager::lobbyTextureWidth, engine::Optional);
    type.Field("lobbyTextureHeight", &RacePreviewManager::lobbyTextureHeight, engine::Optional);
    type.Field("racePreviewRotation", &RacePreviewManager::racePreviewRotation, engine::Optional);
    type.Field("flyAngle", &RacePreviewManager::flyAngle, engine::Optional);
    type.Field("replaceByBigFly", &RacePreviewManager::replaceByBigFly, engine::Optional);
    type.Field("addSmallFly", &RacePreviewManager::addSmallFly, engine::Optional);
    type.Field("outlineSettings", &RacePreviewManager::outlineSettings);
    type.Field("trophyRoadOutlineSettings", &RacePreviewManager::trophyRoadOutlineSettings);
    type.Field("lobbyStartEndOutlineSettings", &RacePreviewManager::lobbyStartEndOutlineSettings);
    type.Field("trophyRoadStartEndOutlineSettings",
               &RacePreviewManager::trophyRoadStartEndOutlineSettings);
    // May be left out, since PreviewParent asks the race manager first.
    type.Field("previewParent", &RacePreviewManager::previewParent, engine::Optional);
    // The three line templates are optional too; a missing one leaves that line out of the
    // picture.
    type.Field("centerLineTemplate", &RacePreviewManager::centerLineTemplate, engine::Optional);
    type.Field("leftLineTemplate", &RacePreviewManager::leftLineTemplate, engine::Optional);
    type.Field("rightLineTemplate", &RacePreviewManager::rightLineTemplate, engine::Optional);
}

}  // namespace game
