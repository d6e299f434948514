/*
 * Downloads race assets along two paths that share one download routine. The background path
 * starts in OnStart or on a trophy gain, walks the road levels ahead and waits for the result
 * through a completion source. The requested path starts from a bus event, measures the missing
 * bytes, and either answers at once or opens a popup whose confirmation starts the download. That
 * path keeps its event, references and total size in members, because the popup's answer arrives
 * in a later call. Two flags let one background run work and one more wait behind it.
 */
#include "content/remote/cdn_race_downloader.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "content/remote/addressable_cdn.h"
#include "content/remote/download_confirmation_popup.h"
#include "content/remote/game_event_content.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/assets/content_store.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "inventory/currencies/currency.h"
#include "progression/trophyroad/trophy_road_level.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::events {

using pellwick::extensions::TasksExtensions;
using pellwick::logging::ZemLog;

namespace {

// Collects the addresses to download, skipping invalid references and repeats while keeping
// first-seen order: A, B, A gives A, B. The result can be empty even when the input is not, which
// DownloadRacesCoroutine checks for.
std::vector<std::string> KeysOf(const std::vector<engine::AssetReference>& references) {
    std::vector<std::string> keys;
    for (const engine::AssetReference& reference : references) {
        if (!reference.RuntimeKeyIsValid()) continue;
        if (std::find(keys.begin(), keys.end(), reference.address) == keys.end())
            keys.push_back(reference.address);
    }
    return keys;
}

template <class T>
void Send(const engine::Ref<EventBusScriptable>& bus, const T& event) {
    // Without a bus the event is dropped silently, so callers need no check of their own.
    if (bus) bus->GetEventBus().DispatchEvent(event);
}

}  // namespace

addressables_cdn::AddressableCDN* CDNRaceDownloader::Service() {
    // A failed look-up leaves the pointer null, so the next call tries again. A service set
    // through UseService is found here first and prevents the look-up.
    if (!_lazyAddressableCDN)
        _lazyAddressableCDN = pellwick::services::ServicesManager::Instance()
                                  .GetService<addressables_cdn::AddressableCDN>();
    return _lazyAddressableCDN;
}

void CDNRaceDownloader::OnStart() {
    // Both look-ups must be in place before the background run at the end of this method, which
    // reads the road and the races through them.
    _lazyTrophyRoadManager = ManagerLookup<TrophyRoadManager>();
    _lazyRaceManager = ManagerLookup<RaceManager>();
    if (_eventBus) {
        EventBus& bus = _eventBus->GetEventBus();
        bus.AddListener(this, &CDNRaceDownloader::AskForConfirmationRace);
        bus.AddListener(this, &CDNRaceDownloader::AskForConfirmationEvent);
    }
    if (TrophyRoadManager* road = _lazyTrophyRoadManager.Get())
        maxTrophiesToDownload = std::min(maxTrophiesToDownload, road->ChampionTrophiesValue());
    SetIsStarted(true);
    if (trophiesCurrency) {
        // Removing before adding keeps a single registration even if this listener was already
        // attached; a second one would react twice to each gain.
        trophiesCurrency->OnCurrencyValueChanged().Remove(this,
                                                          &CDNRaceDownloader::OnTrophiesChanged);
        trophiesCurrency->OnCurrencyValueChanged().Add(this, &CDNRaceDownloader::OnTrophiesChanged);
    }
    TasksExtensions::HandleBackgroundException(AutoDownloadRacesIfNeeded());
}

// Detaches the same listeners that OnStart attached, so that neither the currency nor the bus
// calls into a destroyed object.
void CDNRaceDownloader::OnDestroy() {
    if (trophiesCurrency)
        trophiesCurrency->OnCurrencyValueChanged().Remove(this,
                                                          &CDNRaceDownloader::OnTrophiesChanged);
    if (_eventBus) {
        EventBus& bus = _eventBus->GetEventBus();
        bus.RemoveListener(this, &CDNRaceDownloader::AskForConfirmationRace);
        bus.RemoveListener(this, &CDNRaceDownloader::AskForConfirmationEvent);
    }
}

