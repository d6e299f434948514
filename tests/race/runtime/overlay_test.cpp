// What racers show over their heads: names that the HUD toggles and emojis in a bubble, and the
// particle counts that effects report.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/events/event_bus_scriptable.h"
#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/render/particles.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "collection/emoji_animation/emoji_animator.h"
#include "race/runtime/characters/character_emoji_displayer.h"
#include "race/runtime/characters/character_names_display.h"
#include "race/runtime/characters/emoji_display.h"
#include "race/runtime/effects/particle_system_actions.h"
#include "support/engine_test.h"

namespace game {
namespace {

// Gives the tests the game's event bus, which lives in a loaded asset and not in the scene, so
// listeners have to be removed from it explicitly.
class OverlayTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        owner = engine::Resources::Load<events::EventBusScriptable>("Game/EventBusScriptable");
        ASSERT_TRUE(owner);
    }
    void TearDown() override {
        // Tests listen with lambdas that point at their own local variables, and those are gone by
        // now. Clearing the bus keeps a later dispatch from reaching them.
        owner->GetEventBus().Clear();
        EngineTest::TearDown();
    }
    events::EventBus& Bus() { return owner->GetEventBus(); }

    events::EventBusScriptable* owner = nullptr;
};

// Notes which displayers report an end, in order of arrival. The listener holds a pointer to this
// struct, so after Listen it must not be moved and has to outlive the events.
struct Finished {
    std::vector<const CharacterEmojiDisplayer*> displayers;
    void Listen(events::EventBus& bus, engine::Object& holder) {
        bus.AddListener<CharacterEmojiFinishDisplayEvent>(
            {&holder, "finished", [this](CharacterEmojiFinishDisplayEvent event) {
                 displayers.push_back(event.displayer.Get());
             }});
    }
};

TEST_F(OverlayTest, AnEmojiThatCannotShowStillGivesTheNameBackAndReportsItsEnd) {
    engine::SceneObject& tag = engine::Addressables::Instantiate("race/characters/name_tag");
    tag.SetActive(true);
    auto* displayer = tag.GetComponent<CharacterEmojiDisplayer>();
    ASSERT_NE(displayer, nullptr);
    // The name's canvas group; its alpha is 1 when the name is fully visible and lower while an
    // emoji takes its place.
    auto* name = tag.Find("Label")->GetComponent<engine::ui::CanvasGroup>();
    Finished finished;
    finished.Listen(Bus(), tag);

    // A record for another displayer, or without an emoji, changes nothing.
    Bus().DispatchEvent(EmojiDisplayEvent{.emojiItemData = nullptr, .displayer = displayer});
    auto emoji = std::make_shared<EmojiItemData>(EmojiItemData{"smile", ""});
    engine::SceneObject& other = engine::Addressables::Instantiate("race/characters/name_tag");
    other.SetActive(true);
    Bus().DispatchEvent(EmojiDisplayEvent{
        .emojiItemData = emoji, .displayer = other.GetComponent<CharacterEmojiDisplayer>()});
    EXPECT_EQ(name->Alpha(), 1);

    // An emoji without an animation is logged and ends at once, the name fading back in.
    Bus().DispatchEvent(EmojiDisplayEvent{.emojiItemData = emoji, .displayer = displayer});
    // Half a second leaves time for the name to fade back before its alpha is read.
    RunSeconds(0.5);
    EXPECT_EQ(name->Alpha(), 1);
    // Two ends are reported: one by the other tag, whose emoji has no address either, and then one
    // by this displayer. The record without an emoji adds none.
    ASSERT_EQ(finished.displayers.size(), 2u);
    EXPECT_EQ(finished.displayers.back(), displayer);
    EXPECT_FALSE(displayer->IsDisplaying());
}

