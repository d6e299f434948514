// The home page's popup chain and the live-operations popups with the game's screens and data:
// which popup a visit of the home page opens, and how announcements configured in the balancing
// document are kept, picked, counted and closed.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/managers/game_manager.h"
#include "engine/async/main_thread.h"
#include "engine/async/workers.h"
#include "gamedata/gamedata_fixture.h"
#include "inventory/inventory_fixture.h"
#include "shell/menus/live_ops_addressable_popup.h"
#include "shell/menus/live_ops_addressable_popups_manager.h"
#include "shell/menus/pop_up_display_manager.h"
#include "shell_fixture.h"

namespace game {
namespace {

using shell::LiveOpsAddressablePopupLoader;
using shell::LiveOpsAddressablePopupsManager;
using shell::PopUpDisplayManager;
using uiflow::UIFlowManager;
using uiflow::UIIds;

std::string Popup(const std::string& id, const std::string& requirement, const std::string& address,
                  int priority) {
    return R"({"ID":")" + id + R"(","REQUIREMENT_ID":")" + requirement + R"(","ADDRESSABLE_ID":")" +
           address + R"(","PRIORITY":)" + std::to_string(priority) + "}";
}

/// A requirement that holds until the popup of that id has opened once.
std::string OpensOnce(const std::string& requirement, const std::string& popupId) {
    return R"({"REQUIREMENT_ID":")" + requirement +
           R"(","REQUIREMENT_TYPE":"LiveOps Popup Open Count","OPERATION":"<","REQUIREMENT_VALUE":"1","ADDITIONAL_VALUE":")" +
           popupId + R"("})";
}

std::string List(const std::vector<std::string>& items) {
    std::string json = "[";
    for (size_t i = 0; i < items.size(); ++i) json += (i ? "," : "") + items[i];
    return json + "]";
}

class LiveOpsPopupsTest : public testing::TypedInventoryTest, protected testing::FlowScreens {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        FlowScreens::SetUp();
    }
    void TearDown() override {
        if (_liveOps) engine::Object::DestroyImmediate(_liveOps.Get());
        data.reset();
        FlowScreens::TearDown();
        TypedInventoryTest::TearDown();
    }
    /// The game data with these popups and requirements, and the manager started on it.
    LiveOpsAddressablePopupsManager& Start(const std::vector<std::string>& popups,
                                           const std::vector<std::string>& requirements) {
        data = std::make_unique<gamedata::testing::LoadedGameData>(
            gamedata::testing::ShippedDocument({{"live_ops.ADDRESSABLE_POPUPS", List(popups)},
                                                {"game_data.REQUIREMENTS", List(requirements)}}));
        auto& liveOps = engine::New<LiveOpsAddressablePopupsManager>();
        _liveOps = engine::Ref<LiveOpsAddressablePopupsManager>(&liveOps);
        liveOps.DoStart();
        for (int i = 0; i < 120 && !liveOps.IsStarted(); ++i) RunFrames(1);
        EXPECT_TRUE(liveOps.IsStarted());
        return liveOps;
    }
    static std::vector<std::string> Ids(const LiveOpsAddressablePopupsManager& liveOps) {
        std::vector<std::string> ids;
        for (const auto& row : liveOps.OrderedPopups()) ids.push_back(row.ID);
        return ids;
    }
    /// Five seconds of frames for the popups' walk. As in the running game, time stands still
    /// while disk work is under way, however long a loaded machine takes over it (at most 30 s).
    void Settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (int i = 0; i < 300; ++i) {
            while ((engine::Workers::InFlight() > 0 || engine::MainThread::PendingCount() > 0) &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                RunFrames(1, 0);
            }
            RunFrames(1);
        }
        EXPECT_LT(std::chrono::steady_clock::now(), deadline) << "disk work still under way";
    }
    /// Runs the attempt to its answer.
    bool TryOpen(LiveOpsAddressablePopupsManager& liveOps) {
        engine::Task<bool> attempt = liveOps.TryOpenLiveOpsPopup();
        // Contents are read on a disk worker: frames go on while it reads.
        for (int i = 0; i < 5000 && !attempt.IsCompleted(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            RunFrames(1);
        }
        EXPECT_TRUE(attempt.IsCompleted());
        return attempt.IsCompleted() && attempt.Result();
    }
    std::string ShownContent() {
        auto* loader =
            ScreenComponent<LiveOpsAddressablePopupLoader>(UIIds::PopupLiveOpsAddressableLoader);
        auto* content = loader ? loader->Instance() : nullptr;
        return content && IsOpen(UIIds::PopupLiveOpsAddressableLoader)
                   ? content->GetSceneObject().Name()
                   : std::string();
    }
    int32_t Count(const std::string& popupId) {
        return Held("liveops_popup_open_count_" + popupId);
    }

    std::unique_ptr<gamedata::testing::LoadedGameData> data;

private:
    engine::Ref<LiveOpsAddressablePopupsManager> _liveOps;
};

