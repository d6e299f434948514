// The rules popup of a live event, opened through the screen flow on its shipped prefab over the
// shipped community event: its rule rows and their pictures popping one after the other, which
// button it offers, and where its close leads.
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "events/core/game_event_state.h"
#include "events_fixture.h"
#include "events_screens/event_popup_displayer.h"
#include "events_screens/live_event_rules_popup.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/live_ops.h"
#include "gamedata/requirements/requirements_factory.h"
#include "liveevents/core/live_event.h"
#include "ui/flow/flow_fixture.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game::events {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

// Runs the popup through the real screen flow. Open and Close go through UIFlowManager, so the
// payload, the pooled element and the actions tied to closing all take part in what is tested.
class LiveEventRulesTest : public testing::EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{
                std::make_shared<gamedata::RequirementsFactory>()});
        // The document must be loaded before the live ops are read further down, because the
        // community event is taken from them.
        loader->Start(gamedata::testing::ShippedDocument());
        // The game's screen configs, so that the popup opens and closes as in the game.
        UIFlowManager::ResetStatics();
        const auto flow = uiflow::testing::StartGameFlowAssets();
        // A failed assertion here ends SetUp but TearDown still runs, which is why TearDown checks
        // `ui` before destroying it.
        ASSERT_TRUE(flow);
        ui = &engine::SceneObject::Create("UI");
        // Opened screens are placed under this object, so destroying it in TearDown takes them
        // along.
        flow.pool->SetUiFlowParent(&ui->GetTransform());

        const auto liveOps = gamedata::GameDataLoader::GetLiveOps();
        ASSERT_TRUE(liveOps && !liveOps->CommunityEvents().empty());
        event = liveevents::ALiveEvent::Create<liveevents::TraveledDistanceCommunityEvent>(
            liveOps->CommunityEvents().front());
        // Just the message is kept, which is what the connection check compares.
        Bus().AddListener<FlyingTextEvent>(EventListener<FlyingTextEvent>(
            bus, "flown", [this](FlyingTextEvent flying) { flown.push_back(flying.message); }));
    }
    // The event and the screens go before the flow's static state is reset, and the loader that
    // supplied their data goes after them. The base fixture comes last, since the rest was built
    // on it.
    void TearDown() override {
        event.reset();
        if (ui) engine::Object::DestroyImmediate(ui.Get());
        UIFlowManager::ResetStatics();
        loader.reset();
        EventsTest::TearDown();
    }

    // Opens the popup with the event as its payload and returns the live displayer. It throws
    // instead of asserting because a fatal googletest assertion can stand only in a function
    // returning void. The single frame it runs counts towards the popup's timing.
    LiveEventRulesPopUpDisplayer& Open() {
        UIFlowManager::OpenElement(UIIds::PopupLiveEventRules,
                                   uiflow::Payload::Share<liveevents::ALiveEvent>(event));
        RunFrames(1);
        uiflow::UIConfig* config = nullptr;
        if (!UIFlowManager::TryGetConfig(UIIds::PopupLiveEventRules, config) ||
            !config->InstantiatedElement())
            throw std::runtime_error("the rules popup did not open");
        auto* popup = config->InstantiatedElement()->GetComponent<LiveEventRulesPopUpDisplayer>();
        if (!popup) throw std::runtime_error("the rules popup has no displayer");
        return *popup;
    }
    void Close() {
        UIFlowManager::CloseElement(UIIds::PopupLiveEventRules);
        // Lets the frames pass in which the close and whatever it leads to take effect, so a
        // caller can check the outcome straight away.
        RunFrames(2);
    }
    // Collects the rows in child order, which is the order in which they pop. Inactive children
    // are skipped, so rows put aside from an earlier opening are not counted.
    static std::vector<SubDescriptionUI*> Rows(LiveEventRulesPopUpDisplayer& popup) {
        std::vector<SubDescriptionUI*> rows;
        for (engine::Transform* child : popup.subDescriptionHolder->Children())
            if (child->GetSceneObject().ActiveSelf())
                if (auto* row = child->GetSceneObject().GetComponent<SubDescriptionUI>())
                    rows.push_back(row);
        return rows;
    }

    std::unique_ptr<gamedata::BalancingLoader> loader;
    engine::Ref<engine::SceneObject> ui;
    std::shared_ptr<liveevents::ALiveEvent> event;
    std::vector<std::string> flown;
};