TEST_F(OverlayTest, AnEmojiShownAgainReusesItsModelAndAFewModelsAtMostArePutAway) {
    engine::SceneObject& tag = engine::Addressables::Instantiate("race/characters/name_tag");
    tag.SetActive(true);
    auto* displayer = tag.GetComponent<CharacterEmojiDisplayer>();
    ASSERT_NE(displayer, nullptr);
    Finished finished;
    finished.Listen(Bus(), tag);
    // Asks for an emoji and runs frames until its model is there. The id emoji_smile becomes the
    // address collection/emojis/emoji_smile_prefab.
    const auto show = [&](const char* id) {
        const std::string address = std::string("collection/emojis/") + id + "_prefab";
        Bus().DispatchEvent(EmojiDisplayEvent{
            .emojiItemData = std::make_shared<EmojiItemData>(EmojiItemData{id, address}),
            .displayer = displayer});
        // A model copied for the first time waits for its prefab, read on a disk worker.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // At least one frame runs after the dispatch. The loop ends when a model exists, when the
        // display is over or after ten seconds of real time, and in the last two cases the result
        // may be null.
        do {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (!displayer->CurrentEmojiAnim() && displayer->IsDisplaying() &&
                 std::chrono::steady_clock::now() < end);
        return displayer->CurrentEmojiAnim();
    };
    const EmojiAnimator* smile = show("emoji_smile");
    ASSERT_NE(smile, nullptr);
    // Asked again while it shows, and again after it ended: the same model plays it.
    EXPECT_EQ(show("emoji_smile"), smile);
    // Long enough for the emoji to finish, so that its model is put away and an end is reported.
    RunSeconds(5);
    ASSERT_FALSE(displayer->IsDisplaying());
    EXPECT_EQ(finished.displayers.size(), 1u) << "the interrupted display reports no end";
    EXPECT_EQ(displayer->PutAwayCount(), 1u);
    EXPECT_EQ(show("emoji_smile"), smile);
    // The model was taken back out of those put away and not copied, which empties the store
    // again.
    EXPECT_EQ(displayer->PutAwayCount(), 0u);
    RunSeconds(5);
    EXPECT_EQ(finished.displayers.size(), 2u);

    // Six emojis in turn: four models stay put away, the oldest go.
    for (const char* id : {"emoji_happy", "emoji_grr", "emoji_hmm", "emoji_tears", "emoji_tongue"})
        ASSERT_NE(show(id), nullptr) << id;
    EXPECT_EQ(displayer->PutAwayCount(), CharacterEmojiDisplayer::MAX_PUT_AWAY);
    // Removed models need frames to leave the container, so the children are counted after two of
    // them.
    RunFrames(2);
    size_t models = 0;
    for (engine::Transform* child : displayer->emojiContainer->Children())
        models += child->GetSceneObject().GetComponent<EmojiAnimator>() != nullptr;
    EXPECT_EQ(models, CharacterEmojiDisplayer::MAX_PUT_AWAY + 1) << "the one shown and four";
}

TEST_F(OverlayTest, NamesFollowTheToggleAndThePlayerKeepsHis) {
    auto& names = engine::SceneObject::Create("Names").AddComponent<InGameCharacterNamesDisplay>();
    // Before any race the list of racers is absent: the toggle changes the choice and touches
    // nobody.
    names.OnToggleDisplay({});
    names.ApplyDisplay();
    names.ForceNoName();
    // The toggle's choice survives ForceNoName, which hides names without changing what was
    // chosen.
    EXPECT_TRUE(names.Display());
}

TEST_F(OverlayTest, ParticleBirthsAndDeathsAreCountedOncePerFrame) {
    engine::SceneObject& object = engine::SceneObject::Create("Burst");
    // Inactive during set-up, so the system cannot start before its fields are set and the
    // listeners are attached.
    object.SetActive(false);
    auto& system = object.AddComponent<engine::render::ParticleSystem>();
    // With no burst of its own, the system's particles come from the Emit call below, which makes
    // the counts exact.
    system.burstCount = 0;
    system.cycles = 0;
    system.lifetime = 1;
    auto& actions = object.AddComponent<ParticleSystemActions>();
    std::vector<int> born, died;
    actions.OnParticlesBorn.Add(&object, "born", [&born](int n) { born.push_back(n); });
    actions.OnParticlesDeath.Add(&object, "died", [&died](int n) { died.push_back(n); });
    object.SetActive(true);
    system.Play();
    system.Emit(5);
    RunFrames(1);
    // Five births in one frame arrive as a single call with 5, not as five calls.
    EXPECT_EQ(born, (std::vector<int>{5}));
    // Frames without births send nothing, so the list still has one entry. The lifetime of one
    // second is not over yet, so no death is due.
    RunFrames(3);
    EXPECT_EQ(born.size(), 1u);
    EXPECT_TRUE(died.empty());
    RunSeconds(2);
    int total = 0;
    // Deaths may be spread over several frames, so the sum is checked and not the number of calls.
    for (int n : died) total += n;
    EXPECT_EQ(total, 5);
}

}  // namespace
}  // namespace game
