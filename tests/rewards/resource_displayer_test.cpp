/*
 * Shows resources through the shipped displayer prefab and checks the view that each one gets. A
 * test sets global parameters, overrides or presets on the displayer first, then calls Set, which
 * replaces the current view under the holder. The helpers read the picture and texts from whatever
 * view is current, so they must be called after Set and their results not kept across the next
 * one. The last test stands apart and tries the rule that picks a size by resource type.
 */
#include <gtest/gtest.h>

#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/displayer/resource_views.h"
#include "rewards/displayer/sub_displayers.h"
#include "rewards_fixture.h"
#include "ui/flow/widgets/greyscale_ui_effect.h"

namespace game::rewards {
namespace {

// The shipped resource displayer, made from its prefab as a screen makes it, over the shipped
// balancing, currencies and asset centre.
class ResourceDisplayerTest : public testing::RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        _object = &engine::Addressables::Instantiate("rewards/resource_displayer");
        displayer = _object->GetComponent<ResourceDisplayer>();
        // A failed assertion leaves SetUp at once, but TearDown still runs and destroys the prefab
        // instance, which is why the object is stored before this check.
        ASSERT_TRUE(displayer);
    }
    void TearDown() override {
        if (_object) engine::Object::DestroyImmediate(_object);
        RewardsTest::TearDown();
    }
    // Fetched anew on each call because Set replaces the view. It needs a current view: the
    // expectation only records a failure, and the dereference follows regardless.
    AResourceDisplayed& View() {
        AResourceDisplayed* view = displayer->CurrentResourceDisplayed();
        EXPECT_TRUE(view);
        return *view;
    }
    // Tells two cases apart: "<hidden>" for a child that is absent or inactive, and an empty
    // string for one that is active with nothing written in it.
    std::string Text(const char* child) {
        engine::SceneObject* object = View().GetSceneObject().Find(child);
        if (!object || !object->ActiveSelf()) return "<hidden>";
        return object->GetComponent<engine::ui::Text>()->GetText();
    }
    std::string Picture() {
        auto* image = View().GetSceneObject().Find("Picture")->GetComponent<engine::ui::Image>();
        // A picture counts as missing when its colour is fully transparent, whatever sprite name
        // it may still carry.
        return image->GetColor().a == 0 ? "<none>" : image->SpriteName();
    }
    size_t ViewsUnderHolder() { return displayer->resourceDisplayedHolder->ChildCount(); }

    ResourceDisplayer* displayer = nullptr;

private:
    engine::SceneObject* _object = nullptr;
};

TEST_F(ResourceDisplayerTest, EachKindOfResourceGetsItsViewPictureNameAndQuantity) {
    const struct {
        const char* id;
        int32_t quantity;
        ResourceDisplayerType kind;
        const char* picture;
        const char* quantityText;
    } cases[] = {
        {"currency_softcurrency", 250, ResourceDisplayerType::Currency, "core/coin", "x250"},
        {"currency_hardcurrency", 15, ResourceDisplayerType::Currency, "core/gem", "x15"},
        {"chest_gold", 1, ResourceDisplayerType::Chest, "rewards/chests/chest_gold", "x1"},
        {"gadget_wings", 5, ResourceDisplayerType::Gadget, "gadgets/gadget_wings", "x5"},
        {"training_runcommon", 2, ResourceDisplayerType::InstantTraining,
         "progression/training/terrain_run", "x2"},
        // Skins, emojis and coach icons are one of a kind: no quantity.
        {"skin_default", 1, ResourceDisplayerType::Skin, "rewards/items/skin", "<hidden>"},
        {"emoji_wave", 1, ResourceDisplayerType::Emoji, "rewards/items/emoji", "<hidden>"},
    };
    // One displayer goes through the whole table, so each row also tests the change from the
    // previous kind of view to the next.
    for (const auto& c : cases) {
        displayer->Set(c.id, c.quantity);
        ASSERT_EQ(displayer->CurrentDisplayedResourceType(), c.kind) << c.id;
        EXPECT_EQ(View().GetResourceDisplayerType(), c.kind) << c.id;
        EXPECT_EQ(Picture(), c.picture) << c.id;
        EXPECT_EQ(Text("Quantity"), c.quantityText) << c.id;
        EXPECT_EQ(ViewsUnderHolder(), 1u) << "each Set replaces the view: " << c.id;
    }
    displayer->Set("currency_softcurrency", 3);
    EXPECT_EQ(Text("Name"), "Coins");
}

