// The sound manager over the real audio service and the game's own sound settings.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/async/main_thread.h"
#include "engine/async/workers.h"

#include "engine/assets/asset_database.h"
#include "engine/audio/sound_library.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/preferences.h"
#include "engine/time/clock.h"
#include "services/audio/audio_service.h"
#include "services/audio/audio_settings.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"
#include "support/allocation_counter.h"
#include "support/log_capture.h"
#include "ui/flow/flow_fixture.h"
#include "ui/flow/sound/sound_manager.h"

namespace game::uiflow {
namespace {

using pellwick::audio::AudioService;
using pellwick::services::ServicesManager;

using engine::testing::LogCapture;

class SoundManagerTest : public testing::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        ServicesManager::Instance().ResetServicesRegistry();
        for (const char* key : {"MASTER_VOLUME", "MUSIC_VOLUME", "SFX_VOLUME"})
            engine::Preferences::DeleteKey(key);
        audio = &engine::New<AudioService>();
        auto& wrapper =
            pellwick::services::ServiceWrapper::Create(&engine::TypeOf<AudioService>(), *audio);
        ServicesManager::Instance().RegisterService(&engine::TypeOf<AudioService>(), wrapper);
        const auto started = wrapper.InitializeService(10);
        ASSERT_EQ(started.Result(), pellwick::services::ServiceInitializationResponse::Success());
        engine::SceneObject& made = engine::AssetDatabase::Instantiate("ui/flow/sound_manager");
        manager = made.GetComponent<SoundManager>();
        manager->DoStart();
        RunUntilLanded();
        RunFrames(2);
    }
    void TearDown() override {
        // Loads still on their way land in this test, not in the next one.
        RunUntilLanded();
        if (manager) engine::Object::DestroyImmediate(&manager->GetSceneObject());
        audio->ResetService();
        ServicesManager::Instance().ResetServicesRegistry();
        FlowTest::TearDown();
    }
    std::string Playing() const { return audio->Music()->PlayingClipId(); }

    AudioService* audio = nullptr;
    SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, StartsWithTheMenuClipsLoadedAndTheGameVolumes) {
    EXPECT_TRUE(manager->IsStarted());
    EXPECT_TRUE(manager->IsCategoryLoaded("Main"));
    EXPECT_TRUE(manager->IsCategoryLoaded("UI"));
    EXPECT_FALSE(manager->IsCategoryLoaded("InRace"));
    EXPECT_FLOAT_EQ(audio->MusicVolume(), SoundManager::MusicVolume);
    EXPECT_FLOAT_EQ(audio->SfxVolume(), SoundManager::SfxVolume);
}

TEST_F(SoundManagerTest, ACooldownRefusesRepeatsOfOneClipUntilItHasPassed) {
    EXPECT_GE(manager->PlayIconSpawnSound(0.5f), 0);
    RunFrames(18);  // 0.3 s
    EXPECT_EQ(manager->PlayIconSpawnSound(0.5f), -1);
    EXPECT_GE(manager->PlayIconSnapSound(), 0);  // another clip is not held back
    RunFrames(14);                               // 0.53 s after the accepted one
    EXPECT_GE(manager->PlayIconSpawnSound(0.5f), 0);
}

TEST_F(SoundManagerTest, PoolsPickAClipAndAnIndexPastTheEndWarnsAndPicksAtRandom) {
    LogCapture log;
    EXPECT_GE(manager->PlaySfxInSoundPool(PoolId::Run, SfxTag::PlayerSound, 1), 0);
    EXPECT_GE(manager->PlaySfxInSoundPool(PoolId::Run, SfxTag::PlayerSound, 2), 0);
    EXPECT_TRUE(log.Contains("but the pool is containing 2 clipIds"));
    EXPECT_EQ(manager->PlaySfxInSoundPool(PoolId::None, SfxTag::UI), -1);
}

TEST_F(SoundManagerTest, MutedEffectsPlayNothingAndUnloadTheMenuClips) {
    manager->ToggleSound();
    EXPECT_TRUE(manager->IsSfxMute());
    EXPECT_FALSE(manager->IsCategoryLoaded("UI"));
    EXPECT_FLOAT_EQ(audio->SfxVolume() <= 0.001f, true);
    EXPECT_EQ(manager->PlayGaugeUpSound(), -1);
    manager->ToggleSound();
    EXPECT_TRUE(manager->IsCategoryLoaded("UI"));
    EXPECT_GE(manager->PlayGaugeUpSound(), 0);
}

// A race lets the menu effects go but not the champs' steps: a racer's first step in a race
// plays a clip already made instead of making it then. Muted effects let the steps go too.
TEST_F(SoundManagerTest, TheStepsStayLoadedThroughARaceAndGoWithMutedEffects) {
    auto* settings = pellwick::audio::AudioServiceSettings::Instance();
    ASSERT_NE(settings, nullptr);
    const auto stepsLoaded = [settings] {
        for (const char* id : {"run_1", "run_2", "climb_1", "climb_2", "swim_1", "swim_2"}) {
            const pellwick::audio::AudioClipData* clip = settings->GetClipById(id);
            if (!clip || !clip->ReferencedClip.IsLoaded()) return false;
        }
        return true;
    };
    RunUntilLanded();  // the steps are asked for once the menu effects have landed
    ASSERT_TRUE(stepsLoaded());
    manager->LoadRaceSoundAssetsAsync();
    RunUntilLanded();
    manager->UnloadClipsForCategory("UI");
    EXPECT_FALSE(manager->IsCategoryLoaded("UI"));
    EXPECT_TRUE(stepsLoaded());
    EXPECT_GE(manager->PlaySfxInSoundPool(PoolId::Climb, SfxTag::PlayerSound, 0), 0);
    EXPECT_FALSE(engine::audio::SoundLibrary::Shared().IsLoading("services/climb_1"));
    manager->UnloadRaceSoundAssets();
    manager->LoadClipsForCategory("UI");
    RunUntilLanded();

    manager->ToggleSound();
    EXPECT_FALSE(stepsLoaded());
    manager->ToggleSound();
    RunUntilLanded();
    EXPECT_TRUE(stepsLoaded());
}

