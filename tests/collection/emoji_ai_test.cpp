// The opponents' emoji reactions over the shipped emoji tables: when a racer reacts, after how
// long, with which emoji, and how the emojis-shown setting mutes them and is kept.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "collection/emoji/emoji_ai_manager.h"
#include "collection/emoji/emoji_auto_trigger_manager.h"
#include "collection/emoji/emoji_cooldown_manager.h"
#include "collection/emoji/emoji_data_generator.h"
#include "collection/screens/emoji_settings_toggles.h"
#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "gamedata/gamedata_fixture.h"
#include "inventory/inventory_fixture.h"
#include "race/runtime/characters/character_emoji_displayer.h"
#include "race/runtime/characters/emoji_display.h"
#include "race/runtime/characters/race_character.h"

namespace game::testing {
namespace {

using namespace game::emoji;
using Edits = std::vector<std::pair<std::string, std::string>>;

/// The requests the reactions send on the bus, with the real time each came at.
class Requests : public engine::Object {
public:
    // Both vectors grow together, so an index into one matches the other. An event without item
    // data is stored as an empty string rather than skipped, so it still counts as a request.
    void OnRequest(EmojiRequestDisplayEvent event) {
        ids.push_back(event.emojiItemData ? event.emojiItemData->ItemID() : "");
        times.push_back(engine::Clock::UnscaledTime());
    }
    std::vector<std::string> ids;
    std::vector<double> times;
};

// Builds a behaviour table with a single row. Its weight of 1 makes that row the one to be drawn,
// and passing equal minimum and maximum delays fixes the reaction time. A chance of 0 or 1 takes
// luck out of the result, so tests using it need no seed.
std::string Behaviour(float chance, float minDelay, float maxDelay) {
    return R"([{"AI_BEHAVIOR":"test","EMOJI_PROBA":)" + std::to_string(chance) +
           R"(,"WEIGHT":1,"REACTION_MIN_DELAY":)" + std::to_string(minDelay) +
           R"(,"REACTION_MAX_DELAY":)" + std::to_string(maxDelay) + R"(,"SPAM_DELAY":0}])";
}

// Tests call Start themselves instead of relying on SetUp, because each one supplies its own table
// edits. Start may run again within a test once the previous listener, manager and data have been
// released, as the first test does in its loop.
class EmojiAiTest : public TypedInventoryTest {
protected:
    // Each edit pairs a table path with the JSON text to use for it; without edits the shipped
    // tables stand as they are. The data is loaded before the manager is created and started, and
    // the listener is added last, before a test can trigger any reaction.
    void Start(Edits edits = {}) {
        data = std::make_unique<gamedata::testing::LoadedGameData>(
            gamedata::testing::ShippedDocument(edits), std::make_shared<EmojiDataGenerator>());
        ai = &engine::New<EmojiAIManager>();
        gameManager->RegisterManager(*ai);
        ai->DoStart();
        requests = &engine::New<Requests>();
        Bus().AddListener(requests, &Requests::OnRequest);
    }
    // Tears down in the reverse direction of use: listener and racers first, then the manager,
    // then the tables, and the base fixture last. The null checks let a test that already released
    // the listener or the manager end normally.
    void TearDown() override {
        if (requests) engine::Object::DestroyImmediate(requests);
        for (auto* racer : racers) engine::Object::DestroyImmediate(racer);
        StopAi();
        data.reset();
        TypedInventoryTest::TearDown();
    }
    // Clearing the pointer makes a second call harmless, so a test can stop the manager midway and
    // TearDown can still call this. The loaded data and the listener stay in place.
    void StopAi() {
        if (!ai) return;
        ai->DoDestroy();
        engine::Object::DestroyImmediate(ai);
        ai = nullptr;
    }
    /// An opponent with its bubble, kept inactive so that nothing shows.
    Character& Opponent() {
        engine::SceneObject& object = engine::SceneObject::Create("Opponent");
        object.SetActive(false);
        // Only the root is recorded, since the tag below is created as its child.
        racers.push_back(&object);
        Character& character = object.AddComponent<Character>();
        engine::SceneObject& tag = engine::SceneObject::Create("Tag", &object.GetTransform());
        character.emojiDisplayer = &tag.AddComponent<CharacterEmojiDisplayer>();
        return character;
    }

