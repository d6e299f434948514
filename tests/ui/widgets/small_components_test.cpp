/*
 * Checks several small, unrelated components: a click blocker with an optional skip, an on/off
 * toggle that fades, a logo registered under its address, and a placer for markers along a slider.
 * Each test makes its own object, from a prefab or by hand, and calls the component directly.
 * Where callbacks matter, a shared recorder keeps what was called and in which order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/resources/resource_asset_center.h"
#include "engine/assets/asset_database.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/slider.h"
#include "support/engine_test.h"
#include "ui/widgets/small_components.h"

namespace game::ui {
namespace {

using engine::SceneObject;
using engine::ui::RectTransform;

/// Counts the calls it receives.
class Calls : public engine::Object {
public:
    void Hook() { order.push_back(1); }
    void Skip() { order.push_back(2); }
    void Changed(bool on) { values.push_back(on); }
    // Hook and Skip write different numbers to the same list, so the order between them can be
    // checked as well as their number.
    std::vector<int> order;
    std::vector<bool> values;
};

class SmallComponentsTest : public engine::testing::EngineTest {};

TEST_F(SmallComponentsTest, ABlockerPassesTapsOnOnlyWhileSkippable) {
    SceneObject& object = engine::AssetDatabase::Instantiate("ui/widgets/input_blocker");
    auto& blocker = *object.GetComponent<InputBlocker>();
    auto& group = *object.GetComponent<engine::ui::CanvasGroup>();
    auto& calls = engine::New<Calls>();
    blocker.onBlockerClicked = {&calls, &Calls::Hook};

    // Until a skip is set, a click must not reach even the blocker's own hook.
    blocker.OnPointerClick({});
    EXPECT_TRUE(calls.order.empty());

    blocker.SetSkippable({&calls, &Calls::Skip});
    blocker.OnPointerClick({});
    blocker.OnPointerClick({});
    // On each click the hook runs before the skip. The skip is not used up by the first click, so
    // the second gives the same pair again.
    EXPECT_EQ(calls.order, (std::vector<int>{1, 2, 1, 2}));

    blocker.ClearSkippable();
    blocker.OnPointerClick({});
    EXPECT_EQ(calls.order.size(), 4u);

    // Without a skip the hook still runs.
    blocker.SetSkippable({});
    blocker.OnPointerClick({});
    EXPECT_EQ(calls.order, (std::vector<int>{1, 2, 1, 2, 1}));

    // An alpha other than 0 or 1 reveals whether SetActive touches it. Only the interaction flags
    // may change, and the 0.4 must survive.
    group.SetAlpha(0.4f);
    blocker.SetActive(false);
    EXPECT_FALSE(group.Interactable());
    EXPECT_FALSE(group.BlocksRaycasts());
    blocker.SetActive(true);
    EXPECT_TRUE(group.Interactable() && group.BlocksRaycasts());
    EXPECT_FLOAT_EQ(group.Alpha(), 0.4f);
}

TEST_F(SmallComponentsTest, AToggleFadesBetweenItsGraphicsInUnscaledTime) {
    SceneObject& object = engine::AssetDatabase::Instantiate("ui/widgets/on_off_toggle");
    auto& toggle = *object.GetComponent<OnOffToggle>();
    auto on = [&] { return object.Find("On")->GetComponent<engine::ui::Graphic>()->GetColor().a; };
    auto off = [&] {
        return object.Find("Off")->GetComponent<engine::ui::Graphic>()->GetColor().a;
    };
    auto& calls = engine::New<Calls>();
    toggle.onValueChanged.Add(&calls, &Calls::Changed);
    // The toggle starts on, and after one frame its graphics match that state.
    RunFrames(1);
    EXPECT_FLOAT_EQ(on(), 1);
    EXPECT_FLOAT_EQ(off(), 0);

    // With false as the second argument, Set must not report to listeners.
    toggle.Set(true, false);
    EXPECT_TRUE(calls.values.empty());

    // Stopping game time proves that the fade runs on unscaled time; with scaled time it would
    // never move.
    engine::Clock::SetTimeScale(0);
    toggle.OnPointerClick({});
    EXPECT_FALSE(toggle.IsOn());
    // Three frames of 0.02 make 0.06 seconds, which must fall inside the fade. Five more bring it
    // to 0.16, by which time it must be over.
    RunFrames(3, 0.02);
    EXPECT_GT(on(), 0);
    EXPECT_LT(on(), 1);
    RunFrames(5, 0.02);
    EXPECT_FLOAT_EQ(on(), 0);
    EXPECT_FLOAT_EQ(off(), 1);
    // The time scale belongs to the clock, not to the toggle, so it is set back to normal for what
    // follows.
    engine::Clock::SetTimeScale(1);

    toggle.Set(false, true);
    // The first false comes from the click and the second from Set, which reports when asked to
    // even though the toggle was already off.
    EXPECT_EQ(calls.values, (std::vector<bool>{false, false}));
}

TEST_F(SmallComponentsTest, AToggleWithoutAGraphicStillChangesAndReports) {
    auto& toggle = SceneObject::Create("Bare", engine::TypeOf<RectTransform>(), nullptr)
                       .AddComponent<OnOffToggle>();
    auto& calls = engine::New<Calls>();
    toggle.onValueChanged.Add(&calls, &Calls::Changed);
    RunFrames(1);
    toggle.OnPointerClick({});
    EXPECT_EQ(calls.values, (std::vector<bool>{false}));
}

TEST_F(SmallComponentsTest, ALogoIsFiledUnderItsAddressUnlessItHasNone) {
    // An empty address gives no logo at all, so callers must be ready for null.
    EXPECT_EQ(AddressableLogo::Create(""), nullptr);
    const auto logo = AddressableLogo::Create("events/logos/harvest");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->PrefabAssetRef().address, "events/logos/harvest");
    std::shared_ptr<IAddressableItem> found;
    ASSERT_TRUE(ResourceAssetCenter::TryGetAddressableItem("events/logos/harvest", found));
    // The centre must hand back the very object that Create returned, not an equal copy.
    EXPECT_EQ(found.get(), logo.get());
    EXPECT_FALSE(found->HasCustomSpriteLoader());
}

TEST_F(SmallComponentsTest, MarkersArePlacedAlongTheSlider) {
    SceneObject& bar = SceneObject::Create("Bar", engine::TypeOf<RectTransform>(), nullptr);
    auto& rect = static_cast<RectTransform&>(bar.GetTransform());
    rect.SetSizeDelta({400, 40});
    auto& slider = bar.AddComponent<engine::ui::Slider>();
    slider.maxValue = 8;
    auto& placer = bar.AddComponent<SliderElementPlacer>();
    placer.sliderRectTransform = &rect;
    placer.slider = &slider;

    std::vector<engine::Ref<RectTransform>> markers;
    for (const char* name : {"A", "B", "C"}) {
        auto& marker = SceneObject::Create(name, engine::TypeOf<RectTransform>(), &rect);
        auto& markerRect = static_cast<RectTransform&>(marker.GetTransform());
        // The height of 12 is there to show that placing changes only x.
        markerRect.SetAnchoredPosition({0, 12});
        markers.emplace_back(&markerRect);
    }
    // Keeps the markers in their first order, because placing them in reverse reorders the vector
    // passed in.
    const std::vector<engine::Ref<RectTransform>> given = markers;
    placer.PlaceElementsEquidistant(markers, false);
    // The markers end up 100 apart on the bar of 400, in the order of the vector.
    EXPECT_EQ(given[0]->AnchoredPosition(), glm::vec2(75, 12));
    EXPECT_EQ(given[1]->AnchoredPosition(), glm::vec2(175, 12));
    EXPECT_EQ(given[2]->AnchoredPosition(), glm::vec2(275, 12));

    placer.PlaceElementsEquidistant(markers, true);
    // Reversed, the vector now starts with C, which takes the place at 75 that A had before.
    EXPECT_EQ(markers[0].Get(), given[2].Get());
    EXPECT_EQ(given[2]->AnchoredPosition(), glm::vec2(75, 12));

    placer.PlaceElement(*given[0], 2);
    // The value 2 out of a maximum of 8 is a quarter of the bar: 2 / 8 * 400 = 100.
    EXPECT_EQ(given[0]->AnchoredPosition(), glm::vec2(100, 12));
}

}  // namespace
}  // namespace game::ui