void CDNRaceDownloader::OnTrophiesChanged(int32_t currentValue, int32_t valueToAdd) {
    if (valueToAdd < 0) return;
    TrophyRoadManager* road = _lazyTrophyRoadManager.Get();
    if (!road) return;
    const TrophyRoadLevelPtr level = road->GetTrophyRoadLevelFromTrophies(currentValue, false);
    // `currentValue` is treated as the amount before the gain. On a level ending at 199, a gain of
    // 60 from 150 gives 210 and starts a run, while a gain of 49 reaches exactly 199 and does not.
    if (level && level->ToTrophies() < currentValue + valueToAdd)
        TasksExtensions::HandleBackgroundException(AutoDownloadRacesIfNeeded());
}

engine::Task<bool> CDNRaceDownloader::AutoDownloadRacesIfNeeded() {
    if (_isWaitingToAutoDownload) co_return false;
    // One caller may queue behind the active run, polling once a second. It then computes its
    // target from the trophies held at that moment, so gains made during the wait are covered.
    if (_isAutoDownloading) {
        _isWaitingToAutoDownload = true;
        while (_isAutoDownloading) co_await engine::DelayRealtime(std::chrono::milliseconds(1000));
        _isWaitingToAutoDownload = false;
    }
    _isAutoDownloading = true;
    bool succeeded = false;
    try {
        TrophyRoadManager* road = _lazyTrophyRoadManager.Get();
        int32_t current = trophiesCurrency ? trophiesCurrency->CurrentValue() : 0;
        const int32_t target =
            std::min(current + trophiesRacesToDownloadInAdvance, maxTrophiesToDownload);
        // Whole steps between the current trophies and the target; a step of 0 is guarded to avoid
        // dividing by zero. From 250 with the defaults, the target is 1250 and the estimate 1000 /
        // 100 = 10. From 99950 under a limit of 100000, 50 / 100 gives 0 and nothing is looked up.
        const int32_t estimate =
            trophiesStepPerRace == 0 ? 0 : (target - current) / trophiesStepPerRace;
        std::vector<engine::AssetReference> references;
        if (estimate >= 1 && road) {
            // Bounds the number of passes independently of the level data. With a target of 1250
            // the counter reaches 1300 on the thirteenth pass and ends the loop, even if the
            // levels' upper bounds did not advance.
            int32_t counter = 100;
            do {
                const TrophyRoadLevelPtr level =
                    road->GetTrophyRoadLevelFromTrophies(current, true);
                if (!level) break;
                if (auto reference = GetRaceAssetReferenceForLevel(*level))
                    references.push_back(*reference);
                if (counter >= target) break;
                // One trophy past the level's upper bound falls beyond that level, so the next
                // pass asks for the one after it.
                current = level->ToTrophies() + 1;
                counter += 100;
            } while (current < target);
            // With no race to fetch there is no download to start.
            if (!references.empty()) succeeded = co_await DownloadRacesAsync(std::move(references));
        }
    } catch (...) {
        // The flag must be cleared before the exception leaves; otherwise a later run would wait
        // for this one forever.
        _isAutoDownloading = false;
        throw;
    }
    _isAutoDownloading = false;
    co_return succeeded;
}

// Yields nothing when the race manager is absent, the race id is unknown, the race is not a
// CustomRace, or its prefab reference is empty. The caller then skips that level and continues
// along the road.
std::optional<engine::AssetReference> CDNRaceDownloader::GetRaceAssetReferenceForLevel(
    const TrophyRoadLevel& level) {
    RaceManager* races = _lazyRaceManager.Get();
    if (!races) return std::nullopt;
    std::shared_ptr<ARace> race;
    if (!races->TryGetRaceFromId(level.RaceId(), race)) return std::nullopt;
    auto* custom = dynamic_cast<CustomRace*>(race.get());
    RaceLocalData* data = custom ? custom->GetRaceLocalData() : nullptr;
    if (!data || data->racePrefabRef.empty()) return std::nullopt;
    return engine::AssetReference{data->racePrefabRef};
}

