/*
 * Chooses, loads and shows the splash image, and later hands over to the next scene. Addresses
 * travel across launches: AsyncInit writes those from the remote settings to local files, and
 * PreLoadSplashOnLoad reads them back at the next start, before the settings are there. Both ways
 * end in LoadSplashFromAddresses, which tries the current address and then the fallback.
 * SplashScreenAutoSetter receives the results through two static signals and puts them on its
 * image. PellwickSplashscreen separately loads the following scene behind its animation.
 */
#include "content/splash/splash_screen_service.h"

#include "backend/remote_settings/remote_settings_service.h"
#include "content/remote/addressable_cdn.h"
#include "data/data_cache_local.h"
#include "engine/app/loop.h"
#include "engine/assets/asset_database.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace game {

using pellwick::backend::remote_settings::RemoteSettingsService;
using pellwick::logging::ZemLog;
using pellwick::services::ServiceInitializationResponse;
using pellwick::services::ServiceStatus;

// Empty when the module or its row is absent, which callers treat the same as an address that was
// not set.
std::string SplashScreenData::CurrentSplash() const {
    const auto* row = splashscreen ? splashscreen->SplashScreenData() : nullptr;
    return row ? row->currentSplash : std::string();
}

std::string SplashScreenData::FallbackSplash() const {
    const auto* row = splashscreen ? splashscreen->SplashScreenData() : nullptr;
    return row ? row->fallbackSplash : std::string();
}

// A missing row counts as no.
bool SplashScreenData::ShouldUpdateOnFirstLaunch() const {
    const auto* row = splashscreen ? splashscreen->SplashScreenData() : nullptr;
    return row && row->shouldUpdateOnFirstLaunch;
}

// ---- the service ----------------------------------------------------------------------------

engine::Signal<std::string, std::string>& SplashScreenService::onSplashLoadedFromRemote() {
    // Built on first call, so listeners and senders share one signal whichever of them comes
    // first.
    static engine::Signal<std::string, std::string> signal;
    return signal;
}

engine::Signal<engine::SpriteAsset&>& SplashScreenService::onSplashSpritePreLoaded() {
    static engine::Signal<engine::SpriteAsset&> signal;
    return signal;
}

// AsyncInit reads its configuration from the first. It does not call the second itself, but the
// signal it sends can make a setter load a sprite by address.
std::vector<pellwick::services::ServiceClass> SplashScreenService::GetDependencyClasses() {
    return {&engine::TypeOf<RemoteSettingsService>(),
            &engine::TypeOf<addressables_cdn::AddressableCDN>()};
}

engine::Task<ServiceInitializationResponse> SplashScreenService::AsyncInit() {
    // A service that is already set is kept.
    if (!_remoteSettingsService)
        _remoteSettingsService =
            pellwick::services::ServicesManager::Instance().GetService<RemoteSettingsService>();
    if (!_remoteSettingsService) {
        ZemLog::Error(LOG_EMITTER, "[AsyncInit] RemoteSettingsService is not initialized");
        co_return ServiceInitializationResponse(ServiceStatus::FAILURE,
                                                "RemoteSettingsService is not initialized");
    }
    _splashScreenData = _remoteSettingsService->GetConfig<SplashScreenData>();
    // Returning here leaves the stored addresses untouched, so the next launch still has those of
    // an earlier one.
    if (!_splashScreenData->splashscreen) {
        ZemLog::Error(LOG_EMITTER,
                      "[AsyncInit] SplashScreenData config not found in remote settings");
        co_return ServiceInitializationResponse(ServiceStatus::FAILURE,
                                                "SplashScreenData config not found");
    }
    const std::string fallback = _splashScreenData->FallbackSplash();
    const std::string current = _splashScreenData->CurrentSplash();
    // An empty value does not overwrite what is stored. With no current address and the fallback
    // "b", only the fallback is rewritten and an earlier current address stays in use.
    if (!fallback.empty())
        pellwick::data::DataCacheLocal::SetStringInFileStatic(FALLBACK_SPLASH_KEY, fallback);
    if (!current.empty())
        pellwick::data::DataCacheLocal::SetStringInFileStatic(CURRENT_SPLASH_KEY, current);
    // Without this flag the new addresses wait in the files until the next launch; with it,
    // setters that are listening switch in this session.
    if (_splashScreenData->ShouldUpdateOnFirstLaunch())
        onSplashLoadedFromRemote().Invoke(current, fallback);
    co_return ServiceInitializationResponse(ServiceStatus::SUCCESS,
                                            "SplashScreenService initialized successfully");
}

// Nothing stored reads as an empty string, the value PreLoadSplashOnLoad tests for.
std::string SplashScreenService::GetCurrentSplash() {
    return pellwick::data::DataCacheLocal::GetStringFromFileStatic(CURRENT_SPLASH_KEY)
        .value_or(std::string());
}

std::string SplashScreenService::GetFallbackSplash() {
    return pellwick::data::DataCacheLocal::GetStringFromFileStatic(FALLBACK_SPLASH_KEY)
        .value_or(std::string());
}

