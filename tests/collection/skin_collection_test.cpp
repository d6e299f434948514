// The skin collection over the real skin service, balancing, inventory and page prefab: its
// order of the cards, the skins it lists and leaves out, what it remembers of a sort, the new
// skins it marks, and equipping from a card.
#include <gtest/gtest.h>

#include <limits>

#include "collection/pages/skin_collection_menu.h"
#include "collection/pages/skin_shop_slot_behaviour.h"
#include "collection/pages/skin_sorters.h"
#include "collection/screens/selected_item_ui.h"
#include "collection/skins_fixture.h"
#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/requirements/requirements_factory.h"
#include "shell/badges/red_dot_manager.h"
#include "shell/shell_fixture.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game {
namespace {

using Facts = ui::SkinCollectionCategoryUISorter::Facts;
using gamedata::testing::LoggedErrors;
using pellwick::services::ServiceStatus;

// Compares hand-made facts, with no screen or service behind them. Most rows set two keys against
// each other, so that a change in the order of the keys turns a named row red.
TEST(SkinCollectionOrder, OwnedFirstThenLeagueThenRarityThenTheSetOrder) {
    // Splits the two leagues below: 300 is within the best trophies, 900 is beyond them.
    const int32_t best = 500;
    // Its rarity order of 3 is higher than the 1 of the found skin, yet it sorts first, which
    // shows that ownership is weighed before rarity.
    const Facts owned{.owned = true, .knownRarity = true, .raritySortOrder = 3};
    const Facts road{.trophyRoad = true, .knownRarity = true};
    const Facts league900{.leagueTrophies = 900, .knownRarity = true};
    // Plays two parts: against 900 its league puts it first, while against the found skin its
    // rarity order of 2 loses to 1, because 300 is already reached.
    const Facts league300{.leagueTrophies = 300, .knownRarity = true, .raritySortOrder = 2};
    const Facts found{.knownRarity = true, .raritySortOrder = 1};
    // The order of 9 would put it last among these if it were read. It comes before the found
    // skin's 1, so the missing rarity decides before the number is looked at.
    const Facts noRarity{.raritySortOrder = 9};
    const Facts set2{.knownRarity = true, .overrideSortOrder = 2};
    const Facts set1{.knownRarity = true, .overrideSortOrder = 1};
    const struct {
        const char* name;
        Facts a, b;
        int expected;
    } cases[] = {
        {"owned before not owned", owned, found, -1},
        {"not owned after owned", found, owned, 1},
        {"a lower league first", league300, league900, -1},
        {"a road skin without league after a league", road, league900, 1},
        {"a found skin without league before a league beyond the best", found, league900, -1},
        // Both within reach: the league key does not split them, the rarity does.
        {"reachable skins go by rarity", league300, found, 1},
        {"no known rarity comes first", noRarity, found, -1},
        {"a set order before none", set2, found, -1},
        {"set orders ascend", set1, set2, -1},
        {"equal facts compare equal", found, found, 0},
    };
    // The result is matched exactly and not just by its sign, so Compare has to return -1, 0 or 1.
    for (const auto& c : cases) {
        EXPECT_EQ(ui::SkinCollectionCategoryUISorter::Compare(c.a, c.b, best), c.expected)
            << c.name;
    }
}

// Sets up the skin service first, then the balancing, then the screens, and takes them down in
// reverse, since the page made on top uses all three.
class SkinCollectionTest : public testing::SkinServiceTest, protected testing::FlowScreens {
protected:
    void SetUp() override {
        SkinServiceTest::SetUp();
        // Three of the five skins are meant for players. Lagoon is not, but has to stay in the
        // catalogue because other balancing tables name it, and the balancing check refuses a name
        // that the catalogue lacks.
        Catalogue(R"([
            {"SKIN_ID":"skin_base_white","RARITY":"common","COLLECTION_CATEGORY":"category_skins",
             "AVAILABLE_FOR_PLAYERS":true},
            {"SKIN_ID":"skin_sunny","RARITY":"rare","COLLECTION_CATEGORY":"category_skins",
             "AVAILABLE_FOR_PLAYERS":true},
            {"SKIN_ID":"skin_royal","RARITY":"epic","COLLECTION_CATEGORY":"category_skins",
             "AVAILABLE_FOR_PLAYERS":true},
            {"SKIN_ID":"skin_staff","RARITY":"rare","COLLECTION_CATEGORY":"category_skins",
             "AVAILABLE_FOR_PLAYERS":false},
            {"SKIN_ID":"skin_lagoon","RARITY":"rare","COLLECTION_CATEGORY":"category_skins",
             "AVAILABLE_FOR_PLAYERS":false}])");
        ASSERT_EQ(StartSkins(), ServiceStatus::SUCCESS);
        loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{
                std::make_shared<gamedata::RequirementsFactory>()});
        loader->Start(gamedata::testing::ShippedDocument({}));
        FlowScreens::SetUp();
    }
    // The page goes before the services it shows. It is null in the test that lets the pool make
    // the screen.
    void TearDown() override {
        if (page) engine::Object::DestroyImmediate(page);
        FlowScreens::TearDown();
        loader.reset();
        SkinServiceTest::TearDown();
    }
    // Makes the page from its prefab and keeps it for TearDown. The field holds one page, so a
    // test calls this once.
    SkinCollectionMenu& Page() {
        page = &engine::AssetDatabase::Instantiate("collection/skin_collection",
                                                   &root->GetTransform());
        // Lets the page start. Its cards can be looked up from here on, before OnOpen is called.
        RunFrames(1);
        auto* menu = page->GetComponent<SkinCollectionMenu>();
        EXPECT_TRUE(menu);
        return *menu;
    }

    std::unique_ptr<gamedata::BalancingLoader> loader;
    engine::SceneObject* page = nullptr;
};

