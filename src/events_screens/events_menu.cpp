/*
 * Draws the events page from pooled banners and scrolls to one of them on request. The UI flow's
 * open and close listeners drive it: opening hands the reveal handler to the event center, gives
 * earlier banners back to their pools, then walks the center's slots and fills one container per
 * UI category. The shared base keeps the pools and the list of displayed banners, which a scroll
 * searches by event id, so the page has to be drawn before a scroll is asked for. Closing is
 * announced on the event bus, then the banners go back.
 */
#include "events_screens/events_menu.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/utilities/scroll_rect_extension.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/scroll_view.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event_kinds.h"
#include "events/powergrind/power_grind_event.h"
#include "events_screens/event_banners.h"
#include "events_screens/event_reveal.h"
#include "events_screens/events_look.h"
#include "gadgets/screens/lobby_open_type.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "ui/flow/localization/localize.h"

namespace game::events {
namespace {

/// Below this many trophies the live-operations slot shows no live banner.
constexpr int32_t LIVE_BANNERS_MIN_TROPHIES = 800;
constexpr float SCROLL_DURATION = 0.5f;
constexpr double HIGHLIGHT_DELAY = 0.7;

// Reads the currency given by the page when there is one, else looks the trophies up by resource
// id. A failed lookup counts as 0, which keeps the live banners hidden.
int32_t CurrentTrophies(const Currency* held) {
    if (held) return held->CurrentValue();
    CurrencyManager* currencies = CurrencyManager::Instance();
    Currency* trophies = nullptr;
    if (!currencies || !currencies->TryGetCurrencyFromResourceId("currency_trophies", trophies) ||
        !trophies)
        return 0;
    return trophies->CurrentValue();
}

// The special banner rows whose requirement holds, in table order.
std::vector<gamedata::SerializedEventSpecialBannerItem> ValidSpecialBanners() {
    std::vector<gamedata::SerializedEventSpecialBannerItem> valid;
    const auto data = gamedata::GameDataLoader::GetGameData();
    const auto factory = gamedata::RequirementsFactory::Current();
    // Without data or factory no special banner is valid: main events then get ordinary banners,
    // and sub-events get none.
    if (!data || !factory) return valid;
    for (const auto& row : *data->EventSpecialBannerConfig().EventSpecialBannerItems)
        if (factory->IsValid(std::optional<std::string>(row.REQUIREMENT_ID))) valid.push_back(row);
    return valid;
}

// The lobby of an event, by its kind.
void OpenEventLobby(AGameEvent& gameEvent) {
    switch (gameEvent.ProgressType()) {
        case GameEventProgressType::PerkChoice:
            uiflow::UIFlowManager::OpenElement(uiflow::UIIds::LobbyPageChristmasEvent2023,
                                               uiflow::Payload::Of(LobbyOpenType::EVENT));
            return;
        case GameEventProgressType::PowerGrind:
            uiflow::UIFlowManager::OpenElement(
                uiflow::UIIds::PowerGrindEventLobbyPage,
                uiflow::Payload::Of(PowerGrindEventLobbyOpenParam{.openFromEndOfRace = false}));
            return;
        // The remaining kinds share the general events lobby, so a newly added kind opens there
        // too unless it gets its own case.
        default:
            uiflow::UIFlowManager::OpenElement(uiflow::UIIds::LobbyPageEvents,
                                               uiflow::Payload::Of(LobbyOpenType::EVENT));
    }
}

// Runs the install during static initialisation, before a page exists; the comma expression only
// gives the constant a value to hold. InstallLobbyOpener must therefore work that early.
const bool lobbyOpenerInstalled = (EventCenterManager::InstallLobbyOpener(&OpenEventLobby), true);

}  // namespace

// ---- Category container -------------------------------------------------------------------------

void SlotContainerUI::SetTitle(const std::string& text) {
    if (titleText) titleText->SetText(text);
}

// A container without a content transform of its own takes the banners directly under itself.
engine::Transform& SlotContainerUI::Content() {
    return content ? *content : GetSceneObject().GetTransform();
}

// ---- Shared base --------------------------------------------------------------------------------

void AEventsMenu::Awake() {
    // The listeners are registered under `linkedConfig`, and OnDestroy removes them under its
    // value at that time, so it must not change in between.
    uiflow::UIFlowManager::AddListener(uiflow::UIFlowManager::State::Open, linkedConfig,
                                       uiflow::CallbackDelegate(this, &AEventsMenu::HearOpen));
    uiflow::UIFlowManager::AddListener(uiflow::UIFlowManager::State::Close, linkedConfig,
                                       uiflow::CallbackDelegate(this, &AEventsMenu::HearClose));
}

void AEventsMenu::OnDestroy() {
    uiflow::UIFlowManager::RemoveListener(uiflow::UIFlowManager::State::Open, linkedConfig,
                                          uiflow::CallbackDelegate(this, &AEventsMenu::HearOpen));
    uiflow::UIFlowManager::RemoveListener(uiflow::UIFlowManager::State::Close, linkedConfig,
                                          uiflow::CallbackDelegate(this, &AEventsMenu::HearClose));
    // Both routines are stopped so that no highlight resumes for a page that is going away.
    _highlightWait.Stop();
    _highlight.Stop();
}

// Repeated at every opening, so the center refers to the handler of the page opened last. A page
// without a handler hands over an empty reference.
void AEventsMenu::OnOpen(const uiflow::Payload&) {
    if (EventCenterManager* center = EventCenterManager::Instance())
        center->gameEventRevealHandler =
            engine::Ref<engine::Behaviour>(gameEventRevealHandler.Get());
}

// Loads the template and makes the pool on the first call for a kind; later calls return the same
// pool. The address must not be empty, which the callers check beforehand.
AEventsMenu::BannerPool& AEventsMenu::Built(KindPool& kind) {
    if (!kind.pool) {
        engine::PrefabHandle handle = engine::Addressables::LoadPrefab(kind.address);
        kind.pool = std::make_unique<BannerPool>(handle->Template(),
                                                 &GetSceneObject().GetTransform(), true, 10, 100);
        // The handle moves to the page instead of ending with this block. `_templates` is declared
        // before the pools, so on destruction the pools go first and the templates after them.
        _templates.push_back(std::move(handle));
    }
    return *kind.pool;
}

void AEventsMenu::SetBannerPools() {
    if (!_eventBannerPicker) throw std::logic_error("[AEventsMenu] the page has no banner picker");
    const EventBannerPicker& picker = *_eventBannerPicker;
    // A kind missing from the picker fails here, as the page wakes; each kind's template is
    // built when a banner first needs it.
    _levelBannersPool = {picker.GetEventBannerUIPrefabFromType(GameEventProgressType::Levels), {}};
    // Each assignment stores the address with an empty pool, so a pool built by an earlier call is
    // dropped and made again on demand.
    _battleRoyalBannersPool = {
        picker.GetEventBannerUIPrefabFromType(GameEventProgressType::BattleRoyal), {}};
    _dailyBannersPool = {picker.GetEventBannerUIPrefabFromType(GameEventProgressType::Daily), {}};
    _gaugeBannersPool = {picker.GetEventBannerUIPrefabFromType(GameEventProgressType::Gauge), {}};
    _powerGrindBannersPool = {
        picker.GetEventBannerUIPrefabFromType(GameEventProgressType::PowerGrind), {}};
    _randomBannersPool = {picker.GetEventBannerUIPrefabFromType(GameEventProgressType::Random), {}};
    _previewBannersPool = {picker.PreviewBannerPrefab(), {}};
    _subEventPreviewBannersPool = {picker.SubEventPreviewBannerPrefab(), {}};
    _displayedBanners.clear();
}

// Empties the page of banners and spacers but keeps the pools, so the next opening can reuse their
// objects. Safe to repeat: a second call finds the lists empty.
void AEventsMenu::DisposeAllBanners() {
    for (const auto& spacer : _spacesRectsInstantiated) {
        if (!spacer) continue;
        // Out of the layout at once; gone at the end of the frame.
        spacer->SetActive(false);
        engine::Object::Destroy(spacer.Get());
    }
    _spacesRectsInstantiated.clear();
    // A kind that has not been drawn yet has no pool, hence the test.
    for (KindPool* kind : {&_levelBannersPool, &_battleRoyalBannersPool, &_dailyBannersPool,
                           &_gaugeBannersPool, &_powerGrindBannersPool, &_randomBannersPool,
                           &_previewBannersPool, &_subEventPreviewBannersPool})
        if (kind->pool) kind->pool->ReleaseAll();
    for (auto& [address, pool] : _livePreviewBannersPool) pool->ReleaseAll();
    for (auto& [address, pool] : _liveBannersPool) pool->ReleaseAll();
    _displayedBanners.clear();
}

template <class T>
pool::ComponentObjectPool<T>* AEventsMenu::PoolOfTemplate(PoolsByTemplate<T>& pools,
                                                          const std::string& address) {
    if (address.empty()) return nullptr;
    // A reference into the map: an unknown address gets an empty entry here, and assigning to
    // `pool` below fills that same entry.
    std::unique_ptr<pool::ComponentObjectPool<T>>& pool = pools[address];
    if (!pool) {
        engine::PrefabHandle handle = engine::Addressables::LoadPrefab(address);
        pool = std::make_unique<pool::ComponentObjectPool<T>>(
            handle->Template(), &GetSceneObject().GetTransform(), true, 10, 100);
        _templates.push_back(std::move(handle));
    }
    return pool.get();
}

// The first entry with the id wins if it is listed twice. On false `bannerPrefab` is left
// untouched, which lets InstantiateLiveBanner tell an unset address by its being empty.
bool AEventsMenu::TryGetCorrespondingBanner(const std::string& id,
                                            std::string& bannerPrefab) const {
    for (const LiveOpsBanner& banner : liveOpsBanners) {
        if (banner.eventId != id) continue;
        bannerPrefab = banner.bannerPrefab;
        return true;
    }
    return false;
}

bool AEventsMenu::TryGetCorrespondingPreviewBanner(const std::string& id,
                                                   std::string& bannerPrefab) const {
    for (const LiveOpsBanner& banner : liveOpsPreviewBanners) {
        if (banner.eventId != id) continue;
        bannerPrefab = banner.bannerPrefab;
        return true;
    }
    return false;
}

AEventsMenu::BannerPool& AEventsMenu::GetBannerPoolingSystemFromType(AGameEvent& gameEvent) {
    // Kind-of tests, most derived first: a battle royale is a levels event and a power grind a
    // daily one.
    KindPool* kind = nullptr;
    if (dynamic_cast<BattleRoyaleGameEvent*>(&gameEvent))
        kind = &_battleRoyalBannersPool;
    else if (dynamic_cast<LevelsGameEvent*>(&gameEvent))
        kind = &_levelBannersPool;
    else if (dynamic_cast<PowerGrindGameEvent*>(&gameEvent))
        kind = &_powerGrindBannersPool;
    else if (dynamic_cast<GaugeGameEvent*>(&gameEvent))
        kind = &_gaugeBannersPool;
    else if (dynamic_cast<DailyGameEvent*>(&gameEvent))
        kind = &_dailyBannersPool;
    else if (dynamic_cast<WheelGameEvent*>(&gameEvent))
        kind = &_randomBannersPool;
    // Reached by an event class not tested above, or by a kind for which the picker gave an empty
    // address. The throw ends the drawing of the page.
    if (!kind || kind->address.empty())
        throw std::invalid_argument(fmt::format(
            "Couldn't find any object pooling for event type : {}", typeid(gameEvent).name()));
    return Built(*kind);
}

// Takes a banner for a running event from the pool of its kind and binds it to the event. `count`
// goes up by one, which later decides whether the category is shown.
EventBannerUI* AEventsMenu::InstantiateBanner(const std::shared_ptr<AGameEvent>& gameEvent,
                                              engine::Transform& container, int32_t& count) {
    EventBannerUI& banner = GetBannerPoolingSystemFromType(*gameEvent).Get(&container);
    banner.GetSceneObject().SetName("Banner_" + gameEvent->ID());
    banner.Initialize(gameEvent);
    // Only banners of running events are listed here; previews are not, so ScrollToEvent does
    // nothing for an event that is merely announced.
    _displayedBanners.emplace_back(&banner);
    ++count;
    return &banner;
}

EventBannerUI* AEventsMenu::InstantiatePreviewBanner(const std::shared_ptr<AGameEvent>& gameEvent,
                                                     engine::Transform& container, int32_t& count,
                                                     bool isSubEvent) {
    KindPool& kind = isSubEvent ? _subEventPreviewBannersPool : _previewBannersPool;
    // A page without a preview template simply shows no preview, whereas a missing template for a
    // running event throws in GetBannerPoolingSystemFromType.
    if (kind.address.empty()) return nullptr;
    EventBannerUI& banner = Built(kind).Get(&container);
    banner.GetSceneObject().SetName("Preview_" + gameEvent->ID());
    banner.Initialize(gameEvent);
    ++count;
    return &banner;
}

void AEventsMenu::InstantiateLiveBanners(EventSlot& slot, engine::Transform& container,
                                         int32_t& count) {
    // With 799 trophies the slot's running events get no banner at all, ordinary ones included;
    // with 800 they do. Previews are made by the caller and do not depend on this.
    if (CurrentTrophies(trophiesCurrency.Get()) < LIVE_BANNERS_MIN_TROPHIES) return;
    EventCenterManager* center = EventCenterManager::Instance();
    if (!center) return;
    const auto found = center->AllEventsBySlot().find(&slot);
    if (found == center->AllEventsBySlot().end()) return;
    const EventCenterManager::EventList& events = found->second;
    const std::vector<gamedata::SerializedEventSpecialBannerItem> specialBanners =
        ValidSpecialBanners();
    // Sub-events are grouped by the special banner they name: three running ones naming the same
    // valid banner make one live banner and raise `count` by one. A sub-event naming no valid
    // banner is not drawn, as the loop over main events skips it.
    for (const auto& specialBanner : specialBanners) {
        EventCenterManager::EventList subEvents;
        for (const auto& gameEvent : events)
            if (gameEvent && gameEvent->IsInProgress() && gameEvent->IsSubEvent() &&
                gameEvent->DisplayInfo().SpecialBannerId == specialBanner.BANNER_ID)
                subEvents.push_back(gameEvent);
        if (!subEvents.empty()) InstantiateLiveBanner(specialBanner, subEvents, container, count);
    }
    for (const auto& gameEvent : events) {
        if (!gameEvent || gameEvent->IsSubEvent() || !gameEvent->IsInProgress()) continue;
        // A main event is matched on its own special banner id and gets a live banner to itself;
        // without a valid match it falls back to the ordinary banner of its kind.
        const auto named = std::find_if(
            specialBanners.begin(), specialBanners.end(), [&](const auto& specialBanner) {
                return specialBanner.BANNER_ID == gameEvent->DisplayInfo().SpecialBannerId;
            });
        if (named != specialBanners.end())
            InstantiateLiveBanner(*named, {gameEvent}, container, count);
        else
            InstantiateBanner(gameEvent, container, count);
    }
}

LiveEventBannerUI* AEventsMenu::InstantiateLiveBanner(
    const gamedata::SerializedEventSpecialBannerItem& specialBanner,
    const std::vector<std::shared_ptr<AGameEvent>>& events, engine::Transform& container,
    int32_t& count) {
    // All templates' pools are released, not just the one about to be used, because the earlier
    // banner may have come from another template.
    for (auto& [address, pool] : _liveBannersPool) pool->ReleaseAll();
    std::string address;
    // The first entry stands in only for an id that is not listed. A listed id with an empty
    // address keeps it, and PoolOfTemplate then yields no pool and no banner is made.
    if (!TryGetCorrespondingBanner(specialBanner.BANNER_ID, address) && !liveOpsBanners.empty())
        address = liveOpsBanners.front().bannerPrefab;
    LivePool* pool = PoolOfTemplate(_liveBannersPool, address);
    if (!pool) return nullptr;
    EventCenterManager* center = EventCenterManager::Instance();
    LiveEventBannerUI& banner = pool->Get(&container);
    banner.GetSceneObject().SetName("LiveBanner_" + specialBanner.BANNER_ID);
    // Without an event center the requirement counts as not met.
    banner.Initialize(events, specialBanner, center && center->HasMinimumRequiredTrophies(events));
    _displayedBanners.emplace_back(&banner);
    ++count;
    return &banner;
}

EventBannerPreview* AEventsMenu::InstantiateLivePreviewBanner(
    const std::shared_ptr<AGameEvent>& gameEvent, engine::Transform& container, int32_t& count,
    bool) {
    // Each call takes back the preview before it, so when several events are announced the last
    // one stays on the page.
    for (auto& [address, pool] : _livePreviewBannersPool) pool->ReleaseAll();
    std::string address;
    if (!TryGetCorrespondingPreviewBanner(gameEvent->ID(), address) &&
        !liveOpsPreviewBanners.empty())
        address = liveOpsPreviewBanners.front().bannerPrefab;
    PreviewPool* pool = PoolOfTemplate(_livePreviewBannersPool, address);
    if (!pool) return nullptr;
    EventBannerPreview& banner = pool->Get(&container);
    banner.GetSceneObject().SetName("Preview_" + gameEvent->ID());
    banner.Initialize(gameEvent);
    ++count;
    return &banner;
}

// Searches in the order the banners were made and returns the first match. References whose banner
// is gone and banners without a linked event are passed over.
EventBannerUI* AEventsMenu::GetEventUiBehaviorFromName(const std::string& eventId) const {
    for (const auto& banner : _displayedBanners)
        if (banner && banner->LinkedGameEvent() && banner->LinkedGameEvent()->ID() == eventId)
            return banner.Get();
    return nullptr;
}

void AEventsMenu::ScrollToEvent(const std::shared_ptr<AGameEvent>& gameEvent) {
    if (!gameEvent || !_eventPageScrollRect) return;
    EventBannerUI* banner = GetEventUiBehaviorFromName(gameEvent->ID());
    if (!banner) return;
    // The scroll works on a rectangle, so a banner whose transform is not one is left alone.
    auto* rect = dynamic_cast<engine::ui::RectTransform*>(&banner->OwnTransform());
    if (!rect) return;
    // The callback comes later, when the banner may be gone; it holds a reference, which Highlight
    // tests, rather than the bare pointer.
    engine::Ref<engine::Transform> target(rect);
    utils::ScrollRectExtension::ScrollToAnimated(*_eventPageScrollRect, rect, SCROLL_DURATION,
                                                 [this, target] { OnSnapToComplete(target); });
}

// A newer scroll replaces the wait of an earlier one. The highlight that follows runs inside
// `_highlightWait`; `_highlight` holds only those started through HighlightRectTransform.
void AEventsMenu::OnSnapToComplete(engine::Ref<engine::Transform> target) {
    _highlightWait.Stop();
    _highlightWait = HighlightAfter(this, std::move(target));
}

void AEventsMenu::TestHighlight() { HighlightRectTransform(_debugHighlightTransform); }

void AEventsMenu::HighlightRectTransform(engine::Ref<engine::Transform> target) {
    _highlight.Stop();
    _highlight = Highlight(this, std::move(target));
}

engine::Routine AEventsMenu::HighlightAfter(AEventsMenu*, engine::Ref<engine::Transform> target) {
    // Counted from the scroll's callback, not from the call to ScrollToEvent, whose scroll is
    // itself given 0.5 seconds.
    co_await engine::WaitRealtime(std::chrono::duration<double>(HIGHLIGHT_DELAY));
    co_await Highlight(nullptr, std::move(target));
}

engine::Routine AEventsMenu::Highlight(AEventsMenu*, engine::Ref<engine::Transform> target) {
    if (!target) co_return;
    auto* clip = target->GetSceneObject().GetComponent<engine::animation::ClipPlayer>();
    // Leaves before the animator is touched, so a target without a clip keeps its animator
    // running.
    if (!clip) co_return;
    engine::Ref<engine::animation::Animator> animator(
        target->GetSceneObject().GetComponent<engine::animation::Animator>());
    // The animator would undo the clip's poses while it plays.
    if (animator) animator->SetEnabled(false);
    clip->Play();
    // The length is read before the wait, and `clip` is not used after it: it is a bare pointer,
    // and the object may be destroyed meanwhile. The animator is held by reference and tested
    // again for the same reason.
    const float length = engine::animation::ClipPlayer::ClipLength(clip->CurrentClip());
    co_await engine::WaitRealtime(std::chrono::duration<double>(length));
    if (animator) animator->SetEnabled(true);
}

// ---- Events page --------------------------------------------------------------------------------

void EventsMenu::Awake() {
    // The base adds the listeners; the pools' addresses must then be set before the first opening
    // asks for a banner.
    AEventsMenu::Awake();
    SetBannerPools();
    // Without the container prefab there is no pool, DisplayEventsInSlot returns at once, and the
    // page shows its "no event" object.
    if (_slotContainerPrefab)
        _slotContainerObjectPooling = std::make_unique<pool::ComponentObjectPool<SlotContainerUI>>(
            *_slotContainerPrefab, &GetSceneObject().GetTransform(), true, 10, 100);
}

void EventsMenu::OnDestroy() {
    _slotContainerObjectPooling.reset();
    AEventsMenu::OnDestroy();
}

void EventsMenu::OnOpen(const uiflow::Payload& payload) {
    AEventsMenu::OnOpen(payload);
    // Drawn before the scroll, which needs the new banner in the displayed list and its place in
    // the layout.
    DisplayCurrentEvents();
    if (auto gameEvent = payload.TryShare<AGameEvent>()) ScrollToEvent(gameEvent);
}

// Announces the closing while the banners are still out, then returns them. The category
// containers stay as they are until the next opening releases them.
void EventsMenu::OnClose(const uiflow::Payload&) {
    if (_eventBusScriptable)
        _eventBusScriptable->GetEventBus().DispatchEvent(EventPageCloseEvent{}, false);
    DisposeAllBanners();
}

void EventsMenu::DisplayCurrentEvents() {
    // Declared first so that it ends last: the changes made by OnEventSeen across all the slots
    // fall within one hold.
    const EventsLook look;
    // The banners go back before the containers they were placed in.
    DisposeAllBanners();
    if (_slotContainerObjectPooling) _slotContainerObjectPooling->ReleaseAll();
    _containers.clear();
    // Banners per category, summed over its slots: two slots of one category with 2 and 0 banners
    // give 2 and the container is shown, while a sum of 0 hides it.
    std::map<std::string, int32_t> counts;
    if (EventCenterManager* center = EventCenterManager::Instance()) {
        for (const auto& slot : center->Slots())
            if (slot) DisplayEventsInSlot(*slot, counts);
    }
    bool any = false;
    for (const auto& [category, container] : _containers) {
        const bool shown = counts[category] > 0;
        any = any || shown;
        if (container) container->GetSceneObject().SetActive(shown);
    }
    if (_noEventObject) _noEventObject->SetActive(!any);
    // Laid out now, so that a scroll to a banner reads its place at once.
    engine::ui::CanvasSystem::UpdateLayout();
}

// Adds one slot to the page. The first slot of a category creates its container, even if the slot
// turns out empty; later slots of that category fill the same one.
void EventsMenu::DisplayEventsInSlot(EventSlot& slot, std::map<std::string, int32_t>& counts) {
    EventCenterManager* center = EventCenterManager::Instance();
    if (!center || !_slotContainerObjectPooling || !_slotLayoutGroup) return;
    const std::string& category = slot.UICategory();
    auto found = _containers.find(category);
    if (found == _containers.end()) {
        SlotContainerUI& container = _slotContainerObjectPooling->Get(_slotLayoutGroup.Get());
        container.GetSceneObject().SetName("Category_" + category);
        // A pooled container may still sit where an earlier opening left it among its siblings;
        // moving it last keeps the containers in slot order.
        container.GetSceneObject().GetTransform().SetAsLastSibling();
        container.SetTitle(uiflow::Localize::Translate(category));
        found = _containers.emplace(category, engine::Ref<SlotContainerUI>(&container)).first;
        counts[category] = 0;
    }
    engine::Transform& content = found->second->Content();
    const EventCenterManager::EventList current = center->GetCurrentEventsInSlot(slot);
    const EventCenterManager::EventList next = center->GetNextEventsInSlot(slot);
    int32_t count = 0;
    if (slot.Id() == EventCenterManager::LiveOpsEventsSlotId) {
        // The events are marked seen first, whatever the trophies, and only then does
        // InstantiateLiveBanners test which of them are in progress.
        for (const auto& gameEvent : current)
            if (gameEvent) gameEvent->OnEventSeen();
        InstantiateLiveBanners(slot, content, count);
        for (const auto& gameEvent : next)
            if (gameEvent) InstantiateLivePreviewBanner(gameEvent, content, count, false);
    } else {
        for (const auto& gameEvent : current) {
            if (!gameEvent) continue;
            gameEvent->OnEventSeen();
            InstantiateBanner(gameEvent, content, count);
        }
        for (const auto& gameEvent : next)
            if (gameEvent) InstantiatePreviewBanner(gameEvent, content, count, false);
    }
    // Added rather than assigned, because other slots may share the category.
    counts[category] += count;
}

REGISTER_TYPE(SlotContainerUI, engine::Behaviour) {
    type.Field("titleText", &SlotContainerUI::titleText);
    // May be left unset, as Content() falls back to the container's own transform.
    type.Field("content", &SlotContainerUI::content, engine::Optional);
}

REGISTER_TYPE(AEventsMenu::LiveOpsBanner) {
    type.Field("eventId", &AEventsMenu::LiveOpsBanner::eventId);
    type.Field("bannerPrefab", &AEventsMenu::LiveOpsBanner::bannerPrefab);
}

REGISTER_TYPE(AEventsMenu, engine::Behaviour) {
    type.Field("linkedConfig", &AEventsMenu::linkedConfig);
    type.Field("gameEventRevealHandler", &AEventsMenu::gameEventRevealHandler, engine::Optional);
    // With this list empty no address can be found, so special banners are not drawn.
    type.Field("liveOpsBanners", &AEventsMenu::liveOpsBanners, engine::Optional);
    type.Field("liveOpsPreviewBanners", &AEventsMenu::liveOpsPreviewBanners, engine::Optional);
    type.Field("_eventPageScrollRect", &AEventsMenu::_eventPageScrollRect);
    // When unset, CurrentTrophies finds the currency through the manager.
    type.Field("trophiesCurrency", &AEventsMenu::trophiesCurrency, engine::Optional);
    // Not optional: SetBannerPools throws without it as the page wakes.
    type.Field("_eventBannerPicker", &AEventsMenu::_eventBannerPicker);
    type.Field("_eventBusScriptable", &AEventsMenu::_eventBusScriptable);
    type.Field("_debugHighlightTransform", &AEventsMenu::_debugHighlightTransform,
               engine::Optional);
    // Makes the highlight callable by name; with no debug transform set, it ends at once.
    type.Method("TestHighlight", &AEventsMenu::TestHighlight);
}

REGISTER_TYPE(EventsMenu, AEventsMenu) {
    type.Field("_slotLayoutGroup", &EventsMenu::_slotLayoutGroup);
    type.Field("_slotContainerPrefab", &EventsMenu::_slotContainerPrefab);
    // The page tests for it before use, so it can do without one.
    type.Field("_noEventObject", &EventsMenu::_noEventObject, engine::Optional);
}

}  // namespace game::events
