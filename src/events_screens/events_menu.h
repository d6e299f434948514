#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/pooling/component_object_pool.h"
#include "engine/assets/addressables.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "events_screens/event_banners.h"
#include "events_screens/live_event_banners.h"
#include "ui/flow/ui_flow_behaviours.h"
#include "ui/flow/ui_ids.h"

namespace engine::ui {
class ScrollView;
class Text;
}  // namespace engine::ui

namespace game {
class Currency;
}
namespace game::gamedata {
struct SerializedEventSpecialBannerItem;
}

namespace game::events {

class EventBusScriptable;

class AGameEvent;
class EventSlot;
class GameEventRevealHandler;

/// A titled container of the events page: the banners of one UI category.
class SlotContainerUI : public engine::Behaviour {
public:
    void SetTitle(const std::string& title);
    engine::Transform& Content();

    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::Transform> content;

private:
    REFLECT(SlotContainerUI);
};

/// What the events pages share: a pool of banners per kind of event, filled from the picker's
/// templates, the banners shown, and scrolling to one of them. Main thread only.
class AEventsMenu : public engine::Behaviour {
public:
    using BannerPool = pool::ComponentObjectPool<EventBannerUI>;
    using PreviewPool = pool::ComponentObjectPool<EventBannerPreview>;
    using LivePool = pool::ComponentObjectPool<LiveEventBannerUI>;

    /// The template, by address, of the live-operations banner of one special banner or event.
    struct LiveOpsBanner {
        std::string eventId;
        std::string bannerPrefab;
    };

    /// The shown banner of the running event of that id, or none.
    EventBannerUI* GetEventUiBehaviorFromName(const std::string& eventId) const;
    /// Scrolls to the banner of the event, then makes it wiggle; nothing when it is not shown.
    void ScrollToEvent(const std::shared_ptr<AGameEvent>& gameEvent);
    /// The banners of running events now on the page, in the order they were made.
    const std::vector<engine::Ref<EventBannerUI>>& DisplayedBanners() const {
        return _displayedBanners;
    }

    /// The template listed for that id, compared exactly; false when none is.
    bool TryGetCorrespondingBanner(const std::string& id, std::string& bannerPrefab) const;
    bool TryGetCorrespondingPreviewBanner(const std::string& id, std::string& bannerPrefab) const;
    /// Plays the highlight on `_debugHighlightTransform`: a look check from the overlay.
    void TestHighlight();

    uiflow::UIIds linkedConfig = uiflow::UIIds::EventsPage;
    engine::Ref<GameEventRevealHandler> gameEventRevealHandler;
    std::vector<LiveOpsBanner> liveOpsBanners;
    std::vector<LiveOpsBanner> liveOpsPreviewBanners;
    engine::Ref<engine::ui::ScrollView> _eventPageScrollRect;
    /// The trophies, which the live-operations banners wait for.
    engine::Ref<Currency> trophiesCurrency;
    engine::Ref<EventBannerPicker> _eventBannerPicker;
    engine::Ref<EventBusScriptable> _eventBusScriptable;
    engine::Ref<engine::Transform> _debugHighlightTransform;

protected:
    void Awake() override;
    void OnDestroy() override;
    virtual void OnOpen(const uiflow::Payload& payload);
    virtual void OnClose(const uiflow::Payload& payload) {}

