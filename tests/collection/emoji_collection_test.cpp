// The emoji collection over the real emoji inventory, balancing, typed inventory and page
// prefab: its order of the cards, the favourites bar, the sort it remembers, and the lift of an
// owned emoji that replaces a favourite.
#include <gtest/gtest.h>

#include <limits>

#include "collection/emoji/emoji_data_generator.h"
#include "collection/emoji/emoji_inventory_manager.h"
#include "collection/pages/emoji_collection_menu.h"
#include "collection/pages/emoji_collection_slot.h"
#include "collection/pages/emoji_sorters.h"
#include "collection/screens/selected_item_ui.h"
#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/loot/availability_data_generator.h"
#include "inventory/inventory_fixture.h"
#include "inventory/rarity/rarity.h"
#include "shell/shell_fixture.h"

namespace game::testing {
namespace {

using emoji::EmojiInventoryManager;
using Facts = ui::EmojiCollectionCategoryUISorter::Facts;

TEST(EmojiCollectionOrder, OwnedFirstThenLeagueUnlessBothAreToFindThenRarity) {
    // Each set of facts fills only the fields its cases depend on; the rest keep their defaults.
    const Facts owned{.owned = true, .knownRarity = true, .raritySortOrder = 3};
    const Facts league300{.leagueTrophies = 300, .knownRarity = true, .raritySortOrder = 2};
    const Facts league900{.leagueTrophies = 900, .knownRarity = true};
    const Facts toFindRare{.lockedButNotFound = true, .knownRarity = true, .raritySortOrder = 2};
    const Facts toFindCommon{.lockedButNotFound = true, .leagueTrophies = 900,
                             .knownRarity = true, .raritySortOrder = 1};
    const Facts noRarity{.lockedButNotFound = true, .raritySortOrder = 9};
    // Expected values are for a against b: -1 puts a first. For the two still to find, rarity 2
    // against 1 gives 1, and the 900 trophies of the second play no part. The entry without a
    // known rarity comes first even though its sort order is 9, because that number is then
    // ignored.
    const struct {
        const char* name;
        Facts a, b;
        int expected;
    } cases[] = {
        {"owned first", owned, league300, -1},
        {"a lower league first", league300, league900, -1},
        {"two still to find go by rarity", toFindRare, toFindCommon, 1},
        {"no known rarity first", noRarity, toFindCommon, -1},
        {"equal facts compare equal", league900, league900, 0},
    };
    // The result is compared exactly, so Compare must return -1, 0 or 1 and not just a number of
    // the right sign.
    for (const auto& c : cases)
        EXPECT_EQ(ui::EmojiCollectionCategoryUISorter::Compare(c.a, c.b), c.expected) << c.name;
}

// Tests grant items, instantiate the page with Page, then call the menu's handlers directly as
// taps would. Results are read from three places: the cards, the favourites held by the inventory
// manager, and the sort index in the data cache. Both bases have their own SetUp and TearDown, so
// the overrides here call each by name.
class EmojiCollectionTest : public TypedInventoryTest, protected FlowScreens {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        rarities = engine::Resources::Load<RarityManager>("Game/RarityManager");
        ASSERT_NE(rarities, nullptr);
        rarities->DoStart();
        loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{
                std::make_shared<gamedata::RequirementsFactory>(),
                std::make_shared<gamedata::AvailabilityDataGenerator>(),
                std::make_shared<emoji::EmojiDataGenerator>()});
        loader->Start(gamedata::testing::ShippedDocument({}));
        // The inventory manager is created after the rarities have started and the balancing
        // document is loaded, and is registered before it starts.
        emojis = &engine::New<EmojiInventoryManager>();
        gameManager->RegisterManager(*emojis);
        emojis->DoStart();
        FlowScreens::SetUp();
    }
    void TearDown() override {
        // The page goes before the managers whose emojis its cards show. The rest is taken down
        // roughly in the reverse of SetUp, with the typed inventory last.
        if (page) engine::Object::DestroyImmediate(page);
        FlowScreens::TearDown();
        emojis->DoDestroy();
        engine::Object::DestroyImmediate(emojis);
        rarities->DoDestroy();
        loader.reset();
        TypedInventoryTest::TearDown();
    }
    // Instantiates the page prefab and runs one frame before handing out its menu, so tests see
    // the page after its first update. Tests grant their items before calling this. The page is
    // kept for TearDown to destroy.
    EmojiCollectionMenu& Page() {
        page = &engine::AssetDatabase::Instantiate("collection/emoji_collection",
                                                   &root->GetTransform());
        RunFrames(1);
        auto* menu = page->GetComponent<EmojiCollectionMenu>();
        EXPECT_TRUE(menu);
        return *menu;
    }
    // Looks a grid card up through the inventory, giving null when the id is unknown there.
    EmojiCollectionSlot* Card(EmojiCollectionMenu& menu, const std::string& id) {
        emoji::EmojiPtr found;
        if (!emojis->TryGetEmojiById(id, found)) return nullptr;
        return menu.CardOf(*found);
    }

