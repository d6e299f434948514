/*
 * Turns what happens on the diorama and gallery pages into calls on the shared HofAnalytics
 * object. Both components follow one pattern: Awake hands over a delegate that supplies the
 * current id, Start subscribes to shortcut buttons and bus events, and OnDestroy unsubscribes.
 * Instantiation events update the current id, which the parameter getters then read. A shortcut
 * click only sets a flag, which the next instantiation event reports and clears.
 */
#include "collection/pages/hof_flow_analytics.h"

#include <any>

#include "collection/halloffame/hof_analytics.h"
#include "collection/halloffame/silhouette_inventory.h"
#include "collection/pages/diorama_page.h"
#include "collection/pages/diorama_ui.h"
#include "collection/pages/gallery_page.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/widgets/button.h"
#include "inventory/resources/inventory_resource.h"
#include "ui/flow/ui_config.h"

namespace game {
namespace {

// Looks up the configured name of a page. The lookup is tried only once the configs are set; if
// they aren't, or the page has none, the error is logged and the fallback name returned, so
// analytics still get a name.
std::string ViewNameOf(uiflow::UIIds id, const char* fallback, const char* error) {
    uiflow::UIConfig* config = nullptr;
    if (uiflow::UIFlowManager::ConfigsSet() && uiflow::UIFlowManager::TryGetConfig(id, config) && config)
        return config->Name();
    engine::Log::Error(error, "Analytics");
    return fallback;
}

}  // namespace

// ---- Frames -----------------------------------------------------------------------------------

void FrameUIFlowAnalytics::Awake() {
    // The delegate is called later, so it reports the frame current at that time and not the one
    // current here.
    HofAnalytics::Instance().SetFrameUIFlowAnalytics(
        uiflow::AddAnalyticsDelegate(this, &FrameUIFlowAnalytics::GetCurrentFrameParameter));
}

void FrameUIFlowAnalytics::Start() {
    engine::Behaviour::Start();
    for (const auto& button : shortCutButtons) {
        if (engine::ui::Button* live = button.Get()) live->onClick.Add(this, &FrameUIFlowAnalytics::ShortCutButtonDetected);
    }
    if (events::EventBus* bus = events::GameBus()) {
        bus->AddListener(this, &FrameUIFlowAnalytics::OnFrameInstantiated);
        bus->AddListener(this, &FrameUIFlowAnalytics::OnObserveFrame);
        bus->AddListener(this, &FrameUIFlowAnalytics::OnQuitObserveFrame);
        bus->AddListener(this, &FrameUIFlowAnalytics::OnSilhouetteRevealed);
        // Records that the listeners were really added. Without a bus it stays false, and
        // OnDestroy then has nothing to remove.
        _listening = true;
    }
    _viewName = ViewNameOf(uiflow::UIIds::DioramaPage, DEFAULT_DIORAMA_PAGE_NAME,
                           "Analytics :: Frame UI flow analytics use default diorama page name (\"DioramaPage\")");
    // The gallery component passes its own page name to this same setter, so the two share one
    // setting on HofAnalytics.
    HofAnalytics::Instance().SetHallOfFameViewName(_viewName);
}

// Mirrors Start: buttons that no longer exist are skipped, and the bus listeners are removed only
// if Start added them. Clearing the flag afterwards keeps a repeated call from removing them
// twice.
void FrameUIFlowAnalytics::OnDestroy() {
    for (const auto& button : shortCutButtons) {
        if (engine::ui::Button* live = button.Get())
            live->onClick.Remove(this, &FrameUIFlowAnalytics::ShortCutButtonDetected);
    }
    if (events::EventBus* bus = events::GameBus(); bus && _listening) {
        bus->RemoveListener(this, &FrameUIFlowAnalytics::OnFrameInstantiated);
        bus->RemoveListener(this, &FrameUIFlowAnalytics::OnObserveFrame);
        bus->RemoveListener(this, &FrameUIFlowAnalytics::OnQuitObserveFrame);
        bus->RemoveListener(this, &FrameUIFlowAnalytics::OnSilhouetteRevealed);
    }
    _listening = false;
    engine::Behaviour::OnDestroy();
}

// Builds a fresh map at each call, so a caller holding an earlier set doesn't see it change. The
// id is empty until a first frame has come into view.
uiflow::AnalyticsParams FrameUIFlowAnalytics::GetCurrentFrameParameter(const uiflow::Payload&) {
    auto set = std::make_shared<uiflow::AnalyticsMap>();
    (*set)[HofAnalytics::DIORAMA_ID] = _currentFrame;
    return set;
}

uiflow::AnalyticsParams FrameUIFlowAnalytics::GetInfoPopupCustomParameter(const uiflow::Payload&) {
    auto set = std::make_shared<uiflow::AnalyticsMap>();
    // The page's "already opened" mark decides the mode: once set, the popup counts as opened by
    // the player; before that, or with no page assigned, as automatic.
    const DioramaPage* page = dioramaPage.Get();
    (*set)[HofAnalytics::OPEN_MODE] =
        std::string(page && page->InfoAlreadyOpened() ? HofAnalytics::PLAYER_INPUT : HofAnalytics::AUTOMATIC);
    (*set)[HofAnalytics::DIORAMA_ID] = _currentFrame;
    return set;
}

void FrameUIFlowAnalytics::OnFrameInstantiated(OnFrameInstantiatedEvent event) {
    DioramaUI* view = event.dioramaUI.Get();
    // An event without a view or frame data leaves both the current id and the shortcut flag
    // alone, so the flag waits for the next usable event.
    if (!view || !view->FrameData()) return;
    _currentFrame = view->FrameData()->ParsedData.Id;
    HofAnalytics::Instance().GoOnVisibleFrameAnalytics(_usedShortcutButton, _currentFrame);
    // Cleared after the report, so one click marks one frame. If a click is followed by frames A
    // and B, A is reported with true, B with false, and B stays the current frame.
    _usedShortcutButton = false;
}

// Builds the whole report from the frame's present state. Entering and leaving observation both
// come through here, so the two reports have the same shape and differ only by what changed in
// between.
void FrameUIFlowAnalytics::ReportObserved(DioramaUI* frame) {
    if (!frame || !frame->FrameData()) return;
    const FrameInventory& data = *frame->FrameData();
    ShowDioramaAnalyticsParameters parameters;
    for (const auto& silhouette : data.Silhouettes()) {
        if (!silhouette) continue;
        // A silhouette without a resource still counts, but adds just a ";" to the list. Null
        // entries are skipped above and count nowhere.
        const std::string id = silhouette->Resource() ? silhouette->Resource()->ResourceId() : std::string();
        parameters.itemsAvailable += id + ";";
        ++parameters.totalItemsAvailableCount;
        const SilhouetteState state = silhouette->State();
        // An item is collected from the moment it can be revealed, not only once it has been. For
        // a Revealable, b in neither state and c in Reveal, the available list is "a;b;c;" with
        // count 3 and the collected list "a;c;" with count 2.
        if (state == SilhouetteState::Revealable || state == SilhouetteState::Reveal) {
            parameters.itemsCollected += id + ";";
            ++parameters.totalItemsCollectedCount;
        }
    }
    parameters.dioramaId = data.ParsedData.Id;
    parameters.dioramaRewardId = data.ParsedData.Reward ? data.ParsedData.Reward->ResourceId() : std::string();
    parameters.dioramaRewardType = HofAnalytics::FillDioramaRewardType(data);
    // Completion comes from the frame's own state, not from comparing the two counts: a frame with
    // all items collected but not yet in Reveal is reported as not completed.
    parameters.isDioramaCompleted = data.State() == FrameState::Reveal;
    HofAnalytics::Instance().ShowDioramaAnalytics(parameters);
}

void FrameUIFlowAnalytics::OnObserveFrame(OnObserveFrameEvent event) { ReportObserved(event.currentFrame.Get()); }

void FrameUIFlowAnalytics::OnQuitObserveFrame(OnQuitObserveFrameEvent event) {
    ReportObserved(event.currentFrame.Get());
}

void FrameUIFlowAnalytics::OnSilhouetteRevealed(OnAfterSilhouetteRevealed event) {
    // The frame is dereferenced below for its id and reward, so an event without one sends
    // nothing. The silhouette is passed on unchecked by this method.
    if (!event.frameInventory) return;
    SilhouetteRevealedAnalyticsParameters parameters;
    parameters.dioramaId = event.frameInventory->ParsedData.Id;
    const auto& reward = event.frameInventory->ParsedData.Reward;
    // A frame may have no reward; its id is then sent as an empty string.
    parameters.dioramaRewardId = reward ? reward->ResourceId() : std::string();
    parameters.dioramaRewardType = HofAnalytics::FillDioramaRewardType(*event.frameInventory);
    parameters.silhouetteInventory = event.silhouetteInventory;
    parameters.frameInventory = event.frameInventory;
    parameters.totalSilhouetteCount = event.totalSilhouetteCount;
    parameters.revealedSilhouetteCount = event.silhouetteRevealedCount;
    HofAnalytics::Instance().SilhouetteRevealedAnalytics(parameters);
}

// Both fields are optional: without buttons no shortcut is ever detected, and without a page the
// popup's mode is always reported as automatic.
REGISTER_TYPE(FrameUIFlowAnalytics, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.FrameUIFlowAnalytics");
    type.Field("shortCutButtons", &FrameUIFlowAnalytics::shortCutButtons, FieldFlags::Optional);
    type.Field("dioramaPage", &FrameUIFlowAnalytics::dioramaPage, FieldFlags::Optional);
}

// ---- Galleries --------------------------------------------------------------------------------

void GalleryUIFlowAnalytics::Awake() {
    HofAnalytics::Instance().SetGalleryUIFlowAnalytics(
        uiflow::AddAnalyticsDelegate(this, &GalleryUIFlowAnalytics::GetCurrentGalleryParameter));
}

// Same steps as the frame component, but with a single bus event, as galleries have no observing
// or revealing to report.
void GalleryUIFlowAnalytics::Start() {
    engine::Behaviour::Start();
    for (const auto& button : shortCutButtons) {
        if (engine::ui::Button* live = button.Get()) live->onClick.Add(this, &GalleryUIFlowAnalytics::ShortCutButtonDetected);
    }
    if (events::EventBus* bus = events::GameBus()) {
        bus->AddListener(this, &GalleryUIFlowAnalytics::OnGalleryInstantiated);
        _listening = true;
    }
    _viewName = ViewNameOf(uiflow::UIIds::GalleryPage, DEFAULT_GALLERY_PAGE_NAME,
                           "Analytics :: Gallery UI flow analytics use default gallery page name (\"GalleryPage\")");
    HofAnalytics::Instance().SetHallOfFameViewName(_viewName);
}

void GalleryUIFlowAnalytics::OnDestroy() {
    for (const auto& button : shortCutButtons) {
        if (engine::ui::Button* live = button.Get())
            live->onClick.Remove(this, &GalleryUIFlowAnalytics::ShortCutButtonDetected);
    }
    // The bus is fetched again here and may be gone by now, hence the test for both the bus and
    // the flag.
    if (events::EventBus* bus = events::GameBus(); bus && _listening)
        bus->RemoveListener(this, &GalleryUIFlowAnalytics::OnGalleryInstantiated);
    _listening = false;
    engine::Behaviour::OnDestroy();
}

// Holds the id of the gallery instantiated last, or an empty string if none has been yet.
uiflow::AnalyticsParams GalleryUIFlowAnalytics::GetCurrentGalleryParameter(const uiflow::Payload&) {
    auto set = std::make_shared<uiflow::AnalyticsMap>();
    (*set)[HofAnalytics::GALLERY_ID] = _currentGallery;
    return set;
}

uiflow::AnalyticsParams GalleryUIFlowAnalytics::GetInfoPopupCustomParameter(const uiflow::Payload&) {
    auto set = std::make_shared<uiflow::AnalyticsMap>();
    const GalleryPage* page = galleryPage.Get();
    (*set)[HofAnalytics::OPEN_MODE] =
        std::string(page && page->InfoAlreadyOpened() ? HofAnalytics::PLAYER_INPUT : HofAnalytics::AUTOMATIC);
    (*set)[HofAnalytics::GALLERY_ID] = _currentGallery;
    return set;
}

void GalleryUIFlowAnalytics::OnGalleryInstantiated(OnGalleryInstantiatedEvent event) {
    GalleryUI* view = event.galleryUI.Get();
    if (!view || !view->GalleryData()) return;
    // When several galleries are instantiated in a row, each one overwrites the last, so the id
    // ends up as that of the final one.
    _currentGallery = view->GalleryData()->ParsedData.Id;
    // The id is set before the call, so parameters asked for during the report already name this
    // gallery.
    HofAnalytics::Instance().GoOnVisibleGalleryAnalytics(_usedShortcutButton, _currentGallery);
    _usedShortcutButton = false;
}

REGISTER_TYPE(GalleryUIFlowAnalytics, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.GalleryUIFlowAnalytics");
    type.Field("shortCutButtons", &GalleryUIFlowAnalytics::shortCutButtons, FieldFlags::Optional);
    type.Field("galleryPage", &GalleryUIFlowAnalytics::galleryPage, FieldFlags::Optional);
}

}  // namespace game
