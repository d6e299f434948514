#include "services/audio/audio_service.h"
#include "engine/audio/sound_library.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/preferences.h"
#include "services/audio/audio_components.h"
#include "test_services.h"

namespace pellwick::audio {

namespace {

using services::testing::LogCapture;

class AudioServiceTest : public services::testing::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        for (const char* key : {"MASTER_VOLUME", "MUSIC_VOLUME", "SFX_VOLUME"})
            engine::Preferences::DeleteKey(key);
    }
    void TearDown() override {
        if (service) service->ResetService();
        ServicesTest::TearDown();
    }
    AudioService& Start() {
        service = &Register<AudioService>();
        const auto started = WrapperOf(&engine::TypeOf<AudioService>()).InitializeService(10);
        EXPECT_EQ(started.Result(), services::ServiceInitializationResponse::Success());
        return *service;
    }
    /// Frames of the game and of its sound, which the presenter advances in the running game.
    static void Play(double seconds, double frame = 1.0 / 60) {
        for (double t = 0; t < seconds - 1e-9; t += frame) {
            RunFrames(1, frame);
            engine::audio::SoundLibrary::Shared().System().Update(frame);
        }
    }
    static float Decibels(const char* parameter) {
        return AudioServiceSettings::Instance()->GetMixerParameter(parameter).value_or(999);
    }

    AudioService* service = nullptr;
};

TEST_F(AudioServiceTest, VolumesComeBackFromThePreferencesClampedAndAreWrittenBack) {
    const struct {
        std::optional<float> stored;
        float master, masterDb, music, musicDb;
    } cases[] = {
        {std::nullopt, 1, 0, 1, 0},
        {0.0f, 0.001f, -60, 0.0001f, -80},
        {3.0f, 1, 0, 1, 0},
    };
    for (const auto& c : cases) {
        for (const char* key : {"MASTER_VOLUME", "MUSIC_VOLUME", "SFX_VOLUME"}) {
            if (c.stored) {
                engine::Preferences::SetFloat(key, *c.stored);
            } else {
                engine::Preferences::DeleteKey(key);
            }
        }
        AudioService& audio = Start();
        EXPECT_FLOAT_EQ(audio.Volume(), c.master);
        EXPECT_NEAR(Decibels("masterVolume"), c.masterDb, 1e-3);
        EXPECT_FLOAT_EQ(audio.MusicVolume(), c.music);
        EXPECT_NEAR(Decibels("musicVolume"), c.musicDb, 1e-3);
        EXPECT_NEAR(Decibels("sfxVolume"), c.musicDb, 1e-3);
        EXPECT_FLOAT_EQ(engine::Preferences::GetFloat("MASTER_VOLUME", -1), c.master);
        EXPECT_FLOAT_EQ(engine::Preferences::GetFloat("SFX_VOLUME", -1), c.music);
        service->ResetService();
        services::ServicesManager::Instance().ResetServicesRegistry();
        service = nullptr;
    }
}

TEST_F(AudioServiceTest, ASequentialGroupStartsWithItsSecondClip) {
    AudioGroup group;
    group.RandomOrder = false;
    group.Clips = {"A", "B", "C"};
    std::string picks;
    for (int i = 0; i < 4; ++i) picks += group.GetNextClip().Id;
    EXPECT_EQ(picks, "BCAB");
}

