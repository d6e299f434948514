// The emoji cooldowns of racers on the game-wide bus: one emoji at a time per racer, then the
// shipped spam cooldown of game time.
#include <gtest/gtest.h>

#include <vector>

#include "collection/emoji/emoji_cooldown_manager.h"
#include "collection/emoji/emoji_item_data.h"
#include "engine/scene/scene_object.h"
#include "gamedata/gamedata_fixture.h"
#include "inventory/inventory_fixture.h"
#include "race/runtime/characters/character_emoji_displayer.h"
#include "race/runtime/characters/emoji_display.h"

namespace game::testing {
namespace {

using namespace game::emoji;

/// What the bus carries to the racers' buttons and displayers, in order.
class Recorder : public engine::Object {
public:
    // Anything other than START_COOLDOWN is logged as an end. The racer's name is read when the
    // event arrives, so tests name their racers before the first request.
    void OnCooldown(EmojiCooldownEvent event) {
        log.push_back((event.cooldownState == CooldownState::START_COOLDOWN ? "start " : "end ") +
                      event.characterEmojiDisplayer->GetSceneObject().Name());
    }
    void OnDisplay(EmojiDisplayEvent event) {
        log.push_back("show " + event.emojiItemData->id + " " +
                      event.displayer->GetSceneObject().Name());
    }
    std::vector<std::string> log;
};

// Tests play the racers' side of the exchange: they dispatch requests and finishes on the bus, the
// manager under test answers there, and the recorder turns its answers into text. Comparing the
// whole log checks the order of events and that nothing extra was sent.
class EmojiCooldownTest : public TypedInventoryTest {
protected:
    // Called by each test instead of running in SetUp, so that a test can edit the balancing
    // document before the manager starts with it.
    void Start(std::vector<std::pair<std::string, std::string>> edits = {}) {
        data = std::make_unique<gamedata::testing::LoadedGameData>(
            gamedata::testing::ShippedDocument(edits));
        cooldowns = &engine::New<EmojiCooldownManager>();
        gameManager->RegisterManager(*cooldowns);
        cooldowns->DoStart();
        // The recorder joins after the manager has started, so the log holds only what the test's
        // own events bring about.
        recorder = &engine::New<Recorder>();
        Bus().AddListener(recorder, &Recorder::OnCooldown);
        Bus().AddListener(recorder, &Recorder::OnDisplay);
    }
    void TearDown() override {
        // Start may not have run or finished, hence the null checks. The racers go before the
        // manager that was told about them, and the loaded data outlives both.
        if (recorder) engine::Object::DestroyImmediate(recorder);
        for (auto* racer : racers) engine::Object::DestroyImmediate(racer);
        if (cooldowns) {
            cooldowns->DoDestroy();
            engine::Object::DestroyImmediate(cooldowns);
        }
        data.reset();
        TypedInventoryTest::TearDown();
    }
    /// A racer's displayer, kept inactive so that it shows nothing itself.
    engine::Ref<CharacterEmojiDisplayer> Racer() {
        engine::SceneObject& object = engine::SceneObject::Create("Racer");
        // Deactivated before the displayer is added, so the component never becomes active.
        object.SetActive(false);
        racers.push_back(&object);
        return engine::Ref<CharacterEmojiDisplayer>(
            &object.AddComponent<CharacterEmojiDisplayer>());
    }
    // Asks for the fixture's one emoji on behalf of a racer; whether it was accepted can be seen
    // only in the log.
    void Request(const engine::Ref<CharacterEmojiDisplayer>& racer) {
        EmojiRequestDisplayEvent request;
        request.emojiItemData = emoji;
        request.characterEmojiDisplayer = racer;
        Bus().DispatchEvent(request);
    }
    // Stands in for the displayer reporting that its emoji is gone, since the inactive racers here
    // show nothing that could end.
    void Finish(const engine::Ref<CharacterEmojiDisplayer>& racer) {
        CharacterEmojiFinishDisplayEvent finished;
        finished.displayer = racer;
        Bus().DispatchEvent(finished);
    }
    std::unique_ptr<gamedata::testing::LoadedGameData> data;
    EmojiCooldownManager* cooldowns = nullptr;
    std::vector<engine::SceneObject*> racers;
    Recorder* recorder = nullptr;
    std::vector<std::string>& log() { return recorder->log; }
    // Built by hand with just an id and no requirements, which is all that the log needs to name
    // it.
    EmojiPtr emoji = std::make_shared<emoji::EmojiItemData>(
        gamedata::SerializedEmojiItem{.ITEM_ID = "emoji_smile"}, gamedata::RequirementList{},
        gamedata::RequirementList{});
};

TEST_F(EmojiCooldownTest, ARacerShowsOneEmojiAtATimeAndWaitsTheCooldownAfterIt) {
    Start();
    ASSERT_FLOAT_EQ(cooldowns->SpamCooldown(), 3.0f);
    const auto player = Racer();
    player->GetSceneObject().SetName("player");
    const auto rival = Racer();
    rival->GetSceneObject().SetName("rival");
    Request(player);
    // The second request comes while the first emoji is still showing and leaves no trace in the
    // log. The rival's is accepted, because each racer is tracked separately.
    Request(player);
    Request(rival);
    EXPECT_EQ(log(), (std::vector<std::string>{"start player", "show emoji_smile player",
                                               "start rival", "show emoji_smile rival"}));
    log().clear();
    Finish(player);
    RunFrames(60, 1.0 / 60);  // one second of three
    Request(player);
    EXPECT_TRUE(log().empty()) << "dropped while cooling down";
    // These 2.5 s bring the total since the finish to 3.5 s, past the 3 s cooldown. Had the
    // dropped request restarted it after the first second, it would run until 4 s and the end
    // would be missing. The request was not queued either, or a new show would follow.
    RunFrames(150, 1.0 / 60);
    EXPECT_EQ(log(), (std::vector<std::string>{"end player"}));
    EXPECT_FALSE(cooldowns->IsBusy(*player));
    // The rival never reported a finish, so its cooldown has not begun and no amount of time frees
    // it.
    EXPECT_TRUE(cooldowns->IsBusy(*rival)) << "still showing";
    Request(player);
    EXPECT_EQ(log().back(), "show emoji_smile player");
}

TEST_F(EmojiCooldownTest, WithoutACooldownTheRacerIsFreeWhileItsFinishIsHandled) {
    Start({{"game_data.GENERAL_PARAMETERS",
            R"([{"PARAM_NAME":"_emojisSpamCooldown","VALUE":"0"}])"}});
    const auto racer = Racer();
    racer->GetSceneObject().SetName("racer");
    Finish(racer);
    EXPECT_TRUE(log().empty()) << "a racer never accepted starts no cooldown";
    Request(racer);
    Finish(racer);
    // No frame runs between the finish and this check, so with a cooldown of 0 the end has to be
    // sent while the finish is being dispatched. The earlier stray finish left nothing behind that
    // would add a second end.
    EXPECT_EQ(log(),
              (std::vector<std::string>{"start racer", "show emoji_smile racer", "end racer"}));
    EXPECT_FALSE(cooldowns->IsBusy(*racer));
}

}  // namespace
}  // namespace game::testing
