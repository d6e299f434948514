#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "race/runtime/characters/character_animator.h"
#include "tournaments/tournament_event.h"
#include "tournaments/tournament_leaderboard.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::animation {
class Animator;
}
namespace engine::ui {
class RawImage;
}
namespace game {
class CharacterSkin;
class DynamicCharacterRenderer;
class SkinDto;
}  // namespace game
namespace game::events {
class EventBusScriptable;
}

namespace game::tournaments {

struct PlayAnimationRendererEvent;

/// Silhouettes shown or hidden together: the competitors still in the race for a division.
struct SilhouetteGroup {
    engine::Ref<engine::SceneObject> groupParent;
    std::vector<engine::Ref<engine::SceneObject>> silhouettes;
};

/// A colour with its weight in a draw.
struct WeightedColor {
    engine::render::Color color;
    int32_t weight = 1;
};

/// What the champ is set up with at a step's end.
struct CharacterInitParameters {
    bool IsPromoted = false;
    IdleType AnimationType = IdleType::IDLE;
    std::shared_ptr<const SkinDto> Skin;
};

/// The 3D stage of the division page: the player's champ in the player's skin, in front of the
/// silhouettes of the competitors. It comes to life when the page opens after a step's end and
/// strikes its pose (cheering when promoted) when the page's promotion or end plays; the fewer
/// competitors are left in the division reached, the fewer silhouettes stand behind.
class TournamentCamRenderer : public uiflow::AUIFlowBehaviour {
public:
    static constexpr float ANIMATION_DELAY = 0.2f;

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::TournamentDivisionsPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    /// Sets the champ up from `leaderboard` without fetching anything.
    CharacterInitParameters OnLeaderboardSorted(const TournamentLeaderboardPtr& leaderboard,
                                                const TournamentEvent& event);
    /// How many silhouette groups stand for the competitors of the division the event reached.
    int32_t ShownGroupCount(const TournamentEvent& event) const;
    IdleType PendingPose() const { return _idleType; }

    engine::Ref<engine::SceneObject> generalHolder;
    /// The player's champ: its skin and its animator are used.
    engine::Ref<CharacterSkin> playerSkinHolder;
    engine::Ref<CharacterAnimator> playerAnimator;
    std::vector<SilhouetteGroup> silhouetteGroups;
    glm::vec3 initialSilhouetteScale{1, 1, 1};
    std::vector<engine::Ref<engine::animation::Animator>> silhouetteAnimators;
    std::vector<WeightedColor> silhouetteColors;
    std::vector<float> silhouetteScaleCurve;
    engine::Ref<events::EventBusScriptable> eventBus;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(TournamentCamRenderer);
    engine::Task<void> SetUpChamp(TournamentEvent event);
    void OnPlayAnimation(PlayAnimationRendererEvent event);
    engine::Routine Pose(TournamentEvent event);

    IdleType _idleType = IdleType::IDLE;
    bool _listening = false;
    engine::Routine _poseRoutine;
};

/// Shows the division page's champ stage on the page: makes the stage from its prefab far below
/// the world when the page is made, and puts what its camera draws into the page's picture
/// while the stage is shown.
class TournamentChampView : public engine::Behaviour {
public:
    std::string stagePrefab = "tournaments/champ_stage";
    engine::Ref<engine::ui::RawImage> image;
    int32_t width = 720;
    int32_t height = 480;
    glm::vec3 stagePosition{0, -1300, 0};

    engine::SceneObject* Stage() const { return _stage.Get(); }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    REFLECT(TournamentChampView);
    engine::Ref<engine::SceneObject> _stage;
    engine::Ref<DynamicCharacterRenderer> _renderer;
};

}  // namespace game::tournaments
