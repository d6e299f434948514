/*
 * Flies currency icons from a start point to a counter and checks what the player holds and sees
 * meanwhile. The fixture wires an icon manager, a currency magnet and two inactive templates under
 * one root, then records the values gold shows and counts the flights that end. A test registers a
 * gold counter if it needs one, calls Fly, and runs frames until the end count moves. Two tests
 * start flights on an icon manager directly, to look at spawn gaps, landings and positions on a
 * canvas.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/scene/transform.h"
#include "engine/time/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "rewards/widgets/currency_layout_widgets.h"
#include "rewards/widgets/currency_ui.h"
#include "rewards/magnet/currency_magnet.h"
#include "rewards/magnet/magnet_icons.h"
#include "rewards_fixture.h"

namespace game::rewards {
namespace {

// Currency flights into a real counter of the main scene, over the real inventory: the icon
// template, the "+N" template and the counter are made as the main scene makes them.
class CurrencyMagnet : public testing::RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        // A fixed seed makes the random draws repeat from run to run, so a failure can be
        // reproduced.
        engine::Random::Seed(11);
        engine::SceneObject& root = engine::SceneObject::Create("Magnets");
        _root = &root;
        engine::SceneObject& icon = engine::SceneObject::Create("Icon", &root.GetTransform());
        icon.SetActive(false);
        MagnetIconItem& item = icon.AddComponent<MagnetIconItem>();
        item.iconImage = &icon.AddComponent<engine::ui::Image>();
        icons = &engine::SceneObject::Create("Icons", &root.GetTransform())
                     .AddComponent<MagnetIconManager>();
        icons->iconTemplate = &item;
        engine::SceneObject& plus = engine::SceneObject::Create("Plus", &root.GetTransform());
        plus.SetActive(false);
        CurrencyMagnetCountIndicator& indicator = plus.AddComponent<CurrencyMagnetCountIndicator>();
        indicator.currencyCountText = &plus.AddComponent<engine::ui::Text>();
        magnet = &engine::SceneObject::Create("CurrencyMagnet", &root.GetTransform())
                      .AddComponent<CurrencyMagnetItemManager>();
        // The magnet gets its icon manager, indicator template and holder before it is registered
        // and started, so that its start already finds them.
        magnet->magnetIconManager = icons;
        magnet->currencyMagnetCountIndicatorTemplate = &indicator;
        magnet->currencyMagnetCountHolder = &root.GetTransform();
        gameManager->AddCustomManager(*magnet);
        magnet->SafeStart();
        start = &engine::SceneObject::Create("Start", &root.GetTransform()).GetTransform();
        gold = &CurrencyAsset("Gold");
        // Listening starts before a test can fly anything, which lets shown[0] stand for the first
        // value that the test's own flight makes the counter show.
        gold->OnCurrencyVisualValueChanged().Add(engine::Forever, CallbackKeyOf("shown"),
                                                 [this](int32_t value) { shown.push_back(value); });
        magnet->OnEndAddMagnetCurrencies.Add(engine::Forever, CallbackKeyOf("end"),
                                             [this](Currency&) { ++ends; });
    }
    void TearDown() override {
        // The callback captures this, so it has to leave the currency before the fixture goes.
        // Remove finds it by the same owner and name that Add was given.
        gold->OnCurrencyVisualValueChanged().Remove(engine::Forever, CallbackKeyOf("shown"));
        if (_root) engine::Object::DestroyImmediate(_root);
        RewardsTest::TearDown();
    }
    static engine::CallbackKey CallbackKeyOf(const char* name) { return engine::CallbackKey(name); }

    /// A gold counter far from the start, registered as the home page's counter registers.
    CurrencyUI& GoldCounter() {
        // The link to gold and the icon's position are set before registration, so the magnet
        // never meets a half-made counter. A test that skips this call has no counter to fly to.
        engine::SceneObject& object =
            engine::SceneObject::Create("GoldCounter", &_root->GetTransform());
        CurrencyUI& counter = object.AddComponent<CurrencyUI>();
        counter.linkedCurrency = gold;
        engine::SceneObject& image = engine::SceneObject::Create("Icon", &object.GetTransform());
        counter.currencyImage = &image.AddComponent<engine::ui::Image>();
        counter.currencyQuickBumperUi = &image.AddComponent<QuickBumperUi>();
        image.GetTransform().SetPosition({300, 500, 0});
        currencies->RegisterCurrencyUI(counter);
        return counter;
    }
    void Fly(int32_t quantity) {
        magnet->AddMagnetCurrencies(
            InventoryResourceFactory::ResourceFromResourceId("currency_softcurrency", quantity),
            start, {}, true);
    }
    // The count is the total since SetUp, not the ends still to come. The cap of 60 * 20 = 1200
    // frames turns a flight that never ends into a failed check on ends instead of a hang.
    void RunUntilEnds(int expectedEnds) {
        for (int i = 0; i < 60 * 20 && ends < expectedEnds; ++i) RunFrames(1);
    }

    MagnetIconManager* icons = nullptr;
    CurrencyMagnetItemManager* magnet = nullptr;
    engine::Transform* start = nullptr;
    Currency* gold = nullptr;
    std::vector<int32_t> shown;
    int ends = 0;

private:
    engine::SceneObject* _root = nullptr;
};

// The values shown are checked as a whole sequence, so a skipped, doubled or late step fails. With
// 100 held, a flight of 10 must show 100, 101 and so on to 110, then 110 once more: 12 values.
TEST_F(CurrencyMagnet, TheCounterClimbsOneStepPerIconFromTheOldValueToTheNewOne) {
    const engine::Transform& icon = GoldCounter().currencyImage->GetTransform();
    const int32_t before = Held("currency_softcurrency");
    Fly(10);
    EXPECT_EQ(Held("currency_softcurrency"), before + 10) << "granted before the flight";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], before) << "the counter starts from what was held";
    EXPECT_EQ(icons->InUseIconCount(), 10u);
    // The bump comes and goes between frames, so the largest scale is sampled after each one;
    // reading it only at the end would miss it.
    float biggest = 1;
    for (int i = 0; i < 60 * 20 && ends < 1; ++i) {
        RunFrames(1);
        biggest = std::max(biggest, icon.LocalScale().x);
    }
    EXPECT_GT(biggest, 1.1f) << "the counter's icon bumps as the icons land";
    ASSERT_EQ(ends, 1);
    std::vector<int32_t> expected;
    for (int32_t i = 0; i <= 10; ++i) expected.push_back(before + i);
    expected.push_back(before + 10);  // the true amount once the last icon is in
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(icons->InUseIconCount(), 0u);
    EXPECT_EQ(icons->InUseAnimatorCount(), 0u);
    EXPECT_EQ(icons->AvailableIconCount(), 10u) << "icons go back to the pool";
}

TEST_F(CurrencyMagnet, ASecondFlightIntoTheSameCounterJoinsTheClimb) {
    GoldCounter();
    const int32_t before = Held("currency_softcurrency");
    Fly(10);
    const auto* progress = magnet->GetProgress(*gold);
    ASSERT_TRUE(progress);
    // Stops while the first flight still has icons in the air. The check below insists on exactly
    // 4 left, because two icons landing in one frame could jump past that number.
    for (int i = 0; i < 60 * 20 && progress->remainingParticleCount > 4; ++i) RunFrames(1);
    ASSERT_EQ(progress->remainingParticleCount, 4);
    const int32_t climbed = progress->currentCurrencyValue;
    Fly(5);
    // The 4 icons still flying and the 5 new ones share one count of 9, and the target grows from
    // before + 10 to before + 15. The same progress pointer is read throughout, so the entry must
    // stay in place when a flight joins.
    EXPECT_EQ(progress->remainingParticleCount, 9);
    EXPECT_EQ(progress->targetCurrencyValue, before + 15);
    EXPECT_EQ(progress->currentCurrencyValue, climbed) << "the climb goes on from what it shows";
    RunUntilEnds(1);
    ASSERT_EQ(ends, 1);
    EXPECT_EQ(progress->remainingParticleCount, 0) << "the end waits for both flights' icons";
    // Runs on after the end to catch a second end that the joined flight might report late.
    RunFrames(120);
    EXPECT_EQ(ends, 1) << "one end for the shared climb";
    EXPECT_EQ(shown.back(), before + 15);
    // Every step climbs, none jumps back.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
}

// Without a counter on screen, or with nothing to fly, the gain used to be lost or the flight
// never ended: the grant happens and the end is told at once.
TEST_F(CurrencyMagnet, WithoutACounterOrAQuantityTheGrantStaysAndTheFlightEnds) {
    // No counter is registered yet. The checks follow Fly without a frame in between, so both the
    // grant and the end must happen inside the call.
    const int32_t before = Held("currency_softcurrency");
    Fly(7);
    EXPECT_EQ(Held("currency_softcurrency"), before + 7);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(icons->InUseIconCount(), 0u);

    // With a counter in place, the zero quantity is the sole reason left for an immediate end.
    GoldCounter();
    Fly(0);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(icons->InUseAnimatorCount(), 0u);
    EXPECT_EQ(Held("currency_softcurrency"), before + 7);
}

TEST_F(CurrencyMagnet, ManyIconsSpawnWithinTheSpawnBudget) {
    engine::Transform& target = GoldCounter().GetTransform();
    EXPECT_FALSE(icons->StartMagnet("core/coin", -1, start, &target)) << "a negative amount";
    auto flight = icons->StartMagnet("core/coin", 50, start, &target);
    ASSERT_TRUE(flight);
    const auto& data = flight->IconsData();
    ASSERT_EQ(data.size(), 50u);
    // The default 0.05 to 0.15 s gaps shrink by 2 / (0.15 x 50) for 50 icons.
    float previous = 0;
    // Delays count from the start of the flight, so the gap is the difference between neighbours,
    // and the first delay is itself a gap from 0. The scaled gaps run from about 0.013 to 0.04 s,
    // which puts the 50th icon at 2 s at the latest.
    for (const MagnetIconData& icon : data) {
        const float gap = icon.delay - previous;
        EXPECT_GE(gap, 0.05f * 2 / 7.5f - 1e-6f);
        EXPECT_LE(gap, 0.15f * 2 / 7.5f + 1e-6f);
        EXPECT_GE(icon.size, 0.5f);
        EXPECT_LE(icon.size, 1.5f);
        EXPECT_LE(std::abs(icon.curveRatio), 1.0f);
        previous = icon.delay;
    }
    int landed = 0;
    flight->onItemAnimationEnd.Add(engine::Forever, CallbackKeyOf("landed"),
                                   [&landed](int32_t, int32_t) { ++landed; });
    // Completes the flight without running a frame: the 50 landings are reported during the call,
    // so the listener has to be added first.
    flight->InstantCompleteMovingItems();
    EXPECT_EQ(landed, 50);
    EXPECT_EQ(icons->InUseIconCount(), 0u);
    EXPECT_EQ(icons->InUseAnimatorCount(), 0u);
}

// On a canvas, as in the game: each icon that lands and goes changes its parent's children,
// which places the others again from their anchored positions.
TEST_F(CurrencyMagnet, IconsOnACanvasLeaveFromTheStartAndAllLandSoon) {
    using engine::ui::RectTransform;
    // Asking Create for a RectTransform is what makes the cast below valid.
    const auto rect = [](const char* name, engine::Transform* parent) -> RectTransform& {
        engine::SceneObject& object =
            engine::SceneObject::Create(name, engine::TypeOf<RectTransform>(), parent);
        return static_cast<RectTransform&>(object.GetTransform());
    };
    RectTransform& canvas = rect("Canvas", nullptr);
    canvas.GetSceneObject().AddComponent<engine::ui::Canvas>();
    canvas.GetSceneObject().AddComponent<engine::ui::CanvasScaler>();
    canvas.SetSizeDelta({1080, 1920});
    RectTransform& holder = rect("Icons", &canvas);
    holder.Stretch();
    RectTransform& template_ = rect("Icon", &canvas);
    template_.GetSceneObject().SetActive(false);
    MagnetIconItem& item = template_.GetSceneObject().AddComponent<MagnetIconItem>();
    item.iconImage = &template_.GetSceneObject().AddComponent<engine::ui::Image>();
    MagnetIconManager& manager = holder.GetSceneObject().AddComponent<MagnetIconManager>();
    manager.iconTemplate = &item;
    // Borrowing the fixture's profile gives this second manager the same flight settings as the
    // other tests.
    manager.defaultProfile = icons->defaultProfile;
    RectTransform& from = rect("Silhouette", &canvas);
    from.SetAnchoredPosition({-300, -200});
    RectTransform& to = rect("Counter", &canvas);
    // Start and counter lie 170 across and 1080 up from each other, about 1093 units on a canvas
    // 1920 high.
    to.SetAnchoredPosition({-470, 880});

    // The canvas is laid out before each frame is drawn, as the game does.
    const auto frame = [] {
        RunFrames(1);
        engine::ui::CanvasSystem::UpdateLayout();
    };
    auto flight = manager.StartMagnet("core/coin", 20, &from, &to);
    ASSERT_TRUE(flight);
    // Positions are compared right after this layout pass and before any frame, while the icons
    // are still around their start. Measured later, they would already have moved off towards the
    // counter.
    engine::ui::CanvasSystem::UpdateLayout();
    bool ended = false;
    flight->onGlobalAnimationEnd.Add(engine::Forever, CallbackKeyOf("ended"),
                                     [&ended](int32_t) { ended = true; });
    for (const auto& icon : flight->Icons()) {
        ASSERT_TRUE(icon);
        EXPECT_LE(glm::distance(icon->GetTransform().Position(), from.Position()),
                  manager.GetDefaultProfile().startingOffsetRadius + 0.5f)
            << "an icon leaves from where the gain happened";
    }
    int frames = 0;
    for (; frames < 60 * 10 && !ended; ++frames) frame();
    EXPECT_TRUE(ended) << "every icon landed";
    // The loop allows 600 frames, but the flight has to be done in fewer than 240. An icon thrown
    // back by a layout pass would show up here as a late landing.
    EXPECT_LT(frames, 60 * 4) << "within the spawn budget and a flight of a screen's height";
}

}  // namespace
}  // namespace game::rewards