TEST_F(LiveEventRulesTest, TheRulesPopOneAfterTheOtherHalfASecondIn) {
    LiveEventRulesPopUpDisplayer& popup = Open();
    const auto rows = Rows(popup);
    ASSERT_EQ(rows.size(), event->DisplayInfo->PopupRules().size());
    // Fatal on purpose: the checks below index rows 0 to 2.
    ASSERT_GE(rows.size(), 3u) << "the shipped community event has three rules";
    EXPECT_FALSE(rows[0]->DescriptionText().empty());
    EXPECT_FALSE(popup.eventTimerText->GetText().empty()) << "the event's time left";
    // A picture that has not popped yet has a scale of about zero, so its x scale tells whether
    // its animation has begun.
    const auto scale = [&rows](size_t i) {
        return rows[i]->Illustration()->GetTransform().LocalScale().x;
    };
    // Half a second in, the first picture pops; each next one a tenth of a second later.
    const struct {
        // Seconds since the popup opened. Each sample lies midway between two pops, which are due
        // at 0.5, 0.6 and 0.7, so a frame of drift does not change the result.
        double at;
        std::vector<bool> popping;
    } steps[] = {{0.45, {false, false, false}},
                 {0.55, {true, false, false}},
                 {0.65, {true, true, false}},
                 {0.75, {true, true, true}}};
    double elapsed = 1.0 / 60;  // the frame that opened it
    for (const auto& step : steps) {
        // Runs just the time left until the next sample: 0.45 - 1/60, about 0.433 s, at first, and
        // then 0.1 s for each later step.
        RunSeconds(step.at - elapsed);
        elapsed = step.at;
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(scale(i) > 0.01f, step.popping[i]) << step.at << i;
    }
    // At 1.25 s in all, the last pop has had 0.55 s to settle at full size.
    RunSeconds(0.5);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(scale(i), 1, 0.001f) << i;
}

TEST_F(LiveEventRulesTest, AFirstOpeningLeadsOnAndALaterOneIsOnlyReadAndClosed) {
    LiveEventRulesPopUpDisplayer& popup = Open();
    // The count is kept because the popup is closed and opened again before it is compared.
    const size_t rows = Rows(popup).size();
    EXPECT_TRUE(popup.IsFirstOpening());
    EXPECT_TRUE(popup.goButton->ActiveSelf());
    EXPECT_FALSE(popup.closeButton->ActiveSelf());
    // No connectivity service answers online here: the event's page waits for the network.
    Close();
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::CommunityEventPage));
    // Closing a first opening tries to go on to the event's page. Offline, that attempt ends in
    // one flying text, and the page stays closed.
    ASSERT_EQ(flown.size(), 1u);
    EXPECT_EQ(flown[0], uiflow::Localize::Translate(LiveEventRulesPopUpDisplayer::NO_CONNECTION));

    // This flag on the event decides whether an opening counts as the first. It is set by hand
    // here, before the popup is opened again.
    event->DisplayInfo->SetHasPopupBeenDisplayed(true);
    LiveEventRulesPopUpDisplayer& again = Open();
    EXPECT_FALSE(again.IsFirstOpening());
    EXPECT_FALSE(again.goButton->ActiveSelf());
    EXPECT_TRUE(again.closeButton->ActiveSelf());
    // Had the first opening's rows stayed active, the second would show twice as many.
    EXPECT_EQ(Rows(again).size(), rows) << "the rows of the last opening went back";
    Close();
    EXPECT_EQ(flown.size(), 1u) << "a later close says nothing";
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::CommunityEventPage));
}

TEST_F(LiveEventRulesTest, AnotherPayloadLeavesThePopupAsItWas) {
    LiveEventRulesPopUpDisplayer& popup = Open();
    const size_t rows = Rows(popup).size();
    // An empty payload holds no live event. The popup must ignore it before touching its rows, or
    // it would lose both the event and the list on display.
    popup.OnOpen(uiflow::Payload());
    EXPECT_EQ(popup.LiveEvent(), event);
    EXPECT_EQ(Rows(popup).size(), rows);
}

}  // namespace
}  // namespace game::events