    void SetBannerPools();
    void DisposeAllBanners();
    BannerPool& GetBannerPoolingSystemFromType(AGameEvent& gameEvent);
    EventBannerUI* InstantiateBanner(const std::shared_ptr<AGameEvent>& gameEvent,
                                     engine::Transform& container, int32_t& count);
    EventBannerUI* InstantiatePreviewBanner(const std::shared_ptr<AGameEvent>& gameEvent,
                                            engine::Transform& container, int32_t& count,
                                            bool isSubEvent);
    /// The live-operations slot's running events, from the trophies on which it opens: a live
    /// banner for each valid special banner with running sub-events, and for each main event
    /// that names a valid one; an ordinary banner for any other main event.
    void InstantiateLiveBanners(EventSlot& slot, engine::Transform& container, int32_t& count);
    /// The page keeps at most one live banner: making one returns the one made before. Each
    /// special banner is drawn from its own template, the first entry's when it has none.
    LiveEventBannerUI* InstantiateLiveBanner(
        const gamedata::SerializedEventSpecialBannerItem& specialBanner,
        const std::vector<std::shared_ptr<AGameEvent>>& events, engine::Transform& container,
        int32_t& count);
    /// The page keeps at most one live preview: making one returns the one made before. Each
    /// event is drawn from its own template, the first entry's when it has none.
    EventBannerPreview* InstantiateLivePreviewBanner(const std::shared_ptr<AGameEvent>& gameEvent,
                                                     engine::Transform& container, int32_t& count,
                                                     bool isSubEvent);
    void HighlightRectTransform(engine::Ref<engine::Transform> target);
    void OnSnapToComplete(engine::Ref<engine::Transform> target);
    /// After a short wait, the highlight.
    static engine::Routine HighlightAfter(AEventsMenu* host, engine::Ref<engine::Transform> target);
    /// Plays the rectangle's own clip, with its animator held off meanwhile; nothing for one
    /// without a clip.
    static engine::Routine Highlight(AEventsMenu* host, engine::Ref<engine::Transform> target);

    std::vector<engine::Ref<EventBannerUI>> _displayedBanners;
    /// The gaps a page put between its banners; they go with the banners.
    std::vector<engine::Ref<engine::SceneObject>> _spacesRectsInstantiated;

private:
    REFLECT(AEventsMenu);

    void HearOpen(const uiflow::Payload& payload) { OnOpen(payload); }
    void HearClose(const uiflow::Payload& payload) { OnClose(payload); }
    /// A kind's pool, whose template is built at the first banner of that kind: the kinds that
    /// no running event has cost an opening nothing.
    struct KindPool {
        std::string address;
        std::unique_ptr<BannerPool> pool;
    };
    /// The kind's pool, built now when it is not yet.
    BannerPool& Built(KindPool& kind);
    template <class T>
    using PoolsByTemplate = std::map<std::string, std::unique_ptr<pool::ComponentObjectPool<T>>>;
    /// The pool of that template, made on first use; none without an address.
    template <class T>
    pool::ComponentObjectPool<T>* PoolOfTemplate(PoolsByTemplate<T>& pools,
                                                 const std::string& address);

    std::vector<engine::PrefabHandle> _templates;
    KindPool _levelBannersPool;
    KindPool _battleRoyalBannersPool;
    KindPool _dailyBannersPool;
    KindPool _gaugeBannersPool;
    KindPool _powerGrindBannersPool;
    KindPool _randomBannersPool;
    KindPool _previewBannersPool;
    KindPool _subEventPreviewBannersPool;
    // One pool per template: a page that lives through the end of one live event and the start
    // of the next draws each from its own.
    PoolsByTemplate<EventBannerPreview> _livePreviewBannersPool;
    PoolsByTemplate<LiveEventBannerUI> _liveBannersPool;
    engine::Routine _highlightWait;
    engine::Routine _highlight;
};

/// The events page (`EventsPage`): per UI category, a banner for every event running in each
/// slot and a preview of each event announced next. It is built again from the pools at every
/// opening; an event handed as the payload is scrolled to.
class EventsMenu : public AEventsMenu {
public:
    /// The category containers shown, by category, in slot order.
    const std::map<std::string, engine::Ref<SlotContainerUI>>& Containers() const {
        return _containers;
    }

    engine::Ref<engine::Transform> _slotLayoutGroup;
    engine::Ref<engine::SceneObject> _slotContainerPrefab;
    engine::Ref<engine::SceneObject> _noEventObject;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

private:
    REFLECT(EventsMenu);

    void DisplayCurrentEvents();
    void DisplayEventsInSlot(EventSlot& slot, std::map<std::string, int32_t>& counts);

    std::unique_ptr<pool::ComponentObjectPool<SlotContainerUI>> _slotContainerObjectPooling;
    std::map<std::string, engine::Ref<SlotContainerUI>> _containers;
};

}  // namespace game::events
