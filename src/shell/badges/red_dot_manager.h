#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "ui/flow/badges/red_dot_data.h"
#include "ui/flow/badges/red_dot_manager_setup.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_ids.h"

namespace game {

class EquipmentCollectionMenu;
class RedDotUI;
namespace events {
class AGameEvent;
class EventBus;
class EventBusScriptable;
}  // namespace events
namespace liveevents {
class ALiveEvent;
}
namespace gamedata {
class UnlockCondition;
}
namespace uiflow {
class UIFlowPool;
}

/// Counts what waits behind the main buttons (new and upgradable gadgets, new skins and emojis,
/// new events, free and new offers, claimable missions, revealable hall-of-fame items), sends
/// each count to the badges of its feature over the game-wide bus, and keeps the counts of the
/// last refresh of each feature so that a badge made later shows them at once. The gadgets'
/// counts come from their collection menu; every other feature answers its counts through
/// `BadgeCounts` (ui/flow/badges/badge_counts.h), and a count none answers is 0. Features call
/// the refresh of their own badge when their counts change; the home page's screens refresh
/// the rest as they open. Main thread only.
class RedDotManager : public AMonoManager {
public:
    static constexpr const char* SPECIAL_OFFER_LOCAL_ID_PREFIX = "red_dot_offer_";
    static constexpr const char* HOF_ID_PREFIX = "red_dot_hof_";

    /// Skin, gadget and emoji without their collection refresh, then the collection (once),
    /// events and shop.
    void RefreshNavbar();
    void RefreshNavbarSkin(bool soft);
    /// Upgradable gadgets (green), then new gadgets (red); without `soft`, the collection too.
    void RefreshNavbarGadget(bool soft);
    void RefreshNavbarEmoji(bool soft);
    /// Upgradable gadgets (green), then everything new of the collections summed (red).
    void RefreshNavbarCollection();
    void RefreshNavbarEvent();
    void RefreshNavbarShop();
    void RefreshMission();
    void RefreshHofButton();

    /// Sends one event as it is, without keeping it as the feature's state.
    void TriggerRedDot(const RedDotEventPtr& event);

    /// Called by a badge on its first opening: it hears its feature's channel and is shown the
    /// kept state of that feature.
    void RegisterToEventBus(RedDotUI& badge);
    void UnregisterFromEventBus(RedDotUI& badge);

    // The owner-driven badges, with the manager's colours.
    bool SetFreeOffer(bool show, RedDotUI& badge);
    bool SetNewOffer(bool show, RedDotUI& badge);
    bool SetNewMission(bool show, RedDotUI& badge);
    bool SetNewDailyGiftExclamationMark(bool show, RedDotUI& badge);
    bool SetExclamationMark(bool show, RedDotUI& badge);
    bool SetTournamentMark(bool show, RedDotUI& badge);
    /// "NEW" while the event is new and in progress.
    bool SetNewEvent(events::AGameEvent& gameEvent, RedDotUI& badge);
    /// "!" while the event is new and in progress.
    void SetNewEventExclamationMark(events::AGameEvent& gameEvent, RedDotUI& badge);
    /// "!" while the live event is available and has a reward to claim.
    void SetNewEventExclamationMark(liveevents::ALiveEvent& liveEvent, RedDotUI& badge);
    bool SetNewPendingInvites(int32_t count, RedDotUI& badge);
    bool SetSilhouette(int32_t count, RedDotUI& badge);
    bool SetNewHofFrame(int32_t count, RedDotUI& badge);
    bool SetNewHofGallery(int32_t count, RedDotUI& badge);

    /// The keys of the seen flags of offers and hall-of-fame items in the data cache.
    static std::string GetSpecialOfferLocalId(const std::string& offerId);
    static std::string GetGalleryRedDotId(const std::string& galleryId);
    static std::string GetFrameRedDotId(const std::string& frameId);

    engine::render::Color32 Green() const { return green; }
    engine::render::Color32 Red() const { return red; }
    engine::render::Color32 Gold() const { return gold; }

    /// The events of the last refresh of `type`, in the order they were sent.
    const std::vector<RedDotEventPtr>& CurrentState(RedDotRegisterType type);

    /// The manager of the running game; null outside it.
    static RedDotManager* Instance();

    engine::Ref<gamedata::UnlockCondition> eventCondition;
    engine::Ref<gamedata::UnlockCondition> shopCondition;
    engine::Ref<events::EventBusScriptable> eventBusScriptable;
    /// The screens whose scripts the counts are read from, made at the start so that the counts
    /// hold before any of them has been opened.
    std::vector<uiflow::UIIds> menusToPrepare;
    engine::Ref<uiflow::UIFlowPool> uiFlowPool;
    static constexpr engine::render::Color32 DEFAULT_RED = RedDotManagerSetup::DEFAULT_RED;

    engine::render::Color32 green{95, 253, 55, 255};
    engine::render::Color32 red = DEFAULT_RED;
    engine::render::Color32 gold{255, 225, 68, 255};

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    REFLECT(RedDotManager);

    engine::Task<void> PrepareMenusAndStart();
    events::EventBus* Bus() const;
    EquipmentCollectionMenu* EquipmentMenu() const;
    int32_t CountUpgradableEquipment() const;
    int32_t NewEquipmentCount() const;
    int32_t CountNotifiedSkins() const;
    int32_t CountNotifiedEmoji() const;
    /// Replaces the kept state of `type` with `sent`, sending each on the bus in order.
    void Broadcast(RedDotRegisterType type, std::vector<RedDotEventPtr> sent);
    void Listen(bool listen);
    void OnNavBarOpen(const uiflow::Payload& payload);
    void OnMainPageOpen(const uiflow::Payload& payload);
    void OnCollectionPageOpen(const uiflow::Payload& payload);

    /// Found on first use, and again once the screen it found is gone.
    mutable engine::Ref<EquipmentCollectionMenu> _equipmentCollectionMenu;
    std::map<RedDotRegisterType, std::vector<RedDotEventPtr>> _currentDotStatesDictionary;
    bool _listening = false;
};

}  // namespace game
