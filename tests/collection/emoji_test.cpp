// The emoji catalogue and the opponents' reaction rules built from the shipped EMOJI tables, and
// the emoji inventory with its favourites over the real typed inventory and data cache.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "collection/emoji/emoji_data_generator.h"
#include "collection/emoji/emoji_inventory_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/text/terms.h"
#include "engine/time/random.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/loot/availability_data_generator.h"
#include "inventory/inventory_fixture.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/item_model_localization_center.h"
#include "engine/text/unicode.h"

namespace game::testing {
using namespace game::emoji;
namespace {

using Emotion = EmojiItemData::EmotionEnum;

// Each test calls Load first to build the catalogue, and then StartEmojis if it needs the player's
// emojis. The generator answers the catalogue and reaction look-ups, while the manager works on
// the inventory, game manager and data cache of the base fixture.
class EmojiTest : public TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        // The rarity manager runs before any test body loads its tables, so the rarities that
        // emojis are compared by are there from the first look-up.
        rarities = engine::Resources::Load<RarityManager>("Game/RarityManager");
        ASSERT_NE(rarities, nullptr);
        rarities->DoStart();
    }
    // The emoji manager is stopped while the loader, the game manager and the inventory still
    // exist. The base fixture is torn down last because the steps above it work with what it set
    // up.
    void TearDown() override {
        rarities->DoDestroy();
        StopEmojis();
        loader.reset();
        TypedInventoryTest::TearDown();
    }
    // Each edit pairs a table name such as "live_ops.EMOJI" with the JSON rows that take the place
    // of that table's shipped rows. Tables not named keep their shipped content.
    void Load(std::vector<std::pair<std::string, std::string>> edits = {}) {
        generator = std::make_shared<EmojiDataGenerator>();
        // A second Load in one test is allowed: the assignment destroys the earlier loader before
        // the new one is started below, and the generator member already points at the new
        // catalogue.
        loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{
                std::make_shared<gamedata::RequirementsFactory>(),
                std::make_shared<gamedata::AvailabilityDataGenerator>(), generator});
        loader->Start(gamedata::testing::ShippedDocument(edits));
    }
    // Stopping first keeps at most one emoji manager alive. The manager is registered before
    // DoStart, and the returned reference holds only until the next StopEmojis, StartEmojis or
    // Relaunch.
    EmojiInventoryManager& StartEmojis() {
        StopEmojis();
        emojis = &engine::New<EmojiInventoryManager>();
        gameManager->RegisterManager(*emojis);
        emojis->DoStart();
        return *emojis;
    }
    // Does nothing when no manager runs, so TearDown and StartEmojis can both call it without
    // asking. The pointer is cleared after the destruction, which is what makes a second call
    // harmless.
    void StopEmojis() {
        if (!emojis) return;
        emojis->DoDestroy();
        engine::Object::DestroyImmediate(emojis);
        emojis = nullptr;
    }
    /// The next launch: saves kept, the inventory and the emojis started again.
    void Relaunch() {
        // The cache is saved after the old manager has shut down and before Restart, so the new
        // managers start from what was saved. The generator and loader are left alone: the
        // catalogue is the same on both sides of the relaunch.
        StopEmojis();
        dataCache->Save();
        Restart();
        StartEmojis();
    }
    // An unknown id is reported as a non-fatal failure and gives a null pointer. Callers
    // dereference the result at once, so the id must be in the tables loaded last.
    EmojiPtr Emoji(const std::string& id) {
        EmojiPtr emoji;
        EXPECT_TRUE(generator->TryGetEmojiItemData(id, emoji)) << id;
        return emoji;
    }

    std::shared_ptr<EmojiDataGenerator> generator;
    std::unique_ptr<gamedata::BalancingLoader> loader;
    // Not a smart pointer: the manager is an engine object, which StopEmojis ends through
    // DestroyImmediate.
    EmojiInventoryManager* emojis = nullptr;
    RarityManager* rarities = nullptr;
};