TEST_F(AudioServiceTest, CategoriesLoadOnceAndAlwaysCallBack) {
    AudioService& audio = Start();
    AudioServiceSettings& settings = *AudioServiceSettings::Instance();
    int calls = 0;
    audio.LoadClipsForCategory("UI", [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(settings.GetClipById("ui_valid")->ReferencedClip.IsLoaded());
    LogCapture log;
    audio.LoadClipsForCategory("UI", [&] { ++calls; });
    audio.LoadClipsForCategory("Nope", [&] { ++calls; });
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(log.Contains("Trying to load an already loaded category: UI"));
    EXPECT_TRUE(log.Contains("Tried to load a category that doesn't exist: Nope"));
    audio.UnloadClipsForCategory("UI");
    EXPECT_FALSE(settings.GetClipById("ui_valid")->ReferencedClip.IsLoaded());
    audio.UnloadClipsForCategory("InRace");
    EXPECT_TRUE(log.Contains("Trying to unload a non loaded category: InRace"));
}

TEST_F(AudioServiceTest, OverlappingEffectsAllPlayAndTheirHandlersAreReused) {
    AudioService& audio = Start();
    std::vector<int32_t> ids;
    for (int i = 0; i < 11; ++i) ids.push_back(audio.PlaySfx("ui_select"));
    EXPECT_EQ(ids.back(), 10);
    EXPECT_EQ(audio.Sfx()->HandlerCount(), 11u);
    for (int32_t id : ids)
        EXPECT_TRUE(audio.Sfx()->GetAudioClipHandlerById(id)->GetAudioSource()->IsPlaying());
    Play(1.0);
    EXPECT_FALSE(audio.Sfx()->GetAudioClipHandlerById(0)->IsBusy());
    EXPECT_EQ(audio.PlaySfx("ui_valid"), 0);

    LogCapture log;
    EXPECT_EQ(audio.PlaySfx("no_such_clip"), -1);
    EXPECT_TRUE(log.Contains("Clip not found : no_such_clip"));
}

// A delayed effect lives for its delay and its length, so it is heard to its end.
TEST_F(AudioServiceTest, ADelayedEffectIsNotCutShort) {
    AudioService& audio = Start();
    AudioClipData& data = *AudioServiceSettings::Instance()->GetClipById("ui_appear");
    data.DelayToTrigger = 0.5f;
    const int32_t id = audio.PlaySfx("ui_appear");
    AudioClipHandler& handler = *audio.Sfx()->GetAudioClipHandlerById(id);
    const double length = handler.GetAudioSource()->Clip()->Length();
    Play(0.5 + length * 0.9);
    EXPECT_TRUE(handler.IsBusy());
    EXPECT_TRUE(handler.GetAudioSource()->IsPlaying());
    Play(0.3);
    EXPECT_FALSE(handler.IsBusy());
    data.DelayToTrigger = 0;
}

TEST_F(AudioServiceTest, MusicFadesInAndCrossFadesToTheNextTrackFromItsStart) {
    AudioService& audio = Start();
    audio.PlayMusic("music_main_menu", 1);
    MusicPlayer& music = *audio.Music();
    Play(0.5);
    EXPECT_NEAR(music.Source()->Settings().volume, 0.5f, 0.05f);
    Play(0.6);
    EXPECT_FLOAT_EQ(music.Source()->Settings().volume, 1);

    audio.CrossFadeMusic("music_trophy_race", 2);
    Play(0.5);
    EXPECT_EQ(music.PlayingClipId(), "music_main_menu");
    EXPECT_NEAR(music.Source()->Settings().volume, 0.5f, 0.05f);
    Play(0.55);
    EXPECT_EQ(music.PlayingClipId(), "music_trophy_race");
    EXPECT_LT(music.Source()->Time(), 0.1);
    Play(1.1);
    EXPECT_FLOAT_EQ(music.Source()->Settings().volume, 1);

    LogCapture log;
    audio.PlayMusic("no_such_track", 0);
    EXPECT_TRUE(log.Contains("Clip not found: no_such_track"));
}

// Music that has ended by itself is not waited for: the new track starts.
TEST_F(AudioServiceTest, ACrossFadeFromMusicThatHasEndedStartsTheNewTrack) {
    AudioService& audio = Start();
    audio.PlayMusic("music_win", 0);
    Play(1.5);
    ASSERT_FALSE(audio.Music()->IsPlaying());
    audio.CrossFadeMusic("music_main_menu", 1);
    Play(1.2);
    EXPECT_EQ(audio.Music()->PlayingClipId(), "music_main_menu");
    EXPECT_TRUE(audio.Music()->IsPlaying());
}

TEST_F(AudioServiceTest, AMusicComponentSwitchesItselfOffOnceOtherMusicTookOver) {
    AudioService& audio = Start();
    engine::SceneObject& menu = engine::SceneObject::Create("MenuMusic");
    menu.SetActive(false);
    auto& component = menu.AddComponent<AudioMusicPlayerBehaviour>();
    component.clipId = "music_main_menu";
    component.fadeInSeconds = 0.2f;
    menu.SetActive(true);
    Play(0.5);
    EXPECT_TRUE(component.Playing());
    audio.CrossFadeMusic("music_hall_of_fame", 0.4f);
    Play(0.6);
    EXPECT_FALSE(menu.ActiveSelf());

    engine::SceneObject& button = engine::SceneObject::Create("Button");
    auto& effect = button.AddComponent<AudioSfxPlayerBehaviour>();
    effect.clipId = "ui_valid";
    effect.Play();
    effect.SetVolume(1.5f);
    EXPECT_FLOAT_EQ(effect.Volume(), 1);
    AudioClipHandler& handler = *audio.Sfx()->GetAudioClipHandlerById(effect.PlayingClip());
    EXPECT_FLOAT_EQ(handler.GetAudioSource()->Settings().volume,
                    AudioServiceSettings::Instance()->GetClipById("ui_valid")->Volume);
}

}  // namespace
}  // namespace pellwick::audio