TEST_F(LiveOpsPopupsTest, KeepsTheRowsWhoseContentExistsAndOpensTheFirstDueByPriority) {
    LiveOpsAddressablePopupsManager& liveOps =
        Start({Popup("late", "once_late", "shell/liveops/welcome_back", 5),
               Popup("first", "once_first", "shell/liveops/new_season", 1),
               Popup("never", "", "shell/liveops/welcome_back", 0),
               Popup("gone", "once_gone", "shell/liveops/no_such_content", 0),
               Popup("unknown", "no_such_requirement", "shell/liveops/welcome_back", 0)},
              {OpensOnce("once_late", "late"), OpensOnce("once_first", "first"),
               OpensOnce("once_gone", "gone")});
    EXPECT_EQ(Ids(liveOps), (std::vector<std::string>{"never", "unknown", "first", "late"}));

    EXPECT_TRUE(TryOpen(liveOps));
    EXPECT_EQ(ShownContent(), "NewSeason");
    EXPECT_EQ(Count("first"), 1);
    EXPECT_EQ(Count("late"), 0);
    // Its own button closes the host, which lets the content go.
    auto* loader =
        ScreenComponent<LiveOpsAddressablePopupLoader>(UIIds::PopupLiveOpsAddressableLoader);
    ASSERT_TRUE(loader && loader->Instance());
    loader->Instance()->CloseButtons().back()->Click();
    RunFrames(2);
    EXPECT_FALSE(IsOpen(UIIds::PopupLiveOpsAddressableLoader));
    EXPECT_FALSE(loader->Instance());

    // The first has had its opening; the next due row comes.
    EXPECT_TRUE(TryOpen(liveOps));
    EXPECT_EQ(ShownContent(), "WelcomeBack");
    EXPECT_EQ(Count("late"), 1);
    UIFlowManager::CloseElement(UIIds::PopupLiveOpsAddressableLoader);
    RunFrames(2);
    EXPECT_FALSE(TryOpen(liveOps));
    EXPECT_EQ(Count("first"), 1);
    EXPECT_EQ(Count("late"), 1);
}

TEST_F(LiveOpsPopupsTest, AContentThatDoesNotLoadIsClosedAndTheNextDueRowOpens) {
    // The kit's popup exists but is no announcement: its copy has no content component.
    LiveOpsAddressablePopupsManager& liveOps =
        Start({Popup("broken", "once_broken", "kit/popup", 1),
               Popup("good", "once_good", "shell/liveops/welcome_back", 2)},
              {OpensOnce("once_broken", "broken"), OpensOnce("once_good", "good")});
    EXPECT_TRUE(TryOpen(liveOps));
    EXPECT_EQ(ShownContent(), "WelcomeBack");
    EXPECT_EQ(Count("broken"), 0);
    EXPECT_EQ(Count("good"), 1);
    // Nothing of the broken content is left in the host.
    auto* loader =
        ScreenComponent<LiveOpsAddressablePopupLoader>(UIIds::PopupLiveOpsAddressableLoader);
    ASSERT_TRUE(loader && loader->parent);
    EXPECT_EQ(loader->parent->ChildCount(), 1u);
}

class PopupChainTest : public LiveOpsPopupsTest {
protected:
    PopUpDisplayManager& AddChain(LiveOpsAddressablePopupsManager& liveOps) {
        gameManager->RegisterManager(liveOps);
        auto& object = engine::SceneObject::Create("PopUpDisplayManager", &root->GetTransform());
        auto& chain = object.AddComponent<PopUpDisplayManager>();
        chain.DoStart();
        return chain;
    }
    /// Leaves the home page, when it is open, and opens it again; `Settle` lets an
    /// announcement's content load.
    void VisitHome() {
        UIFlowManager::CloseElement(UIIds::MainPage);
        RunFrames(30);
        UIFlowManager::OpenElement(UIIds::MainPage);
        RunFrames(2);
    }
};