TEST_F(EmojiTest, TheCatalogueKeepsRepeatedIdsAndParsesCellsByExactName) {
    // The first live row repeats a shipped id with other cells and an emotion in lower case. The
    // second brings a new id with a rarity that does not exist.
    Load({{"live_ops.EMOJI",
           R"([{"ITEM_ID":"emoji_smile","LOC_NAME":"EMOJI_HMM_NAME","EMOTION":"sad"},
               {"ITEM_ID":"emoji_live","EMOTION":"Thoughtfull","RARITY":"NO_SUCH"}])"}});
    const auto& all = generator->EmojiItemDatas();
    // The two live rows are entries 6 and 7, after six earlier ones. The repeated emoji_smile adds
    // an entry instead of overwriting the shipped one.
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all.back()->ItemID(), "emoji_live") << "live rows come last";
    EXPECT_EQ(all.back()->Emotion(), Emotion::Thoughtfull);
    // An unknown rarity name leaves the rarity null, and the row still enters the catalogue.
    EXPECT_EQ(all.back()->Rarity(), nullptr);
    // Names are matched with their case, and a cell that matches no member reads as Happy instead
    // of dropping the row.
    EXPECT_EQ(all[6]->Emotion(), Emotion::Happy) << "\"sad\" names no member";
    // The first of two rows of one id answers look-ups.
    EXPECT_EQ(Emoji("emoji_smile")->LocName(), "Smile");
    // Looking up a list skips unknown ids instead of leaving null entries: three ids give two
    // emojis, still in the order asked for.
    const auto found =
        generator->TryGetEmojiItemData(std::vector<std::string>{"emoji_grr", "nope", "emoji_hmm"});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1]->ItemID(), "emoji_hmm");
    EXPECT_EQ(Emoji("emoji_hmm")->PrefabAssetRef().address, "collection/emojis/emoji_hmm_prefab");
    EXPECT_NE(Emoji("emoji_hmm")->CustomLoadSprite(), nullptr);
    EXPECT_TRUE(Emoji("emoji_hmm")->Sprite());
    EXPECT_EQ(Emoji("emoji_grr")->RaritySortOrder(), Emoji("emoji_grr")->RaritySortOrder());
    EXPECT_NE(Emoji("emoji_grr")->RaritySortOrder(), Emoji("emoji_hmm")->RaritySortOrder());
    // A rarity-less emoji sorts before every emoji with one.
    EXPECT_LT(all.back()->CompareTo(Emoji("emoji_smile").get()), 0);
    EXPECT_EQ(all.back()->CompareTo(all.back().get()), 0);
    // Even an emoji without a rarity ranks above null.
    EXPECT_EQ(all.back()->CompareTo(nullptr), 1);

    EXPECT_EQ(Emoji("emoji_tears")->LocName(), "Tears");
    // The name was read in English just before, so the emoji has a text to hold on to. Changing
    // the language does not refresh it; OnLanguageSwitch does.
    ASSERT_TRUE(engine::Terms::SetLanguage("fr"));
    EXPECT_EQ(Emoji("emoji_tears")->LocName(), "Tears") << "kept until the language switch";
    Emoji("emoji_tears")->OnLanguageSwitch();
    EXPECT_EQ(Emoji("emoji_tears")->LocName(), "Larmes");
    // The language is set through a static call and not through the fixture, so it is put back
    // here for the tests that run afterwards in the same process.
    engine::Terms::SetLanguage("en");
}

