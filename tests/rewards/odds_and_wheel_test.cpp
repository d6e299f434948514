/*
 * Checks that the odds shown to players agree with the tables and with what is really drawn, for
 * chests, wheels and the gadget popup. Shares are read back out of the text, then compared with
 * pool weights or with counts from many seeded draws. The wheel tests build small tables by hand
 * with Row and Config, so their expected shares can be worked out on paper. Popup tests wire the
 * widgets themselves and look at which parts are active and what they say. The last test asks a
 * leaderboard which wheel a rank gives.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "../gamedata/gamedata_fixture.h"
#include "engine/scene/scene_object.h"
#include "engine/time/random.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gadgets/gadget_catalogue.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/loot/availability_data_generator.h"
#include "inventory/rewards/chest_picker.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "gamedata/tables/reward_tables.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "gadgets/simulation_data_generators.h"
#include "rewards/chests/loot_odds_text.h"
#include "rewards/page/reward_manager.h"
#include "rewards/wheel/random_wheel.h"

namespace game::rewards {
namespace {

using gamedata::testing::LoadedGameData;
using gamedata::testing::ShippedDocument;

/// The shares a chest's shown odds text states, in the order it states them.
std::vector<double> StatedShares(const std::string& text) {
    std::vector<double> shares;
    // Only a number directly followed by a percent sign counts, so "LEGAL_COINS_100:25%" yields
    // 0.25 and the 100 in the label is passed over. Group 1 leaves out the sign, ready for stod.
    const std::regex percent(R"(([0-9]+(?:\.[0-9]+)?)%)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), percent);
         it != std::sregex_iterator(); ++it)
        shares.push_back(std::stod((*it)[1]) / 100.0);
    return shares;
}

/// The shipped balancing with the gadget catalogue and a player who owns one gadget of each
/// rarity, so that every token row can be drawn and two rare gadgets are still new.
struct PlayerCollection {
    // Read through the callback set in the constructor, so a change made here is seen by the next
    // lookup.
    std::map<std::string, int64_t> owned{
        {"gadget_battery", 1}, {"gadget_wings", 1}, {"gadget_rocket", 1}};
    deterministic::SimulationDataGenerators gadgets;
    std::unique_ptr<gamedata::BalancingLoader> loader;

    PlayerCollection() {
        auto list = gadgets.List();
        list.insert(list.begin(), std::make_shared<gamedata::RequirementsFactory>());
        list.push_back(std::make_shared<gamedata::AvailabilityDataGenerator>());
        loader = std::make_unique<gamedata::BalancingLoader>(list);
        loader->Start(ShippedDocument());
        // An id that is not in the map answers nullopt instead of 0, which keeps "never owned"
        // apart from a count. The lambda holds this, so a PlayerCollection must stay where it was
        // built: a copy or a move would leave the callback pointing at the old object.
        gadgets.equipmentManager->SetInventory(
            [this](const std::string& id) -> std::optional<int64_t> {
                const auto found = owned.find(id);
                if (found == owned.end()) return std::nullopt;
                return found->second;
            });
    }
};

// Compares two independent paths: the legal text written for the silver chest, and 100,000 chests
// opened through the picker. The stated shares are used by position, so the order of the text
// matters as much as its numbers.
TEST(LootOdds, TheShownChestOddsAreTheSharesTheChestDraws) {
    PlayerCollection collection;
    gamedata::ChestData chest;
    ASSERT_TRUE(gamedata::GameDataLoader::GetGameData()->ChestConfig().TryGetChestData(
        "chest_silver", chest));
    const std::string text =
        LegalChestInfoUI::GenerateLocalizedLegalDescription(chest.SerializedChest);
    // Coins 100 and 150, then common, rare and epic tokens, then the new gadget's chance.
    const std::vector<double> stated = StatedShares(text);
    ASSERT_EQ(stated.size(), 6u) << text;

    // The seed fixes the sequence of draws, so the statistical checks below give the same answer
    // on each run.
    engine::Random::Seed(17);
    auto selector = std::make_shared<gamedata::LootPoolItemSelector>();
    gamedata::ChestPicker picker(selector);
    constexpr int CHESTS = 100000;
    std::map<std::string, int> rows;  // pool and reward of each row drawn
    int gold = 0, tokens = 0, extra = 0;
    const ResourcePtr silver = std::make_shared<ChestInventoryResource>("chest_silver", 1);
    for (int i = 0; i < CHESTS; ++i) {
        ChestResult result;
        // The callback sees each drawn row. Rows are tallied by pool and quantity, such as
        // "pool_gold_small:100", because quantity is what tells the rows of one pool apart here,
        // while the plain counters take the whole pool.
        ASSERT_TRUE(picker.PickFromChest(silver, result, [&](const auto& row) {
            const std::string pool = row.POOL_ID.value_or("");
            ++rows[pool + ":" + std::to_string(row.QUANTITY)];
            if (pool == "pool_gold_small")
                ++gold;
            else if (pool == "pool_gadget_tokens")
                ++tokens;
            else if (pool == "pool_rare_gadget")
                ++extra;
        }));
    }
    // Gold comes exactly once per chest, so this total must match with no tolerance and can serve
    // as the denominator for both coin shares.
    ASSERT_EQ(gold, CHESTS);
    const auto share = [](int count, int total) { return double(count) / double(total); };
    // 100,000 draws put a share within about 0.5 points of the truth.
    const double tolerance = 0.005;
    // For a share of one half, the standard error over 100,000 draws is about 0.0016, so the
    // tolerance is a little over three of them. Fewer chests would need a wider one.
    EXPECT_NEAR(share(rows["pool_gold_small:100"], gold), stated[0], tolerance);
    EXPECT_NEAR(share(rows["pool_gold_small:150"], gold), stated[1], tolerance);
    // Quantities 5, 3 and 1 are the common, rare and epic rows, in the order the text states them.
    const int drawnTokens =
        rows["pool_gadget_tokens:5"] + rows["pool_gadget_tokens:3"] + rows["pool_gadget_tokens:1"];
    // Three token draws per chest make 300,000 in total. The next check compares this with the
    // count for the whole pool, so a token row with some other quantity would be noticed.
    ASSERT_EQ(drawnTokens, 3 * CHESTS);
    ASSERT_EQ(tokens, drawnTokens);
    EXPECT_NEAR(share(rows["pool_gadget_tokens:5"], drawnTokens), stated[2], tolerance);
    EXPECT_NEAR(share(rows["pool_gadget_tokens:3"], drawnTokens), stated[3], tolerance);
    EXPECT_NEAR(share(rows["pool_gadget_tokens:1"], drawnTokens), stated[4], tolerance);
    // This one is a chance per chest and not a share within a pool, hence the division by the
    // number of chests.
    EXPECT_NEAR(share(extra, CHESTS), stated[5], tolerance);
}

// Empty parts are kept: "a  b" split on a space gives "a", "" and "b", and an empty text gives one
// empty part. Callers that want words have to drop the empty ones themselves.
std::vector<std::string> SplitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// Every odds text that ships must state its chest's tables: one line per drawn group, its draw
// count or its chance, and each reward's share of its loot pool's weight.
TEST(LootOdds, EveryShippedChestStatesTheOddsOfItsTables) {
    LoadedGameData data(ShippedDocument());
    const auto& pools = data.Data().LootPoolConfig().EditorDebugOnly();
    int checked = 0;
    for (const auto& [chestId, chest] : data.Data().ChestConfig().ChestDatas()) {
        const std::string& legal = chest.SerializedChest.LEGAL;
        ASSERT_FALSE(legal.empty()) << chestId << " ships without its odds";
        // Only rows of type Reward are stated in the text. Their table order is kept, since line i
        // of the text is matched with the i-th of them.
        std::vector<gamedata::SerializedChestContent> drawn;
        for (const auto& row : *chest.SerializedChestContents)
            if (row.TYPE == "Reward") drawn.push_back(row);
        const std::vector<std::string> lines = SplitOn(legal, '/');
        ASSERT_EQ(lines.size(), drawn.size()) << chestId;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::vector<std::string> words;
            for (const std::string& word : SplitOn(lines[i], ' '))
                if (!word.empty()) words.push_back(word);
            ASSERT_FALSE(words.empty()) << chestId << " line " << i;
            const auto& group = drawn[i];
            // The draw word carries both numbers of the group. ADDITIONAL_DRAW stands for one draw
            // made half of the time, and NB_DRAW:n for n draws that always happen.
            if (words[0] == "ADDITIONAL_DRAW") {
                EXPECT_EQ(group.DRAWS, 1) << chestId << " line " << i;
                EXPECT_FLOAT_EQ(group.PROBABILITY, 0.5f) << chestId << " line " << i;
            } else {
                EXPECT_EQ(words[0], "NB_DRAW:" + std::to_string(group.DRAWS)) << chestId;
                EXPECT_FLOAT_EQ(group.PROBABILITY, 1.0f) << chestId << " line " << i;
            }
            // Weights are collected in table order and matched by position with the words of the
            // line, so reordering a pool without its text fails even if the shares are right.
            std::vector<int32_t> weights;
            int32_t total = 0;
            for (const auto& row : pools) {
                if (row.POOL_ID != group.LOOT_POOL) continue;
                weights.push_back(row.WEIGHT);
                total += row.WEIGHT;
            }
            // The first word is the draw word, so the rewards are the remaining ones.
            ASSERT_EQ(words.size() - 1, weights.size()) << chestId << " line " << i;
            for (size_t w = 0; w < weights.size(); ++w) {
                const std::vector<double> stated = StatedShares(words[w + 1]);
                ASSERT_EQ(stated.size(), 1u) << words[w + 1];
                // The stated share includes the chance that the draw happens at all: weight 1 out
                // of 4 in a group with probability 0.5 must read 12.5%. The tolerance of 0.00005
                // is half of 0.01%, which admits shares rounded to two decimals. The cast keeps
                // the division from being done in integers.
                EXPECT_NEAR(stated[0], double(weights[w]) / total * group.PROBABILITY, 0.00005)
                    << chestId << " " << words[w + 1];
            }
            ++checked;
        }
    }
    // The count goes up per line, not per chest. Without this floor the test would pass on empty
    // tables.
    EXPECT_GE(checked, 13);
}

// Works from the smallest piece up: the draw word, one reward with its share, a whole line, then
// the full description with its heading.
TEST(LootOdds, ALegalLineReadsItsDrawCountLabelsAndRewards) {
    LoadedGameData data(ShippedDocument());
    const struct {
        const char* word;
        const char* intro;
    } intros[] = {
        {"NB_DRAW:3", "3 draws of"},
        {"NB_DRAW:1", "1 draw of"},
        // A draw word that lost its count shows no count instead of reading past the word.
        {"NB_DRAW", " draws of"},
        {"ADDITIONAL_DRAW", "one chance in two of"},
        {"plain", ""},
    };
    for (const auto& [word, intro] : intros)
        EXPECT_EQ(LegalChestInfoUI::GetIntroText(word), intro) << word;
    EXPECT_EQ(LegalChestInfoUI::HandleRewardAndPercent("LEGAL_COINS_100:25%"), "100 coins: 25%");
    // A reward without its share shows an empty one.
    EXPECT_EQ(LegalChestInfoUI::HandleRewardAndPercent("LEGAL_COINS_100"), "100 coins: ");
    // The first word becomes the intro and the rest are joined with commas, with no comma after
    // the intro itself.
    EXPECT_EQ(
        LegalChestInfoUI::GetLegalDescContent("NB_DRAW:2 LEGAL_COINS_100:40% LEGAL_COINS_150:60%"),
        "- 2 draws of 100 coins: 40%, 150 coins: 60%");
    // The heading's chest name follows from the item id, and the body from LEGAL alone, so no
    // contents are needed here.
    gamedata::SerializedChest chest;
    chest.ITEM_ID = "chest_basic";
    chest.LEGAL = "NB_DRAW:1 LEGAL_COINS_500:100%";
    EXPECT_EQ(LegalChestInfoUI::GenerateLocalizedLegalDescription(chest),
              "Each wooden chest holds:\n\n- 1 draw of 500 coins: 100%");
}

gamedata::SerializedWheelContentItem Row(const std::string& wheel, const std::string& reward,
                                         int32_t weight, int32_t displayWeight = 1) {
    // Static, so content ids differ between rows across the tests of one run and no two rows
    // collide.
    static int slots = 0;
    gamedata::SerializedWheelContentItem row;
    row.WHEEL_CONTENT_ID = "slot_" + std::to_string(++slots);
    row.WHEEL_ID = wheel;
    row.REWARD_ID = reward;
    row.QUANTITY = 10;
    row.WEIGHT = weight;
    row.DISPLAY_WEIGHT = displayWeight;
    return row;
}

// Holds a single wheel named wheel_test. Rows may name another wheel, which lets a test check that
// they are left out.
gamedata::WheelConfig Config(std::vector<gamedata::SerializedWheelContentItem> rows,
                             const std::string& type = "circle") {
    gamedata::SerializedWheelItem wheel;
    wheel.ITEM_ID = "wheel_test";
    wheel.TYPE = type;
    return gamedata::WheelConfig({wheel}, rows);
}

TEST(FortuneWheel, AShortWheelRepeatsItsLastElementToEightAndDrawsByWeight) {
    RandomWheelDataGenerator generator;
    // The row for "other" must not reach wheel_test; if it did, there would be a third element and
    // the filler copies would come from it.
    generator.Initialize(Config({Row("wheel_test", "currency_softcurrency", 5),
                                 Row("wheel_test", "currency_hardcurrency", 15),
                                 Row("other", "currency_hardcurrency", 1)}));
    RandomWheel& wheel = *generator.RandomWheels().at("wheel_test");
    EXPECT_EQ(wheel.Type, WheelType::circle);
    ASSERT_EQ(wheel.WheelUniqueElements.size(), 8u);
    for (size_t i = 1; i < 8; ++i)
        EXPECT_EQ(wheel.WheelUniqueElements[i], wheel.WheelUniqueElements[1]) << i;
    // The copies count: gems weigh 7 x 15 against 5 for the coins.
    const auto shares = wheel.GetAvailableUniqueElementsPercentWeight(true);
    // Copies of one resource are merged into a single share, so eight elements give two entries.
    // The total weight is 5 + 7 x 15 = 110.
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_NEAR(shares.at("currency_softcurrency").Percentage, 5.0 / 110.0, 1e-6);
    EXPECT_NEAR(shares.at("currency_hardcurrency").Percentage, 105.0 / 110.0, 1e-6);
    engine::Random::Seed(2);
    int coins = 0;
    for (int i = 0; i < 11000; ++i) {
        const auto element = wheel.GetRandomWheelElement();
        ASSERT_TRUE(element);
        EXPECT_EQ(wheel.PreviousSelectedElement, element);
        if (element->resourceId == "currency_softcurrency") ++coins;
    }
    // About 500 coins are expected in 11,000 draws. The tolerance allows 66 either way, roughly
    // three standard errors.
    EXPECT_NEAR(coins / 11000.0, 5.0 / 110.0, 0.006);
}

// The type "Circle" does not match "circle" and falls to horizontal. The single row fills the
// eight places, and each copy brings its own display weight of 3, hence 24 tiles.
TEST(FortuneWheel, TypesAndTilesFollowTheTable) {
    RandomWheelDataGenerator generator;
    generator.Initialize(Config({Row("wheel_test", "currency_softcurrency", 1, 3)}, "Circle"));
    const RandomWheel& wheel = *generator.RandomWheels().at("wheel_test");
    EXPECT_EQ(wheel.Type, WheelType::horizontal) << "the type's name is case-sensitive";
    EXPECT_EQ(wheel.GenerateDisplayWeightedList().size(), 24u) << "8 elements, 3 tiles each";
}

TEST(FortuneWheel, AWheelWithoutElementsDrawsNothingAndLogs) {
    // Created ahead of the generator so that errors logged from then on are captured.
    gamedata::testing::LoggedErrors errors;
    RandomWheelDataGenerator generator;
    generator.Initialize(Config({}));
    // A wheel without rows is still listed; it is the draw that finds nothing and logs.
    RandomWheel& wheel = *generator.RandomWheels().at("wheel_test");
    EXPECT_FALSE(wheel.GetRandomWheelElement());
    EXPECT_TRUE(errors.Contains("There are no elements in the wheel : wheel_test"));
}

TEST(FortuneWheel, TheOddsTextGivesALoneCurrencyItsShareAndNamesTheRest) {
    LoadedGameData data(ShippedDocument());
    RandomWheelDataGenerator generator;
    // The two coin rows add up to 50 out of a total of 100. The zero-weight row has to come last,
    // because the last element is the one repeated: with the silver chest at the end, its five
    // copies would weigh 250 and change the shares.
    generator.Initialize(
        Config({Row("wheel_test", "currency_softcurrency", 30),
                Row("wheel_test", "currency_softcurrency", 20),
                Row("wheel_test", "chest_silver", 50), Row("wheel_test", "chest_gold", 0)}));
    const std::string text = LegalChestInfoUI::GenerateLocalizedLegalWheelDescription(
        *generator.RandomWheels().at("wheel_test"));
    // The gold chest weighs 0 but is repeated to fill the wheel: its copies weigh nothing.
    EXPECT_NE(text.find("The wheel stops on:\n"), std::string::npos) << text;
    EXPECT_NE(text.find(": 50%\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Silver Chest : 50%"), std::string::npos) << text;
    EXPECT_NE(text.find("Golden Chest : 0%"), std::string::npos) << text;
}

}  // namespace
}  // namespace game::rewards

namespace game::rewards {
namespace {

// Hangs the parts of a popup under one root, so a test only has to destroy that root.
engine::SceneObject& Child(engine::SceneObject& parent, const char* name) {
    return engine::SceneObject::Create(name, &parent.GetTransform());
}

// Opens the same popup twice, first with the vanity chest and then with an ordinary one. The
// second opening shows that each switch made for the vanity chest is turned back, and not just set
// once.
TEST(LootOdds, TheVanityChestShowsItsOwnPictureAndNoEffects) {
    LoadedGameData data(ShippedDocument());
    engine::SceneObject& root = engine::SceneObject::Create("PopUpInfosLoot");
    LegalChestInfoUI& popup = root.AddComponent<LegalChestInfoUI>();
    engine::SceneObject& chest = Child(root, "Chest");
    engine::SceneObject& wheel = Child(root, "Wheel");
    popup._chestLootInfoUI.lootUIRoot = &chest;
    popup._chestLootInfoUI.image = &Child(chest, "Picture").AddComponent<engine::ui::Image>();
    popup._chestLootInfoUI.title = &Child(chest, "Name").AddComponent<engine::ui::Text>();
    popup._chestLootInfoUI.description = &Child(chest, "Text").AddComponent<engine::ui::Text>();
    popup._wheelLootInfoUI.lootUIRoot = &wheel;
    popup.vanityChest = &Child(chest, "Vanity");
    popup.vanityChestImage =
        &Child(*popup.vanityChest, "Picture").AddComponent<engine::ui::Image>();
    popup.chestFX = &Child(chest, "Rays");
    const auto& chests = data.Data().ChestConfig().ChestDatas();

    popup.OnOpen(
        uiflow::Payload::Of(LegalChestInfoUI::ChestOpenParam{chests.at("chest_vanitychest")}));
    EXPECT_TRUE(popup.vanityChest->ActiveSelf());
    EXPECT_FALSE(popup._chestLootInfoUI.image->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(popup.chestFX->ActiveSelf());
    EXPECT_TRUE(chest.ActiveSelf());
    EXPECT_FALSE(wheel.ActiveSelf());
    EXPECT_EQ(popup._chestLootInfoUI.title->GetText(), "Style Chest");

    popup.OnOpen(uiflow::Payload::Of(LegalChestInfoUI::ChestOpenParam{chests.at("chest_silver")}));
    EXPECT_FALSE(popup.vanityChest->ActiveSelf());
    EXPECT_TRUE(popup._chestLootInfoUI.image->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(popup.chestFX->ActiveSelf());
    // Searching with rfind from position 0 can match only at the very start, so a result of 0
    // means the text begins with this heading and a first list line.
    EXPECT_EQ(
        popup._chestLootInfoUI.description->GetText().rfind("Each silver chest holds:\n\n- ", 0),
        0u)
        << popup._chestLootInfoUI.description->GetText();
    // Another payload, or none, leaves the popup as it was.
    popup.OnOpen({});
    EXPECT_TRUE(chest.ActiveSelf());
    engine::Object::DestroyImmediate(&root);
}

// Open takes a number that starts at 1, while the lists start at 0: Open(2) shows the second
// description and the second rarity's name.
TEST(LootOdds, TheGadgetOddsPopupShowsItsFixedTableOnceUntilClosed) {
    LoadedGameData data(ShippedDocument());
    EXPECT_EQ(ChestInfoPopup::GetPercentileFormat(0.71f), "71.00 %");
    EXPECT_EQ(ChestInfoPopup::GetPercentileFormat(0.0012f), "0.12 %");
    engine::SceneObject& root = engine::SceneObject::Create("ChestInfoPopup");
    ChestInfoPopup& popup = root.AddComponent<ChestInfoPopup>();
    // Rarities and descriptions are paired by index, so both lists are filled in the same pass.
    for (const char* name : {"CHEST_SILVER_NAME", "CHEST_GOLD_NAME"}) {
        RewardRarity& rarity = engine::New<RewardRarity>();
        rarity.SetOwner(&root);
        rarity._displayName = name;
        popup._chestRarities.emplace_back(&rarity);
        popup._descriptions.emplace_back(&Child(root, name));
    }
    popup._chestName = &Child(root, "Name").AddComponent<engine::ui::Text>();
    popup._lootChances = &Child(root, "Chances").AddComponent<engine::ui::Text>();
    popup.Open(2);
    EXPECT_FALSE(popup._descriptions[0]->ActiveSelf());
    EXPECT_TRUE(popup._descriptions[1]->ActiveSelf());
    EXPECT_EQ(popup._chestName->GetText(), "Golden Chest");
    // The percentages add up to 100: 88 over the four new-gadget rows and 12 over the four rows
    // for gadgets already held. A change to one row needs a matching change in another.
    EXPECT_EQ(popup._lootChances->GetText(),
              "New gadget\r\n- Common: 71.00 %\r\n- Rare: 11.00 %\r\n- Epic: 5.00 %\r\n"
              "- Legendary: 1.00 %\r\n\nGadget you already have\r\n- Common: 9.72 %\r\n"
              "- Rare: 1.56 %\r\n- Epic: 0.60 %\r\n- Legendary: 0.12 %");
    popup.Open(1);
    EXPECT_TRUE(popup._descriptions[1]->ActiveSelf()) << "a second open before Close does nothing";
    // Close is what lets the next Open take effect; the same call with 1 was ignored just before.
    popup.Close();
    popup.Open(1);
    EXPECT_TRUE(popup._descriptions[0]->ActiveSelf());
    EXPECT_EQ(popup._chestName->GetText(), "Silver Chest");
    engine::Object::DestroyImmediate(&root);
}

}  // namespace
}  // namespace game::rewards

namespace game::rewards {
namespace {

TEST(FortuneWheel, ALeaderboardRewardNamesTheWheelItGives) {
    // The rows handed over stand, even when another test's balancing is still loaded.
    auto generator = std::make_shared<LeaderboardRewardDataGenerator>();
    // Rank 1 of the leaderboard gives a wheel and rank 2 a chest, one case for each answer of the
    // lookup.
    generator->SetRows({{"lb", "LB"}}, {{"lb", 1, "wheel_lucky", 1}, {"lb", 2, "chest_gold", 1}});
    generator->Initialize();
    LeaderboardRewardManager::Install(generator);
    LoadedGameData data(ShippedDocument());
    std::string wheel;
    EXPECT_TRUE(LeaderboardRewardManager::TryGetLeaderboardWheel("lb", wheel, 1));
    EXPECT_EQ(wheel, "wheel_lucky");
    // On failure the output is cleared, not left alone: the string still holds wheel_lucky from
    // the call before, and must come back empty.
    EXPECT_FALSE(LeaderboardRewardManager::TryGetLeaderboardWheel("lb", wheel, 2))
        << "a chest is no wheel";
    EXPECT_EQ(wheel, "");
    // The installed generator is shared by the whole process, so it is taken out again to keep
    // these rows away from later tests.
    LeaderboardRewardManager::Install(nullptr);
}

}  // namespace
}  // namespace game::rewards