TEST_F(ResourceDisplayerTest, TrainingBagsShowAsChestsAndUnknownIdsShowNothing) {
    displayer->Set(std::make_shared<TrainingPackInventoryResource>("trainingpack_run_common", 1));
    ASSERT_EQ(displayer->CurrentDisplayedResourceType(), ResourceDisplayerType::Chest);
    // The training bag borrows a chest view by putting "chest_" before its id for the reward,
    // while the resource id stays as given. Code that needs the real item has to read resourceId.
    EXPECT_EQ(View().Context().rewardId, "chest_trainingpack_run_common");
    EXPECT_EQ(View().Context().resourceId, "trainingpack_run_common");

    // An id without "_" does not split: the displayer is left empty, as after Clear.
    displayer->Set("currency", 1);
    EXPECT_FALSE(displayer->CurrentResourceDisplayed());
    EXPECT_EQ(ViewsUnderHolder(), 0u);
    displayer->Set(nullptr);
    EXPECT_FALSE(displayer->CurrentResourceDisplayed());
}

TEST_F(ResourceDisplayerTest, TheVanityChestBringsItsEffectAndLosesTheRarityGlow) {
    // A gadget is shown first, so the vanity chest has to replace a view of another kind.
    displayer->Set("gadget_wings", 5);
    displayer->Set("chest_vanitychest", 1);
    engine::SceneObject* picture = View().GetSceneObject().Find("Picture");
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->GetTransform().ChildCount(), 1u) << "the vanity sparkle";
    EXPECT_TRUE(picture->GetTransform().Children()[0]->GetSceneObject().ActiveSelf());
    displayer->Set("chest_vanitychest_alt", 1);
    // The picture is looked up again because the earlier pointer belongs to the view that this Set
    // replaced.
    EXPECT_EQ(View().GetSceneObject().Find("Picture")->GetTransform().ChildCount(), 0u)
        << "only the exact id has the effect";
}

TEST_F(ResourceDisplayerTest, TheQuantityShowsAsTheModeSays) {
    const struct {
        QuantityDisplayMode mode;
        int32_t quantity;
        const char* text;
    } cases[] = {
        {QuantityDisplayMode::ShowIfNotUnique, 1, ""},
        {QuantityDisplayMode::ShowIfNotUnique, 2, "x2"},
        {QuantityDisplayMode::AlwaysShow, 1, "x1"},
        {QuantityDisplayMode::Hide, 5, "<hidden>"},
        {QuantityDisplayMode::AlwaysShowExceptUnquantifiable, 5, "x5"},
    };
    for (const auto& c : cases) {
        // The mode is changed before Set, so the view is built with it.
        displayer->GlobalParameters().quantity = c.mode;
        displayer->Set("currency_softcurrency", c.quantity);
        EXPECT_EQ(Text("Quantity"), c.text) << int(c.mode) << " " << c.quantity;
    }
    EXPECT_EQ(QuantityDisplayer::GetQuantitySymbol(QuantityRewardSymbol::Alt), "+");
}

TEST_F(ResourceDisplayerTest, ABlockedRedirectionHidesTheTapAndOverridesFollowTheirMasks) {
    displayer->SetBlockRedirection(true);
    displayer->Set("currency_softcurrency", 1);
    EXPECT_FALSE(View().GetSceneObject().Find("Tap")->ActiveSelf());
    EXPECT_FALSE(View().GetButtonDisplayer()->IsActive());
    // Lifted again so that the size checks below run on an ordinary displayer.
    displayer->SetBlockRedirection(false);

    utils::RectTransformParam wide;
    wide.sizeDelta = {400, 100};
    utils::RectTransformParam ignored;
    ignored.sizeDelta = {1, 1};
    // The gadget appears in both masks and must take the first entry, 400 by 100, not the 1 by 1
    // of the second. The chest appears in neither and keeps a size of its own.
    displayer->overrideRectTransformParameters = {
        {{{ResourceDisplayerType::Currency, ResourceDisplayerType::Gadget}}, wide},
        {{{ResourceDisplayerType::Gadget}}, ignored}};
    for (const char* id : {"currency_softcurrency", "gadget_wings"}) {
        displayer->Set(id, 1);
        EXPECT_EQ(View().RectTransformHolder()->SizeDelta(), wide.sizeDelta) << id;
    }
    displayer->Set("chest_gold", 1);
    EXPECT_NE(View().RectTransformHolder()->SizeDelta(), wide.sizeDelta);
}