TEST_F(EmojiTest, SituationsChancesAndSlotsFollowTheirTables) {
    // The edits cover the edge cases of each table: a situation name that is unknown, a weight of
    // 0, an id given twice, and a slot whose default emoji is not in the catalogue.
    Load({{"game_data.EMOJI_AI_POOLS",
           R"([{"SITUATION_ID":"Nowhere","EMOTION":"Mad","WEIGHT":2},
               {"SITUATION_ID":"Overtake","EMOTION":"Troll","WEIGHT":0}])"},
          {"game_data.EMOJI_AI_SITUATION",
           R"([{"SITUATION_ID":"Overtaken","ACTIVATION_CHANCE":0.5},
               {"SITUATION_ID":"Overtaken","ACTIVATION_CHANCE":0.75}])"},
          {"game_data.EMOJI_AUTO_TRIGGER_SLOTS",
           R"([{"SITUATION_ID":"OvertakeFirst","DEFAULT_EMOJI_ID":"emoji_tongue"},
               {"SITUATION_ID":"EndRaceWin","DEFAULT_EMOJI_ID":"emoji_gone"}])"}});
    EmojiAISituationPoolItemData item;
    ASSERT_TRUE(generator->TryGetSituation(EmojiSituation::StartRace, item));
    EXPECT_EQ(item.Emotion, Emotion::Mad) << "an unknown situation lands in StartRace";
    EXPECT_FALSE(generator->TryGetSituation(EmojiSituation::Overtake, item)) << "weight 0";
    EXPECT_FALSE(generator->TryGetSituation(EmojiSituation::EndRaceLose, item)) << "no pool";

    float chance = 0;
    // Overtaken has two rows, and the two look-ups answer differently. The chance by situation
    // takes the last row, 0.75, while the row by id further down is the first one, 0.5.
    ASSERT_TRUE(generator->TryGetActivationChance(EmojiSituation::Overtaken, chance));
    EXPECT_FLOAT_EQ(chance, 0.75f);
    // StartRace has no row in the edited table, so there is no default chance to fall back on.
    EXPECT_FALSE(generator->TryGetActivationChance(EmojiSituation::StartRace, chance));
    gamedata::SerializedEmojiAISituation row;
    ASSERT_TRUE(generator->TryGetSituationFromId("Overtaken", row));
    EXPECT_FLOAT_EQ(row.ACTIVATION_CHANCE, 0.5f) << "the first row of the id";

    EmojiAutoTriggerItemData slot;
    ASSERT_TRUE(generator->TryGetAutoTriggerSlot(EmojiSituation::OvertakeFirst, slot));
    ASSERT_NE(slot.DefaultEmojiItem, nullptr);
    EXPECT_EQ(slot.DefaultEmojiItem->ItemID(), "emoji_tongue");
    // The slot is found although its default emoji is unknown. The variable still held
    // emoji_tongue from the look-up above, so the null shows that the call overwrote it.
    ASSERT_TRUE(generator->TryGetAutoTriggerSlot(EmojiSituation::EndRaceWin, slot));
    EXPECT_EQ(slot.DefaultEmojiItem, nullptr);
    EXPECT_FALSE(generator->TryGetAutoTriggerSlot(EmojiSituation::Overtake, slot));
}

TEST_F(EmojiTest, AnEmotionOffersTheEmojisWhoseRequirementsHoldWithAWeightOfAtLeastOne) {
    // emoji_a has weight 0, emoji_b weight 3, emoji_c waits for 300 trophies, and emoji_d has
    // another emotion. Without trophies only the first two are on offer for Happy.
    Load({{"game_data.EMOJI",
           R"([{"ITEM_ID":"emoji_a","EMOTION":"Happy","WEIGHT":0},
               {"ITEM_ID":"emoji_b","EMOTION":"Happy","WEIGHT":3},
               {"ITEM_ID":"emoji_c","EMOTION":"Happy","WEIGHT":9,
                "REQUIREMENTS":"req_trophies_300"},
               {"ITEM_ID":"emoji_d","EMOTION":"Sad","WEIGHT":5}])"}});
    WeightedPicker<EmojiPtr> picker;
    ASSERT_TRUE(generator->TryGetAllEmojisFromEmotion(Emotion::Happy, picker));
    EXPECT_EQ(picker.Count(), 2);
    // The fixed seed makes the draws below the same on each run.
    engine::Random::Seed(5);
    std::map<std::string, int> drawn;
    // A weight of 0 is raised to 1, so the shares are 1 and 3 out of 4: about 1000 and 3000 of the
    // 4000 draws. Left at 0, emoji_a would not come up at all.
    for (int i = 0; i < 4000; ++i) ++drawn[picker.PickItemByWeight()->ItemID()];
    EXPECT_NEAR(drawn["emoji_a"], 1000, 150);
    EXPECT_NEAR(drawn["emoji_b"], 3000, 150);
    EXPECT_FALSE(generator->TryGetAllEmojisFromEmotion(Emotion::Mad, picker));

    Grant({{"currency_trophies", 300}});
    // Requirements are tested at the call and not at loading: the trophies came after Load, yet
    // emoji_c now counts. The picker is handed in again and holds 3 items, not 5, so nothing stays
    // in it from the first call.
    ASSERT_TRUE(generator->TryGetAllEmojisFromEmotion(Emotion::Happy, picker));
    EXPECT_EQ(picker.Count(), 3);
}

TEST_F(EmojiTest, ABehaviourIsDrawnOnlyWhenSomeWeightIsPositive) {
    // Here a weight of 0 is not raised to 1 as it is for emojis: a table with no rows and a table
    // with only zero weights both give no behaviour.
    const std::pair<const char*, bool> cases[] = {
        {"[]", false},
        {R"([{"AI_BEHAVIOR":"mute","WEIGHT":0},{"AI_BEHAVIOR":"shy","WEIGHT":0}])", false},
        {R"([{"AI_BEHAVIOR":"mute","WEIGHT":0},{"AI_BEHAVIOR":"chatty","WEIGHT":2,
             "REACTION_MIN_DELAY":0.5,"REACTION_MAX_DELAY":4}])",
         true}};
    for (const auto& [rows, drawn] : cases) {
        Load({{"game_data.EMOJI_AI_BEHAVIOR", rows}});
        EmojiAiBehaviorItemData behavior;
        EXPECT_EQ(generator->TryGetRandomEmojiTriggerChance(behavior), drawn) << rows;
        // Without a draw there is no behaviour to look at, so the checks below apply to the last
        // case only.
        if (!drawn) continue;
        // chatty has the only positive weight, so the outcome is certain and needs no seed.
        EXPECT_EQ(behavior.BehaviorName(), "chatty");
        // A set keeps distinct values only, so more than one entry after eight reads means the
        // delay is not drawn once and stored.
        std::set<float> delays;
        for (int i = 0; i < 8; ++i) {
            const float delay = behavior.ReactionDelay();
            EXPECT_GE(delay, 0.5f);
            EXPECT_LE(delay, 4.0f);
            delays.insert(delay);
        }
        EXPECT_GT(delays.size(), 1u) << "each read draws anew";
    }
}