// The end of a race unloads its sounds while their load may still be on its way: the unload
// wins, and the next race loads them again instead of finding them "already loaded".
TEST_F(SoundManagerTest, RaceSoundsUnloadedWhileTheyLoadStayUnloadedAndLoadAgainNextTime) {
    auto* settings = pellwick::audio::AudioServiceSettings::Instance();
    const pellwick::audio::AudioClipData& win = *settings->GetClipById("champ_win");
    manager->LoadRaceSoundAssetsAsync();
    ASSERT_TRUE(engine::audio::SoundLibrary::Shared().IsLoading(win.ReferencedClip.sound));
    manager->UnloadRaceSoundAssets();
    RunUntilLanded();
    EXPECT_FALSE(manager->IsCategoryLoaded("InRace"));
    EXPECT_FALSE(win.ReferencedClip.IsLoaded());

    LogCapture log;
    manager->LoadRaceSoundAssetsAsync();
    RunUntilLanded();
    EXPECT_TRUE(manager->IsCategoryLoaded("InRace"));
    EXPECT_TRUE(win.ReferencedClip.IsLoaded());
    EXPECT_FALSE(log.Contains("already loaded"));
    EXPECT_GE(manager->PlayWinVoice(SfxTag::PlayerSound, 0), 0);
}

// The player's finish changes the music in mid-race: to the result's track, chained to the
// menu's. Once one change has run, the finish of a race whose track came with the menu's clips
// allocates nothing, through its cross-fade.
TEST_F(SoundManagerTest, TheFinishsMusicChangeAllocatesNothing) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    const auto finish = [this](bool won) {
        if (!won) manager->PlayLoseMusic();
        manager->PlayConsecutiveMusic(won ? manager->WinClipId() : manager->LoseClipId(),
                                      manager->MainMenuClipId(), 0.4f);
        Play(0.2);
    };
    manager->PlayMainMenuMusic();
    Play(0.5);
    finish(true);
    ASSERT_EQ(Playing(), "music_win");
    manager->PlayTrophyRaceMusic(false);
    Play(0.5);
    ASSERT_EQ(Playing(), "music_trophy_race");
    ASSERT_TRUE(audio->Music()->IsPlaying());

    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        finish(false);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(Playing(), "music_lose");
    EXPECT_TRUE(audio->Music()->IsPlaying());
}

TEST_F(SoundManagerTest, MusicDoesNotRestartTheSameTrackAndMutedMusicIgnoresRequests) {
    manager->PlayMainMenuMusic();
    Play(0.5);
    EXPECT_EQ(Playing(), "music_main_menu");
    const double position = audio->Music()->Source()->Time();
    manager->PlayMusic(manager->MainMenuClipId());
    EXPECT_DOUBLE_EQ(audio->Music()->Source()->Time(), position);
    manager->ToggleMusic();
    Play(1);
    manager->PlayWinMusic();
    EXPECT_NE(Playing(), "music_win");
}

TEST_F(SoundManagerTest, ChainedMusicCrossFadesBeforeTheFirstTrackEndsAndALaterRequestCancelsIt) {
    manager->PlayConsecutiveMusic(manager->WinClipId(), manager->MainMenuClipId(), 0.4f);
    Play(0.2);
    EXPECT_EQ(Playing(), "music_win");
    const double length = audio->Music()->Source()->Clip()->Length();
    // The cross-fade starts 0.4 s before the end and swaps the track half way through it.
    Play(length - 0.55);
    EXPECT_EQ(Playing(), "music_win");
    Play(0.4);
    EXPECT_EQ(Playing(), "music_main_menu");

    manager->PlayConsecutiveMusic(manager->LoseClipId(), manager->MainMenuClipId(), 0.4f);
    Play(0.1);
    manager->PlayMusic(manager->TrophyRaceClipId());
    Play(length + 1);
    EXPECT_EQ(Playing(), "music_trophy_race");
}

// The mini trailer's tracks are not made at start: the chain waits for its first track to land
// and cross-fades at that track's end, not after a guessed length.
TEST_F(SoundManagerTest, ChainedMusicWhoseFirstTrackIsStillBeingMadeFollowsItsRealLength) {
    ASSERT_FALSE(manager->IsCategoryLoaded("MiniTrailer"));
    manager->PlayMiniTrailerMusic();
    RunUntilLanded();
    ASSERT_EQ(Playing(), "music_mini_trailer_start");
    const double length = audio->Music()->Source()->Clip()->Length();
    ASSERT_LT(length, 2.8) << "the guess is 3 s: a shorter track shows the difference";
    Play(length - 0.2);
    EXPECT_EQ(Playing(), "music_mini_trailer_start");
    Play(0.4);
    EXPECT_EQ(Playing(), "music_mini_trailer_loop");
}

TEST_F(SoundManagerTest, TheMusicVolumeFadesToItsTargetInOneSecond) {
    manager->FadeMusicVolume(0.4f);
    Play(0.5);
    EXPECT_GT(audio->MusicVolume(), 0.4f);
    EXPECT_LT(audio->MusicVolume(), 0.8f);
    Play(0.6);
    EXPECT_FLOAT_EQ(audio->MusicVolume(), 0.4f);
}

}  // namespace
}  // namespace game::uiflow
