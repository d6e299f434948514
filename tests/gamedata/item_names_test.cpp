/*
 * Checks the names shown for items and event notifications, in English and French, against the
 * shipped tables and terms. The fixture loads the game data first, then creates the localization
 * center, and each test turns resource ids into resources and asks the center for their names. The
 * current language is state shared by the whole process, so tests that switch it put English back
 * at the end. The notification test at the bottom does its own setup without the fixture.
 */
#include <gtest/gtest.h>

#include "engine/object/object.h"
#include "engine/text/terms.h"
#include "gamedata_fixture.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/item_model_localization_center.h"

namespace game::gamedata {
namespace {

using testing::LoadedGameData;
using testing::ShippedDocument;

// Members are built before SetUp runs, so the load is complete by the time a language is chosen.
class ItemNames : public ::testing::Test {
protected:
    void SetUp() override { engine::Terms::SetLanguage("en"); }
    void TearDown() override {
        engine::Terms::SetLanguage("en");
        // The member is only a reference to an engine object, so nothing else here frees it.
        // TearDown runs before the members are destroyed, so the game data outlives the center.
        engine::Object::DestroyImmediate(&names);
    }
    ResourcePtr Resource(const char* id) {
        return InventoryResourceFactory::ResourceFromResourceId(id, 1);
    }

    LoadedGameData loaded{ShippedDocument()};
    ItemModelLocalizationCenter& names = engine::New<ItemModelLocalizationCenter>();
};

TEST_F(ItemNames, NamesChestsByTheirTableRowAndOtherItemsByTheirId) {
    EXPECT_EQ(names.GetLocalizedItemModelName(*Resource("chest_gold")), "Golden Chest");
    // A chest id without a table row gives an empty name, not the raw id and not an exception.
    EXPECT_EQ(names.GetLocalizedItemModelName(*Resource("chest_nowhere")), "");
    // The lower-case and upper-case spellings of the term must find the same text.
    EXPECT_EQ(names.GetLocalizedItemModel("chest_basic_name"), "Wooden Chest");
    EXPECT_EQ(names.GetLocalizedItemModel("CHEST_BASIC_NAME"), "Wooden Chest");
    EXPECT_EQ(names.GetLocalizedItemModel("no_such_term"), "");
    // The temporary resource lives until the end of the full expression, which is long enough for
    // the raw pointer passed here.
    EXPECT_EQ(names.GetLocalizedItemTypeName(Resource("chest_gold").get()), "Chests");
    EXPECT_EQ(names.GetLocalizedItemTypeName(Resource("currency_hardcurrency").get()), "Gems");
}

TEST_F(ItemNames, ASwitchOfLanguageRenamesItemsAlreadyNamed) {
    // The first call matters: a name remembered from English would come back after the switch.
    EXPECT_EQ(names.GetLocalizedItemModel("CHEST_GOLD_NAME"), "Golden Chest");
    ASSERT_TRUE(engine::Terms::SetLanguage("fr"));
    EXPECT_EQ(names.GetLocalizedItemModel("CHEST_GOLD_NAME"), "Coffre d’or");
    EXPECT_EQ(names.GetLocalizedItemTypeName(Resource("chest_gold").get()), "Coffres");
}

TEST_F(ItemNames, NamesEachKindInTheCurrentLanguage) {
    struct Case {
        const char* id;
        const char* english;
        const char* french;
    };
    // This local table hides the fixture's member of the same name, hence the this-> in the loops
    // below.
    const Case names[] = {
        {"chest_gold", "Golden Chest", "Coffre d’or"},
        {"chest_trainingpack_starter", "Starter Bag", "Sac du débutant"},
        {"multiplier_gadget", "Gadget boost", "Bonus de gadgets"},
        {"multiplier_soft_currency", "Coin boost", "Bonus de pièces"},
        {"multiplier_training", "Training boost", "Bonus d’entraînement"},
    };
    const Case kinds[] = {
        {"currency_hardcurrency", "Gems", "Gemmes"},
        {"currency_softcurrency", "Coins", "Pièces"},
        {"chest_gold", "Chests", "Coffres"},
        {"gadget_rocket", "Gadgets", "Gadgets"},
        {"skin_sunny", "Skins", "Tenues"},
        {"trainings_run", "Training bags", "Sacs d’entraînement"},
    };
    for (const char* language : {"en", "fr"}) {
        ASSERT_TRUE(engine::Terms::SetLanguage(language));
        // Comparing through string_view compares the characters; two const char* would compare
        // addresses.
        const bool french = std::string_view(language) == "fr";
        for (const auto& [id, english, inFrench] : names)
            EXPECT_EQ(this->names.GetLocalizedItemModelName(*Resource(id)),
                      french ? inFrench : english)
                << id << " in " << language;
        for (const auto& [id, english, inFrench] : kinds)
            EXPECT_EQ(this->names.GetLocalizedItemTypeName(Resource(id).get()),
                      french ? inFrench : english)
                << id << " in " << language;
    }
}

}  // namespace
}  // namespace game::gamedata

#include "events/game/game_event_notif_data_generator.h"

namespace game::gamedata {
namespace {

// The generator is not in the loader's list, so the test calls Initialize itself, after the load
// has put the game data in place.
TEST(EventNotifications, AGroupIsTranslatedOnceFromItsTerms) {
    engine::Terms::SetLanguage("en");
    auto notifications = std::make_shared<GameEventNotifDataGenerator>();
    testing::LoadedGameData loaded(testing::ShippedDocument());
    notifications->Initialize();
    ASSERT_EQ(notifications->EventNotifications().at("notif_event")->TextPriorities().size(), 2u);
    // Two events name the group: the second asks again and must not look up translated text.
    notifications->GetTranslatedNotification("notif_event");
    const auto group = notifications->GetTranslatedNotification("notif_event");
    EXPECT_EQ(group->TextPriorities()[0].Text, "A new event has started!");
    EXPECT_EQ(group->TextPriorities()[1].Text, "Hurry, the event ends soon!");
    // The same group must now give French, so translation has to start from the terms each time
    // and not from the English text already filled in.
    ASSERT_TRUE(engine::Terms::SetLanguage("fr"));
    EXPECT_EQ(notifications->GetTranslatedNotification("notif_event")->TextPriorities()[0].Text,
              "Un nouvel événement a commencé !");
    engine::Terms::SetLanguage("en");
    EXPECT_EQ(notifications->GetTranslatedNotification("missing"), nullptr);
}

}  // namespace
}  // namespace game::gamedata
