#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/ui_ids.h"

namespace engine::ui {
class Button;
}
namespace game {
namespace ui {
struct RatingGameButtonClickEvent;
}
namespace events {
class EventBusScriptable;
}
namespace gamedata {
class UnlockCondition;
}
}  // namespace game

namespace game::popups::rating {

/// The platform's way to ask for a review; the game's store page when it has none or fails.
class RatingPopup {
public:
    virtual ~RatingPopup() = default;
    virtual void DisplayRatingPopup(engine::Behaviour& host) = 0;
    virtual void CloseEventualPopup() {}
};

/// The store's review prompt through the platform's review facility, which opens the game's
/// store page whenever its prompt cannot be shown.
class AndroidRatingPopup : public RatingPopup {
public:
    static constexpr const char* GoogleStoreURL = "market://details?id=";

    explicit AndroidRatingPopup(std::string packageId) : _packageId(std::move(packageId)) {}
    void DisplayRatingPopup(engine::Behaviour& host) override;

private:
    std::string _packageId;
};

/// Asks the player to rate the game at authored moments of progress, each moment once and in
/// order; a yes opens the store's review and stops every later question, a no opens the
/// "not enjoying the game" popup. The home page's popup chain asks it, after its delay, whether
/// a question is due. A manager of the main scene; main thread only.
class RatingPopupManager : public AMonoManager {
public:
    static constexpr const char* DisplayEventsIndexKey = "rating_popup_events_index";
    static constexpr int32_t NeverAgain = 2147483647;

    /// True when the next moment's condition holds; that moment is then used up.
    bool MustDisplayRatingPopup();
    void DisplayRatingPopup(uiflow::OpenType openType);
    void DisplayRatingPopupCheat();
    void OnRatingGameButtonClick(ui::RatingGameButtonClickEvent& event);
    void RateApp();
    std::unique_ptr<RatingPopup> GetRatingPopup() const;
    /// The next moment's index (tests, the developer overlay).
    int32_t StepIndex() const;

    /// The manager of the running game; none outside it.
    static RatingPopupManager* Instance();

    std::vector<engine::Ref<gamedata::UnlockCondition>> displayPopupEvents;
    engine::Ref<events::EventBusScriptable> _eventBusScriptable;
    /// The game's id in the store, whose page a failed review opens.
    std::string storePackageId = "com.quorvane.game";

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    REFLECT(RatingPopupManager);

    std::unique_ptr<RatingPopup> _ratingPopup;
};

/// The rating popup's two buttons: each answers on the game-wide bus.
class GameRatingPopup : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Button> _dismissButton;
    engine::Ref<engine::ui::Button> _rateNowButton;
    engine::Ref<events::EventBusScriptable> _eventBusScriptable;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(GameRatingPopup);

    void OnDismiss();
    void OnRateNow();
    void Answer(bool positive);
};

}  // namespace game::popups::rating