    std::unique_ptr<gamedata::BalancingLoader> loader;
    EmojiInventoryManager* emojis = nullptr;
    RarityManager* rarities = nullptr;
    engine::SceneObject* page = nullptr;
};

TEST_F(EmojiCollectionTest, EveryEmojiHasAGridCardAndTheFavouritesTheirBar) {
    Grant({{"emoji_smile", 1}});
    EmojiCollectionMenu& menu = Page();
    // The loop below indexes four cards and four favourite ids, so a wrong count has to end the
    // test here.
    ASSERT_EQ(menu.FavoriteCards().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(menu.FavoriteCards()[i]->Emoji());
        EXPECT_EQ(menu.FavoriteCards()[i]->Emoji()->ItemID(), emojis->FavoriteEmojiIds()[i]);
        EXPECT_TRUE(menu.FavoriteCards()[i]->IsFavoriteBackground());
    }
    for (const char* id : {"emoji_happy", "emoji_smile", "emoji_grr"})
        EXPECT_TRUE(Card(menu, id)) << id;
    // emoji_grr is never granted in this test, emoji_smile is: the pair shows that the lock
    // follows ownership.
    EXPECT_TRUE(Card(menu, "emoji_grr")->IsLockable());
    EXPECT_FALSE(Card(menu, "emoji_smile")->IsLockable());
    menu.OnOpen({});
    // The grant accounts for only one of the five, so the count also takes in emojis that are
    // owned without it.
    EXPECT_EQ(menu.OwnedCount(), 5);

    pellwick::data::DataCache* cache = GameServices::DataCache();
    // Valid indexes are 0 to 2, and a stored value outside them must fall back to 0. Wrapping 5 by
    // the three modes would give 2, so that value tells a reset from a wrap; the lowest int32
    // cannot be negated without overflow.
    for (const int32_t stored : {5, -3, std::numeric_limits<int32_t>::min()}) {
        cache->SetInt(EmojiCollectionMenu::SORTING_INDEX_KEY, stored, true);
        // The page has to be closed and opened again for the newly stored index to be picked up.
        menu.OnClose({});
        menu.OnOpen({});
        EXPECT_EQ(menu.SortersIndex(), 0) << stored;
    }
}

TEST_F(EmojiCollectionTest, TheSortCyclesOwnedNotOwnedAndAllShowingWhatEachModeKeeps) {
    Grant({{"emoji_smile", 1}});
    EmojiCollectionMenu& menu = Page();
    menu.OnOpen({});
    RunFrames(30);
    // Looks at the whole parent chain, so a card counts as hidden when it or anything above it is
    // inactive, and also when it does not exist.
    const auto shown = [&](const char* id) {
        EmojiCollectionSlot* card = Card(menu, id);
        return card && card->GetSceneObject().ActiveInHierarchy();
    };
    ASSERT_TRUE(shown("emoji_smile"));
    ASSERT_TRUE(shown("emoji_grr"));
    // Listed in the order the clicks reach them, starting from index 0, which shows all.
    const struct {
        const char* name;
        bool owned;
        bool notOwned;
    } modes[] = {{"Owned", true, false}, {"Not owned", false, true}, {"All", true, true}};
    pellwick::data::DataCache* cache = GameServices::DataCache();
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(menu.OnSortClick(), modes[i].name);
        // A click during a running sort is dropped, not queued: after the frames below the index
        // has moved by one, not two.
        EXPECT_EQ(menu.OnSortClick(), "") << "a sort is running";
        RunFrames(60);
        // Three clicks lead from 0 to 1, 2 and back to 0. The cache is read with a default of -1,
        // so an index that was not saved cannot pass for 0.
        EXPECT_EQ(menu.SortersIndex(), (i + 1) % 3);
        EXPECT_EQ(cache->GetInt(EmojiCollectionMenu::SORTING_INDEX_KEY, -1), (i + 1) % 3);
        EXPECT_EQ(shown("emoji_smile"), modes[i].owned) << modes[i].name;
        EXPECT_EQ(shown("emoji_grr"), modes[i].notOwned) << modes[i].name;
    }
}

