// The squad page's offer states against the local game server: the player's own gift is shown as
// sent before a mate's gift is claimed, and a claimed gift is granted once, even when the game
// quits while its popup is still open.

#include "liveevents/squad/squad_offer_states.h"
#include "analytics/partners/game/push_notification_manager.h"
#include "gamedata/gamedata_fixture.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "live_events_fixture.h"
#include "liveevents/live_event_manager.h"
#include "liveevents/squad/squad_offer_synchronizer.h"
#include "liveevents/squad/squad_states.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_event_page.h"
#include "social/game/notification_synchronizer.h"
#include "ui/flow/ui_flow_pool.h"

namespace game::liveevents::testing {
namespace {

using social::NotificationCode;
using social::NotificationSynchronizer;
using uiflow::UIFlowManager;
using uiflow::UIIds;

// Claiming this offer adds 300 to the soft currency, the amount the first test below counts on.
constexpr const char* kOffer = "offer_squad_treat";

// Starting and stopping the game are kept apart from SetUp and TearDown, so that one test can run
// the game twice over the same game data, saves and server.
class SquadOfferStatesTest : public LiveEventsTest {
protected:
    void SetUp() override {
        LiveEventsTest::SetUp();
        data = std::make_unique<gamedata::testing::LoadedGameData>(
            gamedata::testing::ShippedDocument());
        row.EVENT_ID = "squad_hw";
        row.DURATION_HOURS = 24 * 7;
        row.INTERVAL_DAYS = 7;
        auto* pool = engine::Resources::Load<uiflow::UIFlowPool>("UIFlow/UIFlowPool");
        ASSERT_TRUE(pool);
        pool->Init();
        ui = &engine::SceneObject::Create("UI");
        // The parent for the popups is set before the game starts, so that any popup the page
        // opens has a place in the scene.
        pool->SetUiFlowParent(&ui->GetTransform());
        StartGame();
    }
    void TearDown() override {
        StopGame();
        if (ui) engine::Object::DestroyImmediate(ui);
        data.reset();
        LiveEventsTest::TearDown();
    }

    // The notification and push managers are registered and started before the live event manager
    // and the event. The page comes last, once the squad status is there.
    void StartGame() {
        notifications = &engine::New<NotificationSynchronizer>();
        push = &engine::New<push_notifications::PushNotificationManager>();
        // The list is typed as IManager pointers so that two different manager classes can go
        // through one loop.
        for (IManager* added : std::initializer_list<IManager*>{notifications, push}) {
            gameManager->RegisterManager(*added);
            added->DoStart();
        }
        manager = &engine::New<LiveEventManager>();
        gameManager->RegisterManager(*manager);
        event = ALiveEvent::Create<SquadTrainingEvent>(row);
        event->Init(*manager);
        ASSERT_TRUE(RunUntil([&] { return event->CurrentStatus != nullptr; }));
        event->SetIsFtueDone(true);
        page = &engine::SceneObject::Create("SquadPage").AddComponent<SquadEventPage>();
        page->Initialize();
    }
    // Takes things down in the reverse of StartGame: popups, page, event, then the managers from
    // last to first, each with DoDestroy before it is destroyed. Pointers are checked and then
    // cleared, so it copes with a start that stopped halfway.
    void StopGame() {
        UIFlowManager::CloseElement(UIIds::PopupSquadOfferClaiming);
        UIFlowManager::CloseElement(UIIds::PopupSquadOfferSending);
        if (page) engine::Object::DestroyImmediate(&page->GetSceneObject());
        page = nullptr;
        event.reset();
        if (manager) {
            manager->DoDestroy();
            engine::Object::DestroyImmediate(manager);
        }
        if (push) {
            push->DoDestroy();
            engine::Object::DestroyImmediate(push);
        }
        if (notifications) {
            notifications->DoDestroy();
            engine::Object::DestroyImmediate(notifications);
        }
        manager = nullptr;
        push = nullptr;
        notifications = nullptr;
    }
    /// A game quit with the claiming popup open, and launched again over the same saves.
    void Relaunch() {
        StopGame();
        // The old objects have to be gone before this restart. What the second run knows then
        // comes from the saves and the server, not from memory.
        RestartEverything();
        StartGame();
    }