TEST_F(EmojiTest, AFirstStartFillsTheFavouritesFromThePriceCenterAndSavesThem) {
    Load();
    StartEmojis();
    const std::vector<std::string> starters{"emoji_happy", "emoji_tears", "emoji_tongue",
                                            "emoji_hmm"};
    EXPECT_EQ(emojis->FavoriteEmojiIds(), starters);
    EXPECT_EQ(Held("emoji_happy"), 1) << "granted at the first start";
    EXPECT_EQ(emojis->CountNotifiedEmoji(), 4);
    // Read from the cache and not through the manager, which shows that the slots were stored
    // during the start itself.
    const auto saved = dataCache->GetObject<EmojiSlots>(EmojiInventoryManager::FAVORITE_SLOTS);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->EmojiIds(), starters);
    EXPECT_EQ(saved->MaxCount(), 4);

    // Full slots: the next start leaves them as saved, and the owned list comes from the
    // inventory.
    Relaunch();
    EXPECT_EQ(emojis->FavoriteEmojiIds(), starters);
    EXPECT_EQ(emojis->OwnedEmojis().size(), 4u);
    // The starters count as new at the first start only: 4 then, and 0 once they are already held.
    EXPECT_EQ(emojis->CountNotifiedEmoji(), 0);
}

TEST_F(EmojiTest, FavouritesTakeOwnedEmojisOnlyOnceAndSurviveARestart) {
    // With two slots for four starters, the first two fill the slots and the other two are owned
    // without being favourites.
    Load({{"game_data.GENERAL_PARAMETERS", R"([{"PARAM_NAME":"_emojisSlotsCount","VALUE":"2"}])"}});
    StartEmojis();
    EXPECT_EQ(emojis->FavoriteEmojiIds(), (std::vector<std::string>{"emoji_happy", "emoji_tears"}));
    EXPECT_EQ(Held("emoji_tongue"), 1) << "every starter is granted, slots full or not";
    EXPECT_FALSE(emojis->TryAddFavorite("emoji_tongue")) << "full";
    // The refused calls from here on must leave the slots as they were; the replacement that
    // follows relies on emoji_happy still being in slot 0.
    EXPECT_FALSE(emojis->TryReplaceFavorite("emoji_happy", "emoji_tears")) << "in another slot";
    EXPECT_FALSE(emojis->TryReplaceFavorite("emoji_happy", "emoji_grr")) << "not owned";
    EXPECT_FALSE(emojis->TryReplaceFavorite(5, "emoji_tongue")) << "no such slot";
    EXPECT_TRUE(emojis->TryReplaceFavorite("emoji_happy", "emoji_tongue"));
    std::string at;
    ASSERT_TRUE(emojis->TryGetFavoriteAt(0, at));
    EXPECT_EQ(at, "emoji_tongue");
    // Slots count from 0, so index 2 is one past the last of the two.
    EXPECT_FALSE(emojis->TryGetFavoriteAt(2, at));
    EXPECT_EQ(at, "");
    EXPECT_EQ(emojis->GetAllOwned(true).size(), 2u);

    Relaunch();
    // The replacement kept its position: emoji_tongue comes back in slot 0, where emoji_happy was.
    EXPECT_EQ(emojis->FavoriteEmojiIds(),
              (std::vector<std::string>{"emoji_tongue", "emoji_tears"}));
    // Removing a favourite frees its slot, so an add that was refused while both were taken now
    // succeeds. emoji_happy is still owned after losing its slot, which is why it can return.
    EXPECT_TRUE(emojis->TryRemoveFavorite("emoji_tears"));
    EXPECT_TRUE(emojis->TryAddFavorite("emoji_happy"));
}

