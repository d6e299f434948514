/*
 * Drives fades, moves and scales through the shared tween manager and checks where they stand
 * after given amounts of time. Each extension call creates a tween that the manager advances; a
 * profile can bend its path, and a completion callback reports its end. Most of the tests call
 * `Step` with exact times, so positions can be worked out by hand. The last two let engine frames
 * advance the tweens, as in the running game.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/tweens/easy_tween_manager.h"
#include "core/tweens/easy_tween_tester.h"
#include "core/tweens/tween_profiles.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_test.h"

namespace game {
namespace {

using engine::animation::AnimationCurve;

class EasyTweenTest : public engine::testing::EngineTest {
protected:
    EasyTweenManager& Manager() { return *EasyTweenManager::Instance(); }
    // Makes a new object on each call, so cases in one test do not share a target.
    engine::ui::CanvasGroup& Group(float alpha) {
        auto& group = engine::SceneObject::Create("Card").AddComponent<engine::ui::CanvasGroup>();
        group.SetAlpha(alpha);
        return group;
    }
};

/// Counts completions, and which of two callbacks ran.
class Completion : public engine::Object {
public:
    void First(AEasyTween&) { ++first; }
    void Second(AEasyTween&) { ++second; }
    int first = 0;
    int second = 0;
};

TEST_F(EasyTweenTest, AFadeStepsLinearlyAndIsNotClampedOnItsLastStep) {
    struct Case {
        float step;
        std::vector<float> alphas;
    };
    // In the second case the fourth step brings the elapsed time to 1.2 of 1 second. The fade
    // follows its line past the target, 1 - 1.2 = -0.2, and only then completes.
    const Case cases[] = {{0.25f, {0.75f, 0.5f, 0.25f, 0.0f}}, {0.3f, {0.7f, 0.4f, 0.1f, -0.2f}}};
    for (const Case& c : cases) {
        auto& group = Group(1);
        auto& done = engine::New<Completion>();
        const auto fade = EasyTweenExtensions::EasyAlpha(group, 0, 1);
        fade->SetComplete({&done, &Completion::First});
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            Manager().Step(c.step);
            EXPECT_NEAR(group.Alpha(), c.alphas[i], 1e-5f) << "step " << c.step << " #" << i;
            EXPECT_EQ(fade->IsCompleted(), i + 1 == c.alphas.size());
        }
        EXPECT_EQ(done.first, 1);
        // The manager drops a tween within the step that completes it, with no extra step needed.
        EXPECT_EQ(Manager().Count(), 0u);
    }
}

TEST_F(EasyTweenTest, AMoveWithNothingToTravelCompletesAsItStartsAndCallsBackOnce) {
    auto& card = engine::SceneObject::Create("Card").GetTransform();
    card.SetPosition({3, 4, 0});
    auto& done = engine::New<Completion>();
    // Start and target are the same, so there is no distance to divide by or direction to take.
    // The callback is attached after the tween was created and must still be heard.
    EasyTweenExtensions::EasyMove(card, {3, 4, 0}, 1)->SetComplete({&done, &Completion::First});
    Manager().Step(0.1f);
    // A second step, to show that the completed tween is not run or reported again.
    Manager().Step(0.1f);
    EXPECT_EQ(done.first, 1);
    EXPECT_EQ(card.Position(), glm::vec3(3, 4, 0));
    EXPECT_EQ(Manager().Count(), 0u);
}

TEST_F(EasyTweenTest, AScaleEndsOnItsTargetWithOrWithoutABulgingCurve) {
    TweenCurveProfilePoco bulge;
    // Zero at both ends and 0.3 in the middle. The curve adds to the straight path, so halfway the
    // scale is 0.75 + 0.3 = 1.05, and at the end the target itself.
    bulge.curve = AnimationCurve({{0, 0, 0, 0}, {0.5f, 0.3f, 0, 0}, {1, 0, 0, 0}});
    for (const bool curved : {false, true}) {
        auto& card = engine::SceneObject::Create("Card").GetTransform();
        card.SetLocalScale(glm::vec3(0.5f));
        const auto scale = EasyTweenExtensions::EasyScale(card, glm::vec3(1), 1);
        if (curved) scale->SetProfile(bulge);
        Manager().Step(0.5f);
        EXPECT_NEAR(card.LocalScale().x, curved ? 1.05f : 0.75f, 1e-5f) << curved;
        EXPECT_NEAR(card.LocalScale().y, card.LocalScale().x, 1e-6f);
        Manager().Step(0.5f);
        EXPECT_NEAR(card.LocalScale().z, 1, 1e-6f) << curved;
        EXPECT_TRUE(scale->IsCompleted());
    }
}

TEST_F(EasyTweenTest, AKilledTweenAdvancesOnceMoreAndIsThenGone) {
    auto& card = engine::SceneObject::Create("Card").GetTransform();
    EasyTweenExtensions::EasyMove(card, {10, 0, 0}, 1);
    Manager().Step(0.1f);
    // The kill only marks the tween. The next step still moves the card from 1 to 2 and then drops
    // the tween, so code that kills a move and sets a position itself may see that position
    // overwritten once.
    EasyTweenExtensions::EasyKill(card);
    Manager().Step(0.1f);
    EXPECT_NEAR(card.Position().x, 2, 1e-5f) << "advanced in the step after the kill";
    EXPECT_EQ(Manager().Count(), 0u);
    Manager().Step(0.1f);
    EXPECT_NEAR(card.Position().x, 2, 1e-5f);
}

TEST_F(EasyTweenTest, TheLastCompletionCallbackSetIsTheOneCalled) {
    auto& group = Group(0);
    auto& done = engine::New<Completion>();
    // `SetComplete` returns the tween, which allows the chaining, and holds a single callback: the
    // second call replaces the first.
    EasyTweenExtensions::EasyAlpha(group, 1, 0.5f)
        ->SetComplete({&done, &Completion::First})
        .SetComplete({&done, &Completion::Second});
    Manager().Step(0.5f);
    EXPECT_EQ(done.first, 0);
    EXPECT_EQ(done.second, 1);
}

TEST_F(EasyTweenTest, ATweenWhoseObjectIsGoneCompletesAtItsNextStep) {
    auto& card = engine::SceneObject::Create("Card");
    auto& done = engine::New<Completion>();
    EasyTweenExtensions::EasyScale(card.GetTransform(), glm::vec3(2), 1)
        ->SetComplete({&done, &Completion::First});
    Manager().Step(0.1f);
    // Destroyed at once, so the tween's target is already gone at the next step and `card` must
    // not be used after this line. Completion is still reported, so whoever waits for the tween is
    // not left hanging.
    engine::Object::DestroyImmediate(&card);
    Manager().Step(0.1f);
    EXPECT_EQ(done.first, 1);
    EXPECT_EQ(Manager().Count(), 0u);
}

TEST_F(EasyTweenTest, ARandomBendKeepsOneSideForAWholeMoveAndTakesBothSidesOverMany) {
    MoveProfilePOCO profile;
    // The move runs along x, so y shows the bend alone: nothing at the ends and the most halfway.
    profile.perpendicularCurve.curve =
        AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
    profile.perpendicularCurve.deltaMove = 2;
    // A fixed seed draws the same sides on each run. Without it, twenty draws falling on one side
    // would fail the test, however rarely.
    engine::Random::Seed(11);
    int left = 0;
    int right = 0;
    for (int i = 0; i < 20; ++i) {
        auto& card = engine::SceneObject::Create("Card").GetTransform();
        EasyTweenExtensions::EasyMove(card, {10, 0, 0}, 1)->SetProfile(profile);
        float side = 0;
        for (int step = 0; step < 10; ++step) {
            Manager().Step(0.1f);
            const float y = card.Position().y;
            // A point exactly on the line has no side. The first point off it sets the side, and
            // the product below stays positive while later points share its sign.
            if (y == 0) continue;
            if (side == 0) side = y;
            EXPECT_GT(side * y, 0) << "the bend changed sides in move " << i;
        }
        EXPECT_NEAR(card.Position().y, 0, 1e-5f) << "back on the line at the end";
        (side > 0 ? left : right)++;
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

TEST_F(EasyTweenTest, MissionCardsMoveAndFadeWithTheAuthoredProfilesOnTheFrameClock) {
    const auto* move = engine::Resources::Load<MoveProfileSO>("Tweens/MissionCardMove");
    const auto* fade = engine::Resources::Load<TweenCurveProfileSo>("Tweens/MissionCardFade");
    const auto* pop = engine::Resources::Load<TweenCurveProfileSo>("Tweens/MissionCardPop");
    // The profiles are loaded by path and give null when not found, so the test stops here before
    // they are dereferenced.
    ASSERT_TRUE(move && fade && pop);
    auto& canvas =
        engine::SceneObject::Create("Canvas", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
    canvas.AddComponent<engine::ui::Canvas>();
    auto& card = engine::SceneObject::Create(
        "MissionCard", engine::TypeOf<engine::ui::RectTransform>(), &canvas.GetTransform());
    // The cast holds because the card was created with a `RectTransform` as its transform type.
    auto& rect = static_cast<engine::ui::RectTransform&>(card.GetTransform());
    auto& group = card.AddComponent<engine::ui::CanvasGroup>();
    rect.SetAnchoredPosition({0, 0});
    card.GetTransform().SetLocalScale(glm::vec3(0.2f));

    auto& done = engine::New<Completion>();
    // The target has a z of 5 on purpose: an anchored move covers x and y, and the check at the
    // end expects z still at 0.
    EasyTweenExtensions::EasyAnchorMove(rect, {0, 480, 5}, 0.6f)->SetProfile(*move);
    EasyTweenExtensions::EasyScale(card.GetTransform(), glm::vec3(1), 0.4f)->SetProfile(*pop);
    EasyTweenExtensions::EasyAlpha(group, 0, 0.6f)
        ->SetProfile(*fade)
        .SetComplete({&done, &Completion::First});
    // The overshoot is over before the tween ends, so the final scale cannot show it. The largest
    // value is tracked frame by frame instead.
    float largest = 0;
    for (int frame = 0; frame < 20; ++frame) {
        RunFrames(1);
        largest = std::max(largest, card.GetTransform().LocalScale().x);
    }
    EXPECT_GT(rect.AnchoredPosition().y, 100);
    EXPECT_LT(group.Alpha(), 1) << "fading";
    // As long as the longest tween, so all three are done however much of them the frames above
    // covered.
    RunSeconds(0.6);
    EXPECT_NEAR(rect.AnchoredPosition().y, 480, 1e-3f);
    EXPECT_NEAR(rect.AnchoredPosition().x, 0, 1e-3f) << "the arc lands back on the line";
    EXPECT_EQ(card.GetTransform().LocalPosition().z, 0) << "z is left alone";
    EXPECT_NEAR(card.GetTransform().LocalScale().x, 1, 1e-5f);
    EXPECT_GT(largest, 1.0f) << "the pop passes its size before settling";
    EXPECT_NEAR(group.Alpha(), 0, 1e-5f);
    EXPECT_EQ(done.first, 1);
}

TEST_F(EasyTweenTest, TheTesterPlaysAMoveAScaleAndAFadeTogether) {
    auto& from = engine::SceneObject::Create("From");
    from.GetTransform().SetPosition({1, 1, 0});
    from.GetTransform().SetLocalScale(glm::vec3(0.5f));
    auto& group = from.AddComponent<engine::ui::CanvasGroup>();
    auto& target = engine::SceneObject::Create("Target").GetTransform();
    target.SetPosition({5, 1, 0});
    auto& holder = engine::SceneObject::Create("Tester");
    // The tester takes the start position when it becomes active. Keeping the holder inactive lets
    // the fields be filled first; added to an active object, it would find them empty.
    holder.SetActive(false);
    auto& tester = holder.AddComponent<EasyTweenTester>();
    tester.from = &from.GetTransform();
    tester.fromCanvasGroup = &group;
    tester.target = &target;
    holder.SetActive(true);
    // Moved away after the start position was taken, so the check after the launch shows that the
    // tester puts the object back before it tweens.
    from.GetTransform().SetPosition({9, 9, 0});
    tester.LaunchTween();
    EXPECT_EQ(from.GetTransform().Position(), glm::vec3(1, 1, 0)) << "back at its first place";
    RunSeconds(0.6);
    EXPECT_NEAR(from.GetTransform().Position().x, 5, 1e-4f);
    EXPECT_NEAR(from.GetTransform().LocalScale().x, 1, 1e-5f);
    EXPECT_NEAR(group.Alpha(), 0, 1e-5f);
}

}  // namespace
}  // namespace game