    void Open() {
        page->OnOpen(uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(event)));
    }
    template <class T>
    bool InState() {
        // False while the page has no state machine or no current state, so it can be polled in
        // RunUntil from the moment the page opens.
        SquadStateMachine* machine = page->StateMachine();
        return machine && dynamic_cast<T*>(machine->CurrentState().get()) != nullptr;
    }
    // The gift is sent by the mate through the server, so it arrives as a notification some time
    // later. Callers join the squad first and then wait for HasReceivedSquadOffer.
    void Gift(OtherPlayer& mate) {
        ASSERT_EQ(
            mate.Call("squad_push_notif",
                      {{"notificationType", 503},
                       {"offerPayload", {{"offerId", kOffer}, {"funnelId", "f-1"}}}})["status"],
            0);
    }
    /// Whether the player's device still holds a gift the server has not forgotten.
    bool GiftKept() {
        NotificationSynchronizer::NotificationPtr left;
        return notifications->TryGetNotification(NotificationCode::SQUAD_OFFER, std::nullopt, left);
    }
    int32_t Soft() { return inventory->GetQuantity("currency_softcurrency"); }

    std::unique_ptr<gamedata::testing::LoadedGameData> data;
    gamedata::SerializedLiveEvent row;
    std::shared_ptr<SquadTrainingEvent> event;
    LiveEventManager* manager = nullptr;
    NotificationSynchronizer* notifications = nullptr;
    push_notifications::PushNotificationManager* push = nullptr;
    SquadEventPage* page = nullptr;
    engine::SceneObject* ui = nullptr;
};

TEST_F(SquadOfferStatesTest, AClaimedGiftIsGrantedOnceEvenWhenTheGameQuitsBeforeItsPopupCloses) {
    OtherPlayer ada = Other("offer-states-ada");
    JoinSquad(*event, ada);
    Gift(ada);
    ASSERT_TRUE(RunUntil([&] { return event->OfferSynchronizer()->HasReceivedSquadOffer(); }));
    // Read before the page opens, because the gift is granted as soon as it is claimed there.
    const int32_t before = Soft();
    Open();
    ASSERT_TRUE(RunUntil([&] { return UIFlowManager::IsOpened(UIIds::PopupSquadOfferClaiming); }));
    EXPECT_TRUE(InState<SquadStateReceiveOffer>());
    // The 300 is already in the inventory while the popup is still open, so quitting now must not
    // lose it.
    EXPECT_EQ(Soft(), before + 300);
    // Forgotten on the server while the popup still shows the gift.
    ASSERT_TRUE(RunUntil([&] { return !GiftKept(); }));

    // The relaunch closes the popup by stopping the game, without the player having dismissed it.
    Relaunch();
    Open();
    ASSERT_TRUE(RunUntil([&] { return InState<SquadStateIdle>(); }));
    // Idle alone could be a passing state; the extra frames give a late claiming popup time to
    // appear.
    RunFrames(30);
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::PopupSquadOfferClaiming));
    EXPECT_FALSE(event->OfferSynchronizer()->HasReceivedSquadOffer());
    // Still 300 above the balance from before the relaunch: 0 would mean the grant was not saved,
    // and 600 that it was given twice.
    EXPECT_EQ(Soft(), before + 300);
}

TEST_F(SquadOfferStatesTest, ThePlayersOwnGiftIsShownAsSentBeforeAMatesGiftIsClaimed) {
    OtherPlayer ada = Other("offer-states-bo");
    JoinSquad(*event, ada);
    Gift(ada);
    ASSERT_TRUE(RunUntil([&] { return event->OfferSynchronizer()->HasReceivedSquadOffer(); }));
    // Both gifts now wait before the page opens: Ada's received one and the player's own 50 hard
    // currency. This makes the order of the two states visible.
    event->OfferSynchronizer()->SetRewardToSend(
        InventoryResourceFactory::ResourceFromResourceId("currency_hardcurrency", 50));
    Open();
    ASSERT_TRUE(RunUntil([&] { return UIFlowManager::IsOpened(UIIds::PopupSquadOfferSending); }));
    EXPECT_TRUE(InState<SquadStateSendOffer>());
    // Time for the claiming popup to come up too early, if the page did not wait for the sending
    // one to close.
    RunFrames(10);
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::PopupSquadOfferClaiming));

    UIFlowManager::CloseElement(UIIds::PopupSquadOfferSending);
    ASSERT_TRUE(RunUntil([&] { return UIFlowManager::IsOpened(UIIds::PopupSquadOfferClaiming); }));
    // The player's own gift has been cleared by the time claiming starts, so the sending popup has
    // nothing left to show.
    EXPECT_EQ(event->OfferSynchronizer()->RewardToSend(), nullptr);
    UIFlowManager::CloseElement(UIIds::PopupSquadOfferClaiming);
    ASSERT_TRUE(RunUntil([&] { return InState<SquadStateIdle>(); }));
    // With both gifts dealt with, the page has to stay idle over further frames and not go back to
    // either popup.
    RunFrames(10);
    EXPECT_TRUE(InState<SquadStateIdle>());
}

}  // namespace
}  // namespace game::liveevents::testing
