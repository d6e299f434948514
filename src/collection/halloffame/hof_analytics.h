#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "analytics/analytics_parameters.h"
#include "collection/halloffame/hof_events.h"
#include "engine/base/ordered_map.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

class FrameInventory;
class FrameUIFlowAnalytics;
class GalleryUIFlowAnalytics;
class SilhouetteInventory;

/// What a frame observed in focus shows of its progress.
struct ShowDioramaAnalyticsParameters {
    std::string dioramaId;
    std::string dioramaRewardId;
    std::string dioramaRewardType;
    bool isDioramaCompleted = false;
    int32_t totalItemsAvailableCount = 0;
    std::string itemsCollected;
    int32_t totalItemsCollectedCount = 0;
    std::string itemsAvailable;
};

/// One silhouette revealed on the diorama page.
struct SilhouetteRevealedAnalyticsParameters {
    std::string dioramaId;
    std::string dioramaRewardId;
    std::string dioramaRewardType;
    std::shared_ptr<SilhouetteInventory> silhouetteInventory;
    std::shared_ptr<FrameInventory> frameInventory;
    int32_t totalSilhouetteCount = 0;
    int32_t revealedSilhouetteCount = 0;
};

/// The hall of fame's analytics: the galleries and frames that come into view, frames observed,
/// silhouettes received and revealed, and the start and end of each diorama, whose start date
/// is kept in the synchronised save. The analytics catalogue holds one for the whole run and
/// subscribes it while it runs. Main thread only.
class HofAnalytics {
public:
    using Params = pellwick::analytics::AnalyticsParameters;

    static constexpr const char* GALLERY_ID = "gallery_id";
    static constexpr const char* DIORAMA_ID = "diorama_id";
    static constexpr const char* DIORAMA_COMPLETED = "diorama_completed";
    static constexpr const char* DIORAMA_COMPLETED_COUNT = "diorama_completed_count";
    static constexpr const char* TOTAL_DIORAMA_COUNT = "total_diorama_count";
    static constexpr const char* START_DATE_BY_COLLECTION_SET_KEY = "start_date_by_collection_set_analytic";
    static constexpr const char* START_DIORAMA = "start_diorama";
    static constexpr const char* END_DIORAMA = "end_diorama";
    static constexpr const char* SILHOUETTE_REVEAL = "silhouette_reveal";
    static constexpr const char* SILHOUETTE_RECEIVE = "silhouette_receive";
    static constexpr const char* OBSERVED_FRAME = "observedFrame";
    static constexpr const char* USED_SHORT_CUT = "used_short_cut";
    static constexpr const char* SILHOUETTE_ID = "silhouette_id";
    static constexpr const char* DIORAMA_REWARD_ID = "diorama_reward_id";
    static constexpr const char* DIORAMA_REWARD_TYPE = "diorama_reward_type";
    static constexpr const char* DIORAMA_START_DATE = "diorama_start_date";
    static constexpr const char* NOT_STARTED = "not_started";
    static constexpr const char* REVEALED_SILHOUETTE_COUNT = "revealed_silhouette_count";
    static constexpr const char* TOTAL_SILHOUETTE_COUNT = "total_silhouette_count";
    static constexpr const char* RECEIVED_SILHOUETTE_COUNT = "received_silhouette_count";
    static constexpr const char* IS_DIORAMA_COMPLETED = "is_diorama_completed";
    static constexpr const char* TOTAL_ITEMS_AVAILABLE_COUNT = "total_items_available_count";
    static constexpr const char* ITEMS_AVAILABLE = "items_available";
    static constexpr const char* TOTAL_ITEMS_COLLECTED_COUNT = "total_items_collected_count";
    static constexpr const char* ITEMS_COLLECTED = "items_collected";
    static constexpr const char* TOTAL_GALLERIES_AVAILABLE_COUNT = "total_galleries_available_count";
    static constexpr const char* GALLERIES_AVAILABLE = "galleries_available";
    static constexpr const char* DIORAMA_AVAILABLE = "diorama_available";
    static constexpr const char* EVENT_BEST_REWARD = "event_best_reward";
    static constexpr const char* GAME_EVENT_ID = "game_event_id";
    static constexpr const char* OPEN_MODE = "open_mode";
    static constexpr const char* PLAYER_INPUT = "player_input";
    static constexpr const char* AUTOMATIC = "automatic";

    /// The one of the run.
    static HofAnalytics& Instance();

    /// Listens to the galleries' and dioramas' pages and to the frames' items being granted.
    void Subscribe();
    void Unsubscribe();

    static Params& AddHofParameters(Params& set);
    static Params& AddOpenParameters(Params& set, const std::string& galleryId);
    /// The opening parameters of the diorama page for a gallery, as a screen's analytics.
    static uiflow::AnalyticsParams OpenParameters(const std::string& galleryId);

    void SetHallOfFameViewName(std::string name) { _hallOfFameViewName = std::move(name); }
    const std::string& HallOfFameViewName() const { return _hallOfFameViewName; }
    /// The flows hand over their popup parameter providers, which go with them.
    void SetGalleryUIFlowAnalytics(uiflow::AddAnalyticsDelegate provider) { _galleryProvider = std::move(provider); }
    void SetFrameUIFlowAnalytics(uiflow::AddAnalyticsDelegate provider) { _frameProvider = std::move(provider); }

    void OnGalleryPageOpen(const uiflow::Payload& payload);
    void OnGalleryPageClose(const uiflow::Payload& payload);
    void OnDioramaPageOpen(const uiflow::Payload& payload);
    void OnDioramaPageClose(const uiflow::Payload& payload);
    void OnFrameResourceReceive(FrameResourceReceive event);

    void GoOnVisibleFrameAnalytics(bool usedShortcut, const std::string& frameId);
    void GoOnVisibleGalleryAnalytics(bool usedShortcut, const std::string& galleryId);
    void ShowDioramaAnalytics(const ShowDioramaAnalyticsParameters& parameters);
    void SilhouetteRevealedAnalytics(const SilhouetteRevealedAnalyticsParameters& parameters);
    void SilhouetteReceiveAnalytics(const FrameResourceReceive& event);
    static std::string FillDioramaRewardType(const FrameInventory& frame);
    void SaveStartDateByFrame(const std::string& frameId);
    bool TryGetStartDateByFrame(const std::string& frameId, std::string& startDate);

private:
    /// The trophies, gems, language and league of the player, then the endless cycle's keys and
    /// the sub-league when the game shows sub-leagues.
    static void AddContext(Params& set);
    void ListenToPages(bool on);

    Params _galleryParams;
    Params _frameParams;
    Params _silhouetteParams;
    engine::OrderedMap<std::string, std::string> _startDateByFrameId;
    std::string _hallOfFameViewName = "GalleryPage";
    uiflow::AddAnalyticsDelegate _galleryProvider;
    uiflow::AddAnalyticsDelegate _frameProvider;
    bool _subscribed = false;
    bool _pagesListened = false;
};

}  // namespace game
