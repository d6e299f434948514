// The field of opponents of a race: drawn from the level's profile on the shipped tables, with
// their trophies, order and speeds; the same for a fixed seed.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "data/cloud/data_cache.h"
#include "engine/time/random.h"
#include "gamedata/data_class_generator.h"
#include "race/opponents/online_matchmaking.h"
#include "race/opponents/opponents_fixture.h"
#include "race/simulation/permaboost/permaboost_tables.h"

namespace game::testing {
namespace {

float Speed(const CharacterData& record, int terrain) {
    const float speeds[] = {record.runSpeed, record.swimSpeed, record.climbSpeed, record.flySpeed};
    return speeds[terrain];
}

TEST_F(OpponentsTest, SpeedsStayInTheRangeTheCurvesGiveForTheTrophiesAndPowers) {
    struct Case {
        int32_t trophies;
        float playerLevel;
    };
    const Case cases[] = {{0, 1}, {90, 1}, {450, 2}, {1234, 3}, {2600, 6}, {5000, 10}};
    for (const auto& [trophies, playerLevel] : cases) {
        SetTrophies(trophies);
        for (int race = 0; race < 5; ++race) {
            const auto field = Generate("ai_road", 5, playerLevel);
            ASSERT_EQ(field.size(), 6u);
            const auto profile = AiManager::GetAiProfile("ai_road");
            const float t =
                AiManager::GetTrophiesFromPowerLevel(AiManager::ReferencePowerLevel(*profile));
            const float base = gamedata::GameCurvesGetter::GetBaseSpeedByTrophies(t);
            const float impact = gamedata::GameCurvesGetter::GetSpeedDeltaByTrophies(t) * 0.5f;
            for (const auto& racer : field) {
                const CharacterData& record = *racer->LinkedCharacterData();
                for (int terrain = 0; terrain < 4; ++terrain) {
                    const float speed = Speed(record, terrain);
                    EXPECT_GE(speed, base - impact - 1e-4f)
                        << trophies << " " << racer->GetSceneObject().Name();
                    EXPECT_LE(speed, base + impact + 1e-4f)
                        << trophies << " " << racer->GetSceneObject().Name();
                    EXPECT_NE(speed, 5.0f) << "speeds were set";
                }
            }
        }
    }
}

TEST_F(OpponentsTest, RoadOpponentsGetTheTrophiesOfThePlayersHundredInRandomOrderThePlayerFirst) {
    SetTrophies(1234);
    std::set<std::string> orders;
    for (int race = 0; race < 8; ++race) {
        const auto field = Generate("ai_road");
        ASSERT_EQ(field.size(), 6u);
        EXPECT_TRUE(field.front()->isPlayer);
        std::string order;
        for (size_t i = 1; i < field.size(); ++i) {
            const CharacterData& record = *field[i]->LinkedCharacterData();
            EXPECT_GE(record.trophies, 1200);
            EXPECT_LT(record.trophies, 1300);
            EXPECT_FALSE(record.characterName.empty());
            EXPECT_GE(record.powerLevel, 4);
            order += field[i]->GetSceneObject().Name();
        }
        orders.insert(order);
    }
    EXPECT_GT(orders.size(), 1u) << "the opponents are shuffled";
}

TEST_F(OpponentsTest, AnOpponentsFourTerrainLevelsAddUpToItsPower) {
    SetTrophies(600);
    for (const auto& racer : Generate("ai_road_tough")) {
        if (racer->isPlayer) continue;
        const CharacterData& record = *racer->LinkedCharacterData();
        const float sum = record.runPowerLevel + record.swimPowerLevel + record.climbPowerLevel +
                          record.flyPowerLevel;
        EXPECT_NEAR(sum, static_cast<float>(record.powerLevel), 1.0f);
        EXPECT_GE(sum, 4.0f - 1e-4f);
    }
}

TEST_F(OpponentsTest, AnUnknownProfileRacesTheDefaultOne) {
    SetTrophies(300);
    Generate("no_such_profile");
    ASSERT_TRUE(AiManager::CurrentProfile);
    EXPECT_EQ(AiManager::CurrentProfile, AiManager::GetAiProfile("ai_road"));
    Generate("");
    EXPECT_EQ(AiManager::CurrentProfile, AiManager::GetAiProfile("ai_road"));
}

// Hand-made opponents come in the reverse of their creation order, their trophies as written,
// their turn carrying over from race to race.
TEST_F(OpponentsTest, HandMadeOpponentsKeepTheirRowsAndTakeTurnsAcrossRaces) {
    SetTrophies(1234);
    const auto first = Generate("ai_handmade_rivals", 2);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_TRUE(first[0]->isPlayer);
    EXPECT_EQ(first[1]->GetSceneObject().Name(), "Opponent 2");
    EXPECT_EQ(first[1]->LinkedCharacterData()->trophies, 220);
    EXPECT_EQ(first[2]->LinkedCharacterData()->trophies, 200);
    const auto second = Generate("ai_handmade_rivals", 2);
    EXPECT_EQ(second[1]->LinkedCharacterData()->trophies, 200);  // rows 3 then 1
    EXPECT_EQ(second[2]->LinkedCharacterData()->trophies, 240);
    EXPECT_FLOAT_EQ(second[2]->LinkedCharacterData()->runPowerLevel, 4);
}

// A fixed seed gives the same field, draw for draw, whatever the build: the values below are
// the release build's as much as the development build's.
// Every opponent races with the perma-boosts its trophies earn on the shipped tables: the
// lists must not be left empty, and each boost is levelled from the tables, none twice.
TEST_F(OpponentsTest, OpponentsRaceWithPermaBoostsDrawnForTheirTrophies) {
    const auto generator =
        gamedata::DataClassGenerator::GetDataGenerator<deterministic::PermaBoostDataGenerator>();
    ASSERT_TRUE(generator);
    SetTrophies(3000);
    engine::Random::Seed(7);
    size_t levelled = 0;
    for (int race = 0; race < 3; ++race) {
        const auto field = Generate("ai_road");
        for (size_t i = 1; i < field.size(); ++i) {
            const CharacterData& record = *field[i]->LinkedCharacterData();
            std::set<std::string> ids;
            for (const auto& boost : record.permaBoostItems) {
                const auto leveled =
                    std::dynamic_pointer_cast<deterministic::PermaBoostLeveledItemData>(boost);
                ASSERT_TRUE(leveled) << boost->ItemID();
                EXPECT_GE(leveled->CurrentLevel(), 1) << boost->ItemID();
                EXPECT_LE(leveled->CurrentLevel(), 5) << boost->ItemID();
                std::shared_ptr<deterministic::PermaBoostItemData> row;
                EXPECT_TRUE(generator->TryGetPermaBoostById(boost->ItemID(), row));
                EXPECT_TRUE(ids.insert(boost->ItemID()).second) << boost->ItemID();
            }
            levelled += record.permaBoostItems.size();
        }
    }
    EXPECT_GT(levelled, 15u) << "fifteen opponents near 3,000 trophies";
}

TEST_F(OpponentsTest, AFixedSeedGivesTheSameOpponents) {
    SetTrophies(777);
    const auto draw = [this](int drawnBefore) {
        // What the leaderboards drew from the names before leaves the race's own draws alone.
        for (int i = 0; i < drawnBefore; ++i)
            AiManager::RandomNameGenerator->GetRandomStringNoDuplicates(nullptr);
        engine::Random::Seed(20261229);
        std::vector<std::string> lines;
        for (const auto& racer : Generate("ai_road")) {
            const CharacterData& r = *racer->LinkedCharacterData();
            std::string boosts;
            for (const auto& boost : r.permaBoostItems) {
                const auto leveled =
                    std::dynamic_pointer_cast<deterministic::PermaBoostLeveledItemData>(boost);
                boosts +=
                    fmt::format(" {}{}", boost->ItemID(), leveled ? leveled->CurrentLevel() : 0);
            }
            lines.push_back(fmt::format("{} {} {} {:.6f} {:.6f} {:.6f} {:.6f} {:.6f} {:.6f}{}",
                                        r.characterName, r.trophies, r.powerLevel, r.runPowerLevel,
                                        r.swimPowerLevel, r.climbPowerLevel, r.flyPowerLevel,
                                        r.runSpeed, r.flySpeed, boosts));
        }
        return lines;
    };
    // Every boost of the tables at the ladder's level for the opponent; the player's own come
    // only when the race sets its racer up.
    const auto all = [](int level) {
        std::string text;
        for (const char* id :
             {"start_run", "start_swim", "start_climb", "start_fly", "end_run", "end_swim",
              "end_climb", "end_fly", "ongoing_run", "transition_swim"})
            text += fmt::format(" {}{}", id, level);
        return text;
    };
    const std::vector<std::string> expected = {
        " 0 4 1.000000 1.000000 1.000000 1.000000 9.188716 9.188716",
        "Lupin 760 5 1.910418 1.440326 0.984007 1.157784 9.221608 9.194416" + all(1),
        "Bouncer 763 5 0.996623 1.563496 1.275797 1.726542 9.188594 9.214965" + all(1),
        "Pipkin 757 5 1.088961 1.265941 2.507096 0.901283 9.191930 9.185149" + all(2),
        "Ziggy 763 5 2.901461 1.002405 0.724843 1.028965 9.257414 9.189762" + all(2),
        "Noodle 764 5 0.667653 0.652473 1.110672 2.589100 9.176708 9.246128" + all(1),
    };

    EXPECT_EQ(draw(0), expected);
    EXPECT_EQ(draw(7), expected);
    EXPECT_EQ(draw(28), expected);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

RaceMatchmakingData Recorded(const std::string& id, int rows) {
    RaceMatchmakingData snapshot{id, {}};
    for (int i = 0; i < rows; ++i) {
        CharacterOnlineData row;
        row.trophies = 901 + i;
        row.isVip = true;
        row.coachIconId = "coachicon_star";
        row.characterName = "Recorded" + std::to_string(i);
        snapshot.CharacterDatas.push_back(row);
    }
    return snapshot;
}

// Two online opponents asked for and five recordings cached: the first two opponents take
// trophies too (keeping the name drawn for the race), the next two borrow just the VIP mark and the coach's icon, and for the
// fifth only one recording remains (under the two needed), so it keeps its own drawn values.
TEST_F(OpponentsTest, RecordedPlayersFillTheFirstOpponentsWholeAndTheNextInPart) {
    ai->GetOnlineMatchmaking()->Store(Recorded("", 5));
    const auto profile = AiManager::GetAiProfile("ai_road");
    std::vector<AiCharacterData> records(5);
    for (auto& record : records) {
        record.characterName = "Drawn";
        ai->FillCharacterDataWithOnlineData(record, 2, *profile);
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(records[i].trophies, 901);
        EXPECT_EQ(records[i].characterName, "Drawn");
    }
    for (int i = 2; i < 4; ++i) {
        EXPECT_EQ(records[i].trophies, 0);
        EXPECT_EQ(records[i].characterName, "Drawn");
        EXPECT_TRUE(records[i].isVip);
        EXPECT_EQ(records[i].pickedCoachIcon, "coachicon_star");
    }
    EXPECT_FALSE(records[4].isVip);
    EXPECT_TRUE(records[4].pickedCoachIcon.empty());
    EXPECT_EQ(ai->NumberOfOnlineAIs(), 2);
    EXPECT_TRUE(AiManager::UsedRealPlayers);
}

// Kept as written: with no online share the recordings still lend their VIP flag and coach icon.
TEST_F(OpponentsTest, WithNoOnlineShareRecordingsStillLendTheirLooks) {
    ai->GetOnlineMatchmaking()->Store(Recorded("", 3));
    const auto profile = AiManager::GetAiProfile("ai_road");
    AiCharacterData record;
    ai->FillCharacterDataWithOnlineData(record, 0, *profile);
    EXPECT_TRUE(record.isVip);
    EXPECT_EQ(record.pickedCoachIcon, "coachicon_star");
    EXPECT_EQ(record.trophies, 0);
    EXPECT_EQ(ai->NumberOfOnlineAIs(), 0);
    EXPECT_TRUE(AiManager::UsedRealPlayers);
}

TEST_F(OpponentsTest, TheOnlineShareRoundsHalvesToEven) {
    const std::pair<float, int32_t> cases[] = {{0.5f, 2}, {0.7f, 4}, {0.25f, 1},
                                               {0.3f, 2}, {0.1f, 0}, {0.9f, 4}};
    for (const auto& [ratio, opponents] : cases)
        EXPECT_EQ(AiManager::NumberOfOnlineOpponents(ratio, 6), opponents) << ratio;
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// The daily values some profiles are built from: the trophies never stored below 700, an event
// power of 1 until a day stored one, and the day's refresh reaching the data generator through
// the manager's new-day notice.
TEST_F(OpponentsTest, DailyValuesKeepTheirFloorsAndANewDayStoresTheDaysCounts) {
    auto generator = std::dynamic_pointer_cast<AiDataGenerator>(AiManager::AiDataGenerator);
    ASSERT_TRUE(generator);
    SetTrophies(90);
    EXPECT_EQ(generator->DailyTrophyCount(), 700);
    EXPECT_EQ(generator->GetDailyEventPowerCount("currency_softcurrency"), 1);
    generator->SetDailyTrophyCount(350);
    EXPECT_EQ(generator->DailyTrophyCount(), 700);
    generator->SetDailyTrophyCount(1200);
    EXPECT_EQ(generator->DailyTrophyCount(), 1200);
    EXPECT_EQ(dataCache->GetInt("game.ai_daily_trophies"), 1200);

    SetTrophies(1530);
    generator->eventPowerIds = {"currency_softcurrency"};
    ai->OnNewDay();
    EXPECT_EQ(generator->DailyTrophyCount(), 1530);
    const int32_t soft = Held("currency_softcurrency");
    EXPECT_EQ(generator->GetDailyEventPowerCount("currency_softcurrency"), soft);
    EXPECT_EQ(dataCache->GetInt("currency_softcurrencygame.ai_daily_event_power_"), soft);
    generator->eventPowerIds.clear();
}

// However few names the other features left unhanded, and whatever the recordings were called,
// no two racers of one race share a name.
TEST_F(OpponentsTest, NoTwoOpponentsOfARaceShareAName) {
    SetTrophies(777);
    // Recordings named as the generator names opponents, as a snapshot's rows are.
    RaceMatchmakingData recorded = Recorded("", 10);
    for (auto& row : recorded.CharacterDatas) row.characterName = "Juniper";
    RandomString& names = *AiManager::RandomNameGenerator;
    for (int left : {2, 1, 0}) {
        ai->GetOnlineMatchmaking()->Store(recorded);
        names.ClearAvailableStrings();
        const size_t all = names.randomStrings.size();
        for (size_t i = 0; i + size_t(left) < all; ++i) names.GetRandomStringNoDuplicates(nullptr);
        std::set<std::string> seen;
        for (const auto& racer : Generate("ai_road")) {
            if (racer->isPlayer) continue;
            const std::string& name = racer->LinkedCharacterData()->characterName;
            EXPECT_TRUE(seen.insert(name).second) << name << " twice, " << left << " left";
        }
        EXPECT_EQ(seen.size(), 5u);
    }
}

}  // namespace
}  // namespace game::testing