// A skin of a category the page has not is refused with its catalogue by the balancing check
// (the skin service's tests hold it): every skin served here has its card.
TEST_F(SkinCollectionTest, ASkinNotForPlayersHasNoCardAndTheDefaultOneIsOwnedAndWorn) {
    // Granted before the page is made; royal is left out so that the list of skins not owned has
    // an entry too.
    Grant({{"skin_sunny", 1}});
    SkinCollectionMenu& menu = Page();
    EXPECT_FALSE(menu.SlotOf(*skins->GetSkin("staff"))) << "not meant for players";
    ASSERT_TRUE(menu.SlotOf(*skins->GetSkin("sunny")));

    menu.OnOpen({});
    // The default skin is owned from the start.
    ASSERT_EQ(menu.AllOwnedSkin().size(), 2u);
    EXPECT_EQ(menu.AllOwnedSkin()[0]->SkinId(), "skin_base_white");
    // Two owned and one not owned make three: staff and lagoon appear in neither list, rather than
    // counting as not owned.
    ASSERT_EQ(menu.AllNotOwnedSkin().size(), 1u);
    EXPECT_EQ(menu.AllNotOwnedSkin()[0]->SkinId(), "skin_royal");
    EXPECT_TRUE(menu.SlotOf(*skins->GetSkin("base_white"))->IsEquipped());
    // Nothing was tapped, so opening itself selects the card of the skin worn.
    EXPECT_EQ(menu.LastSelected(), menu.SlotOf(*skins->GetSkin("base_white")));
}

