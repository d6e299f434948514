#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "services/core/service.h"

namespace engine::ui {
class Image;
}
namespace pellwick::backend::remote_settings {
class RemoteSettingsService;
}

namespace game {

/// One row of the remote section "splashscreen": the addresses of the splash sprites.
struct SplashScreenDto {
    std::string fallbackSplash;
    std::string currentSplash;
    /// Show a newly chosen splash right away instead of waiting for the next launch.
    bool shouldUpdateOnFirstLaunch = false;
};

/// The section's rows; only the first counts.
struct SplashScreenModuleDto {
    std::vector<SplashScreenDto> SPLASHSCREEN;
    const SplashScreenDto* SplashScreenData() const {
        return SPLASHSCREEN.empty() ? nullptr : &SPLASHSCREEN.front();
    }
};

/// The part of the remote settings that the splash reads.
struct SplashScreenData {
    std::optional<SplashScreenModuleDto> splashscreen;

    std::string CurrentSplash() const;
    std::string FallbackSplash() const;
    bool ShouldUpdateOnFirstLaunch() const;
};

/// Remembers which splash picture the remote settings picked (and its fallback) on the device,
/// so that the next launch can show it the moment the game is up. Lives for the process; main
/// thread only.
class SplashScreenService : public pellwick::services::Service,
                            public pellwick::services::IServiceWithDependencies {
public:
    static constexpr const char* LOG_EMITTER = "SplashScreenService";
    static constexpr const char* CURRENT_SPLASH_KEY = "SplashScreen_CurrentSplash";
    static constexpr const char* FALLBACK_SPLASH_KEY = "SplashScreen_FallbackSplash";

    std::vector<pellwick::services::ServiceClass> GetDependencyClasses() override;
    engine::Task<pellwick::services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override { _splashScreenData.reset(); }
    void UseServices(pellwick::backend::remote_settings::RemoteSettingsService* remote) {
        _remoteSettingsService = remote;
    }

    /// Loads the stored splash; runs once when the application loads.
    static void PreLoadSplashOnLoad();
    static std::string GetCurrentSplash();
    static std::string GetFallbackSplash();
    static const engine::SpriteAsset* GetPreLoadedSprite() { return _splashSpritePreLoaded.Get(); }
    /// Loads the current sprite, else the fallback, and hands it to the callback.
    static engine::Task<void> LoadSplashFromAddresses(
        std::string current, std::string fallback,
        std::function<void(engine::SpriteAsset&)> callback);
    /// One sprite load, holding it (and giving back the one held before) on success.
    static engine::Task<engine::SpriteAsset*> TryLoadSprite(std::string address);

    /// Raised with the current and fallback addresses when a newly configured splash should
    /// show during this start.
    static engine::Signal<std::string, std::string>& onSplashLoadedFromRemote();
    static engine::Signal<engine::SpriteAsset&>& onSplashSpritePreLoaded();

    /// Forgets the pre-loaded sprite and gives back the held load (tests).
    static void Forget();

private:
    REFLECT(SplashScreenService);

    pellwick::backend::remote_settings::RemoteSettingsService* _remoteSettingsService = nullptr;
    std::optional<SplashScreenData> _splashScreenData;

    static inline engine::Ref<engine::SpriteAsset> _splashSpritePreLoaded;
    static inline engine::Ref<engine::SpriteAsset> _spriteHandle;
};

/// Shows on its image the pre-loaded splash and any splash the service asks for during this
/// start. It knows what it shows by the sprite's name, so splash addresses equal their names.
class SplashScreenAutoSetter : public engine::Behaviour {
public:
    static constexpr const char* LOG_EMITTER = "SplashScreenAutoSetter";

    void OnSplashSpritePreLoaded(engine::SpriteAsset& sprite);
    void SetSplashSpriteTo(engine::SpriteAsset& sprite, std::optional<std::string> address = {});
    void OnSplashLoadedFromRemote(std::string current, std::string fallback);
    const std::string& CurrentSplashAddress() const { return _currentSplashAddress; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    REFLECT(SplashScreenAutoSetter);

    engine::Ref<engine::ui::Image> targetImage;
    std::string _currentSplashAddress;
};

/// The maker's splash: plays its animation while the next scene of the build loads with its
/// activation held, then lets that scene in, makes it the active one and unloads itself. The
/// splash scene's data calls `LoadScene` at its start and `OnAnimationEnd` when its animation
/// ends.
class PellwickSplashscreen : public engine::Behaviour {
public:
    void LoadScene() { HandOver(); }
    void OnAnimationEnd() { _animationEnded = true; }

private:
    REFLECT(PellwickSplashscreen);

    engine::Routine HandOver();

    bool _animationEnded = false;
    int _currentSceneIndex = -1;
};

}  // namespace game
