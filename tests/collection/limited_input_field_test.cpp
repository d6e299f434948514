// The name entry with its limits: its counter follows what is typed, in characters, coloured by
// the shortest length, and the field keeps no more than the longest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/limited_input_field.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/input_field.h"
#include "support/engine_test.h"

namespace game::characters {
namespace {

// Each test gets a fresh entry wired to a real input field and a counter text, plus a listener
// that records what the entry announces.
class LimitedInputFieldTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        object = &engine::SceneObject::Create("Entry");
        // Inactive while the parts are put together, so whatever runs on activation finds the
        // counter and both colours already set.
        object->SetActive(false);
        field = &object->AddComponent<engine::ui::InputField>();
        engine::SceneObject& count = engine::SceneObject::Create("Count", &object->GetTransform());
        counter = &count.AddComponent<engine::ui::Text>();
        entry = &object->AddComponent<LimitedInputField>();
        entry->characterCountIndicator = counter;
        entry->lengthValidColor = engine::render::Color::Rgb(0x1E2A5A);
        entry->lengthErrorColor = engine::render::Color::Rgb(0xFF4D5E);
        object->SetActive(true);
        // The listener writes into this fixture, so TearDown destroys the object while the fixture
        // still exists.
        entry->OnValueChange.Add(engine::Forever, engine::CallbackKey("heard"),
                                 [this](std::string text) { heard.push_back(text); });
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(object);
        EngineTest::TearDown();
    }

    engine::SceneObject* object = nullptr;
    engine::ui::InputField* field = nullptr;
    engine::ui::Text* counter = nullptr;
    LimitedInputField* entry = nullptr;
    std::vector<std::string> heard;
};

TEST_F(LimitedInputFieldTest, InitFillsTheEntryQuietlyAndCutsItToTheLongest) {
    entry->Init("Coach1234", 1, 12);
    EXPECT_EQ(entry->value(), "Coach1234");
    EXPECT_EQ(counter->GetText(), "9/12");
    // Filling the entry through Init does not raise OnValueChange.
    EXPECT_TRUE(heard.empty());
    // The cut lands after twelve characters, spaces included: "A name far l".
    entry->Init("A name far longer than twelve", 1, 12);
    EXPECT_EQ(entry->value(), "A name far l");
    EXPECT_EQ(field->characterLimit, 12);
}

TEST_F(LimitedInputFieldTest, TheCounterCountsCharactersAndTurnsRedBelowTheShortest) {
    entry->Init("Coach", 3, 12);
    // With a shortest length of 3, "Zoë" sits right on the bound and "Jo" one below it. "Zoë"
    // takes 4 bytes in UTF-8 and the Japanese name 21, so counting bytes would give 4/12 and cut
    // the second name.
    const struct {
        std::string typed;
        std::string count;
        bool valid;
    } cases[] = {{"Zoë", "3/12", true},
                 {"Jo", "2/12", false},
                 {"", "0/12", false},
                 {"日本語のなまえ", "7/12", true}};
    for (const auto& test : cases) {
        // The text goes in through the field, not the entry, so the entry has to pick the change
        // up from there.
        field->SetText(test.typed);
        EXPECT_EQ(counter->GetText(), test.count) << test.typed;
        EXPECT_EQ(entry->IsValid(), test.valid) << test.typed;
        EXPECT_EQ(counter->GetColor(),
                  test.valid ? entry->lengthValidColor : entry->lengthErrorColor)
            << test.typed;
    }
    // One call per typed text, the empty and too short ones included, and none from Init.
    EXPECT_EQ(heard.size(), std::size(cases));
}

}  // namespace
}  // namespace game::characters
