// The banners of a live event made of sub-events: its lock by trophies, its progress over its
// wheel sub-events, and the sections of a perk-choice event's split road.
#include <gtest/gtest.h>

#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "events/core/game_event.h"
#include "events/core/game_event_kinds.h"
#include "events/game/game_events.h"
#include "events/levels/game_event_level.h"
#include "events/mountainquest/mountain_quest_manager.h"
#include "events_fixture.h"
#include "events_screens/live_event_banners.h"
#include "events_screens/mountainquest/mountain_quest_gauge.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/requirement_tables.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"

namespace game::events {
namespace {

// A road over the trophies in three sections ending at 100, 200 and 300, and a climb of
// footprints in one section: 10, 20, 30, 40.
constexpr const char* kGauges = R"([{"GAUGE_ID":"gauge_snow","RESOURCE_ID":"trophies"},)"
                                R"({"GAUGE_ID":"gauge_climb","RESOURCE_ID":"currency_footprint"}])";
// Each row joins its gauge by GAUGE_ID and its section by SPLIT_GAUGE_ID. The name part_1 occurs
// under both gauges, so a section is identified by the gauge and the split together, not by the
// split alone. The tests below derive their percentages from these milestones, so changing a
// number here changes the expected values there.
constexpr const char* kMilestones =
    R"([{"NB":"4","GAUGE_ID":"gauge_climb","MILESTONE":10,"QUANTITY":1,)"
    R"("RESOURCE_ID":"currency_hardcurrency","SPLIT_GAUGE_ID":"part_1"},)"
    R"({"NB":"5","GAUGE_ID":"gauge_climb","MILESTONE":20,"QUANTITY":2,)"
    R"("RESOURCE_ID":"currency_hardcurrency","SPLIT_GAUGE_ID":"part_1"},)"
    R"({"NB":"6","GAUGE_ID":"gauge_climb","MILESTONE":30,"QUANTITY":3,)"
    R"("RESOURCE_ID":"currency_hardcurrency","SPLIT_GAUGE_ID":"part_1"},)"
    R"({"NB":"7","GAUGE_ID":"gauge_climb","MILESTONE":40,"QUANTITY":4,)"
    R"("RESOURCE_ID":"currency_hardcurrency","SPLIT_GAUGE_ID":"part_1"},)"
    R"({"NB":"1","GAUGE_ID":"gauge_snow","MILESTONE":100,"QUANTITY":50,)"
    R"("RESOURCE_ID":"currency_softcurrency","SPLIT_GAUGE_ID":"part_1"},)"
    R"({"NB":"2","GAUGE_ID":"gauge_snow","MILESTONE":200,"QUANTITY":50,)"
    R"("RESOURCE_ID":"currency_softcurrency","SPLIT_GAUGE_ID":"part_2"},)"
    R"({"NB":"3","GAUGE_ID":"gauge_snow","MILESTONE":300,"QUANTITY":2,)"
    R"("RESOURCE_ID":"currency_hardcurrency","SPLIT_GAUGE_ID":"part_3"}])";

// Keeps the parsed roads and the loader that fills them together. The generator is shared with the
// loader's list, and it is declared first because the constructor hands it to the loader.
struct RoadData {
    std::shared_ptr<GaugeRewardDataGenerator> roads = std::make_shared<GaugeRewardDataGenerator>();
    std::unique_ptr<gamedata::BalancingLoader> loader;

