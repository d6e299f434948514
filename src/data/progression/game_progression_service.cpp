/*
 * Runs the game's progressions as a service: a start builds them from the provider, loads them
 * from the data cache and sets off a loop that saves the changed ones at a fixed interval. Losing
 * focus saves all unlocked ones and starts an upload. The service owns the progression objects,
 * while the set it builds refers to the same ones, so a new start takes down the set before the
 * objects. A shared cancellation source ties the loop to the start that began it.
 */
#include "data/progression/game_progression_service.h"

#include <chrono>
#include <stdexcept>

#include "backend/remote_settings/remote_settings_service.h"
#include "data/cloud/data_cache.h"
#include "engine/app/loop.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/cancellation_token_extensions.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/config_getter.h"
#include "services/core/services_manager.h"

namespace pellwick::data::progression {

using services::ServiceInitializationResponse;

GameProgressionServiceSettings* GameProgressionServiceSettings::Instance() {
    return pellwick::services::ConfigGetter::Kept<GameProgressionServiceSettings>(
        "PellwickServices/Data", "GameProgressionServiceSettings");
}

// The data cache has to be there first, because AsyncInit fetches it and loads from it at once.
std::vector<services::ServiceClass> GameProgressionService::GetDependencyClasses() {
    // The remote settings are declared for the order of the start only.
    return {&engine::TypeOf<DataCache>(),
            &engine::TypeOf<backend::remote_settings::RemoteSettingsService>()};
}

engine::Task<ServiceInitializationResponse> GameProgressionService::AsyncInit() {
    _dataCache = services::ServicesManager::Instance().GetService<DataCache>();
    settings = GameProgressionServiceSettings::Instance();
    // Checked before the old progressions are dropped, so a failed start leaves the set of the
    // previous one in place.
    if (!settings || !_dataCache) co_return ServiceInitializationResponse::Failure();
    DropProgressions();
    std::vector<AGameProgression*> progressions;
    // Without a provider the list stays empty, but a set is still made, so Progression() works and
    // the version is stored.
    if (settings->progressionProvider)
        progressions = settings->progressionProvider->GetGameProgressions();
    for (AGameProgression* progression : progressions) {
        progression->SetOwner(this);
        // Kept apart from the set, which only empties its containers when disposed of;
        // DropProgressions destroys the objects through this list.
        _owned.emplace_back(progression);
    }
    gameProgression = std::make_unique<GameProgression>(progressions, _dataCache);
    gameProgression->Load();
    // Started after the set exists, since the loop ends when it wakes and finds none.
    extensions::TasksExtensions::HandleBackgroundException(TimerSave());
    engine::Loop::FocusChanged().Add(this, &GameProgressionService::OnFocusChanged);
    co_return ServiceInitializationResponse::Success();
}

// Only the timed saves stop. The set stays usable until the next start replaces it.
void GameProgressionService::ResetService() {
    extensions::CancellationTokenExtensions::SafeCancel(_flushCancellationToken.get());
}

GameProgression& GameProgressionService::Progression() const {
    if (!gameProgression)
        throw std::logic_error("The game progression is used before its service has started");
    return *gameProgression;
}

engine::Task<void> GameProgressionService::TimerSave() {
    // One source for the whole loop: a new loop or the service's end cancels it, and the loop
    // sees it when it wakes. A wait without a token registers nothing, so that a turn of the
    // loop allocates nothing once the task pools have what it needs.
    extensions::CancellationTokenExtensions::SafeCancel(_flushCancellationToken.get());
    // The loop holds its own share, so it tests the source it began with even when the member
    // already points to a newer one.
    const auto source = std::make_shared<engine::CancellationSource>();
    _flushCancellationToken = source;
    while (true) {
        co_await engine::DelayRealtime(std::chrono::milliseconds(SAVE_INTERVAL_MS));
        // Tested after the wait, during which a reset, a new start or the service's end may have
        // come. The source goes first: it is the loop's own, so a cancelled loop leaves without
        // touching the service's members.
        if (source->IsCancellationRequested() || !gameProgression) co_return;
        gameProgression->SaveDirtyProgressions();
    }
}

void GameProgressionService::OnFocusChanged(bool focused) {
    // Gaining focus does nothing here; only its loss saves.
    if (!focused && gameProgression) gameProgression->SaveProgressions();
}

// The set is gone before the objects are destroyed, so it never refers to destroyed ones. Harmless
// on a first start, when both are empty.
void GameProgressionService::DropProgressions() {
    if (gameProgression) gameProgression->Dispose();
    gameProgression.reset();
    for (const engine::Ref<AGameProgression>& progression : _owned) {
        if (progression) engine::Object::Destroy(progression.Get());
    }
    _owned.clear();
}

void GameProgressionService::OnDestroyed() {
    // The loop would otherwise wake and use members of a service that has ended.
    extensions::CancellationTokenExtensions::SafeCancel(_flushCancellationToken.get());
    engine::Loop::FocusChanged().Remove(this, &GameProgressionService::OnFocusChanged);
}

REGISTER_TYPE(AGameProgressionProvider, engine::Object) {
    type.FullName("Pellwick.Data.AGameProgressionProvider");
}

REGISTER_TYPE(GameProgressionServiceSettings, engine::Object) {
    type.FullName("Pellwick.Data.GameProgressionServiceSettings")
        .Field("progressionProvider", &GameProgressionServiceSettings::progressionProvider,
               engine::FieldFlags::Optional);
}

REGISTER_TYPE(GameProgressionService, services::Service) {
    type.FullName("Pellwick.Data.GameProgressionService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::data::progression
