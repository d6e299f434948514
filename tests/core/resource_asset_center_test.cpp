/*
 * Checks how resource ids become sprites by three routes: a plain table, amount thresholds and
 * addressable items that load their icon on request. A test either reads the authored asset or
 * fills a new center by hand. Items are registered through static calls rather than on a center,
 * so the tests give them ids that differ from test to test and release the sprites they made load.
 * The last test puts the looked-up sprites into counter pills and captures the drawn page.
 */
#include "core/resources/resource_asset_center.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../support/offscreen_gl.h"
#include "engine/assets/addressables.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "support/engine_test.h"

namespace game {
namespace {

using engine::render::Sprite;
using engine::render::SpriteLibrary;

// Finds the expected sprite in the shared library. The tests compare pointers, so the center has
// to answer with the library's own object, not with a copy that looks the same.
const Sprite* Named(const char* name) { return SpriteLibrary::Shared().Find(name); }

/// A record whose icon is loaded by address, as wheel items and emojis are.
class Item : public IAddressableItem {
public:
    Item(std::string id, std::string address) : _id(std::move(id)), _ref{std::move(address)} {}
    const engine::AssetReference& PrefabAssetRef() const override { return _ref; }
    const std::string& ItemID() const override { return _id; }
    // Follows the public `custom` pointer, so a test turns an item from loading by address into
    // loading by itself just by setting that field after construction.
    bool HasCustomSpriteLoader() const override { return custom != nullptr; }
    engine::Ref<engine::SpriteAsset> Sprite() const override { return _sprite; }
    // Holds what a lookup loaded: it is filled after the first request for the id and stays empty
    // when the custom loader answers.
    void SetSprite(engine::Ref<engine::SpriteAsset> sprite) override { _sprite = sprite; }
    // Counts its calls, so a test can tell a repeated load from a remembered answer.
    const engine::render::Sprite* CustomLoadSprite() override {
        ++customLoads;
        return custom;
    }

