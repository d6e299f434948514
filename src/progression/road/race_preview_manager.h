#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/managers/manager.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::render {
class Camera;
class OutlineSettings;
class Texture;
}  // namespace engine::render
namespace game {

class RaceTheme;
class RuntimeRaceGenerator;
class TrophyRoadLevel;
struct RuntimeRaceGenerationParameters;
namespace uiflow {
class Payload;
}

/// One trophy-road picture: the texture, the level whose race it shows, and the parameters of
/// the track last built for it.
struct RenderPreview {
    std::shared_ptr<engine::render::Texture> renderTexture;
    std::shared_ptr<TrophyRoadLevel> trophyRoadLevel;
    std::shared_ptr<RuntimeRaceGenerationParameters> previewParameters;
    /// A camera has drawn into `renderTexture` since it was made; a run that draws no frames
    /// never draws one, and a screen then shows something else in its place.
    bool pictureDrawn = false;
};

/// Makes the small pictures of races that the menus show. A preview builds the race's track
/// in preview form under a preview parent, on the "RacePreview" layer, and frames the whole of
/// it from the side with an orthographic camera that draws into a texture. A lobby's preview
/// lives until the lobby destroys it, and its camera draws every frame. The trophy road's three
/// pictures (previous, current and next level) are drawn once each, after which their tracks
/// are destroyed so that only the pictures stay; they are drawn again when the player's place
/// on the road leaves them behind. A manager of the main scene, started once its first three
/// pictures are drawn. Main thread only.
class RacePreviewManager : public AMonoManager {
public:
    static constexpr const char* LAYER_NAME = "RacePreview";
    static constexpr const char* START_END_LEFT_LINE_NAME = "Holder_Line_Left";
    static constexpr const char* START_END_RIGHT_LINE_NAME = "Holder_Line_Right";
    static constexpr const char* START_END_CENTER_LINE_NAME = "Holder_Line_Center";
    static constexpr const char* LOG_EMITTER = "RacePreviewManager";

    /// The manager of the running main scene; null otherwise.
    static RacePreviewManager* Instance();

    /// Builds a preview track with its camera, its start and finish lines and their outlines; the
    /// parameters keep what was built, for `DestroyPreview`.
    void GenerateRacePreview(RuntimeRaceGenerationParameters& parameters, bool isTrophyRoad);
    /// Builds a lobby's preview of the track of `sequence` in the look of `biomeId`, with `theme`
    /// (the manager's own when null), into the lobby's texture and bound to the bottom of the
    /// picture, unless `shown` holds that very track in that look already. The track `shown`
    /// held before is destroyed, and `shown` then holds the new one. Answers whether it built.
    bool ShowLobbyPreview(std::shared_ptr<RuntimeRaceGenerationParameters>& shown,
                          const std::string& sequence, const std::string& biomeId,
                          const engine::Ref<RaceTheme>& theme);
    /// Removes a preview built before; nothing for none or one already gone.
    void DestroyPreview(RuntimeRaceGenerationParameters* parameters);
    /// The picture of a trophy-road level: the record holding a level that starts at the same
    /// trophies.
    bool TryGetPreviewTexture(const TrophyRoadLevel& level,
                              std::shared_ptr<engine::render::Texture>& texture) const;
    /// Whether a frame has drawn the picture of that texture, one of the records'.
    bool IsPictureDrawn(const engine::render::Texture& texture) const;
    /// The same over the pictures kept for the weekly theme's swap; false outside of it.
    bool TryGetWeeklyPreviewTexture(const TrophyRoadLevel& level,
                                    std::shared_ptr<engine::render::Texture>& texture) const;
    /// At the start of the weekly theme's swap on the road: keeps the three pictures as they
    /// are for the races that leave, and draws the new week's into new textures. The kept
    /// pictures are the old textures themselves, so nothing is copied on the device.
    void OnWeeklyThemeAnim();
    /// At the end of the swap: lets the kept pictures go.
    void OnWeeklyThemeAnimEnd();
    /// Draws again the trophy-road pictures that need it; a boxed true draws all three.
    void RefreshPreviews(const uiflow::Payload& payload);
    void RefreshPreviews(bool force);
    /// The texture that lobby previews draw into: the one a shown preview holds, or a new one
    /// once no preview holds it any more, so that a closed lobby keeps no picture.
    std::shared_ptr<engine::render::Texture> LobbyRenderTexture();