void SplashScreenService::PreLoadSplashOnLoad() {
    const std::string current = GetCurrentSplash();
    const std::string fallback = GetFallbackSplash();
    // A first launch has stored nothing yet: the image keeps what the scene gives it.
    if (current.empty() && fallback.empty()) return;
    pellwick::extensions::TasksExtensions::HandleBackgroundException(
        LoadSplashFromAddresses(current, fallback, [](engine::SpriteAsset& sprite) {
            // Kept before the signal goes out: setters already awake hear the signal, while one
            // that wakes later picks up the kept sprite in its Awake.
            _splashSpritePreLoaded = engine::Ref<engine::SpriteAsset>(&sprite);
            onSplashSpritePreLoaded().Invoke(sprite);
        }));
}

// The callback runs at most once, with the first sprite that loads, and not at all when neither
// does. With "a" and "b" given and "a" failing, it gets "b". The strings are taken by value
// because the task may outlive its caller's own.
engine::Task<void> SplashScreenService::LoadSplashFromAddresses(
    std::string current, std::string fallback, std::function<void(engine::SpriteAsset&)> callback) {
    if (!current.empty()) {
        if (engine::SpriteAsset* sprite = co_await TryLoadSprite(current)) {
            if (callback) callback(*sprite);
            co_return;
        }
    }
    if (fallback.empty()) {
        ZemLog::Error(LOG_EMITTER,
                      "[LoadSplashFromAddresses] No fallback splash screen address available");
        co_return;
    }
    if (engine::SpriteAsset* sprite = co_await TryLoadSprite(fallback)) {
        if (callback) callback(*sprite);
    } else {
        ZemLog::Error(
            LOG_EMITTER,
            "[LoadSplashFromAddresses] Failed to load fallback splash screen: " + fallback);
    }
}

engine::Task<engine::SpriteAsset*> SplashScreenService::TryLoadSprite(std::string address) {
    engine::SpriteAsset* loaded = nullptr;
    try {
        // The new sprite is loaded before the old one is released below. A failure therefore
        // returns null with the old one still held, and loading the same sprite again does not let
        // go of it in between.
        loaded = &engine::Addressables::LoadSprite(engine::AssetReference{address});
    } catch (const engine::AssetError&) {
        ZemLog::Error(LOG_EMITTER,
                      "[TryLoadSprite] Failed to load sprite from address: " + address);
        co_return nullptr;
    } catch (const std::exception& error) {
        ZemLog::Error(LOG_EMITTER, "[TryLoadSprite] Exception while loading sprite from address " +
                                       address + ": " + error.what());
        co_return nullptr;
    }
    // One load is held at a time: the one before is given back (the same sprite stays held).
    if (_spriteHandle)
        engine::Addressables::Release(engine::Ref<engine::LoadedAsset>(_spriteHandle.Get()));
    _spriteHandle = engine::Ref<engine::SpriteAsset>(loaded);
    co_return loaded;
}

// The release needs the handle, so it comes before the clearing. Stored addresses and signal
// listeners are left alone.
void SplashScreenService::Forget() {
    if (_spriteHandle)
        engine::Addressables::Release(engine::Ref<engine::LoadedAsset>(_spriteHandle.Get()));
    _spriteHandle = {};
    _splashSpritePreLoaded = {};
}

namespace {

/// The stored splash loads as soon as the application has loaded.
const bool kPreLoadRegistered = [] {
    // The hook is added during static initialisation; the constant exists to give that call a
    // place to run.
    engine::Loop::AddLoadHook(&SplashScreenService::PreLoadSplashOnLoad);
    return true;
}();

}  // namespace

// ---- the image's setter ---------------------------------------------------------------------

void SplashScreenAutoSetter::Awake() {
    // Without an image there is nothing to show, so no listener is added. The removals in
    // OnDisable still run.
    if (!targetImage) {
        ZemLog::Error(LOG_EMITTER, "[$Awake] Target Image is not assigned");
        return;
    }
    SplashScreenService::onSplashLoadedFromRemote().Add(
        this, &SplashScreenAutoSetter::OnSplashLoadedFromRemote);
    // Either the preloaded sprite is here already and is shown at once, or its signal is awaited.
    // The cast is needed because the handler takes a non-const sprite; along this path the sprite
    // is only asked for its address.
    if (auto* preloaded =
            const_cast<engine::SpriteAsset*>(SplashScreenService::GetPreLoadedSprite())) {
        OnSplashSpritePreLoaded(*preloaded);
    } else {
        SplashScreenService::onSplashSpritePreLoaded().Add(
            this, &SplashScreenAutoSetter::OnSplashSpritePreLoaded);
    }
}

void SplashScreenAutoSetter::OnDisable() {
    SplashScreenService::onSplashLoadedFromRemote().Remove(
        this, &SplashScreenAutoSetter::OnSplashLoadedFromRemote);
    SplashScreenService::onSplashSpritePreLoaded().Remove(
        this, &SplashScreenAutoSetter::OnSplashSpritePreLoaded);
}

