// The small widgets around an event's rules and entry, on their shipped prefabs: a rule line of
// the information popup with its picture loaded by address, and the event power label.
#include <gtest/gtest.h>

#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text_styles.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "events/ui/event_info_popup_rule_ui.h"
#include "events_fixture.h"
#include "events_screens/player_power_displayer.h"
#include "gamedata/gamedata_fixture.h"
#include "progression/training/power_training_container.h"

namespace game::events {
namespace {

constexpr const char* kPicture = "events/rules_race";

// Whatever a test instantiates or creates goes into the made list, and the teardown destroys it
// while the base fixture is still up. A test that builds an object by hand has to add it to the
// list itself.
class EventRuleWidgetsTest : public testing::EventsTest {
protected:
    void TearDown() override {
        for (auto& object : made) engine::Object::DestroyImmediate(object.Get());
        // The style table is shared by the whole process, so it is emptied here; otherwise the
        // Star style set by one test would still apply to labels in the next.
        engine::text::TextStyles::Set({});
        EventsTest::TearDown();
    }
    engine::SceneObject& Make(const char* address) {
        engine::SceneObject& object = engine::Addressables::Instantiate(address);
        made.emplace_back(&object);
        return object;
    }

    std::vector<engine::Ref<engine::SceneObject>> made;
};

TEST_F(EventRuleWidgetsTest, ARuleLineShowsItsPictureWhileItShowsAndGivesItBackOnceHidden) {
    engine::SceneObject& object = Make("shop/event_rule_row");
    auto* line = object.GetComponent<EventInfoPopupRuleUI>();
    ASSERT_NE(line, nullptr);
    // Loads are counted per address, so the test measures the change from this starting value
    // instead of expecting an absolute number.
    const int before = engine::Addressables::LoadCount(kPicture);

    line->Init("Race anywhere", "Every race counts.", kPicture);
    EXPECT_EQ(line->titleText->GetText(), "Race anywhere");
    EXPECT_EQ(line->descriptionText->GetText(), "Every race counts.");
    EXPECT_TRUE(line->HoldsImage());
    EXPECT_EQ(line->ruleImage->GetColor().a, 1.f);
    EXPECT_FALSE(line->ruleImage->SpriteName().empty());
    EXPECT_EQ(engine::Addressables::LoadCount(kPicture), before + 1);

    // Filled again with another picture, the line holds one picture, not two.
    line->Init("Again", "Again.", kPicture);
    // A refill that kept the earlier load as well would read before + 2 here.
    EXPECT_EQ(engine::Addressables::LoadCount(kPicture), before + 1);

    // Hiding the object is enough to release the picture: nothing calls the line directly, yet the
    // count must fall back to its starting value.
    object.SetActive(false);
    EXPECT_FALSE(line->HoldsImage());
    EXPECT_EQ(engine::Addressables::LoadCount(kPicture), before);
}

TEST_F(EventRuleWidgetsTest, ARuleLineWithoutAPictureOrWithAMissingOneShowsNone) {
    engine::SceneObject& object = Make("shop/event_rule_row");
    auto* line = object.GetComponent<EventInfoPopupRuleUI>();
    ASSERT_NE(line, nullptr);
    // A real picture is shown first, so that the transparent image checked after the next fill
    // proves the old picture was cleared and not merely never set.
    line->Init("A", "B", kPicture);

    line->Init("No picture", "Nothing to show.", "");
    EXPECT_FALSE(line->HoldsImage());
    EXPECT_EQ(line->ruleImage->GetColor().a, 0.f) << "no stale picture of the last fill";
    EXPECT_EQ(line->titleText->GetText(), "No picture");

    // Declared ahead of the fill so that the error of the failing load falls within its lifetime.
    gamedata::testing::LoggedErrors errors;
    line->Init("Missing", "Its picture is gone.", "events/no_such_rule_picture");
    RunFrames(1);
    EXPECT_FALSE(line->HoldsImage());
    EXPECT_EQ(line->ruleImage->GetColor().a, 0.f);
    EXPECT_EQ(line->descriptionText->GetText(), "Its picture is gone.");
    EXPECT_TRUE(errors.Contains("events/no_such_rule_picture")) << "the failed load is logged";
}

TEST_F(EventRuleWidgetsTest, ThePowerLabelWritesTheEventsPowerInItsIconsStyle) {
    engine::SceneObject& object = engine::SceneObject::Create("Power", nullptr);
    made.emplace_back(&object);
    auto& text = engine::SceneObject::Create("Text", &object.GetTransform())
                     .AddComponent<engine::ui::Text>();
    auto& label = object.AddComponent<PlayerPowerDisplayer>();
    label.powerDisplayer = &text;
    // The row holds the style's name, its opening text and its closing text. The closing text is
    // empty, so the label ends right after the number.
    engine::text::TextStyles::Set({{"Star", "<sprite name=\"Star\">", ""}});

    // The four training quantities add up to the number shown: 3 + 2 + 4 + 1 = 10.
    manager->SetQuantity("training_winter.run", 3);
    manager->SetQuantity("training_winter.swim", 2);
    manager->SetQuantity("training_winter.climb", 4);
    manager->SetQuantity("training_winter.fly", 1);
    upgrader::PowerTrainingContainer starred("winter", manager, "Star");
    label.DisplayPower(starred);
    EXPECT_EQ(text.GetText(), "<sprite name=\"Star\">10");

    // A unified event power counts one level; an icon the sheet lacks draws the plain number.
    manager->SetQuantity("powergrind_power", 7);
    // Star is the one style in the table, so this icon finds no match and the label is the bare 7,
    // with no opening text before it.
    upgrader::UnifiedPowerTrainingContainer unified("powergrind_power", manager, "NoSuchIcon");
    label.DisplayPower(unified);
    EXPECT_EQ(text.GetText(), "7");
}

}  // namespace
}  // namespace game::events
