// The store rating question: its moments used once each and in order, the answer's screens,
// and the review that a yes opens, never asked again.

#include <gtest/gtest.h>

#include "core/events/event_bus_scriptable.h"
#include "engine/app/url_opener.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "gamedata/unlock/unlock_condition.h"
#include "platform/store_review.h"
#include "popups/rating_popup_manager.h"
#include "time_fixture.h"
#include "ui/flow/flow_fixture.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"
#include "ui/widgets/event_widgets.h"

namespace game {
namespace {

using popups::rating::RatingPopupManager;
using uiflow::UIFlowManager;
using uiflow::UIIds;

// Builds the UI flow, three moments and the manager under test. The conditions start unmet, and a
// test steers the manager by meeting them by index and by sending answers over the bus.
class RatingPopupTest : public testing::TimeTest {
protected:
    void SetUp() override {
        TimeTest::SetUp();
        // The flow manager keeps static state that would pass from one test to the next, so it is
        // reset here and again in TearDown.
        UIFlowManager::ResetStatics();
        const auto flow = uiflow::testing::StartGameFlowAssets();
        ASSERT_TRUE(flow);
        configs = flow.configs;
        layers = flow.layers;
        pool = flow.pool;
        root = &engine::SceneObject::Create("UI");
        pool->SetUiFlowParent(&root->GetTransform());
        // Accepts every address without opening anything, so the test never leaves the process.
        engine::UrlOpener::SetHandler([](std::string_view) { return true; });
        // The desktop review object is shared and records its requests; clearing it lets a test
        // count from zero.
        platform::DesktopStoreReview::Desktop().Reset();
        bus = &engine::New<events::EventBusScriptable>();
        for (int i = 0; i < 3; ++i) {
            conditions.push_back(&engine::New<gamedata::UnlockCondition>());
            conditions.back()->conditionType = gamedata::ConditionType::CurrencyValueReached;
        }
        engine::SceneObject& object = engine::SceneObject::Create("RatingPopupManager");
        manager = &object.AddComponent<RatingPopupManager>();
        manager->_eventBusScriptable = bus;
        // Same order as conditions, so Meet(i) controls the moment at step i.
        for (auto* condition : conditions) manager->displayPopupEvents.emplace_back(condition);
        gameManager->RegisterManager(*manager);
        // Comes last, when the bus, the moments and the registration are in place.
        manager->DoStart();
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(&manager->GetSceneObject());
        engine::Object::DestroyImmediate(root.Get());
        UIFlowManager::ResetStatics();
        engine::UrlOpener::SetHandler(nullptr);
        TimeTest::TearDown();
    }
    /// Meets (or not) the condition of a moment: with no currency, a reversed condition holds.
    void Meet(size_t index, bool met = true) { conditions[index]->reverseCondition = met; }
    void Answer(bool positive) {
        bus->GetEventBus().DispatchEvent(
            std::make_shared<ui::RatingGameButtonClickEvent>(positive));
        // Gives the flow two frames to close one popup and open the next before a test looks.
        RunFrames(2);
    }

    uiflow::UIConfigsSet* configs = nullptr;
    uiflow::UILayersSet* layers = nullptr;
    uiflow::UIFlowPool* pool = nullptr;
    engine::Ref<engine::SceneObject> root;
    events::EventBusScriptable* bus = nullptr;
    std::vector<gamedata::UnlockCondition*> conditions;
    RatingPopupManager* manager = nullptr;
};

TEST_F(RatingPopupTest, EachMomentAsksOnceInOrderAndAnUnmetOneHoldsBackTheRest) {
    EXPECT_FALSE(manager->MustDisplayRatingPopup());
    Meet(0);
    Meet(2);
    EXPECT_TRUE(manager->MustDisplayRatingPopup());
    // Asking is not a plain query: a true answer uses up the moment and moves the step on, here
    // from 0 to 1, so a caller should ask once per occasion.
    EXPECT_EQ(manager->StepIndex(), 1);
    EXPECT_TRUE(Marked(RatingPopupManager::DisplayEventsIndexKey));
    EXPECT_FALSE(manager->MustDisplayRatingPopup()) << "the second moment has not come";
    EXPECT_FALSE(manager->MustDisplayRatingPopup());
    // The third moment was met from the start and waited behind the second. The next two questions
    // therefore use steps 1 and 2, and the one after finds nothing left.
    Meet(1);
    EXPECT_TRUE(manager->MustDisplayRatingPopup());
    EXPECT_TRUE(manager->MustDisplayRatingPopup());
    EXPECT_FALSE(manager->MustDisplayRatingPopup()) << "every moment is used";

    manager->displayPopupEvents.clear();
    // Back at step 0 with its condition met, the empty list is the one remaining reason for a
    // false answer.
    cache->SetInt(RatingPopupManager::DisplayEventsIndexKey, 0);
    Meet(0);
    EXPECT_FALSE(manager->MustDisplayRatingPopup()) << "no moment, no question";
}

TEST_F(RatingPopupTest, ANoOpensItsPopupAndKeepsTheMomentsAYesOpensTheReviewAndEndsThem) {
    Meet(0);
    // The second moment is met in advance so that the last check means something: with it ready,
    // the refusal there can come only from the yes.
    Meet(1);
    ASSERT_TRUE(manager->MustDisplayRatingPopup());
    manager->DisplayRatingPopup(uiflow::OpenType::STACK);
    RunFrames(3);
    EXPECT_TRUE(UIFlowManager::IsOpened(UIIds::PopupRating));
    Answer(false);
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::PopupRating));
    EXPECT_TRUE(UIFlowManager::IsOpened(UIIds::PopupNotEnjoyingTheGame));
    // Still the 1 set when the question was asked; a no uses up nothing further.
    EXPECT_EQ(manager->StepIndex(), 1);
    EXPECT_TRUE(platform::DesktopStoreReview::Desktop().Requests().empty());

    // The rating popup is already closed, but the manager still hears the event on the bus and
    // acts on it.
    Answer(true);
    EXPECT_EQ(manager->StepIndex(), RatingPopupManager::NeverAgain);
    // Fatal, because the next line reads the first request and would run past the end of an empty
    // list.
    ASSERT_EQ(platform::DesktopStoreReview::Desktop().Requests().size(), 1u);
    EXPECT_EQ(platform::DesktopStoreReview::Desktop().Requests()[0],
              "market://details?id=com.quorvane.game");
    EXPECT_FALSE(manager->MustDisplayRatingPopup()) << "never again after a yes";
}

}  // namespace
}  // namespace game