    std::unique_ptr<gamedata::testing::LoadedGameData> data;
    EmojiAIManager* ai = nullptr;
    Requests* requests = nullptr;
    // Root objects that TearDown destroys, including the check box of the settings test. The list
    // is never cleared, so a test must not destroy an entry itself.
    std::vector<engine::SceneObject*> racers;
};

// The first case lets every condition pass, and each later one spoils a single condition, so a
// failure points at the condition named in the trace.
TEST_F(EmojiAiTest, AnOpponentReactsOnlyWhenTheSettingTheChancesAndItsBehaviourAllow) {
    struct Case {
        const char* name;
        Edits edits;
        bool muted;
        bool reacts;
    };
    const std::string everSituation = R"([{"SITUATION_ID":"StartRace","ACTIVATION_CHANCE":1}])";
    const std::vector<Case> cases = {
        {"certain", {{"game_data.EMOJI_AI_BEHAVIOR", Behaviour(1, 0, 0)},
                     {"game_data.EMOJI_AI_SITUATION", everSituation}}, false, true},
        {"muted", {{"game_data.EMOJI_AI_BEHAVIOR", Behaviour(1, 0, 0)},
                   {"game_data.EMOJI_AI_SITUATION", everSituation}}, true, false},
        {"no eagerness", {{"game_data.EMOJI_AI_BEHAVIOR", Behaviour(0, 0, 0)},
                          {"game_data.EMOJI_AI_SITUATION", everSituation}}, false, false},
        {"no chance in the situation",
         {{"game_data.EMOJI_AI_BEHAVIOR", Behaviour(1, 0, 0)},
          {"game_data.EMOJI_AI_SITUATION", R"([{"SITUATION_ID":"StartRace","ACTIVATION_CHANCE":0}])"}},
         false, false},
        {"situation without a row",
         {{"game_data.EMOJI_AI_BEHAVIOR", Behaviour(1, 0, 0)},
          {"game_data.EMOJI_AI_SITUATION", R"([{"SITUATION_ID":"Overtake","ACTIVATION_CHANCE":1}])"}},
         false, false},
        // An empty behaviour table leaves the opponent without a behaviour: it keeps quiet.
        {"no behaviour", {{"game_data.EMOJI_AI_BEHAVIOR", "[]"},
                          {"game_data.EMOJI_AI_SITUATION", everSituation}}, false, false},
        {"only weightless behaviours",
         {{"game_data.EMOJI_AI_BEHAVIOR",
           R"([{"AI_BEHAVIOR":"none","EMOJI_PROBA":1,"WEIGHT":0,"REACTION_MIN_DELAY":0,"REACTION_MAX_DELAY":0,"SPAM_DELAY":0}])"},
          {"game_data.EMOJI_AI_SITUATION", everSituation}}, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Start(test.edits);
        // Set in both directions, so no case depends on the value the previous one left behind.
        ai->SetEmojiAI(!test.muted);
        Character& opponent = Opponent();
        // Drawing a behaviour succeeds even when the opponent is muted or has a zero chance; it
        // fails just where no row can be drawn. The names are C strings, so one side is made a
        // std::string to compare text instead of addresses.
        EXPECT_EQ(ai->DrawBehavior(opponent), test.name != std::string("no behaviour") &&
                                                  test.name != std::string("only weightless behaviours"));
        // Repeating the attempt gives the silent cases twenty occasions to react wrongly, while
        // the certain case must send all twenty.
        for (int i = 0; i < 20; ++i) ai->TryEmojiEvent(EmojiSituation::StartRace, opponent);
        // Long enough for a race start: a behaviour delay of 0 plus the extra second is due at
        // 1.0, inside the 1.5 seconds.
        RunSeconds(1.5);
        EXPECT_EQ(!requests->ids.empty(), test.reacts);
        if (test.reacts) EXPECT_EQ(requests->ids.size(), 20u) << "the cooldown, not the AI, drops repeats";
        engine::Object::DestroyImmediate(requests);
        requests = nullptr;
        StopAi();
        // Released here because the assignment in Start would otherwise build the new tables
        // before freeing the old ones.
        data.reset();
    }
}

// Both delays are fixed at 0.5, so the overtake is due at 0.5 seconds and the race start at 0.5 +
// 1 = 1.5.
TEST_F(EmojiAiTest, TheStartOfARaceWaitsOneSecondLongerThanTheBehavioursDelay) {
    Start({{"game_data.EMOJI_AI_BEHAVIOR", Behaviour(1, 0.5f, 0.5f)},
           {"game_data.EMOJI_AI_SITUATION",
            R"([{"SITUATION_ID":"StartRace","ACTIVATION_CHANCE":1},{"SITUATION_ID":"Overtake","ACTIVATION_CHANCE":1}])"}});
    Character& opponent = Opponent();
    ASSERT_TRUE(ai->DrawBehavior(opponent));
    const double start = engine::Clock::UnscaledTime();
    ai->TryEmojiEvent(EmojiSituation::Overtake, opponent);
    ai->TryEmojiEvent(EmojiSituation::StartRace, opponent);
    // Both reactions are queued and not sent at once; the count returns to 0 after they have gone
    // out.
    EXPECT_EQ(ai->PendingReactions(), 2);
    // Real time runs on while the game is paused.
    engine::Clock::SetTimeScale(0);
    // 120 frames of 1/60 second make 2 seconds, past the later reaction at 1.5.
    RunFrames(120, 1.0 / 60);
    // Restored before the assertion below, which leaves the test on failure and would otherwise
    // keep the clock stopped.
    engine::Clock::SetTimeScale(1);
    ASSERT_EQ(requests->times.size(), 2u);
    // The tolerance of 0.05 is three frames, as a reaction can only go out on a frame.
    EXPECT_NEAR(requests->times[0] - start, 0.5, 0.05);
    EXPECT_NEAR(requests->times[1] - start, 1.5, 0.05);
    EXPECT_EQ(ai->PendingReactions(), 0);
}

TEST_F(EmojiAiTest, AnEmotionKeepsItsEmojiForTheRaceAndTheNextRaceDrawsAgain) {
    // Overtaking is only ever happy here; two happy emojis of equal weight.
    Start({{"game_data.EMOJI_AI_POOLS", R"([{"SITUATION_ID":"Overtake","EMOTION":"Happy","WEIGHT":1}])"},
           {"game_data.EMOJI",
            R"([{"ITEM_ID":"emoji_happy","RARITY":"common","WEIGHT":10,"EMOTION":"Happy","REQUIREMENTS":"","COLLECTION_CATEGORY":"category_emojis","SHOW_REQUIREMENTS":""},)"
            R"({"ITEM_ID":"emoji_smile","RARITY":"common","WEIGHT":10,"EMOTION":"Happy","REQUIREMENTS":"","COLLECTION_CATEGORY":"category_emojis","SHOW_REQUIREMENTS":""},)"
            R"({"ITEM_ID":"emoji_tears","RARITY":"common","WEIGHT":10,"EMOTION":"Sad","REQUIREMENTS":"","COLLECTION_CATEGORY":"category_emojis","SHOW_REQUIREMENTS":""}])"}});
    // A fixed seed makes the thirty draws repeatable; with equal weights, that many races should
    // bring up both happy emojis.
    engine::Random::Seed(7);
    Character& opponent = Opponent();
    Character& other = Opponent();
    std::set<std::string> drawnOverRaces;
    for (int race = 0; race < 30; ++race) {
        // Forgets the emoji kept from the previous race. Without this the set below would end up
        // with a single entry.
        ai->ResetEmojisInventory();
        EmojiPtr first;
        ASSERT_TRUE(ai->TryGetEmojiFromInventory(EmojiSituation::Overtake, opponent, first));
        for (int again = 0; again < 5; ++again) {
            EmojiPtr next;
            ASSERT_TRUE(ai->TryGetEmojiFromInventory(EmojiSituation::Overtake, opponent, next));
            EXPECT_EQ(next->ItemID(), first->ItemID());
        }
        EXPECT_NE(first->ItemID(), "emoji_tears") << "another emotion";
        drawnOverRaces.insert(first->ItemID());
    }
    EXPECT_EQ(drawnOverRaces, (std::set<std::string>{"emoji_happy", "emoji_smile"}));
    // The edited pool table has a row for Overtake alone, so the lookup for EndRaceLose returns
    // false.
    EmojiPtr none;
    EXPECT_FALSE(ai->TryGetEmojiFromInventory(EmojiSituation::EndRaceLose, other, none))
        << "a situation without a pool";
}

TEST_F(EmojiAiTest, TheEmojisShownSettingIsSavedAndReadBackAtTheNextStart) {
    Start();
    EXPECT_TRUE(ai->AreEmojisShown()) << "shown by default";
    ai->ToggleEmojiAI();
    EXPECT_FALSE(ai->AreEmojisShown());
    StopAi();
    // The manager is rebuilt by hand because Start would also reload the tables and replace the
    // listener pointer without destroying the old listener.
    ai = &engine::New<EmojiAIManager>();
    gameManager->RegisterManager(*ai);
    ai->DoStart();
    EXPECT_FALSE(ai->AreEmojisShown());
    // The fallback is true, so a false result must come from the stored value.
    EXPECT_FALSE(GameServices::DataCache()->GetBool(EmojiAIManager::EmojiShownKey, true));
}

TEST_F(EmojiAiTest, TheSettingsCheckBoxShowsTheSettingWhenShownAndInvertsIt) {
    Start();
    engine::SceneObject& box = engine::SceneObject::Create("EmojiCheckBox");
    racers.push_back(&box);
    // Kept inactive while the mark is wired and the setting changed, so activating the box is what
    // has to bring the mark up to date.
    box.SetActive(false);
    engine::SceneObject& mark = engine::SceneObject::Create("Check", &box.GetTransform());
    auto& disabler = box.AddComponent<EmojiAIDisabler>();
    disabler.checkMark = &mark;
    ai->SetEmojiAI(false);
    box.SetActive(true);
    EXPECT_FALSE(mark.ActiveSelf()) << "muted before the box showed";
    disabler.ToggleCheckmark();
    EXPECT_TRUE(ai->AreEmojisShown());
    EXPECT_TRUE(mark.ActiveSelf());
    // Here the fallback is false, the opposite of the expected value, so a missing entry would
    // fail the check.
    EXPECT_TRUE(GameServices::DataCache()->GetBool(EmojiAIManager::EmojiShownKey, false));
    disabler.ToggleCheckmark();
    EXPECT_FALSE(ai->AreEmojisShown());
    EXPECT_FALSE(mark.ActiveSelf());
}

/// What the auto-trigger shows directly, past the cooldown.
class Displays : public engine::Object {
public:
    void OnDisplay(EmojiDisplayEvent event) {
        ids.push_back(event.emojiItemData ? event.emojiItemData->id : "");
    }
    std::vector<std::string> ids;
};

// No behaviour is drawn for the opponent, and no frames run between the trigger and the checks, so
// the display must come straight from the call. The emoji table is the shipped one: a second troll
// emoji there would make the expected item uncertain.
TEST_F(EmojiAiTest, AnOpponentTakingTheLeadShowsItsLeadEmojiAtOnce) {
    Start({{"game_data.GENERAL_PARAMETERS",
            R"([{"PARAM_NAME":"_autoEmojiOvertakeStartDist","VALUE":"0"}])"},
           {"game_data.EMOJI_AI_POOLS",
            R"([{"SITUATION_ID":"OvertakeFirst","EMOTION":"Troll","WEIGHT":1}])"}});
    auto& autoTrigger = engine::New<EmojiAutoTriggerManager>();
    gameManager->RegisterManager(autoTrigger);
    autoTrigger.DoStart();
    auto& displays = engine::New<Displays>();
    Bus().AddListener(&displays, &Displays::OnDisplay);
    Character& opponent = Opponent();
    struct Case {
        const char* name;
        // Position 1 is the lead. Going from 2 to 1 shows an emoji, while 3 to 2 gains a place
        // without leading and 1 to 1 changes nothing.
        int32_t previous, current;
        bool player, muted, shows;
    };
    for (const Case& test : {Case{"takes the lead", 2, 1, false, false, true},
                             Case{"still second", 3, 2, false, false, false},
                             Case{"already leading", 1, 1, false, false, false},
                             Case{"the player", 2, 1, true, false, false},
                             Case{"muted", 2, 1, false, true, false}}) {
        SCOPED_TRACE(test.name);
        displays.ids.clear();
        opponent.previousPosition = test.previous;
        opponent.currentPosition = test.current;
        opponent.isPlayer = test.player;
        ai->SetEmojiAI(!test.muted);
        autoTrigger.TriggerOvertake(opponent);
        EXPECT_EQ(displays.ids.size(), test.shows ? 1u : 0u);
        if (test.shows) EXPECT_EQ(displays.ids.front(), "emoji_tongue") << "the only troll emoji";
        EXPECT_TRUE(requests->ids.empty()) << "the cooldown is not asked";
    }
    // These two are local to the test and unknown to the fixture, so they are destroyed here. The
    // loop uses only non-fatal checks, which lets a failed case still reach this cleanup.
    engine::Object::DestroyImmediate(&displays);
    autoTrigger.DoDestroy();
    engine::Object::DestroyImmediate(&autoTrigger);
}

}  // namespace
}  // namespace game::testing