void CDNRaceDownloader::AskForConfirmationRace(DownloadRaceEvent event) {
    // Clears the event of an earlier request, since the success notification reads this member and
    // would otherwise carry the wrong event.
    _currentGameEvent = nullptr;
    _assetReferences = event.assetReferences;
    _confirmation = WaitForConfirmation(nullptr, _assetReferences);
}

void CDNRaceDownloader::AskForConfirmationEvent(DownloadEventRaceEvent event) {
    _currentGameEvent = event.gameEventItem;
    // A null event produces an empty list, which WaitForConfirmation treats as zero bytes and
    // answers immediately.
    _assetReferences = _currentGameEvent ? GetAssetReferences(*_currentGameEvent)
                                         : std::vector<engine::AssetReference>{};
    _confirmation = WaitForConfirmation(_currentGameEvent, _assetReferences);
}

std::vector<engine::AssetReference> CDNRaceDownloader::GetAssetReferences(
    const AGameEvent& gameEvent) {
    // Each request lists its own races: a request that was declined or failed must find them
    // missing again the next time.
    _cachedAssetReferences.clear();
    std::vector<engine::AssetReference> references;
    RaceManager* races = _lazyRaceManager.Get();
    if (races) {
        for (const std::string& raceId : GameEventContent::RaceIdsOf(gameEvent)) {
            std::shared_ptr<ARace> race;
            if (!races->TryGetRaceFromId(raceId, race)) continue;
            auto* custom = dynamic_cast<CustomRace*>(race.get());
            RaceLocalData* data = custom ? custom->GetRaceLocalData() : nullptr;
            if (data && !data->racePrefabRef.empty())
                AddAndCacheReference(engine::AssetReference{data->racePrefabRef}, references);
        }
    }
    // Also stored in the member, because OnConfirmationReceived downloads from there rather than
    // from the returned list.
    _assetReferences = references;
    return references;
}

void CDNRaceDownloader::AddAndCacheReference(const engine::AssetReference& reference,
                                             std::vector<engine::AssetReference>& list) {
    // Duplicates are recognised by address, so two levels sharing one prefab add a single
    // reference.
    if (_cachedAssetReferences.contains(reference.address)) return;
    _cachedAssetReferences.emplace(reference.address, reference);
    list.push_back(reference);
}

engine::Task<void> CDNRaceDownloader::GetDownloadSize(
    std::vector<engine::AssetReference> references) {
    addressables_cdn::AddressableCDN* service = Service();
    // Being a coroutine, this reports the failure where the task is awaited, inside the try block
    // of WaitForConfirmation.
    if (!service) throw engine::ContentError("the remote content service is not running");
    _totalSize = co_await service->GetDownloadSize(std::move(references));
}

// Has three endings: a failed measurement sends no event, a size of zero reports the races as
// downloaded, and any other size opens the popup and leaves the outcome to DownloadRacesCoroutine.
engine::Routine CDNRaceDownloader::WaitForConfirmation(
    std::shared_ptr<AGameEvent> gameEvent, std::vector<engine::AssetReference> references) {
    bool measured = false;
    if (references.empty()) {
        _totalSize = 0;
        measured = true;
    } else {
        engine::Task<void> size = GetDownloadSize(references);
        try {
            co_await size;
            measured = true;
        } catch (const std::exception& error) {
            ZemLog::Warning(
                LOG_EMITTER,
                std::string("[WaitForConfirmation] no size, nothing asked: ") + error.what());
        }
    }
    if (!measured) co_return;
    if (_totalSize != 0) {
        DownloadConfirmationPopup::OpenParam param;
        param.GameEventItem = gameEvent;
        // A float holds whole numbers exactly only up to 16,777,216, so 16,777,217 bytes arrives
        // as 16,777,216. Progress is computed from the exact `_totalSize` instead.
        param.downloadSize = static_cast<float>(_totalSize);
        param.onConfirmationCallback =
            engine::Callback<void(bool)>(this, &CDNRaceDownloader::OnConfirmationReceived);
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupDownloadConfirmation,
                                           uiflow::Payload::Of(std::move(param)),
                                           uiflow::OpenType::DEFAULT);
        // Waits a frame before the first check, so the popup is not tested for being closed in the
        // same frame it was requested.
        do {
            co_await engine::NextFrame{};
        } while (!uiflow::UIFlowManager::IsClosed(uiflow::UIIds::PopupDownloadConfirmation));
        co_return;
    }
    Send(_eventBus, RacesDownloadedEvent{{}, gameEvent, references});
}