    // Not owned; the test points it at a sprite of the shared library. Null means the item is
    // loaded by its address.
    const engine::render::Sprite* custom = nullptr;
    int customLoads = 0;

private:
    std::string _id;
    engine::AssetReference _ref;
    engine::Ref<engine::SpriteAsset> _sprite;
};

class ResourceAssetCenterTest : public engine::testing::EngineTest {
protected:
    // Tests that use the authored asset only read it; those that add entries start from Empty().
    ResourceAssetCenter& Authored() {
        auto* center = engine::Resources::Load<ResourceAssetCenter>("Game/ResourceAssetCenter");
        EXPECT_NE(center, nullptr);
        return *center;
    }
    // A new center at each call, so table entries added by one test are not there for the next.
    // Registered items lie outside it and are not reset by this.
    ResourceAssetCenter& Empty() { return engine::New<ResourceAssetCenter>(); }
};

TEST_F(ResourceAssetCenterTest, GrantedCurrenciesAndChestsShowTheirOwnIcons) {
    ResourceAssetCenter& center = Authored();
    const std::pair<const char*, const char*> cases[] = {
        {"currency_softcurrency", "core/coin"},
        {"currency_hardcurrency", "core/gem"},
        {"currency_trophies", "core/trophy"},
        {"currency_crowns", "core/crown"},
        {"currency_xp", "core/xp_star"},
        {"chest_vanitychest", "core/chest"},
        {"chest_legendarychest", "core/chest_legendary"},
        {"chest_trainingbag", "core/training_bag"},
    };
    for (const auto& [id, sprite] : cases) {
        const Sprite* shown = center.GetSpriteByResourceId(id);
        // Fatal, because the check of `standIn` below dereferences the sprite.
        ASSERT_NE(shown, nullptr) << id;
        EXPECT_EQ(shown, Named(sprite)) << id;
        EXPECT_FALSE(shown->standIn) << id << ": the picture exists";
    }
    // An id found nowhere gives null, not a substitute picture, so a caller has to check before
    // using the result.
    EXPECT_EQ(center.GetSpriteByResourceId("currency_unknown"), nullptr);
    // Amounts pick a bigger heap, the highest threshold reached first.
    const std::tuple<const char*, int, const char*> amounts[] = {
        {"currency_softcurrency", 5, "core/coin"},
        {"currency_softcurrency", 250, "core/coin_stack"},
        {"currency_softcurrency", 1000, "core/coin_pile"},
        {"currency_softcurrency", -3, "core/coin"},
        {"currency_hardcurrency", 60, "core/gem_cluster"},
        {"currency_hardcurrency", 9000, "core/gem_pile"},
    };
    // 250 coins give the stack and 1000 the pile, so the pile's threshold lies above 250 and no
    // higher than 1000. An amount of -3 still gets the plain coin rather than null.
    for (const auto& [id, amount, sprite] : amounts)
        EXPECT_EQ(center.GetValueDependantSprite(id, amount), Named(sprite)) << id << " " << amount;
}

// Guards the authored data, not the lookup: a misspelt sprite name or a threshold out of order is
// reported with the key of its entry.
TEST_F(ResourceAssetCenterTest, EveryAuthoredPictureExistsAndThresholdsDescend) {
    ResourceAssetCenter& center = Authored();
    for (const auto& [id, sprite] : center.spriteByResourceId)
        EXPECT_NE(Named(sprite.c_str()), nullptr) << id << ": " << sprite;
    for (const ValueDependantSprite& entry : center.valueDependantSprites) {
        EXPECT_NE(Named(entry._defaultSprite.c_str()), nullptr) << entry._key;
        for (size_t i = 0; i < entry._valueDependantSprites.size(); ++i) {
            const ValueSprite& threshold = entry._valueDependantSprites[i];
            EXPECT_NE(Named(threshold._sprite.c_str()), nullptr) << entry._key;
            // The first threshold has nothing before it to compare with. The comparison is strict,
            // so two equal thresholds fail as well: the lookup stops at the first one reached and
            // would never get to the second.
            if (i > 0) {
                EXPECT_GT(entry._valueDependantSprites[i - 1], threshold)
                    << entry._key << ": thresholds are authored highest first";
            }
        }
    }
}

// The center does not sort thresholds. It takes them as stored and stops at the first one the
// value reaches, which is why the authored data has to descend.
TEST_F(ResourceAssetCenterTest, ThresholdsAreWalkedInAuthoredOrder) {
    ResourceAssetCenter& center = Empty();
    // An entry is a key, a default sprite and pairs of sprite and threshold. "down" and "up" hold
    // the same three pairs in opposite order, so only the order can make their answers differ.
    center.valueDependantSprites.push_back(
        {"down", "kit/circle", {{"kit/star", 100}, {"kit/check", 50}, {"kit/plus", 0}}});
    center.valueDependantSprites.push_back(
        {"up", "kit/circle", {{"kit/plus", 0}, {"kit/check", 50}, {"kit/star", 100}}});
    // 70 does not reach 100 but does reach 50, so the walk ends at the second pair.
    EXPECT_EQ(center.GetValueDependantSprite("down", 70), Named("kit/check"));
    // A threshold is reached by a value equal to it.
    EXPECT_EQ(center.GetValueDependantSprite("down", 100), Named("kit/star"));
    // -5 is below even the threshold of 0, so no pair matches and the entry's default answers.
    EXPECT_EQ(center.GetValueDependantSprite("down", -5), Named("kit/circle"));
    // Here 0 stands first and all three values reach it, so 70 never gets to 50 and 500 never gets
    // to 100.
    for (int value : {0, 70, 500}) {
        EXPECT_EQ(center.GetValueDependantSprite("up", value), Named("kit/plus"))
            << "ascending thresholds stop at the first, " << value;
    }
    // The default sprite belongs to an entry, so a key without an entry gets null.
    EXPECT_EQ(center.GetValueDependantSprite("missing", 10), nullptr);
    // Anything sorts after null, the usual .NET rule for CompareTo.
    EXPECT_EQ((ValueSprite{"a", 3}.CompareTo(nullptr)), 1);
    EXPECT_LT((ValueSprite{"a", 3}), (ValueSprite{"b", 7}));
}

// Follows one item through its life: the first lookup loads by address and leaves the sprite on
// the item, the second is answered from there, and a release empties it again.
TEST_F(ResourceAssetCenterTest, AnItemLoadsItsIconOnceUntilItIsReleased) {
    ResourceAssetCenter& center = Empty();
    auto item = std::make_shared<Item>("emoji_wave", "kit/star");
    ResourceAssetCenter::AddAddressableItem(item);
    const Sprite* first = center.GetSpriteByResourceId("emoji_wave");
    EXPECT_EQ(first, Named("kit/star"));
    // A second handle to the same asset, kept apart from the item's field, so the test can see
    // what the release does to the asset itself.
    const engine::Ref<engine::SpriteAsset> loaded = item->Sprite();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(center.GetSpriteByResourceId("emoji_wave"), first);
    // Loads are counted by address; still 1 after two lookups means that the second one did not go
    // back to the loader.
    EXPECT_EQ(engine::Addressables::LoadCount("kit/star"), 1) << "not loaded again";

    // `loaded` turns false below although nobody assigns it: the handle follows the asset's life
    // and does not keep it alive.
    center.ReleaseSpriteByResourceId("emoji_wave");
    EXPECT_FALSE(loaded) << "handed back";
    // A release drops the sprite but not the registration, so the same id can be looked up again.
    EXPECT_EQ(center.GetSpriteByResourceId("emoji_wave"), first) << "loaded again on request";
    EXPECT_TRUE(item->Sprite());
    // Balances the reload just made, so the test leaves no load open.
    center.ReleaseSpriteByResourceId("emoji_wave");
    center.ReleaseSpriteByResourceId("not_registered");  // nothing to do
}

// One id in both places gets two answers: GetSpriteByResourceId prefers the item,
// TryGetSpriteByResourceId the table.
TEST_F(ResourceAssetCenterTest, ItemsAnswerBeforeTheTableWhichTryGetAsksFirst) {
    ResourceAssetCenter& center = Empty();
    center.AddResourceSprite("coach_1", "kit/check");
    ResourceAssetCenter::AddAddressableItem(std::make_shared<Item>("coach_1", "kit/info"));
    EXPECT_EQ(center.GetSpriteByResourceId("coach_1"), Named("kit/info"));
    const Sprite* tried = nullptr;
    // The table wins here even though the lookup above has already loaded the item's sprite.
    EXPECT_TRUE(center.TryGetSpriteByResourceId("coach_1", tried));
    EXPECT_EQ(tried, Named("kit/check"));
    // Has to come before the replacement below. Releases go by id, and afterwards "coach_1" leads
    // to the new item, leaving the first one's load out of reach.
    center.ReleaseSpriteByResourceId("coach_1");

    // A later item of the same id replaces the first.
    auto replacement = std::make_shared<Item>("coach_1", "kit/plus");
    ResourceAssetCenter::AddAddressableItem(replacement);
    std::shared_ptr<IAddressableItem> found;
    ASSERT_TRUE(ResourceAssetCenter::TryGetAddressableItem("coach_1", found));
    // Compares the shared pointers, so it must be the very object that was registered last.
    EXPECT_EQ(found, replacement);
    EXPECT_EQ(center.GetSpriteByResourceId("coach_1"), Named("kit/plus"));
    center.ReleaseSpriteByResourceId("coach_1");
    EXPECT_FALSE(ResourceAssetCenter::TryGetAddressableItem("nobody", found));
}

TEST_F(ResourceAssetCenterTest, ACustomLoaderOrAFailedLoadAnswersWithoutStoringASprite) {
    ResourceAssetCenter& center = Empty();
    auto custom = std::make_shared<Item>("logo_partner", "");
    // From here on HasCustomSpriteLoader() is true and the address is not used.
    custom->custom = Named("kit/round");
    ResourceAssetCenter::AddAddressableItem(custom);
    EXPECT_EQ(center.GetSpriteByResourceId("logo_partner"), Named("kit/round"));
    EXPECT_EQ(center.GetSpriteByResourceId("logo_partner"), Named("kit/round"));
    // The center does not remember what a custom loader returns, so an item whose loading is
    // costly has to keep the result itself.
    EXPECT_EQ(custom->customLoads, 2) << "the item's own loader, each time";
    EXPECT_FALSE(custom->Sprite());

    ResourceAssetCenter::AddAddressableItem(std::make_shared<Item>("wheel_gone", "core/no_such"));
    EXPECT_EQ(center.GetSpriteByResourceId("wheel_gone"), nullptr);
    // Starts out non-null, so the false below has to come from the lookup and not from an empty
    // variable.
    const Sprite* tried = Named("kit/star");
    EXPECT_FALSE(center.TryGetSpriteByResourceId("wheel_gone", tried));
}

TEST_F(ResourceAssetCenterTest, AnEmptySpriteLeavesTheTableAsItWas) {
    ResourceAssetCenter& center = Empty();
    center.AddResourceSprite("chest_a", "kit/star");
    // The id is already in the table; the empty name must not overwrite "kit/star".
    center.AddResourceSprite("chest_a", "");
    // The same rule for an id that is not there yet: no entry is created, not even an empty one.
    center.AddElement("chest_b", "");
    EXPECT_EQ(center.GetSpriteByResourceId("chest_a"), Named("kit/star"));
    EXPECT_EQ(center.spriteByResourceId.count("chest_b"), 0u);
    ResourceAssetCenter::TryAddResourceSprite("chest_c", "kit/star");  // no static instance
    EXPECT_EQ(center.spriteByResourceId.count("chest_c"), 0u);
    // The static call reaches a center through this pointer. The call that had no effect above now
    // adds its entry.
    ResourceAssetCenter::SetResourceAssetCenterScriptable(&center);
    ResourceAssetCenter::TryAddResourceSprite("chest_c", "kit/star");
    EXPECT_EQ(center.GetSpriteByResourceId("chest_c"), Named("kit/star"));
    // The pointer outlives the test, so it is cleared to keep later static calls away from this
    // center.
    ResourceAssetCenter::SetResourceAssetCenterScriptable(nullptr);
}

// No frame runs between the two lines: DoStart() has to finish the start within the call.
TEST_F(ResourceAssetCenterTest, StartsAtOnceAsAManager) {
    ResourceAssetCenter& center = Empty();
    center.DoStart();
    EXPECT_TRUE(center.IsStarted());
}

// ---- The icons in their counters, drawn ----------------------------------------------------

TEST_F(ResourceAssetCenterTest, EachCurrencyCounterShowsItsIconAndAmount) {
    ResourceAssetCenter& center = Authored();
    engine::SceneObject& page = engine::AssetDatabase::Instantiate("kit/page");
    auto& column = page.Find("Body")->AddComponent<engine::ui::VerticalLayoutGroup>();
    column.SetSpacing(24);
    column.SetChildAlignment(engine::ui::Alignment::UpperCenter);
    // With both controls off, the column only places the pills and leaves them their own size.
    column.SetControlChildWidth(false);
    column.SetControlChildHeight(false);
    const std::tuple<const char*, int, const char*> counters[] = {
        {"currency_softcurrency", 1250, "1,250"},
        {"currency_hardcurrency", 60, "60"},
        {"currency_trophies", 340, "340"},
        {"currency_crowns", 12, "12"},
        {"currency_xp", 800, "800"},
    };
    std::vector<engine::ui::Image*> icons;
    for (const auto& [id, amount, text] : counters) {
        engine::SceneObject& pill = engine::AssetDatabase::Instantiate(
            "kit/counter_pill", &page.Find("Body")->GetTransform());
        auto* icon = pill.Find("Icon")->GetComponent<engine::ui::Image>();
        // The amount is asked first. An id without threshold entries gives null there and falls
        // back to its plain icon.
        const Sprite* sprite = center.GetValueDependantSprite(id, amount);
        if (!sprite) sprite = center.GetSpriteByResourceId(id);
        ASSERT_NE(sprite, nullptr) << id;
        // The image gets the sprite's name, not the pointer, so the checks at the end look at what
        // it resolved that name to.
        icon->SetSprite(sprite->name);
        pill.Find("Amount")->GetComponent<engine::ui::Text>()->SetText(text);
        icons.push_back(icon);
    }
    RunFrames(2);
    auto& gl = testsupport::OffscreenGl::At(540, 960);
    const engine::render::Image picture =
        engine::render::FramePresenter::Capture(*gl.renderer, {540, 960});
    // Only the writing depends on the variable; the page is drawn and captured in every run.
    if (const char* dir = std::getenv("QUORVANE_PICTURES")) {
        engine::render::WritePngFile(
            picture, (std::filesystem::path(dir) / "currency_counters.png").string());
    }
    for (engine::ui::Image* icon : icons) {
        ASSERT_NE(icon->GetSprite(), nullptr);
        EXPECT_FALSE(icon->GetSprite()->standIn) << icon->SpriteName();
    }
    // icons[0] is the soft currency counter. Its 1,250 is above the 1,000 that already shows the
    // pile.
    EXPECT_EQ(icons[0]->SpriteName(), "core/coin_pile") << "a big amount shows a heap";
}

}  // namespace
}  // namespace game
