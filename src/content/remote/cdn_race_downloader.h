#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/remote/race_download_events.h"
#include "core/managers/manager.h"
#include "engine/assets/addressables.h"
#include "engine/async/completion_source.h"
#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game {
class Currency;
class RaceManager;
class TrophyRoadLevel;
class TrophyRoadManager;
}  // namespace game
namespace game::addressables_cdn {
class AddressableCDN;
}

namespace game::events {

class EventBusScriptable;

/// Keeps hand-made races on the device. Quietly, at start and each time the player's trophies
/// move past a level, it fetches the races of the next few road levels. When a screen asks for
/// a race (play on the home page, an event page), it works out how many bytes are not yet
/// here; if any are, `PopupDownloadConfirmation` asks first and then shows the transfer, and
/// `RacesDownloadedEvent` tells the asker the outcome. Lives in the main scene; main thread
/// only.
class CDNRaceDownloader : public AMonoManager {
public:
    static constexpr const char* LOG_EMITTER = "CDNRaceDownloader";

    /// The trophies' listener: a gain that leaves the current road level looks ahead again.
    void OnTrophiesChanged(int32_t currentValue, int32_t valueToAdd);
    /// True when a background download ran and succeeded. A run asked for while one runs waits
    /// for it; a third asked for meanwhile answers false at once.
    engine::Task<bool> AutoDownloadRacesIfNeeded();
    /// The template of the level's race when it is a hand-made race.
    std::optional<engine::AssetReference> GetRaceAssetReferenceForLevel(
        const TrophyRoadLevel& level);

    void AskForConfirmationRace(DownloadRaceEvent event);
    void AskForConfirmationEvent(DownloadEventRaceEvent event);
    /// The templates of the hand-made races of the event's levels, each listed once.
    std::vector<engine::AssetReference> GetAssetReferences(const AGameEvent& gameEvent);
    /// Appends the reference unless this request listed its asset already.
    void AddAndCacheReference(const engine::AssetReference& reference,
                              std::vector<engine::AssetReference>& list);
    /// Measures, then asks the player when anything is missing, or answers at once.
    engine::Routine WaitForConfirmation(std::shared_ptr<AGameEvent> gameEvent,
                                        std::vector<engine::AssetReference> references);
    /// Stores in `_totalSize` the bytes the references still miss; fails as the size query
    /// fails.
    engine::Task<void> GetDownloadSize(std::vector<engine::AssetReference> references);
    /// The popup's answer.
    void OnConfirmationReceived(bool hasConfirmed);
    engine::Routine DownloadRacesCoroutine(
        std::vector<engine::AssetReference> references, bool startedFromPopup,
        std::shared_ptr<engine::CompletionSource<bool>> completion);
    /// A background download; true when it succeeded.
    engine::Task<bool> DownloadRacesAsync(std::vector<engine::AssetReference> references);

    /// Uses this content service instead of looking it up (tests).
    void UseService(addressables_cdn::AddressableCDN* service) { _lazyAddressableCDN = service; }
    int64_t TotalSize() const { return _totalSize; }
    bool IsAutoDownloading() const { return _isAutoDownloading; }

    engine::Ref<Currency> trophiesCurrency;
    int32_t trophiesRacesToDownloadInAdvance = 1000;
    int32_t trophiesStepPerRace = 100;
    int32_t maxTrophiesToDownload = 100000;
    engine::Ref<EventBusScriptable> _eventBus;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    REFLECT(CDNRaceDownloader);

    addressables_cdn::AddressableCDN* Service();

    addressables_cdn::AddressableCDN* _lazyAddressableCDN = nullptr;
    engine::Lazy<TrophyRoadManager> _lazyTrophyRoadManager;
    engine::Lazy<RaceManager> _lazyRaceManager;
    int64_t _totalSize = 0;
    std::shared_ptr<AGameEvent> _currentGameEvent;
    std::vector<engine::AssetReference> _assetReferences;
    /// Addresses listed by the request under way, so that an asset is fetched once.
    std::map<std::string, engine::AssetReference> _cachedAssetReferences;
    bool _isAutoDownloading = false;
    bool _isWaitingToAutoDownload = false;
    engine::Routine _confirmation;
    engine::Routine _download;
    engine::Routine _autoDownload;
};

}  // namespace game::events