TEST_F(SkinCollectionTest, TheSortCyclesThreeModesAndAStoredIndexOutOfRangeOpensOnTheFirst) {
    SkinCollectionMenu& menu = Page();
    pellwick::data::DataCache* cache = GameServices::DataCache();
    ASSERT_TRUE(cache);
    // The fallback of -1 tells a stored 0 from a missing key, so the 0 was written before the
    // screen was ever opened.
    EXPECT_EQ(cache->GetInt(SkinCollectionMenu::SORTING_INDEX_KEY, -1), 0)
        << "a new screen starts with every skin shown";
    // Covers an index past the last of the three modes, one below zero, and the largest int32,
    // which would overflow if one were added before the range check.
    for (const int32_t stored : {7, -1, std::numeric_limits<int32_t>::max()}) {
        cache->SetInt(SkinCollectionMenu::SORTING_INDEX_KEY, stored, true);
        menu.OnOpen({});
        EXPECT_EQ(menu.SortersIndex(), 0) << stored;
        // Closed again so that the next round is a full opening that reads the stored index.
        menu.OnClose({});
    }
    menu.OnOpen({});
    // Gives the opening time to settle, because a click during a running sort is turned away with
    // an empty string.
    RunFrames(30);
    // The returned label is that of the mode switched to: index 0 becomes 1 and gives "Owned",
    // then 2 gives "Not owned", then it wraps to 0 and gives "All".
    const std::string owned = menu.OnSortClick();
    EXPECT_EQ(owned, "Owned");
    EXPECT_EQ(menu.OnSortClick(), "") << "a sort is running";
    // Still 1 after the second click: a refused click does not move the index, so no mode is
    // skipped.
    EXPECT_EQ(menu.SortersIndex(), 1);
    RunFrames(60);
    EXPECT_EQ(menu.OnSortClick(), "Not owned");
    RunFrames(60);
    EXPECT_EQ(menu.OnSortClick(), "All");
    // Each click's mode is remembered in the cache, and the wrap to the first mode is stored as 0,
    // not as 3.
    EXPECT_EQ(cache->GetInt(SkinCollectionMenu::SORTING_INDEX_KEY, -1), 0);
}

TEST_F(SkinCollectionTest, ANewSkinIsMarkedOnceAndEquippingItFromItsCardClearsTheMark) {
    // The page has to exist before the unlock events are raised, since it is the page that counts
    // them, though it is not open yet.
    SkinCollectionMenu& menu = Page();
    Grant({{"skin_sunny", 1}});
    const SkinPtr sunny = skins->GetSkin("sunny");
    skins->onSkinUnlocked.Invoke(sunny);
    // The same skin is announced twice, and the count below stays at 1: marks are kept by skin,
    // not by event.
    skins->onSkinUnlocked.Invoke(sunny);
    EXPECT_EQ(menu.CountNotifiedSkins(), 1);
    menu.OnOpen({});
    SkinShopSlotBehaviour* slot = menu.SlotOf(*sunny);
    ASSERT_TRUE(slot);
    EXPECT_TRUE(slot->IsNotificationShown());
    EXPECT_TRUE(slot->IsOwned());

    // Equipping offers itself for a skin not worn; the worn one offers only its info.
    SkinShopSlotBehaviour* white = menu.SlotOf(*skins->GetSkin("base_white"));
    menu.OnClickOwned(white);
    auto* selected = page->GetComponentInChildren<SelectedItemUI>(true);
    ASSERT_TRUE(selected);
    // The equip button is hidden through the alpha of its canvas: 0 for the worn white skin, 1 for
    // sunny further down.
    EXPECT_EQ(selected->equipCanvas->Alpha(), 0);
    menu.OnClickOwned(slot);
    // The panel takes hold of the tapped card's own item, which is why it must be given back once
    // the skin is equipped.
    EXPECT_EQ(selected->SnappedItem(), slot->ItemUI());
    EXPECT_EQ(selected->equipCanvas->Alpha(), 1);
    EXPECT_EQ(menu.CountNotifiedSkins(), 0) << "tapping the card is looking at it";

    // Marks the skin again, since the tap has just cleared it. Without this the count after
    // equipping would be 0 whatever OnClickEquip did.
    skins->onSkinUnlocked.Invoke(sunny);
    menu.OnClickEquip(slot);
    // Equipping from the card goes through to the skin service, and both cards follow: the new one
    // shows as equipped and the old one no longer does.
    EXPECT_EQ(skins->CurrentSkin()->SkinId(), "skin_sunny");
    EXPECT_EQ(menu.CountNotifiedSkins(), 0);
    EXPECT_TRUE(slot->IsEquipped());
    EXPECT_FALSE(white->IsEquipped());
    EXPECT_EQ(menu.LastSelected(), slot);
    EXPECT_FALSE(selected->SnappedItem()) << "the card goes back into the list";

    // A skin not owned tells where it is found instead.
    SkinShopSlotBehaviour* royal = menu.SlotOf(*skins->GetSkin("royal"));
    // OnClick picks one of two events by ownership. Both are counted, so that raising the wrong
    // one, or both, is noticed.
    int owned = 0;
    int notOwned = 0;
    royal->onClickOwned.Add(royal, "owned", [&](SkinShopSlotBehaviour*) { ++owned; });
    royal->onClickNotOwned.Add(royal, "not owned", [&](SkinShopSlotBehaviour*) { ++notOwned; });
    royal->OnClick();
    EXPECT_EQ(owned, 0);
    EXPECT_EQ(notOwned, 1);
}