TEST_F(ResourceDisplayerTest, ALockedCoachIconIsGreyAndOnlyAnOwnedOneCanBeSelected) {
    auto& preset = engine::New<CoachIconResourceDisplayed::ResourcePreset>();
    preset.showSelectedOnClick = true;
    preset.showLockedCoachIcon = true;
    // The cast finds the entries meant for coach icons, and only their preset is swapped, so the
    // other kinds keep the prefab's settings.
    for (ResourcePresetEntry& entry : displayer->resourcePresets) {
        if (dynamic_cast<CoachIconResourceDisplayed::ResourcePreset*>(entry.preset.Get()))
            entry.preset = &preset;
    }
    // A lambda and not a stored pointer, since the second Set below replaces the view.
    const auto view = [&] { return dynamic_cast<CoachIconResourceDisplayed*>(&View()); };
    const auto tick = [&] { return view()->selectedTick->Alpha(); };

    // Quantity 0 stands for an icon the player does not own: it is shown, but grey.
    displayer->Set("coachicon_whistle", 0);
    ASSERT_TRUE(view());
    EXPECT_TRUE(view()->IsGrey());
    EXPECT_TRUE(view()->imageUIEffect->IsGreyscaled());
    view()->Select();
    // Gives a selection clip time to play. Checked straight after Select, the tick could still be
    // at 0 merely because nothing had moved yet.
    RunFrames(30);
    EXPECT_EQ(tick(), 0) << "nothing to select at quantity 0";

    displayer->Set("coachicon_whistle", 1);
    EXPECT_FALSE(view()->IsGrey());
    EXPECT_FALSE(view()->imageUIEffect->IsGreyscaled());
    view()->Select();
    RunFrames(30);
    EXPECT_EQ(tick(), 1) << "the selection clip brought the tick in";
    view()->Unselect();
    // Unselect must act at once, as no frame runs between the call and these checks.
    EXPECT_EQ(tick(), 0);
    EXPECT_EQ(view()->selectedBackground->Alpha(), 0);
    // The preset was made by the test and is not part of the prefab instance, so it is destroyed
    // here by hand.
    engine::Object::DestroyImmediate(&preset);
}

TEST(ResourceRectApplier, TheFirstMatchingEntryWinsAndDefaultServesTheRest) {
    engine::SceneObject& object = engine::SceneObject::Create(
        "Applied", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
    auto& rect = static_cast<engine::ui::RectTransform&>(object.GetTransform());
    auto& applier = object.AddComponent<ResourceRectTransformApplier>();
    applier.rectTransform = &rect;
    const auto sized = [](float width) {
        utils::RectTransformParam param;
        param.sizeDelta = {width, width};
        return param;
    };
    // Emoji is named in the first entry and gets 10. Chest is named only in the third and gets 30,
    // although the Default entry stands before it, so a named type goes ahead of Default. Currency
    // is named nowhere and falls to Default, where 30 is expected: of the two entries that list
    // Default, the later one serves.
    applier.allParams = {
        {{{ResourceDisplayerType::Skin, ResourceDisplayerType::Emoji}}, sized(10)},
        {{{ResourceDisplayerType::Default}}, sized(20)},
        {{{ResourceDisplayerType::Default, ResourceDisplayerType::Chest}}, sized(30)},
    };
    const std::pair<ResourceDisplayerType, float> cases[] = {{ResourceDisplayerType::Emoji, 10},
                                                             {ResourceDisplayerType::Chest, 30},
                                                             {ResourceDisplayerType::Currency, 30}};
    // The same applier is used for the three cases, so each call must overwrite the size left by
    // the one before.
    for (const auto& [kind, width] : cases) {
        applier.SetResource(kind);
        EXPECT_EQ(rect.SizeDelta().x, width) << int(kind);
    }
    engine::Object::DestroyImmediate(&object);
}

}  // namespace
}  // namespace game::rewards
