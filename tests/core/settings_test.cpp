// The frame-rate and haptics settings over the real store, frames and kit toggles.
#include <gtest/gtest.h>

#include "core/settings/haptic_manager.h"
#include "core/settings/quality_manager.h"
#include "engine/assets/asset_database.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets/button.h"
#include "platform/haptics.h"
#include "time_fixture.h"
#include "ui/flow/popups/haptic_event_toggle.h"

namespace game {
namespace {

using haptic::HapticEventToggle;
using haptic::HapticFeedbackType;
using haptic::HapticManager;
using platform::HapticPattern;
using quality::FPSToggle;
using quality::QualityManager;

// Each test builds its managers and toggles through the helpers below, which record them in
// `_objects` so that a launch can be ended at any point.
class SettingsTest : public testing::TimeTest {
protected:
    void SetUp() override {
        TimeTest::SetUp();
        platform::Haptics::Reset();
        HapticManager::ResetStatics();
    }
    void TearDown() override {
        // Ends the managers and their routines first, so none of them acts on the state being
        // reset below.
        EndObjects();
        platform::Haptics::Reset();
        HapticManager::ResetStatics();
        engine::Clock::SetTargetFrameRate(-1);
        TimeTest::TearDown();
    }
    /// A manager of the main scene, registered and started; the game then counts as started.
    template <class T>
    T& StartManager(std::function<void(T&)> author = {}) {
        engine::SceneObject& object = engine::SceneObject::Create(engine::TypeOf<T>().Name());
        _objects.push_back(engine::Ref<engine::SceneObject>(&object));
        T& manager = object.AddComponent<T>();
        // Runs before the manager is registered and started, so fields such as `autoAdjust` or the
        // haptic images are in place when the start reads them.
        if (author) author(manager);
        gameManager->RegisterManager(manager);
        manager.DoStart();
        gameManager->AfterStart();
        return manager;
    }
    /// A kit toggle carrying the settings component `T`.
    template <class T>
    engine::ui::Toggle& ToggleWith() {
        engine::SceneObject& object = engine::AssetDatabase::Instantiate("kit/toggle");
        _objects.push_back(engine::Ref<engine::SceneObject>(&object));
        auto& toggle = *object.GetComponent<engine::ui::Toggle>();
        // Handed over before the first frame, so the component has its toggle by the time it runs.
        object.AddComponent<T>().toggle = engine::Ref<engine::ui::Toggle>(&toggle);
        RunFrames(1);
        return toggle;
    }

