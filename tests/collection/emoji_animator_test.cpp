// An emoji model's animator with the shipped emoji clip: how long one playback lasts in menus and
// in a racer's bubble, what it leaves shown, restarts, loops and the still frame.
#include <gtest/gtest.h>

#include <stdexcept>

#include "collection/emoji/emoji_player_manager.h"
#include "collection/emoji_animation/emoji_animator.h"
#include "engine/animation/animator.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_test.h"

namespace game::testing {
namespace {

constexpr const char* kClip = "collection/clips/emoji_bounce";  // 1.2 seconds
constexpr const char* kFace = "collection/emojis/emoji_happy";

// Each test builds one emoji model with Make, drives it on the engine's simulated clock with
// RunSeconds, and reads the result from the shown objects and from completedAt. The fixture holds
// a single root at a time, so a test that needs a second model must destroy the first and clear
// root before it calls Make again.
class EmojiAnimatorTest : public engine::testing::EngineTest {
protected:
    void TearDown() override {
        // The model goes while the engine fixture is still up. A test that has already destroyed
        // it leaves root null, which keeps it from being destroyed twice.
        if (root) engine::Object::DestroyImmediate(root);
        engine::testing::EngineTest::TearDown();
    }
    /// An emoji model: the still image beside an animated model, or the image alone.
    EmojiAnimator& Make(bool withModel, PlaybackType playback) {
        root = &UiObject("Emoji", nullptr);
        // The root stays inactive until its fields are filled, so the animator first becomes
        // active with its image, clip and playback type already set.
        root->SetActive(false);
        engine::SceneObject& face = UiObject("Face", root);
        EmojiAnimator& animator = root->AddComponent<EmojiAnimator>();
        animator.image = &face.AddComponent<engine::ui::Image>();
        animator.defaultFrame = kFace;
        animator.playbackType = playback;
        animator.playAutomatically = false;
        // The two shapes differ in where the clip player sits: on a separate Model object with its
        // own Face child, or on the root itself. Both play the same clip, so the expected times
        // hold for either shape.
        if (withModel) {
            engine::SceneObject& model = UiObject("Model", root);
            UiObject("Face", &model);
            animator.mojiAnimation = &model.AddComponent<engine::animation::ClipPlayer>();
            animator.mojiClip = kClip;
        } else {
            animator.animation = &root->AddComponent<engine::animation::ClipPlayer>();
            animator.animationClip = kClip;
        }
        // The listener keeps the game time of completion, not just the fact of it, so a test can
        // check the moment more tightly than the steps it runs in.
        animator.animCompletedEvent.Add(&animator, 0, [this] { completedAt = engine::Clock::Time(); });
        root->SetActive(true);
        return animator;
    }
    static engine::SceneObject& UiObject(std::string name, engine::SceneObject* parent) {
        return engine::SceneObject::Create(std::move(name),
                                           engine::TypeOf<engine::ui::RectTransform>(),
                                           parent ? &parent->GetTransform() : nullptr);
    }
    engine::SceneObject* root = nullptr;
    // Negative means that no playback has completed; clock times are compared against it with a
    // plain sign check.
    double completedAt = -1;
};

TEST_F(EmojiAnimatorTest, OnePlaybackOfAModelEndsAfterItsClipAndThePauseOutsideRaces) {
    struct Case {
        bool inRace;
        double seconds;
        bool imageShownAfter;
    };
    // In menus a playback takes the 1.2 s clip plus a 0.5 s pause, 1.7 s in all; in a race it ends
    // with the clip. The still image comes back only in the menu case.
    for (const Case& test : {Case{false, 1.7, true}, Case{true, 1.2, false}}) {
        SCOPED_TRACE(test.inRace ? "in race" : "in menus");
        completedAt = -1;
        EmojiAnimator& animator = Make(true, PlaybackType::ONE_TIME);
        // Both expected durations are built on this length, so a changed clip stops the test here
        // instead of showing up as a wrong pause.
        ASSERT_FLOAT_EQ(engine::animation::ClipPlayer::ClipLength(kClip), 1.2f);
        if (test.inRace) animator.SetInRaceAnimation();
        const double start = engine::Clock::Time();
        animator.Play();
        EXPECT_FALSE(animator.EmojiImage()->GetSceneObject().ActiveSelf());
        EXPECT_TRUE(animator.MojiAnimation()->GetSceneObject().ActiveSelf());
        // The checks bracket the end: for 1.7 s they look at 1.6 s, when nothing may have
        // completed, and at 1.8 s, when it must have.
        RunSeconds(test.seconds - 0.1);
        EXPECT_LT(completedAt, 0) << "not yet";
        RunSeconds(0.2);
        ASSERT_GE(completedAt, 0);
        EXPECT_NEAR(completedAt - start, test.seconds, 0.05);
        EXPECT_FALSE(animator.MojiAnimation()->GetSceneObject().ActiveSelf());
        EXPECT_EQ(animator.EmojiImage()->GetSceneObject().ActiveSelf(), test.imageShownAfter);
        EXPECT_FALSE(animator.IsPlaying());
        // Make overwrites root on the next pass, so this model has to go first; the null tells
        // TearDown that nothing is left.
        engine::Object::DestroyImmediate(root);
        root = nullptr;
    }
}

TEST_F(EmojiAnimatorTest, PlayingAgainRestartsTheOnlyPlayback) {
    EmojiAnimator& animator = Make(true, PlaybackType::ONE_TIME);
    const double start = engine::Clock::Time();
    animator.Play();
    RunSeconds(1.0);
    animator.Play();
    // This reaches 2.5 s. An unstopped first playback would have completed at 1.7 s, while the
    // second, begun at 1.0 s, is due at 2.7 s.
    RunSeconds(1.5);
    EXPECT_LT(completedAt, 0) << "the first playback was stopped";
    RunSeconds(0.4);
    EXPECT_NEAR(completedAt - start, 2.7, 0.05);
}

TEST_F(EmojiAnimatorTest, AnImageAnimationInARaceSkipsThePauseOnlyOnItsFirstLoop) {
    EmojiAnimator& animator = Make(false, PlaybackType::REPEAT);
    animator.SetInRaceAnimation();
    animator.Play();
    // 1.25 s lies just past the clip but well before 1.7 s, so a cleared race flag shows that the
    // first loop ended without the pause.
    RunSeconds(1.25);
    EXPECT_FALSE(animator.IsInRace()) << "the first loop ended after 1.2 s and cleared the flag";
    EXPECT_TRUE(animator.IsPlaying()) << "it loops until stopped";
    animator.Stop();
    EXPECT_FALSE(animator.IsPlaying());
    EXPECT_LT(completedAt, 0) << "a loop never completes";
}

TEST_F(EmojiAnimatorTest, AModelThatDoesNotPlayByItselfShowsItsStillFrameSizedAndPlaced) {
    EmojiAnimator& animator = Make(false, PlaybackType::ONE_TIME);
    animator.customScale = {0.5f, 0.5f};
    animator.defaultFrameOffset = {10, -4};
    // Make has already activated the model with its earlier values; switching it off and on makes
    // it lay out the still frame again with the new scale and offset.
    root->SetActive(false);
    root->SetActive(true);
    const engine::render::Sprite* sprite = engine::render::SpriteLibrary::Shared().Find(kFace);
    ASSERT_NE(sprite, nullptr);
    engine::ui::RectTransform& rect = animator.EmojiImage()->GetRectTransform();
    EXPECT_EQ(animator.EmojiImage()->SpriteName(), kFace);
    EXPECT_TRUE(animator.EmojiImage()->GetSceneObject().ActiveSelf());
    EXPECT_FLOAT_EQ(rect.SizeDelta().x, sprite->size.x * 0.5f);
    const glm::vec2 pivot = rect.Pivot();
    // The offset is corrected for the pivot's distance from the centre. A pivot x of 0.5 leaves 10
    // unchanged; a pivot x of 1 with a width of 100 would give 10 + 0.5 * 0.5 * 100 = 35.
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, 10 + (pivot.x - 0.5f) * 0.5f * rect.SizeDelta().x);
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().y, (pivot.y - 0.5f) * 0.5f * rect.SizeDelta().y - 4);
    EXPECT_FALSE(animator.IsPlaying());
}

TEST(EmojiThemeTest, AThemeDressesEveryFaceOfTheSetAndRefusesAnUnknownKind) {
    EmojiTheme& theme = engine::New<EmojiTheme>();
    theme.Smile = "smile";
    theme.Cry = "cry";
    // Both emojis start with sprite names that the theme does not contain, so a face the theme
    // skipped would keep its old name and fail below.
    emoji::Emoji smile("old_smile", EmojiEnum::Smile);
    emoji::Emoji cry("old_cry", EmojiEnum::Cry);
    smile.ChangeEmojiSprite(theme);
    cry.ChangeEmojiSprite(theme);
    EXPECT_EQ(smile.EmojiSprite(), "smile");
    EXPECT_EQ(cry.EmojiSprite(), "cry");
    try {
        // The cast makes a value that has no face in the theme. The lookup must throw, with the
        // number in its message, instead of returning some default sprite.
        theme.GetSprite(static_cast<EmojiEnum>(9));
        ADD_FAILURE() << "an unknown kind";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Emoji of type 9 not implemented");
    }
    engine::Object::DestroyImmediate(&theme);
}

}  // namespace
}  // namespace game::testing