TEST_F(EmojiTest, GrantsAddNewEmojisOnceAndARemovalAgreesWithTheInventory) {
    Load();
    StartEmojis();
    // Taken after the start, so that the starters' own notifications are not counted as coming
    // from the grant.
    const int32_t notified = emojis->CountNotifiedEmoji();
    // One emoji that is new, one that is already owned as a starter, and one that the catalogue
    // does not know. Only the first may raise the count.
    Grant({{"emoji_grr", 1}, {"emoji_tears", 1}, {"emoji_unknown", 1}});
    EXPECT_TRUE(emojis->OwnEmoji("emoji_grr"));
    EXPECT_FALSE(emojis->OwnEmoji("emoji_unknown"));
    EXPECT_EQ(emojis->CountNotifiedEmoji(), notified + 1) << "an owned emoji is not new again";
    EXPECT_EQ(emojis->AllNotifiedEmojis().back()->ItemID(), "emoji_grr");
    // The newest notification is the last in the list, so this takes away the one that emoji_grr
    // just added.
    emojis->RemoveNotifiedEmoji(*emojis->AllNotifiedEmojis().back());
    EXPECT_EQ(emojis->CountNotifiedEmoji(), notified);
    EXPECT_FALSE(emojis->TryAddEmoji("emoji_grr")) << "owned";
    EXPECT_FALSE(emojis->TryAddEmoji("emoji_unknown"));

    // Removing an emoji from the manager also brings its quantity in the inventory to 0, so the
    // two cannot disagree about who owns it.
    ASSERT_TRUE(emojis->TryRemoveOwnedEmoji("emoji_grr"));
    EXPECT_FALSE(emojis->OwnEmoji("emoji_grr"));
    EXPECT_EQ(Held("emoji_grr"), 0);
    const auto missing = emojis->GetAllNotOwned();
    EXPECT_TRUE(
        std::ranges::any_of(missing, [](const EmojiPtr& e) { return e->ItemID() == "emoji_grr"; }));
    EXPECT_FALSE(emojis->TryRemoveOwnedEmoji("emoji_grr"));
    EXPECT_TRUE(emojis->TryAddEmoji("emoji_grr"));
    EXPECT_TRUE(emojis->OwnEmoji("emoji_grr"));
    // This counts the catalogue and not what the player has: four starters and emoji_grr are
    // owned, and emoji_smile makes six.
    EXPECT_EQ(emojis->TotalEmojiCount(), 6);
}

TEST_F(EmojiTest, TheInventoryNamesRatesAndOffersOnlyTheEmojisThePlayerLacks) {
    Load();
    StartEmojis();
    Grant({{"emoji_grr", 1}});
    ASSERT_FALSE(emojis->OwnEmoji("emoji_smile"));
    auto* names = engine::Resources::Load<gamedata::ItemModelLocalizationCenter>(
        "Game/ItemModelLocalizationCenter");
    ASSERT_NE(names, nullptr);
    struct Case {
        const char* id;
        bool canBeAReward;
        const char* name;
        const char* theme;
    };
    // One emoji the player owns and one they lack: owning it decides whether it can be a reward,
    // while name and rarity theme are found for both.
    const Case cases[] = {
        {"emoji_grr", false, "Grr", "rare"},
        {"emoji_smile", true, "Smile", "common"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InventoryResourceFactory::CanBeAReward(c.id), c.canBeAReward) << c.id;
        const ResourcePtr resource = InventoryResourceFactory::ResourceFromResourceId(c.id, 1);
        ASSERT_NE(resource, nullptr) << c.id;
        EXPECT_EQ(names->GetLocalizedItemModelName(*resource), c.name) << c.id;
        EXPECT_EQ(engine::ToLower(rarities->GetRarityThemeFromResource(resource.get())), c.theme)
            << c.id;
    }
    // Ownership is looked up at each question, so an emoji that is taken away can be a reward
    // again at once.
    ASSERT_TRUE(emojis->TryRemoveOwnedEmoji("emoji_grr"));
    EXPECT_TRUE(InventoryResourceFactory::CanBeAReward("emoji_grr"));
}

}  // namespace
}  // namespace game::testing
