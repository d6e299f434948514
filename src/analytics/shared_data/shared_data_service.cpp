/*
 * Keeps values under string keys through a replaceable controller, and records the application's
 * version and build there at start. AsyncInit makes the controller, binds it to the device-local
 * store and only then writes the stamp; the getters and setters forward to that controller and do
 * nothing, or answer null, while there is none. EditorController puts its prefix before a key on
 * the way to the store, so callers pass plain keys.
 */
#include "analytics/shared_data/shared_data_service.h"

#include <functional>

#include "data/data_cache_local.h"
#include "engine/reflect/reflect.h"
#include "services/app_id/application_id.h"
#include "services/core/services_manager.h"

namespace pellwick::shared_data {

namespace {

// Reads and writes must both build the key here to meet: "score" is kept as "SharedData_score",
// apart from a plain "score" in the same store.
std::string Prefixed(std::string_view key) {
    return std::string(EditorController::Prefix) + std::string(key);
}

// Built on the first call, so a maker can be set before any service exists. An empty function
// means no replacement.
std::function<std::unique_ptr<ISharedDataController>()>& ControllerMaker() {
    static std::function<std::unique_ptr<ISharedDataController>()> make;
    return make;
}

}  // namespace

void EditorController::SetString(std::string_view key, std::string_view value) {
    if (_dataCache) _dataCache->SetString(Prefixed(key), value);
}

std::string EditorController::GetString(std::string_view key) {
    return _dataCache ? _dataCache->GetString(Prefixed(key)) : std::string();
}

void EditorController::SetInt(std::string_view key, int32_t value) {
    if (_dataCache) _dataCache->SetInt(Prefixed(key), value);
}

// With no store bound, before Init or after Reset, this answers a present 0 and not null.
std::optional<int32_t> EditorController::GetInt(std::string_view key) {
    return _dataCache ? _dataCache->GetInt(Prefixed(key)) : 0;
}

void EditorController::SetFloat(std::string_view key, float value) {
    if (_dataCache) _dataCache->SetFloat(Prefixed(key), value);
}

std::optional<float> EditorController::GetFloat(std::string_view key) {
    return _dataCache ? _dataCache->GetFloat(Prefixed(key)) : 0.0f;
}

std::vector<services::ServiceClass> SharedDataService::GetDependencyClasses() {
    return {&engine::TypeOf<app_id::ApplicationIdService>(),
            &engine::TypeOf<data::DataCacheLocal>()};
}

engine::Task<services::ServiceInitializationResponse> SharedDataService::AsyncInit() {
    // The desktop is this system's development platform: its store is the device-local one.
    _controller = ControllerMaker() ? ControllerMaker()() : std::make_unique<EditorController>();
    auto* dataCache = services::ServicesManager::Instance().GetService<data::DataCacheLocal>();
    if (!dataCache) {
        // A controller that is kept has always had Init called. Dropping it here sends later calls
        // down the path without a controller.
        _controller.reset();
        co_return services::ServiceInitializationResponse(services::ServiceStatus::FAILURE,
                                                          "the device-local store has not started");
    }
    _controller->Init(*dataCache);
    // Has to follow Init: the stamp goes through the controller, and EditorController drops writes
    // until it has a store.
    SaveVersion();
    co_return services::ServiceInitializationResponse::Success();
}

// The controller lets go of the store before it is destroyed. The maker set by UseController is
// kept, so the next start uses it again.
void SharedDataService::ResetService() {
    if (_controller) _controller->Reset();
    _controller.reset();
}

std::string SharedDataService::VersionSlug(std::string_view appSlug,
                                           std::string_view packageIdentifier) {
    std::string slug(appSlug);
    // Only the ending counts: "puzzle" with "a.b.ota" gives "puzzle.ota", while "a.ota.b" leaves
    // "puzzle".
    if (packageIdentifier.ends_with(".ota")) slug += ".ota";
    return slug;
}

void SharedDataService::SaveVersion() {
    auto* identity =
        services::ServicesManager::Instance().GetService<app_id::ApplicationIdService>();
    // Without an identity the stamp is skipped, and the start still succeeds.
    if (!identity) return;
    // The desktop build has no store package identifier, so its stamp never carries ".ota".
    const std::string slug = VersionSlug(identity->AppSlug(), {});
    // For the slug "puzzle" the keys are "puzzle_version" and "puzzle_build". The build number is
    // stored as text, so it is read back with GetString.
    SetString(slug + "_version", identity->Version());
    SetString(slug + "_build", std::to_string(identity->BuildNumber()));
}

void SharedDataService::UseController(
    std::function<std::unique_ptr<ISharedDataController>()> make) {
    // Takes effect at the next AsyncInit; a controller already in use stays.
    ControllerMaker() = std::move(make);
}

void SharedDataService::SetString(std::string_view key, std::string_view value) {
    if (_controller) _controller->SetString(key, value);
}

std::optional<std::string> SharedDataService::GetString(std::string_view key) {
    if (!_controller) return std::nullopt;
    return _controller->GetString(key);
}

void SharedDataService::SetInt(std::string_view key, int32_t value) {
    if (_controller) _controller->SetInt(key, value);
}

std::optional<int32_t> SharedDataService::GetInt(std::string_view key) {
    return _controller ? _controller->GetInt(key) : std::nullopt;
}

void SharedDataService::SetFloat(std::string_view key, float value) {
    if (_controller) _controller->SetFloat(key, value);
}

std::optional<float> SharedDataService::GetFloat(std::string_view key) {
    return _controller ? _controller->GetFloat(key) : std::nullopt;
}

bool SharedDataService::CanShareData() { return _controller && _controller->CanShareData(); }

REGISTER_TYPE(SharedDataService, services::Service) {
    type.FullName("Pellwick.SharedData.SharedDataService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::shared_data
