/*
 * Checks the small helpers the game shares: text formatting, flag arithmetic on enumerations, the
 * test for whether a record holds a value, and the scrolling and layout of rectangles. Most cases
 * compare plain values and need no engine. The scrolling tests build a real list from assets and
 * run frames with layout, because a row's position is known only once the canvas has been laid
 * out. Their fixture also registers the main-thread executor.
 */
#include <gtest/gtest.h>

#include "core/utilities/class_extensions.h"
#include "core/utilities/enum_utility.h"
#include "core/utilities/rect_transform_utility.h"
#include "core/utilities/scroll_rect_extension.h"
#include "core/utilities/single_enum_flag_select_attribute.h"
#include "core/utilities/string_extensions.h"
#include "engine/assets/asset_database.h"
#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/text/terms.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/widgets/scroll_view.h"
#include "services/core/services_manager.h"
#include "services/threading/main_thread_executor.h"
#include "support/component_service.h"
#include "support/engine_test.h"

namespace game::utils {
namespace {

TEST(StringExtensions, WritesSignsPositionsAndCapitals) {
    EXPECT_EQ(StringExtensions::IntToStringWithSign(5), "+5");
    EXPECT_EQ(StringExtensions::IntToStringWithSign(0), "0");
    EXPECT_EQ(StringExtensions::IntToStringWithSign(-3), "-3");

    // Ordinals come from the language terms, so the terms are loaded first to begin from a known
    // language.
    engine::Terms::Reload();
    EXPECT_EQ(StringExtensions::PositionToString(1), "1st");
    EXPECT_EQ(StringExtensions::PositionToString(3), "3rd");
    ASSERT_TRUE(engine::Terms::SetLanguage("fr"));
    EXPECT_EQ(StringExtensions::PositionToString(1), "1er");
    // The chosen language is shared by the whole process. Reloading drops the French set above, so
    // later tests do not see it.
    engine::Terms::Reload();

    // Capitalises the first letter and lowers all the others. It works on characters and not
    // bytes, since é takes two bytes in UTF-8, and a missing text gives an empty one.
    EXPECT_EQ(StringExtensions::UppercaseFirst("hELLO wORLD"), "Hello world");
    EXPECT_EQ(StringExtensions::UppercaseFirst("éLAN"), "Élan");
    EXPECT_EQ(StringExtensions::UppercaseFirst(""), "");
    EXPECT_EQ(StringExtensions::UppercaseFirst(std::nullopt), "");
    EXPECT_TRUE(StringExtensions::ContainsIgnoreCase("Gold Chest", "gold"));
    EXPECT_FALSE(StringExtensions::ContainsIgnoreCase("Gold Chest", "gem"));
}

// 12345 becomes 12.345 thousand and is rounded to 12.35, while 123456 keeps one decimal, 123.5,
// for the same four digits. Trailing zeros go, so 1500 is 1.5K. Numbers below 1000, negative ones
// included here, stay as they are.
TEST(StringExtensions, HumanizesToFourSignificantDigits) {
    const std::pair<int64_t, std::string_view> cases[] = {
        {-3, "-3"},
        {0, "0"},
        {999, "999"},
        {1000, "1K"},
        {1500, "1.5K"},
        {12345, "12.35K"},
        {123456, "123.5K"},
        {1500000, "1.5M"},
        {1'000'000'000, "1B"},
        {2'500'000'000'000, "2.5T"},
        {1'000'000'000'000'000, "1000T"},  // no suffix lies beyond T
    };
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(StringExtensions::Humanize(number), text) << number;
    }
}

// Only the three sequences in the test's name are replaced. An unknown one such as \\t keeps both
// its characters, and so does a single backslash at the end of the text.
TEST(StringExtensions, UnescapesBackslashesLineBreaksAndReturns) {
    const std::pair<std::optional<std::string_view>, std::string_view> cases[] = {
        {std::nullopt, ""},
        {"plain text", "plain text"},
        {"Line one\\nLine two", "Line one\nLine two"},
        {"a\\\\n", "a\\n"},  // the pair is read left to right, without overlap
        {"x\\ry", "x\ry"},
        {"keep \\t and a last \\", "keep \\t and a last \\"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(StringExtensions::Unescape(text), expected) << text.value_or("(none)");
    }
}

// The code is the first four bytes of the MD5 digest, read with the lowest byte first: 5d 41 40 2a
// becomes 0x2a40415d. Reading them in the machine's own order would break the promise on a device
// with the other byte order.
TEST(StringExtensions, HashesTheSameOnEveryDevice) {
    // MD5("hello") begins 5d 41 40 2a.
    EXPECT_EQ(StringExtensions::GetDeterministicHashCode("hello"), 0x2a40415d);
    EXPECT_NE(StringExtensions::GetDeterministicHashCode("hello"),
              StringExtensions::GetDeterministicHashCode("hellp"));
}

// One bit per value, so that values can be combined. The fixed underlying type makes combinations
// without a name, such as Terrain(3), valid values.
enum class Terrain : int32_t { None = 0, Run = 1, Swim = 2, Climb = 4, Fly = 8 };

// Setting Fly on 3 gives 3 | 8 = 11, and clearing Run from 3 leaves 2, which is Swim. Setting a
// bit already set or clearing one already clear changes nothing, so it never toggles.
TEST(EnumUtility, SetsAndClearsOnlyTheGivenBits) {
    const auto runSwim = Terrain(3);
    EXPECT_EQ(EnumUtility::SetFlag(runSwim, Terrain::Run, true), runSwim);
    EXPECT_EQ(EnumUtility::SetFlag(runSwim, Terrain::Fly, true), Terrain(11));
    EXPECT_EQ(EnumUtility::SetFlag(runSwim, Terrain::Run, false), Terrain::Swim);
    EXPECT_EQ(EnumUtility::SetFlag(runSwim, Terrain::Climb, false), runSwim);
}

// Both fields can be empty, so a new record counts as not set.
struct OnlyLinks {
    std::optional<int32_t> count;
    engine::Ref<engine::Object> owner;
};
// The plain number cannot be empty, so even a default record counts as set.
struct WithNumber {
    std::optional<int32_t> count;
    int32_t level = 0;
};

}  // namespace

REGISTER_TYPE(OnlyLinks) {
    type.Field("count", &OnlyLinks::count);
    type.Field("owner", &OnlyLinks::owner);
}
REGISTER_TYPE(WithNumber) {
    type.Field("count", &WithNumber::count);
    type.Field("level", &WithNumber::level);
}
REGISTER_TYPE(Terrain) {
    type.Value("None", Terrain::None);
    type.Value("Run", Terrain::Run);
}

namespace {

TEST(ClassExtensions, ARecordIsSetOnceAnyFieldHoldsAValue) {
    OnlyLinks links;
    EXPECT_FALSE(ClassExtensions::IsSet(links));
    // Zero is chosen on purpose: what counts is that the optional holds something, not what it
    // holds.
    links.count = 0;
    EXPECT_TRUE(ClassExtensions::IsSet(links));
    EXPECT_TRUE(ClassExtensions::IsSet(WithNumber{})) << "a number always holds a value";
}

// A null type is refused without spoiling the attribute, which becomes valid once an enumeration
// is given.
TEST(SingleEnumFlagSelectAttribute, TakesAnEnumerationAndRefusesNone) {
    SingleEnumFlagSelectAttribute attribute;
    attribute.SetEnumType(nullptr);
    EXPECT_FALSE(attribute.IsValid());
    attribute.SetEnumType(&engine::TypeOf<Terrain>());
    EXPECT_TRUE(attribute.IsValid());
    EXPECT_EQ(attribute.EnumType(), &engine::TypeOf<Terrain>());
}

class ScrollRectExtensionTest : public engine::testing::EngineTest {
protected:
    /// Glides run on the main-thread executor.
    void SetUp() override {
        EngineTest::SetUp();
        using pellwick::MainThreadExecutor;
        using pellwick::services::ServicesManager;
        // Clears whatever services earlier tests left, and must come before the executor is
        // registered, or it would remove that too.
        ServicesManager::Instance().ResetServicesRegistry();
        pellwick::services::testing::RegisterStartedComponent<MainThreadExecutor>();
    }
    // Undoes SetUp in reverse, so the registry lets go of the executor before the engine part of
    // the fixture is torn down.
    void TearDown() override {
        pellwick::services::ServicesManager::Instance().ResetServicesRegistry();
        EngineTest::TearDown();
    }
    /// Frames with the canvas layout that drawing would do.
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            RunFrames(1);
            engine::ui::CanvasSystem::UpdateLayout();
        }
    }
};

TEST_F(ScrollRectExtensionTest, CentresTheTargetRowAsFarAsTheContentAllows) {
    // Fixes the size the canvas is laid out for, so the geometry below does not depend on the
    // machine or on earlier tests.
    engine::ui::Screen::SetSize({1080, 1920});
    engine::SceneObject& page = engine::AssetDatabase::Instantiate("kit/page");
    engine::SceneObject& list =
        engine::AssetDatabase::Instantiate("kit/scroll_list", &page.GetTransform());
    engine::Transform& content = list.Find("Viewport/Content")->GetTransform();
    std::vector<engine::ui::RectTransform*> rows;
    // Thirty rows make the content taller than the viewport. Without that there would be nothing
    // to scroll and no row could be brought to the middle.
    for (int i = 0; i < 30; ++i) {
        auto& row = engine::AssetDatabase::Instantiate("kit/counter_pill", &content);
        rows.push_back(static_cast<engine::ui::RectTransform*>(&row.GetTransform()));
    }
    // Lays out the new rows before anything is measured. A position of 1 is the top of the list
    // and 0 the bottom.
    Frames(2);
    auto& view = *list.GetComponent<engine::ui::ScrollView>();
    ASSERT_NEAR(view.VerticalNormalizedPosition(), 1, 1e-3);

    ScrollRectExtension::ScrollTo(view, rows[15]);
    // ScrollTo sets the position at once, but the world rectangles compared below are right only
    // after another layout.
    Frames(1);
    const auto viewport = RectTransformExtensions::GetWorldRect(*view.viewport);
    const auto row = RectTransformExtensions::GetWorldRect(*rows[15]);
    EXPECT_NEAR(row.Center().y, viewport.Center().y, 1.0f) << "a middle row comes to the middle";

    // Centring the first or last row would need a position beyond the ends, so the result is held
    // within 0 to 1.
    ScrollRectExtension::ScrollTo(view, rows[0]);
    EXPECT_FLOAT_EQ(view.VerticalNormalizedPosition(), 1) << "the first row stops at the top";
    ScrollRectExtension::ScrollTo(view, rows[29]);
    EXPECT_FLOAT_EQ(view.VerticalNormalizedPosition(), 0) << "the last row at the bottom";

    bool called = false;
    ScrollRectExtension::ScrollToAnimated(view, rows[0], -1, [&] { called = true; });
    EXPECT_FLOAT_EQ(view.VerticalNormalizedPosition(), 1) << "a negative duration is at once";
    // Gives a late callback time to arrive. With a negative duration the jump happens, but the
    // callback is never made.
    Frames(2);
    EXPECT_FALSE(called);

    // A glide eases out towards the row and calls back once it is there.
    const float target = ScrollRectExtension::TargetPosition(view, rows[15]);
    int done = 0;
    ScrollRectExtension::ScrollToAnimated(view, rows[15], 0.5f, [&] { ++done; });
    Frames(8);
    const float midway = view.VerticalNormalizedPosition();
    EXPECT_LT(midway, 1);
    // A quartic ease-out has covered 1 - 0.75^4, or about 0.68 of the way, after a quarter of its
    // time. A glide at even speed would have covered only 0.25 and would fail here.
    EXPECT_LT(midway - target, (1 - target) / 2) << "a quartic ease-out covers most of it early";
    EXPECT_EQ(done, 0);
    // Runs well past the half second, so the count of 1 also shows that the callback is not
    // repeated on later frames.
    Frames(30);
    EXPECT_FLOAT_EQ(view.VerticalNormalizedPosition(), target);
    EXPECT_EQ(done, 1);
}

TEST_F(ScrollRectExtensionTest, KeepsAndRestoresARectanglesLayout) {
    // The type is passed so that the object gets a RectTransform as its transform, and the cast
    // below is valid only because of it.
    engine::SceneObject& object =
        engine::SceneObject::Create("Card", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
    auto& rect = static_cast<engine::ui::RectTransform&>(object.GetTransform());
    // The values differ from one property to the next, so a property that was dropped or mixed up
    // on the way would show in the final comparison.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetPivot({0, 1});
    rect.SetSizeDelta({-20, -40});
    rect.SetAnchoredPosition({5, 6});
    const RectTransformParam kept = RectTransformUtility::GetRectTransformParam(rect);
    // Changes the anchors, and the position is changed after it, so the restore has real
    // differences to undo.
    RectTransformUtility::SetAnchorMiddleLeft(rect);
    EXPECT_EQ(rect.AnchorMin(), glm::vec2(0, 0.5f));
    rect.SetAnchoredPosition({0, 0});
    RectTransformUtility::SetRectTransformParam(rect, kept);
    EXPECT_EQ(RectTransformUtility::CreateRectTransformParam(rect), kept);
}

}  // namespace
}  // namespace game::utils