    RoadData() {
        loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{roads});
        // The two road tables are passed by name with the rows above, so the expected sections and
        // milestones do not rest on the roads the game ships.
        loader->Start(
            gamedata::testing::ShippedDocument({{"game_data.GAUGE_REWARD", kGauges},
                                                {"game_data.GAUGE_REWARD_CONTENT", kMilestones}}));
    }
};

std::shared_ptr<GameEventLevel> Level(const std::string& eventId, int32_t index) {
    GameEventLevel::Params params;
    params.index = index;
    params.eventId = eventId;
    params.rewardId = "currency_softcurrency";
    params.rewardQuantity = 5;
    params.minRankWinCondition = 3;
    params.raceId = "Race31_M_Meadow";
    return std::make_shared<GameEventLevel>(params);
}

class LiveEventBannersTest : public testing::EventsTest {
protected:
    // The base fixture goes first because the bus and the inventory used here come from it. The
    // roads are installed before a test builds its banner, since a banner looks up its event's
    // road while it is being initialized.
    void SetUp() override {
        EventsTest::SetUp();
        _data = std::make_unique<RoadData>();
        GaugeRewardManager::Install(_data->roads);
        // Keeps each flying text as it arrives, so a test can check both how many a tap caused and
        // what they said.
        Bus().AddListener<FlyingTextEvent>(EventListener<FlyingTextEvent>(
            bus, "flown", [this](FlyingTextEvent flying) { flown.push_back(flying); }));
    }
    // Undoes the set-up in reverse. The scene objects go while the roads are still installed, the
    // roads are uninstalled before their data is released, and the base fixture closes last.
    void TearDown() override {
        for (auto& object : made) engine::Object::DestroyImmediate(object.Get());
        GaugeRewardManager::Install(nullptr);
        _data.reset();
        EventsTest::TearDown();
    }

    // Builds an event from a row alone, with levels indexed from 0 to levels - 1. The road is the
    // id of a gauge in kGauges, and the empty default makes an event without one, which is enough
    // for the wheel and cup events.
    std::shared_ptr<AGameEvent> Make(const std::string& id, GameEventProgressType type,
                                     int32_t levels, const std::string& road = "") {
        gamedata::SerializeGameEventItem row;
        row.EVENT_ID = id;
        row.EVENTREWARD_ITEM = road;
        auto event = AGameEventFactory::GenerateEvent(
            row, type, false, {}, std::make_shared<gamedata::RequirementsFactory>(), {}, {},
            engine::Ref<InventoryManager>(manager));
        for (int32_t i = 0; i < levels; ++i) event->AddLevel(Level(id, i));
        return event;
    }
    engine::ui::Text& AddText(engine::SceneObject& parent, const char* name) {
        return engine::SceneObject::Create(name, &parent.GetTransform())
            .AddComponent<engine::ui::Text>();
    }
    engine::ui::Image& AddImage(engine::SceneObject& parent, const char* name) {
        return engine::SceneObject::Create(name, &parent.GetTransform())
            .AddComponent<engine::ui::Image>();
    }
    // Builds a banner with just the three views that these tests share. The others stay unset, so
    // a test of a derived banner must attach its own views before calling Initialize. The object
    // joins `made` at once, so it is destroyed even when a later assertion ends the test early.
    template <class T>
    T& MakeBanner() {
        engine::SceneObject& object = engine::SceneObject::Create("Banner", nullptr);
        made.emplace_back(&object);
        T& banner = object.AddComponent<T>();
        banner._progressText = &AddText(object, "Progress");
        banner._progressBar = &AddImage(object, "Bar");
        banner._lockedInfosText = &AddText(object, "LockedInfos");
        return banner;
    }