TEST_F(PopupChainTest, EachVisitOfTheHomePageOpensOnlyTheFirstDuePopup) {
    LiveOpsAddressablePopupsManager& liveOps =
        Start({Popup("news", "once_news", "shell/liveops/welcome_back", 1)},
              {OpensOnce("once_news", "news")});
    AddChain(liveOps);
    // Gold gained outside the reward page waits to be shown: it comes before the announcement.
    CurrencyIncreaseEvent increase;
    increase.currency = &CurrencyAsset("Gold");
    increase.quantity = 50;
    currencies->OnCurrencyIncrease(increase);

    // Before the game has finished starting, a visit opens nothing.
    GameManager::IS_STARTED = false;
    VisitHome();
    Settle();
    GameManager::IS_STARTED = true;
    EXPECT_FALSE(IsOpen(UIIds::IncreaseCurrencyPopup));
    EXPECT_FALSE(IsOpen(UIIds::PopupLiveOpsAddressableLoader));

    EXPECT_EQ(currencies->PendingIncreaseEvents().size(), 1u);

    // The increase goes to its popup, and the walk ends there.
    VisitHome();
    Settle();
    EXPECT_TRUE(currencies->PendingIncreaseEvents().empty());
    EXPECT_FALSE(IsOpen(UIIds::PopupLiveOpsAddressableLoader));
    EXPECT_EQ(Count("news"), 0);

    VisitHome();
    Settle();
    EXPECT_TRUE(IsOpen(UIIds::PopupLiveOpsAddressableLoader));
    EXPECT_EQ(Count("news"), 1);

    UIFlowManager::CloseElement(UIIds::PopupLiveOpsAddressableLoader);
    VisitHome();
    Settle();
    EXPECT_FALSE(IsOpen(UIIds::IncreaseCurrencyPopup));
    EXPECT_FALSE(IsOpen(UIIds::PopupLiveOpsAddressableLoader));
    EXPECT_EQ(Count("news"), 1);
}

TEST_F(PopupChainTest, AScreenThatClosesOverTheHomePageAsksForTheNextPopup) {
    LiveOpsAddressablePopupsManager& liveOps =
        Start({Popup("news", "once_news", "shell/liveops/welcome_back", 1)},
              {OpensOnce("once_news", "news")});
    // Without a chain, the request goes nowhere.
    uiflow::PopupChain::OfferNext();
    Settle();
    EXPECT_FALSE(IsOpen(UIIds::PopupLiveOpsAddressableLoader));

    AddChain(liveOps);
    GameManager::IS_STARTED = false;
    VisitHome();
    Settle();
    GameManager::IS_STARTED = true;
    EXPECT_FALSE(IsOpen(UIIds::PopupLiveOpsAddressableLoader));
    uiflow::PopupChain::OfferNext();
    Settle();
    EXPECT_TRUE(IsOpen(UIIds::PopupLiveOpsAddressableLoader));
    EXPECT_EQ(Count("news"), 1);
}

TEST_F(PopupChainTest, LeavingTheHomePageForgetsWhatThePopupsLayerHolds) {
    AddChain(Start({}, {}));
    VisitHome();
    UIFlowManager::OpenElement(UIIds::SafeRewardsPopup, {}, uiflow::OpenType::STACK);
    RunFrames(2);
    EXPECT_TRUE(PopUpDisplayManager::IsPopupAlreadyOpened());
    UIFlowManager::CloseElement(UIIds::MainPage);
    RunFrames(2);
    EXPECT_FALSE(PopUpDisplayManager::IsPopupAlreadyOpened());
}

TEST_F(PopupChainTest, TheLastPopupsKeepTheirDelayAfterAStampedOne) {
    PopUpDisplayManager& chain = AddChain(Start({}, {}));
    EXPECT_TRUE(chain.IsDelayBetweenPopupsOver());
    chain.SetPopupOpenTimestamp();
    RunFrames(9, 1.0);
    EXPECT_FALSE(chain.IsDelayBetweenPopupsOver());
    RunFrames(1, 1.0);
    EXPECT_TRUE(chain.IsDelayBetweenPopupsOver());
}

}  // namespace
}  // namespace game