    /// The records in slot order (after a forced refresh: previous, current, next level).
    const std::array<RenderPreview, 3>& RenderPreviews() const { return _renderPreviews; }
    const std::array<RenderPreview, 3>& WeeklyRenderPreviews() const {
        return _weeklyRenderPreviews;
    }
    /// The records that a refresh would draw, each given its new level.
    std::vector<RenderPreview*> GetRenderPreviewsToRefresh(bool force);
    /// "R", "f"... with fly letters rewritten as the preview options say.
    std::string PreviewSequence(std::string sequence) const;
    /// The orthographic half height that frames a box of those extents in a picture of that
    /// size, leaving room for an outline of `outlineWidth` pixels on both sides.
    static float OrthographicSize(glm::vec3 extents, int pixelWidth, int pixelHeight,
                                  float outlineWidth);

    engine::Ref<RaceTheme> previewRaceTheme;
    /// Pixel size of the trophy-road pictures and of the lobby's.
    int trophyRoadTextureWidth = 512;
    int trophyRoadTextureHeight = 256;
    int lobbyTextureWidth = 912;
    int lobbyTextureHeight = 400;
    glm::vec3 racePreviewRotation{0, 0, -45};
    float flyAngle = 45;
    bool replaceByBigFly = false;
    bool addSmallFly = false;
    /// The outlines of the track and of its start and finish lines, in the lobby and on the
    /// trophy road. The lobby track's width is the room every picture's framing leaves.
    engine::Ref<engine::render::OutlineSettings> outlineSettings;
    engine::Ref<engine::render::OutlineSettings> trophyRoadOutlineSettings;
    engine::Ref<engine::render::OutlineSettings> lobbyStartEndOutlineSettings;
    engine::Ref<engine::render::OutlineSettings> trophyRoadStartEndOutlineSettings;
    /// Where preview tracks are built when the race manager names no preview parent.
    engine::Ref<engine::Transform> previewParent;
    engine::Ref<engine::SceneObject> centerLineTemplate;
    engine::Ref<engine::SceneObject> leftLineTemplate;
    engine::Ref<engine::SceneObject> rightLineTemplate;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    REFLECT(RacePreviewManager);

    engine::Routine GenerateTrophyRoadPreviewTextures();
    engine::Routine RenderRecords(std::vector<RenderPreview*> records);
    engine::Routine GenerateTrophyRoadRenderPreview(RenderPreview* record);
    void RefreshPreviewsOnTrophyRoadOpen(const uiflow::Payload& payload);
    void OnCameraDrawn(engine::render::Camera& camera);
    /// No record holds exactly that level.
    bool IsUpdateNeeded(const std::shared_ptr<TrophyRoadLevel>& level) const;
    std::shared_ptr<TrophyRoadLevel> GetPreviousLevel() const;
    void GenerateCamera(RuntimeRaceGenerationParameters& parameters);
    void InstantiateStartEndLines(RuntimeRaceGenerationParameters& parameters, bool isTrophyRoad);
    /// Outlines what the preview camera sees of `object` and its descendants.
    static void AddOutline(engine::SceneObject& object,
                           const RuntimeRaceGenerationParameters& parameters,
                           const engine::Ref<engine::render::OutlineSettings>& settings);
    engine::Transform* PreviewParent() const;

    std::unique_ptr<RuntimeRaceGenerator> _runtimeRaceGenerator;
    std::array<RenderPreview, 3> _renderPreviews;
    std::array<RenderPreview, 3> _weeklyRenderPreviews;
    std::weak_ptr<engine::render::Texture> _lobbyTexture;
    engine::Ref<engine::Transform> _camerasContainer;
    engine::Routine _rendering;
};

}  // namespace game