    // Whatever a test creates in the scene and wants destroyed in TearDown, in order of creation.
    // A test adds its own managers and prefab instances here too.
    std::vector<engine::Ref<engine::Object>> made;
    std::vector<FlyingTextEvent> flown;

private:
    // Held by pointer so that it can be created after the base set-up and released before the base
    // teardown.
    std::unique_ptr<RoadData> _data;
};

TEST_F(LiveEventBannersTest, ALiveBannersProgressCountsTheLevelsRunOfItsWheelSubEvents) {
    auto first = Make("wheel_a", GameEventProgressType::Random, 4);
    auto second = Make("wheel_b", GameEventProgressType::Random, 4);
    auto cup = Make("cup", GameEventProgressType::Levels, 4);
    // The wheels stand at 1 of 4 and 2 of 4, which makes 3 of 8. The cup's 3 of 4 is there to be
    // ignored: counting it would give 6 of 12, or 50%.
    first->SetCurrentLevelIndex(1);
    second->SetCurrentLevelIndex(2);
    cup->SetCurrentLevelIndex(3);
    auto& banner = MakeBanner<LiveEventBannerUI>();
    banner.Initialize({first, second, cup}, {}, true);
    // 3 / 8 is 37.5%: the text drops the fraction, while the bar keeps the exact 0.375.
    EXPECT_EQ(banner._progressText->GetText(), "37%");
    EXPECT_FLOAT_EQ(banner._progressBar->FillAmount(), 3.0f / 8.0f);
    EXPECT_EQ(banner.LinkedGameEvent(), first);
    // MakeBanner attaches no title, so this also shows that Initialize copes with a banner whose
    // title view is unset.
    EXPECT_EQ(banner._eventBannerTitle.Get(), nullptr);

    // Without a wheel among them there is nothing to count: 0 %, not a division by zero.
    banner.Initialize({cup}, {}, true);
    EXPECT_EQ(banner._progressText->GetText(), "0%");
}

TEST_F(LiveEventBannersTest, ALockedBannerNamesItsTrophiesAndATapSaysSoInsteadOfOpening) {
    auto cup = Make("cup", GameEventProgressType::Levels, 2);
    // The lock's number is taken from a trophy requirement on the sub-event itself; no trophy
    // count is passed to the banner.
    gamedata::SerializedRequirementItem reached;
    reached.REQUIREMENT_ID = "reached";
    reached.REQUIREMENT_TYPE = "Trophies Reached";
    reached.OPERATION = ">=";
    reached.REQUIREMENT_VALUE = "400";
    cup->AddRequirement(gamedata::RequirementsFactory::GetRequirement(reached));
    auto& banner = MakeBanner<LiveEventBannerUI>();
    banner.associatedId = uiflow::UIIds::ChristmasEventPage;
    // The last argument says whether the banner is unlocked. With false, Initialize fills the
    // locked text from the requirement.
    banner.Initialize({cup}, {}, false);
    EXPECT_EQ(banner.MinTrophies(), 400);
    const std::string text = banner._lockedInfosText->GetText();
    // The words before the number are wrapped in a white colour tag and the number follows the
    // closing tag, so the text reads as a coloured prefix and then 400.
    EXPECT_EQ(text.rfind("<color=#FFF>", 0), 0u) << text;
    EXPECT_NE(text.find("</color>400"), std::string::npos) << text;

    banner.OnEventBannerClicked();
    ASSERT_EQ(flown.size(), 1u);
    EXPECT_NE(flown[0].message.find("400"), std::string::npos) << flown[0].message;
    // The flying text carries the same number without the banner's colour markup, so the locked
    // text cannot simply be passed on as the message.
    EXPECT_EQ(flown[0].message.find("color"), std::string::npos) << flown[0].message;
    EXPECT_EQ(flown[0].style, "Trophy");

    // Unlocked but offline (no connectivity answers here): the player is told to go online.
    banner.Initialize({cup}, {}, true);
    banner.OnEventBannerClicked();
    ASSERT_EQ(flown.size(), 2u);
    EXPECT_EQ(flown[1].message,
              uiflow::Localize::Translate(LiveEventBannerUI::OPEN_EVENT_ONLINE_KEY));
}

TEST_F(LiveEventBannersTest, TheChristmasBannerShowsTheCurrentSectionOfItsRoad) {
    auto perk = Make("snow_trip", GameEventProgressType::PerkChoice, 1, "gauge_snow");
    auto& banner = MakeBanner<ChristmasLiveEventBannerUI>();
    banner.gaugeState = &AddText(banner.GetSceneObject(), "State");
    banner.fullGauge = &AddImage(banner.GetSceneObject(), "Full");
    // Each section runs from the previous milestone to its own. 50 is halfway through 0 to 100,
    // and 250 is (250 - 200) / 100, or 50% of the third. Reaching 100 exactly already opens the
    // second section at 0%. At 300 there is no further section, so the third stays at 100%, and
    // 420 is held there as well.
    const struct {
        int32_t trophies;
        const char* percent;
        const char* section;
        bool full;
    } cases[] = {{0, "0%", "1/3", false},    {50, "50%", "1/3", false},
                 {100, "0%", "2/3", false},  {250, "50%", "3/3", false},
                 {300, "100%", "3/3", true}, {420, "100%", "3/3", true}};
    for (const auto& [trophies, percent, section, full] : cases) {
        // The gauge row calls its resource trophies, while the inventory quantity is set under
        // currency_trophies. The expected percentages hold only if the road resolves one to the
        // other.
        manager->SetQuantity("currency_trophies", trophies);
        // The same banner is filled again for each case, so every view has to be rewritten,
        // including those the previous case had changed.
        banner.Initialize({perk}, {}, true);
        EXPECT_EQ(banner._progressText->GetText(), percent) << trophies;
        EXPECT_EQ(banner.gaugeState->GetText(), section) << trophies;
        // The full gauge is shown or hidden through its colour's alpha, not by switching its
        // object on or off.
        EXPECT_EQ(banner.fullGauge->GetColor().a, full ? 1.f : 0.f) << trophies;
    }
}

TEST_F(LiveEventBannersTest, TheMountainQuestBannerShowsTheClimbThePlayerHasSeen) {
    auto& quest = engine::New<MountainQuestManager>();
    made.emplace_back(&quest);
    // The quest manager must be registered before the banner is initialized, because the banner's
    // climb follows the footprint last seen that this manager holds.
    gameManager->RegisterManager(quest);
    auto perk = Make("mountain", GameEventProgressType::PerkChoice, 1, "gauge_climb");
    auto& banner = MakeBanner<GadgetAscentLiveEventBannerUI>();
    // Makes one reward view as a child of the banner. Its milestone text sits on the same object
    // as the reward, so one active flag covers both.
    const auto view = [&](const char* name) {
        engine::SceneObject& object =
            engine::SceneObject::Create(name, &banner.GetSceneObject().GetTransform());
        auto& reward = object.AddComponent<MountainQuestGaugeReward>();
        reward.milestoneText = &object.AddComponent<engine::ui::Text>();
        return &reward;
    };
    banner.previousReward = view("Previous");
    banner.nextReward = view("Next");
    banner.finalReward = view("Summit");
    banner._finalProgressBar = &AddImage(banner.GetSceneObject(), "SummitBar");
    // The holder is the object that gets switched on and off. Here it is the bar's own object,
    // which is enough to observe that switch.
    banner._finalProgressBarHolder = &banner._finalProgressBar->GetSceneObject();
    const auto value = [](const engine::Ref<MountainQuestGaugeReward>& reward) {
        return std::string(reward->milestoneText->GetText());
    };
    using State = MountainQuestGaugeReward::State;
    // The main bar runs between the milestones around the seen value: 5 of 10 gives 0.5, and 12
    // gives (12 - 10) / (20 - 10) = 0.2, where the 18 earned would give 0.8. From 30 on it stays
    // full and the summit bar takes over: 35 gives (35 - 30) / (40 - 30) = 0.5, and 60 is capped
    // at 1.
    const struct {
        int32_t seen, earned;
        bool previousShown;
        const char *previous, *next;
        float bar, summitBar;
    } cases[] = {
        {5, 5, false, "10", "10", 0.5f, 0.0f},
        // Past the next-to-last milestone the next one stays there; the summit's bar fills.
        {35, 35, true, "20", "30", 1.0f, 0.5f},
        // Footprints earned but not yet climbed on the page are not shown.
        {12, 18, true, "10", "20", 0.2f, 0.0f},
        {60, 60, true, "20", "30", 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        // Both counts are set before Initialize. Earned and seen differ in the third case, which
        // is the one that tells which of them the banner reads.
        manager->SetQuantity(MountainQuestManager::CURRENT_FOOTPRINT, c.earned);
        quest.SetLastSeenFootprint(c.seen);
        banner.Initialize({perk}, {}, true);
        EXPECT_EQ(banner.previousReward->GetSceneObject().ActiveSelf(), c.previousShown) << c.seen;
        // Below the first milestone the previous reward is hidden, so its text is not checked and
        // the "10" in the first row is a mere filler.
        if (c.previousShown) EXPECT_EQ(value(banner.previousReward), c.previous) << c.seen;
        EXPECT_EQ(value(banner.nextReward), c.next) << c.seen;
        EXPECT_EQ(value(banner.finalReward), "40") << c.seen;
        EXPECT_FLOAT_EQ(banner._progressBar->FillAmount(), c.bar) << c.seen;
        EXPECT_FLOAT_EQ(banner._finalProgressBar->FillAmount(), c.summitBar) << c.seen;
        // The summit bar's holder appears once its fill is above zero, so it stays off for the
        // seen values 5 and 12.
        EXPECT_EQ(banner._finalProgressBarHolder->ActiveSelf(), c.summitBar > 0) << c.seen;
        // The threshold is read back from the expected label. Seen 35 has passed the 30 it shows,
        // so that reward is unlocked, while seen 12 is still short of 20.
        EXPECT_EQ(banner.nextReward->CurrentState(),
                  c.seen >= std::stoi(c.next) ? State::StatusUnlocked : State::StatusToUnlock)
            << c.seen;
        // The summit compares with the last milestone, 40, so 35 leaves it to unlock and 60
        // unlocks it.
        EXPECT_EQ(banner.finalReward->CurrentState(),
                  c.seen >= 40 ? State::StatusUnlocked : State::StatusToUnlock)
            << c.seen;
    }
    EXPECT_EQ(banner.LinkedGameEvent(), perk);
}

TEST_F(LiveEventBannersTest, EachShippedLiveBannerNamesItsOwnEvent) {
    auto perk = Make("snow_trip", GameEventProgressType::PerkChoice, 1, "gauge_snow");
    const struct {
        const char* address;
        const char* title;
    } cases[] = {
        {"events/live_event_banner_snow_trip", "SNOW_TRIP1_NAME"},
        {"events/live_event_banner_christmas", "EVENT_CHRISTMAS_NAME"},
    };
    // Both prefabs receive the same event, so a title that differs between them has to come from
    // the banner and not from the event.
    for (const auto& [address, title] : cases) {
        engine::SceneObject& object = engine::Addressables::Instantiate(address, nullptr);
        // Registered before the assertion below, which would leave the test at once and skip any
        // cleanup placed after it.
        made.emplace_back(&object);
        auto* banner = object.GetComponent<LiveEventBannerUI>();
        ASSERT_NE(banner, nullptr) << address;
        banner->Initialize({perk}, {}, true);
        const auto* text = object.Find("Face/Title")->GetComponent<engine::ui::Text>();
        EXPECT_EQ(text->GetText(), uiflow::Localize::Translate(title)) << address;
    }
    // Were both keys to translate to the same text, the loop above would pass even with the two
    // titles swapped.
    EXPECT_NE(uiflow::Localize::Translate("SNOW_TRIP1_NAME"),
              uiflow::Localize::Translate("EVENT_CHRISTMAS_NAME"));
}

TEST_F(LiveEventBannersTest, ABannerFilledWithoutItsSubEventsLogsAndStaysEmpty) {
    auto& banner = MakeBanner<LiveEventBannerUI>();
    // Must exist before the call below, since it is what collects the errors logged by Initialize.
    gamedata::testing::LoggedErrors errors;
    // This overload takes a single event and no list of sub-events. The banner logs that, links
    // nothing and leaves the progress text untouched.
    banner.Initialize(Make("cup", GameEventProgressType::Levels, 1));
    EXPECT_TRUE(errors.Contains("[Initialize] SubEvents is null"));
    EXPECT_EQ(banner.LinkedGameEvent(), nullptr);
    EXPECT_EQ(banner._progressText->GetText(), "");
}

}  // namespace
}  // namespace game::events