void SplashScreenAutoSetter::OnSplashSpritePreLoaded(engine::SpriteAsset& sprite) {
    if (sprite.Address() != _currentSplashAddress) SetSplashSpriteTo(sprite);
}

// An address passed in is recorded and compared in place of the sprite's own; the image is still
// set from the sprite.
void SplashScreenAutoSetter::SetSplashSpriteTo(engine::SpriteAsset& sprite,
                                               std::optional<std::string> address) {
    const std::string shown = address.value_or(sprite.Address());
    // A missing image returns before the address is recorded, so the splash does not count as
    // shown and a later call can still set it.
    if (shown == _currentSplashAddress || !targetImage) return;
    _currentSplashAddress = shown;
    targetImage->SetSprite(sprite.Address());
    // The image waits transparent in the scene until it has a splash to show.
    engine::render::Color color = targetImage->GetColor();
    // Alpha alone changes; the tint set in the scene stays.
    color.a = 1;
    targetImage->SetColor(color);
    engine::Log::Info("[SetSplashSpriteTo] showing " + shown, LOG_EMITTER);
}

// Nothing loads when the current address is already on screen. If the load falls back to a splash
// that is already shown, SetSplashSpriteTo ignores it.
void SplashScreenAutoSetter::OnSplashLoadedFromRemote(std::string current, std::string fallback) {
    if (_currentSplashAddress == current) return;
    // The load may finish after this setter is gone. The callback holds a reference it can test
    // instead of a bare pointer.
    engine::Ref<SplashScreenAutoSetter> self(this);
    pellwick::extensions::TasksExtensions::HandleBackgroundException(
        SplashScreenService::LoadSplashFromAddresses(current, fallback,
                                                     [self](engine::SpriteAsset& sprite) {
                                                         if (self) self->SetSplashSpriteTo(sprite);
                                                     }));
}

// ---- the maker's splash ---------------------------------------------------------------------

engine::Routine PellwickSplashscreen::HandOver() {
    engine::Scene* active = engine::SceneManager::ActiveScene();
    // The next scene is the one after this in build order: from index 0 it loads 1 and at the end
    // unloads 0. With no active scene, 0 is assumed.
    _currentSceneIndex = active ? active->BuildIndex() : 0;
    const int next = _currentSceneIndex + 1;
    // Loaded additively, so this scene and its animation go on while the next one is read.
    auto load = engine::SceneManager::LoadScene(next, engine::LoadSceneMode::Additive);
    // With no scene to load the routine ends and this scene stays.
    if (!load) co_return;
    // Loading proceeds in the background, but the new scene is held back until _animationEnded is
    // set, however early it is ready.
    load->SetAllowActivation(false);
    while (!_animationEnded) co_await engine::NextFrame{};
    load->SetAllowActivation(true);
    while (!load->IsDone()) co_await engine::NextFrame{};
    // The new scene becomes the active one before the old one is unloaded.
    if (engine::Scene* loaded = engine::SceneManager::FindByBuildIndex(next))
        engine::SceneManager::SetActiveScene(*loaded);
    co_await engine::NextFrame{};
    // Looked up again by index because several frames have passed since the start, and the scene
    // may have gone in the meantime.
    if (engine::Scene* own = engine::SceneManager::FindByBuildIndex(_currentSceneIndex))
        pellwick::extensions::TasksExtensions::HandleBackgroundException(
            engine::SceneManager::UnloadScene(*own));
}

// Each field is optional, so a partial row still reads; absent addresses are handled as empty ones
// by AsyncInit.
REGISTER_TYPE(SplashScreenDto) {
    type.Field("fallbackSplash", &SplashScreenDto::fallbackSplash, engine::Optional);
    type.Field("currentSplash", &SplashScreenDto::currentSplash, engine::Optional);
    type.Field("shouldUpdateOnFirstLaunch", &SplashScreenDto::shouldUpdateOnFirstLaunch,
               engine::Optional);
}

REGISTER_TYPE(SplashScreenModuleDto) {
    type.Field("SPLASHSCREEN", &SplashScreenModuleDto::SPLASHSCREEN, engine::Optional);
}

// Optional, so that a configuration without this module reaches AsyncInit as null and is reported
// there as a failure.
REGISTER_TYPE(SplashScreenData) {
    type.Field("splashscreen", &SplashScreenData::splashscreen, engine::Optional);
}

REGISTER_TYPE(SplashScreenService, pellwick::services::Service) {
    type.Interface<pellwick::services::IServiceWithDependencies>();
}

REGISTER_TYPE(SplashScreenAutoSetter, engine::Behaviour) {
    type.Field("targetImage", &SplashScreenAutoSetter::targetImage);
}

REGISTER_TYPE(PellwickSplashscreen, engine::Behaviour) {
    type.FullName("Pellwick.SplashScreen.PellwickSplashscreen");
    type.Method("LoadScene", &PellwickSplashscreen::LoadScene);
    type.Method("OnAnimationEnd", &PellwickSplashscreen::OnAnimationEnd);
}

}  // namespace game
