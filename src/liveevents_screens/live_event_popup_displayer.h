#pragma once

#include <memory>
#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "events_screens/event_popup_displayer.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game::rewards {
class ResourceDisplayer;
}
namespace game::uiflow {
class GraphicUITheme;
}
namespace game::events {
class GameEventSpecialDisplayInfo;
}

namespace game::liveevents {

/// The popup of a special game event (`PopupNewLiveEvent`): its header, best reward and rule
/// rows in the event's theme, its logo and countdown, confetti the first time, and either a go
/// button or, while today's gift of the event waits, a claim button. It cannot be closed until
/// the player has opened the event once or seen its banner, unless a press was refused for
/// being offline. Main thread only.
class LiveEventPopUpDisplayer : public events::EventPopUpDisplayer {
public:
    static constexpr const char* KEY_PREFIX_OPENED_PER_EVENT_ID =
        "popup.live_event_opened_per_event_id_";
    static constexpr const char* OPEN_LIVE_EVENT_ONLINE = "OPEN_LIVE_EVENT_ONLINE";

    uiflow::UIIds OpenId() const override { return uiflow::UIIds::PopupNewLiveEvent; }
    void OnOpen(const uiflow::Payload& payload) override;
    /// Throws `std::invalid_argument` for an event whose popup is not the special one.
    void SetEventPopUpUi(const std::shared_ptr<events::AGameEvent>& gameEvent) override;
    /// Into the event: the mountain quest's page while a quest runs, the events page for any
    /// other event. Offline, a fail sound and a floating message, and the popup may then be
    /// closed.
    void OnClickGoButton() override;
    void OnClickClaimButton() { OnClickGoButton(); }
    void CloseButton();
    void RebuildLayout();
    void StartConfettis();
    void AllowCloseBehavior(bool allow);
    bool OpenedPerEventId() const;
    void SetOpenedPerEventId(bool opened);
    bool CloseAllowed() const { return _closeAllowed; }

    engine::Ref<engine::ui::RectTransform> popupHolder;
    engine::Ref<engine::Transform> _subDescriptionHolder;
    std::string _subDescriptionUIPrefab;
    engine::Ref<engine::SceneObject> confettisHolder;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::ui::Button> bgCloseButton;
    engine::Ref<uiflow::GraphicUITheme> defaultTheme;
    engine::Ref<engine::ui::Text> bestReward;
    engine::Ref<engine::ui::Text> bestRewardDesc;
    engine::Ref<engine::SceneObject> _openButtonHolder;
    engine::Ref<engine::ui::Button> _claimGiftHolder;
    /// Today's gift.
    engine::Ref<rewards::ResourceDisplayer> _dailyGiftImg;
    engine::Ref<engine::SceneObject> dailyGiftHolder;
    engine::Ref<engine::ui::Image> logoImage;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(LiveEventPopUpDisplayer);

    void FillRules(const events::GameEventSpecialDisplayInfo& display);
    void ApplyHeaderTheme(const std::string& themeName);

    std::vector<engine::Ref<events::SubDescriptionUI>> _rows;
    size_t _rowsInUse = 0;
    std::string _datacacheOpenedPerEventIdKey;
    std::string _eventId;
    bool _closeAllowed = true;
};

}  // namespace game::liveevents
