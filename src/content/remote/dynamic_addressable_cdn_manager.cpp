/*
 * Fetches initial content that became available while the game runs. OnStart subscribes to the
 * trophies and launches the optional download; OnTrophiesChanged passes gains that reach the
 * record on to Examine. That task gathers candidates from the mandatory and optional lists, asks
 * for one download size per frame, and hands the addresses that still need bytes to the service in
 * a single DownloadBundles call. Its work runs in the background, so examinations can overlap.
 */
#include "content/remote/dynamic_addressable_cdn_manager.h"

#include "content/remote/addressable_cdn.h"
#include "content/remote/addressable_cdn_settings.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "inventory/currencies/currency.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace game::addressables_cdn {

using pellwick::logging::ZemLog;

AddressableCDN* DynamicAddressableCDNManager::Service() {
    if (!_addressableCDN)
        _addressableCDN =
            pellwick::services::ServicesManager::Instance().GetService<AddressableCDN>();
    return _addressableCDN;
}

void DynamicAddressableCDNManager::OnStart() {
    if (trophiesCurrency) {
        // Removing first keeps a repeated start from leaving two listeners, which would examine
        // twice for one gain.
        trophiesCurrency->OnCurrencyValueChanged().Remove(
            this, &DynamicAddressableCDNManager::OnTrophiesChanged);
        trophiesCurrency->OnCurrencyValueChanged().Add(
            this, &DynamicAddressableCDNManager::OnTrophiesChanged);
    }
    if (AddressableCDN* service = Service())
        pellwick::extensions::TasksExtensions::HandleBackgroundException(
            service->DownloadOptionalAssets());
    // A new player's first trophy high comes at the finish of a race: its examination then
    // lists its candidates in room made now.
    if (addressableCdnSettings)
        _candidates.reserve(
            addressableCdnSettings->MandatoryInitialDownloadAssetsToAutoLoad().size() +
            addressableCdnSettings->OptionalInitialDownloadAssetsToAutoLoad().size());
    SetIsStarted(true);
}

void DynamicAddressableCDNManager::DoDestroy() {
    if (trophiesCurrency)
        trophiesCurrency->OnCurrencyValueChanged().Remove(
            this, &DynamicAddressableCDNManager::OnTrophiesChanged);
    AScriptableManager::DoDestroy();
}

void DynamicAddressableCDNManager::OnTrophiesChanged(int32_t currentValue, int32_t valueToAdd) {
    if (valueToAdd < 0 || !trophiesCurrency) return;
    // Equality counts, so this also holds when the record was already raised to the new value.
    // With a record of 500, a gain to 480 does nothing and one to 500 examines.
    if (currentValue >= trophiesCurrency->MaxCurrencyReached()) TryDownloadNewAssets();
}

void DynamicAddressableCDNManager::TryDownloadNewAssets() {
    pellwick::extensions::TasksExtensions::HandleBackgroundException(Examine());
}

engine::Task<void> DynamicAddressableCDNManager::Examine() {
    AddressableCDN* service = Service();
    const engine::Ref<AddressableCDNSettings> settings = addressableCdnSettings;
    if (!service || !settings) co_return;
    std::vector<const engine::AssetReference*> own;
    // The task pauses between candidates, and a second one may start meanwhile. If that one
    // cleared the shared list, the first would go on with changed contents, so a later one uses
    // its own vector.
    const bool first = !_examining;
    std::vector<const engine::AssetReference*>& candidates = first ? _candidates : own;
    _examining = true;
    candidates.clear();
    AddressableCDNSettings::SelectDownloadAssetsIn(
        settings->MandatoryInitialDownloadAssetsToAutoLoad(), true, candidates);
    AddressableCDNSettings::SelectDownloadAssetsIn(
        settings->OptionalInitialDownloadAssetsToAutoLoad(), true, candidates);
    std::vector<std::string> kept;
    // Entries without a valid key are skipped before the wait and cost no frame.
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (!candidates[i]->RuntimeKeyIsValid()) continue;
        int64_t size = 0;
        bool known = true;
        // A size is read a frame on, as the service's size queries are.
        co_await engine::NextFrame{};
        // The candidates point into the settings, so they may not be touched once those are gone.
        // The addresses kept so far are copies and are still downloaded below.
        if (!settings) break;  // its references went with it
        const engine::AssetReference& candidate = *candidates[i];
        try {
            size = AddressableCDN::DownloadSizeNow(candidate);
        } catch (const std::exception&) {
            // A failed size query costs just this entry: it is logged and the loop goes on.
            known = false;
        }
        if (!known) {
            ZemLog::Error(LOG_EMITTER,
                          "[TryDownloadNewAssets] Failed to get download size for asset: " +
                              candidate.address);
        } else if (size > 0) {
            // A size of 0 means nothing is left to fetch, so the entry is left out.
            kept.push_back(candidate.address);
        }
    }
    // An overlapping examination must not lower the flag, since the shared list may still be in
    // use by the one that raised it.
    if (first) _examining = false;
    if (!kept.empty())
        pellwick::extensions::TasksExtensions::HandleBackgroundException(
            service->DownloadBundles(std::move(kept)));
}

REGISTER_TYPE(DynamicAddressableCDNManager, AScriptableManager) {
    type.FullName("AddressablesCDN.DynamicAddressableCDNManager");
    type.Field("trophiesCurrency", &DynamicAddressableCDNManager::trophiesCurrency);
    type.Field("addressableCdnSettings", &DynamicAddressableCDNManager::addressableCdnSettings);
}

}  // namespace game::addressables_cdn