TEST_F(EmojiCollectionTest, AnOwnedEmojiLiftedFromTheGridReplacesTheFavouriteTapped) {
    Grant({{"emoji_smile", 1}});
    EmojiCollectionMenu& menu = Page();
    menu.OnOpen({});
    EmojiCollectionSlot* smile = Card(menu, "emoji_smile");
    ASSERT_TRUE(smile);
    auto* selected = page->GetComponentInChildren<SelectedItemUI>(true);
    ASSERT_TRUE(selected);

    // A favourite offers only its info; another owned emoji can be equipped.
    menu.OnClickOwned(Card(menu, "emoji_happy"));
    // The alpha of the equip canvas tells whether equipping is offered: 0 for the favourite, 1 for
    // the owned emoji that is not one.
    EXPECT_EQ(selected->equipCanvas->Alpha(), 0);
    menu.OnClickOwned(smile);
    EXPECT_EQ(selected->SnappedItem(), smile->ItemUI());
    EXPECT_EQ(selected->equipCanvas->Alpha(), 1);
    // The selection is still holding this card's item UI, so it is released before the same card
    // is lifted.
    selected->UnsnapItem();

    menu.SetEmojiPickable(smile, true, false);
    EXPECT_EQ(menu.PickedCard(), smile);
    // Lifting an emoji turns every favourite into a possible target; the flags are checked again
    // after the swap, when they must be off.
    for (const auto& favorite : menu.FavoriteCards()) EXPECT_TRUE(favorite->IsPickable());
    // A tap on a grid card while one is lifted changes nothing.
    menu.OnClickOwned(Card(menu, "emoji_tears"));
    EXPECT_EQ(emojis->FavoriteEmojiIds()[0], "emoji_happy");

    // The card is fetched once and kept, so the check after the swap is made on the same slot that
    // was tapped.
    EmojiCollectionSlot* first = menu.FavoriteCards()[0].Get();
    menu.OnClickOwned(first);
    EXPECT_TRUE(menu.IsReplacing());
    // The inventory changes within the tap itself, while the replacement is still running; the
    // card's own emoji is checked only once it has finished.
    EXPECT_EQ(emojis->FavoriteEmojiIds()[0], "emoji_smile") << "saved at once";
    // Waits for the end of the replacement but gives up after 120 frames, so one that never ends
    // fails the next check instead of hanging the test.
    for (int i = 0; i < 120 && menu.IsReplacing(); ++i) RunFrames(1);
    EXPECT_FALSE(menu.IsReplacing());
    EXPECT_EQ(first->Emoji()->ItemID(), "emoji_smile");
    EXPECT_FALSE(menu.PickedCard());
    for (const auto& favorite : menu.FavoriteCards()) EXPECT_FALSE(favorite->IsPickable());
    EXPECT_EQ(smile->ItemUI()->Holder()->Parent(), &smile->GetTransform())
        << "the lifted part is back on its card";
}

TEST_F(EmojiCollectionTest, ClosingWhileAnEmojiIsLiftedPutsItBackAtOnce) {
    Grant({{"emoji_smile", 1}});
    EmojiCollectionMenu& menu = Page();
    menu.OnOpen({});
    EmojiCollectionSlot* smile = Card(menu, "emoji_smile");
    menu.SetEmojiPickable(smile, true, true);
    // Two frames put the lift under way, so closing has to undo a card that may be partly moved.
    RunFrames(2);
    menu.OnClose({});
    // No frame runs between closing and these checks, so the part must be back under its card, at
    // local position zero, by the time OnClose returns. A lift that was cut short leaves the
    // favourites as they were.
    EXPECT_FALSE(menu.PickedCard());
    EXPECT_EQ(smile->ItemUI()->Holder()->Parent(), &smile->GetTransform());
    EXPECT_EQ(smile->ItemUI()->Holder()->LocalPosition(), glm::vec3(0));
    EXPECT_EQ(emojis->FavoriteEmojiIds()[0], "emoji_happy");
}

}  // namespace
}  // namespace game::testing