void CDNRaceDownloader::OnConfirmationReceived(bool hasConfirmed) {
    // Declining starts nothing and sends no event.
    if (!hasConfirmed) return;
    _download = DownloadRacesCoroutine(_assetReferences, true, nullptr);
}

engine::Task<bool> CDNRaceDownloader::DownloadRacesAsync(
    std::vector<engine::AssetReference> references) {
    // The source is shared between this call and the routine, so it stays alive until the routine
    // has set the result, whichever finishes first.
    auto completion = std::make_shared<engine::CompletionSource<bool>>();
    _autoDownload = DownloadRacesCoroutine(std::move(references), false, completion);
    return completion->Task();
}

engine::Routine CDNRaceDownloader::DownloadRacesCoroutine(
    std::vector<engine::AssetReference> references, bool startedFromPopup,
    std::shared_ptr<engine::CompletionSource<bool>> completion) {
    const std::vector<std::string> keys = KeysOf(references);
    if (keys.empty()) {
        // A completion must be answered on this early exit too, or the background run awaiting it
        // would never resume and its flag would stay set.
        if (completion) completion->TrySetResult(false);
        co_return;
    }
    int64_t progress = 0;
    engine::Ref<engine::ContentDownload> handle;
    try {
        // If this throws, the handle stays null: the loop below is skipped and the download counts
        // as failed.
        handle = engine::Content::DownloadDependencies(keys, false);
    } catch (const std::exception& error) {
        ZemLog::Error(LOG_EMITTER, std::string("[DownloadRacesCoroutine] ") + error.what());
    }
    while (handle && !handle->IsDone()) {
        co_await engine::NextFrame{};
        if (startedFromPopup && handle) {
            const double done =
                static_cast<double>(handle->PercentComplete()) * static_cast<double>(_totalSize);
            // Keeps reported bytes from moving backwards. With 8,000,000 bytes in total, 0.25
            // reports 2,000,000; if the next reading is 0.20, the event still carries 2,000,000.
            progress = std::max(progress, static_cast<int64_t>(done));
            Send(_eventBus, CDNDownloadProgressionEvent{{}, progress});
        }
    }
    const bool succeeded = handle && handle->Status() == engine::ContentStatus::Succeeded;
    if (handle && !succeeded)
        ZemLog::Warning(LOG_EMITTER, "[DownloadRacesCoroutine] " + handle->Error());
    // Released only after the status and error text have been read; the code below relies on the
    // saved `succeeded` value.
    if (handle) handle->Release();
    if (startedFromPopup) {
        if (succeeded) {
            Send(_eventBus, RacesDownloadedEvent{{}, _currentGameEvent, references});
            // Closing the popup also ends the waiting loop in WaitForConfirmation. On failure it
            // is left open and only the failure event is sent.
            uiflow::UIFlowManager::CloseElement(uiflow::UIIds::PopupDownloadConfirmation);
        } else {
            Send(_eventBus, CDNDownloadFailedEvent{});
        }
    }
    if (completion) completion->TrySetResult(succeeded);
}

// The trophy numbers are optional and start from the header's values of 1000, 100 and 100000;
// OnStart may then lower the last one.
REGISTER_TYPE(CDNRaceDownloader, AMonoManager) {
    type.FullName("GameEvents.CDNRaceDownloader");
    using D = CDNRaceDownloader;
    type.Field("trophiesCurrency", &D::trophiesCurrency);
    type.Field("trophiesRacesToDownloadInAdvance", &D::trophiesRacesToDownloadInAdvance,
               engine::Optional);
    type.Field("trophiesStepPerRace", &D::trophiesStepPerRace, engine::Optional);
    type.Field("maxTrophiesToDownload", &D::maxTrophiesToDownload, engine::Optional);
    type.Field("_eventBus", &D::_eventBus);
}

}  // namespace game::events
