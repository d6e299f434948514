#pragma once

#include <cstdint>
#include <memory>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/async/routine.h"

namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class CanvasGroup;
class Gauge;
class Text;
}  // namespace engine::ui
namespace game::uiflow {
class GraphicUIThemeApplier;
}

namespace game::missions {

class MissionNotification;
struct MissionNotificationEvent;

/// A mission's progress, told over whatever screen is open: a strip drops in with the
/// mission's text, its counter runs up from what the player last saw to where the mission now
/// stands, it sparkles once the reward can be collected, and it leaves again, ending its
/// notification so that the queue of in-game notices goes on. One lives in the main scene for
/// its whole life; while it plays, further notices are left to the queue. Main thread only.
class FillMission : public engine::Behaviour {
public:
    static constexpr float TRANSITION_TIME = 0.5f;
    static constexpr float COOLDOWN_TIME = 0.25f;
    static constexpr const char* ANIM_OPEN = "MissionOpen";
    static constexpr const char* ANIM_COMPLETE = "MissionComplete";
    static constexpr const char* ANIM_CLOSE = "MissionClose";
    static constexpr const char* DEFAULT_THEME = "theme_mission_center_page_default";

    /// Plays a notification, unless one is playing already.
    void OnOpen(std::shared_ptr<MissionNotification> notification);
    bool IsPlaying() const { return _fillingMission.IsRunning(); }
    /// The current season's theme; a season without a theme keeps the banner's look, one whose
    /// theme is missing takes the default theme.
    void ApplyOwnTheme();
    void ApplyDefaultTheme();

    engine::Ref<engine::ui::CanvasGroup> canvas;
    engine::Ref<engine::animation::ClipPlayer> animation;
    engine::Ref<engine::ui::Text> description;
    engine::Ref<engine::ui::Text> sliderText;
    engine::Ref<uiflow::GraphicUIThemeApplier> graphicUIThemeApplier;
    engine::Ref<engine::ui::Gauge> slider;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(FillMission);

    void OnGameStarted();
    void OnNotification(MissionNotificationEvent event);
    engine::Routine FillRoutine();
    /// Plays a clip of the banner and answers its length in seconds.
    float PlayClip(const char* name);
    void ShowCount(int32_t count, int32_t total, int32_t offset);

    engine::Routine _fillingMission;
    std::shared_ptr<MissionNotification> _missionNotification;
    bool _listening = false;
};

}  // namespace game::missions