    /// The managers and toggles made so far end, their routines with them, as a quit ends them.
    void EndObjects() {
        for (auto& object : _objects) engine::Object::DestroyImmediate(object.Get());
        // Emptied so that a later call, TearDown()'s included, deals only with objects made since.
        _objects.clear();
    }
    /// The next launch, a new process: the haptics' class-wide state starts afresh.
    void Relaunch() {
        Restart();
        HapticManager::ResetStatics();
    }

private:
    std::vector<engine::Ref<engine::SceneObject>> _objects;
};

TEST_F(SettingsTest, ASlowMachineDropsToThirtyForGoodOnceTenSamplesAverageTooLow) {
    // Pairs of measured rate and expected setting. 39 stays at 60 and 38 drops to 30, so the limit
    // for the average lies between them.
    const std::pair<double, int> cases[] = {{60, 60}, {39, 60}, {20, 30}, {38, 30}};
    for (const auto& [framesPerSecond, setting] : cases) {
        EndObjects();
        Restart();
        // Without this, a 30 saved by the case before would carry over and the next one would not
        // start at 60.
        store->DeleteKey(QualityManager::FPS_SETTINGS_KEY);
        auto& quality = StartManager<QualityManager>();
        EXPECT_EQ(engine::Clock::TargetFrameRate(), 60);
        // Simulates 4.4 seconds at the given rate, for example 88 frames of 0.05 s at 20 per
        // second.
        RunFrames(int(4.4 * framesPerSecond), 1.0 / framesPerSecond);
        EXPECT_EQ(engine::Clock::TargetFrameRate(), 60) << "nine samples never switch";
        // -1 stands for an average that does not exist yet, as the ten samples are not complete.
        EXPECT_EQ(quality.AverageFPS(), -1);
        // About 6.4 seconds in total now, enough for the tenth sample and with it the decision.
        RunFrames(int(2 * framesPerSecond), 1.0 / framesPerSecond);
        EXPECT_EQ(quality.CurrentFPS(), int(framesPerSecond));
        EXPECT_EQ(engine::Clock::TargetFrameRate(), setting) << framesPerSecond;
        EXPECT_EQ(QualityManager::CurrentFPSSettings(), setting) << framesPerSecond;
    }
    // The next start runs at 30 and measures nothing.
    EndObjects();
    Restart();
    // Relies on the last case above having ended with 30 saved; a case that stays at 60 must not
    // be put last.
    auto& quality = StartManager<QualityManager>();
    EXPECT_EQ(engine::Clock::TargetFrameRate(), 30);
    // 20 simulated seconds, far more than the measuring above needed, so an average of -1 means
    // that no measuring took place.
    RunFrames(200, 1.0 / 10);
    EXPECT_EQ(quality.AverageFPS(), -1);
    EXPECT_EQ(store->GetInt(QualityManager::FPS_SETTINGS_KEY), 30);
}

TEST_F(SettingsTest, WithoutAutomaticAdjustmentTheSettingNeverChangesByItself) {
    auto& quality = StartManager<QualityManager>([](QualityManager& m) { m.autoAdjust = false; });
    // 20 seconds at 10 frames per second, slow enough to drop to 30 if adjustment were on.
    RunFrames(200, 1.0 / 10);
    EXPECT_EQ(engine::Clock::TargetFrameRate(), 60);
    EXPECT_EQ(quality.CurrentFPS(), 0) << "nothing is measured";
    EXPECT_FALSE(store->HasDataKey(QualityManager::FPS_SETTINGS_KEY));
    quality.SetFPSSettings(60);
    EXPECT_FALSE(store->HasDataKey(QualityManager::FPS_SETTINGS_KEY))
        << "the rate already in force is neither applied nor saved";
}

TEST_F(SettingsTest, TheFrameRateSwitchShowsTheSettingAndSavesTheChoice) {
    StartManager<QualityManager>([](QualityManager& m) { m.autoAdjust = false; });
    engine::ui::Toggle& toggle = ToggleWith<FPSToggle>();
    EXPECT_TRUE(toggle.IsOn()) << "on for 60";
    EXPECT_FALSE(store->HasDataKey(QualityManager::FPS_SETTINGS_KEY)) << "showing saves nothing";
    // Flipping the toggle goes through FPSToggle: the new rate is applied, saved and marked in one
    // go.
    toggle.SetIsOn(false);
    EXPECT_EQ(engine::Clock::TargetFrameRate(), 30);
    EXPECT_EQ(store->GetInt(QualityManager::FPS_SETTINGS_KEY), 30);
    EXPECT_TRUE(Marked(QualityManager::FPS_SETTINGS_KEY)) << "and goes up with the progress";

    Restart();
    StartManager<QualityManager>();
    EXPECT_FALSE(ToggleWith<FPSToggle>().IsOn()) << "off for a saved 30";
    toggle.SetIsOn(true);
}

TEST_F(SettingsTest, TurningBackToSixtyWatchesAFreshWindow) {
    // Planted before the start, so the manager begins at 30, where it does not measure.
    store->SetInt(QualityManager::FPS_SETTINGS_KEY, 30);
    auto& quality = StartManager<QualityManager>();
    EXPECT_EQ(engine::Clock::TargetFrameRate(), 30);
    // Going back to 60 starts the measuring again, with no samples from before.
    quality.SetFPSSettings(60);
    // 120 frames of 0.05 s make 6 seconds: enough for ten new samples, whose average of 20 is too
    // low.
    RunFrames(120, 1.0 / 20);
    EXPECT_EQ(engine::Clock::TargetFrameRate(), 30) << "still too slow";
}

TEST_F(SettingsTest, PlaysAtMostOneHapticPerMinimumDelay) {
    StartManager<HapticManager>();
    ASSERT_TRUE(HapticManager::IsHapticOn());
    // Plays nothing and does not use up the delay either, since the next call plays at once.
    HapticManager::SetHaptic(HapticFeedbackType::None);
    HapticManager::SetHaptic(HapticFeedbackType::SelectionChange);
    RunFrames(3);  // 0.05 s
    // Comes too soon after the first and is dropped, not queued: no pattern for it appears in the
    // list below.
    HapticManager::SetHaptic(HapticFeedbackType::ImpactHeavy);
    RunFrames(9);  // 0.2 s after the first
    // 3 + 9 frames at 60 per second are 0.2 s, so the delay counts from the last haptic played and
    // is over by now.
    HapticManager::SetHaptic(HapticFeedbackType::ImpactLight);
    RunFrames(12);
    // A plain number is accepted too; this one plays RigidImpact, the same pattern as
    // SelectionChange.
    HapticManager::SetHaptic(42);
    EXPECT_EQ(platform::Haptics::Played(),
              (std::vector<HapticPattern>{HapticPattern::RigidImpact, HapticPattern::LightImpact,
                                          HapticPattern::RigidImpact}));
    EXPECT_EQ(HapticManager::GetHapticTypesFromFeedbackHapticType(HapticFeedbackType::Failure),
              HapticPattern::Failure);
}

TEST_F(SettingsTest, TheFirstStartFollowsTheDeviceAndLaterOnesTheStoredAnswerUntilTheSwitch) {
    // A device without haptics: off, and its answer kept.
    platform::Haptics::SetSupported(false);
    auto& first = StartManager<HapticManager>([](HapticManager& m) {
        m.hapticOn = "kit/check";
        m.hapticOff = "kit/round_small";
    });
    EXPECT_FALSE(HapticManager::IsHapticOn());
    // The default passed is true, so a false can only come from the stored value.
    EXPECT_FALSE(store->GetBool(HapticManager::HAPTIC_SUPPORTED, true));
    (void)first;

    // A device with haptics stays on at every start while the switch was never used.
    Relaunch();
    // Removes the stored answer, so the next start asks the device again instead of staying off.
    store->DeleteKey(HapticManager::HAPTIC_SUPPORTED);
    platform::Haptics::SetSupported(true);
    StartManager<HapticManager>();
    EXPECT_TRUE(HapticManager::IsHapticOn());
    for (int launch = 0; launch < 2; ++launch) {
        Relaunch();
        HapticManager::ResetStatics();
        HapticManager::SetHaptic(HapticFeedbackType::Success);  // before any start: on
        StartManager<HapticManager>();
        EXPECT_TRUE(HapticManager::IsHapticOn()) << "launch " << launch + 2;
    }
    // Haptics are on by default without being written; this key appears once the switch is used.
    EXPECT_FALSE(store->HasDataKey(HapticManager::HAPTIC_KEY));

    // Switched off, it stays off; switched on again, on.
    Relaunch();
    auto& manager = StartManager<HapticManager>();
    manager.ToggleHaptic(false);
    // Off is stored as -1 and on as 1, so neither can be mistaken for a key that was never set.
    EXPECT_EQ(store->GetInt(HapticManager::HAPTIC_KEY), -1);
    Relaunch();
    auto& again = StartManager<HapticManager>();
    EXPECT_FALSE(HapticManager::IsHapticOn());
    // Earlier haptics stay in the list, so the count before the switch is needed to see the one it
    // adds.
    const size_t played = platform::Haptics::Played().size();
    again.ToggleHaptic(true);
    EXPECT_EQ(store->GetInt(HapticManager::HAPTIC_KEY), 1);
    EXPECT_EQ(platform::Haptics::Played().size(), played + 1) << "one confirmation";
}

TEST_F(SettingsTest, TheImagesShowTheSettingOfTheStart) {
    platform::Haptics::SetSupported(false);
    engine::SceneObject& icon = engine::SceneObject::Create("Icon");
    auto& image = icon.AddComponent<engine::ui::Image>();
    StartManager<HapticManager>([&](HapticManager& m) {
        m.hapticOn = "kit/check";
        m.hapticOff = "kit/round_small";
        // Attached before the start, which sets the sprite: no haptics on the device means off,
        // hence "kit/round_small".
        m.hapticImages.push_back(engine::Ref<engine::ui::Image>(&image));
    });
    EXPECT_EQ(image.SpriteName(), "kit/round_small");
    // Made here and not recorded in `_objects`, so EndObjects() would not reach it.
    engine::Object::DestroyImmediate(&icon);
}

TEST_F(SettingsTest, TheHapticsSwitchShowsTheSettingAndSwitchesIt) {
    StartManager<HapticManager>();
    engine::ui::Toggle& toggle = ToggleWith<HapticEventToggle>();
    EXPECT_TRUE(toggle.IsOn());
    // The toggle is set to on to show the state, and that must not count as the player switching
    // haptics on.
    EXPECT_TRUE(platform::Haptics::Played().empty()) << "showing plays nothing";
    toggle.SetIsOn(false);
    EXPECT_FALSE(HapticManager::IsHapticOn());
    EXPECT_EQ(store->GetInt(HapticManager::HAPTIC_KEY), -1);
    EXPECT_TRUE(Marked(HapticManager::HAPTIC_KEY));
    EXPECT_TRUE(platform::Haptics::Played().empty());
    toggle.SetIsOn(true);
    // Only switching on plays a confirmation; switching off above stayed silent.
    EXPECT_EQ(platform::Haptics::Played(), std::vector<HapticPattern>{HapticPattern::RigidImpact});
}

}  // namespace
}  // namespace game