TEST_F(SkinCollectionTest, TheGameMakesTheScreenAsItLoadsAndOpeningItThenMakesNoCard) {
    // The badges' manager, as shipped, makes the screen at its start, behind the loading screen.
    engine::SceneObject& held = engine::SceneObject::Create("Held");
    // Under an inactive parent the prefab's manager does not become active; it is made just to
    // read the list it ships with.
    held.SetActive(false);
    auto* badges = engine::AssetDatabase::Instantiate("shell/red_dot_manager", &held.GetTransform())
                       .GetComponent<RedDotManager>();
    ASSERT_TRUE(badges);
    // A copy, because the manager that owns the list is destroyed on the next line.
    const std::vector<uiflow::UIIds> prepared = badges->menusToPrepare;
    engine::Object::DestroyImmediate(&held);
    ASSERT_TRUE(std::ranges::find(prepared, uiflow::UIIds::SkinCollection) != prepared.end());

    // Prepares this one screen through the pool, as the game does for the whole list.
    const engine::Task<void> making =
        pool->AsyncLoadStartupConfigs({uiflow::UIIds::SkinCollection});
    // Stops as soon as the task completes and gives up after 60 frames, so a load that hangs fails
    // the test instead of blocking it.
    for (int frame = 0; frame < 60 && !making.IsCompleted(); ++frame) RunFrames(1);
    auto* menu = ScreenComponent<SkinCollectionMenu>(uiflow::UIIds::SkinCollection);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(IsOpen(uiflow::UIIds::SkinCollection));
    // Counts over the table of all objects and not below the menu, so a card made in any other
    // place would be counted too.
    const auto cards = [] {
        size_t count = 0;
        for (engine::Object* object : engine::ObjectTable::All())
            count += dynamic_cast<SkinShopSlotBehaviour*>(object) != nullptr;
        return count;
    };
    ASSERT_TRUE(menu->SlotOf(*skins->GetSkin("royal"))) << "the cards are made with the screen";
    const size_t made = cards();

    // Opening shows what was made; it makes no card, however many skins there are.
    const uint64_t firstNew = engine::ObjectTable::NextSerial();
    // The second round covers reopening: cards built again after a close would change the count.
    for (int opening = 0; opening < 2; ++opening) {
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::SkinCollection);
        RunFrames(2);
        EXPECT_TRUE(IsOpen(uiflow::UIIds::SkinCollection)) << opening;
        EXPECT_EQ(cards(), made) << opening;
        uiflow::UIFlowManager::CloseElement(uiflow::UIIds::SkinCollection);
        RunFrames(2);
    }
    // The same component as before, so closing keeps the prepared screen instead of having a new
    // one made.
    EXPECT_EQ(ScreenComponent<SkinCollectionMenu>(uiflow::UIIds::SkinCollection), menu);
    // The bar and counters that come with it are screens of their own.
    const engine::Transform& screen = menu->GetSceneObject().GetTransform();
    for (engine::Object* object : engine::ObjectTable::All()) {
        const auto* made = dynamic_cast<engine::SceneObject*>(object);
        // Goes further than the count of cards: no new scene object of any kind may have been put
        // below the screen.
        if (made && made->CreationSerial() >= firstNew)
            EXPECT_FALSE(made->GetTransform().IsChildOf(screen)) << made->Name();
    }
}

}  // namespace
}  // namespace game
