/*
 * Keeps one list of entries (screen plus payload) per layer and moves screens through loading,
 * opening and closing by the layer's open type. An open runs as a coroutine: RunOpen raises the
 * load event, waits until the screen leaves LOADING, lists it and calls TriggerOpen. CloseElement
 * runs the other way through TriggerClose, removes the entry and brings back the screen that was
 * covered or queued. Both triggers tell the listeners, the events and the back-key list, and carry
 * linked screens along. Listeners may open, close or reload in the middle of these steps, so lists
 * are looked up again and entries copied around each such call.
 */
#include "ui/flow/ui_flow_manager.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "engine/async/scheduler.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "ui/flow/ui_flow_element.h"

namespace game::uiflow {

using StateEnum = UIConfig::StateEnum;
using CloseStrategy = UIConfig::CloseStrategy;
using pellwick::extensions::TasksExtensions;

namespace {
// Builds the exception and leaves the throw to the caller.
std::runtime_error ConfigNotFound(UIIds id) {
    return std::runtime_error(fmt::format("config not found for tag {}", NameOf(id)));
}
// For calls that can't go on without the screen: an unknown id throws, and so does a missing
// config set, from within TryGetConfig.
UIConfig& ConfigOrThrow(UIIds id) {
    UIConfig* config = nullptr;
    if (!UIFlowManager::TryGetConfig(id, config)) throw ConfigNotFound(id);
    return *config;
}
// For queries and listener calls, where an unknown id is simply ignored. A config set that was not
// registered still throws.
UIConfig* ConfigOrNull(UIIds id) {
    UIConfig* config = nullptr;
    return UIFlowManager::TryGetConfig(id, config) ? config : nullptr;
}
/// Names the screen whose close is under way for as long as it lives, then the outer one again,
/// even when a listener throws.
class ClosingScope {
public:
    // The exchange stores the new screen and hands back the previous one in a single step. When B
    // closes inside the close of A, the slot goes A, B, then A again, and at last what it held
    // before A.
    ClosingScope(const UIConfig*& slot, const UIConfig& closing)
        : _slot(slot), _outer(std::exchange(slot, &closing)) {}
    ~ClosingScope() { _slot = _outer; }
    // A copy would put the outer screen back twice, the first time while the close is still going
    // on.
    ClosingScope(const ClosingScope&) = delete;
    ClosingScope& operator=(const ClosingScope&) = delete;

private:
    const UIConfig*& _slot;
    const UIConfig* _outer;
};
}  // namespace

// ---- The service -------------------------------------------------------------------------

UIFlowManager& UIFlowManager::Self() {
    // Made on first use, and made again if the reference has become empty. The static accessors
    // and most static methods go through here, so calling one of them is enough to bring the
    // service up.
    static engine::Ref<UIFlowManager> self;
    if (!self) {
        self = &engine::New<UIFlowManager>();
        self->SetOutlivesScenes();  // the flow lives as long as its static tables
        self->SetName("UIFlowManager");
    }
    return *self;
}

UIConfigEvent& UIFlowManager::loadEvent() { return Self()._loadEvent; }
UIConfigEvent& UIFlowManager::openEvent() { return Self()._openEvent; }
UIConfigEvent& UIFlowManager::closeEvent() { return Self()._closeEvent; }
std::vector<BehaviourType>& UIFlowManager::deactivableBehaviours() {
    return Self()._deactivableBehaviours;
}

// A later set replaces the earlier one. Lookups by id throw until a set has been registered.
void UIFlowManager::Register(UIConfigsSet& set) { Self()._configsSet = &set; }
void UIFlowManager::Register(UILayersSet& set) { Self()._layersSet = &set; }
UIConfigsSet* UIFlowManager::ConfigsSet() { return Self()._configsSet.Get(); }
UILayersSet* UIFlowManager::LayersSet() { return Self()._layersSet.Get(); }

bool UIFlowManager::TryGetConfig(UIIds id, UIConfig*& config) {
    // Cleared ahead of the check, so the caller holds no stale pointer when this throws.
    config = nullptr;
    UIConfigsSet* set = Self()._configsSet.Get();
    if (!set)
        throw std::runtime_error(
            fmt::format("config set hasn't been set yet : \"{}\"", NameOf(id)));
    return set->TryGetUIConfig(id, config);
}

bool UIFlowManager::TryGetLayer(UILayerIds id, UILayer*& layer) {
    layer = nullptr;
    UILayersSet* set = Self()._layersSet.Get();
    if (!set) throw std::runtime_error("layers set hasn't been set yet");
    return set->TryGetLayer(id, layer);
}

// ---- Opening -----------------------------------------------------------------------------

void UIFlowManager::OpenElement(UIIds id, Payload payload, OpenType overrideOpenType,
                                AnalyticsParams analytics) {
    // The id form throws at once for an unknown id, in the caller. Errors raised later, inside the
    // opening itself, go to the background handler instead.
    OpenElement(ConfigOrThrow(id), std::move(payload), overrideOpenType, std::move(analytics));
}

void UIFlowManager::OpenElement(UIConfig& config, Payload payload, OpenType overrideOpenType,
                                AnalyticsParams analytics) {
    UIFlowManager& self = Self();
    if (config.Layer()) {
        if (auto* list = self.ListOf(*config.Layer())) {
            for (const ConfigOpenDescriptor& entry : *list) {
                // Just the first loading entry is looked at. If it is this screen, the repeated
                // request is dropped here; if it is another one, RunOpen makes the decision.
                if (entry.config && entry.config->State() == StateEnum::LOADING) {
                    if (entry.config.Get() == &config) return;
                    break;
                }
            }
        }
    }
    // Nobody awaits this task, so an exception inside it would otherwise go unnoticed by the
    // caller.
    TasksExtensions::HandleBackgroundException(self.RunOpen(engine::Ref<UIConfig>(&config),
                                                            std::move(payload), overrideOpenType,
                                                            std::move(analytics)));
}

engine::Task<void> UIFlowManager::AsyncOpenElement(UIConfig& config, Payload payload,
                                                   OpenType overrideOpenType,
                                                   AnalyticsParams analytics) {
    // Same path as OpenElement, but the caller gets the task and can await it, and exceptions
    // reach whoever awaits.
    return Self().RunOpen(engine::Ref<UIConfig>(&config), std::move(payload), overrideOpenType,
                          std::move(analytics));
}

// The parameters are taken by value because the coroutine outlives the call: a reference to a
// caller's payload could dangle after the first suspension.
engine::Task<void> UIFlowManager::RunOpen(engine::Ref<UIConfig> configRef, Payload payload,
                                          OpenType overrideOpenType, AnalyticsParams analytics) {
    UIConfig& config = *configRef;
    UILayer* layer = config.Layer();
    if (!layer)
        throw std::runtime_error(fmt::format("config {} has no layer", NameOf(config.Id())));
    OpenType type = layer->openType;
    if (overrideOpenType != OpenType::DEFAULT) {
        // The override is remembered per screen so that the close follows the same rules as the
        // open. A screen opened as ENQUEUE on a STACK layer is also closed as ENQUEUE, and that
        // close then erases the override.
        _overridenOpenTypes[&config] = overrideOpenType;
        type = overrideOpenType;
    }
    // The call has an effect beyond its answer: when it returns true it has already written the
    // new payload into the existing entry, and the close under way does the reopening.
    if (type == OpenType::STACK && ReturnsInItsEntry(*layer, config, payload)) co_return;
    if (auto* existing = ListOf(*layer)) {
        for (const ConfigOpenDescriptor& entry : *existing) {
            if (!entry.config) continue;
            // One loading entry holds back further opens on its layer. REPLACE also gives way to
            // an entry that is loaded and waiting for its turn.
            if (entry.config->State() == StateEnum::LOADING) co_return;
            if (type == OpenType::REPLACE && entry.config->State() == StateEnum::LOADED) co_return;
        }
    }
    // Opening the open screen again with the same payload is a refresh: listeners get Update and
    // nothing is closed or loaded. On a DEFAULT layer no entry counts as displayed, so the full
    // opening runs again.
    if (config.Opened()) {
        ConfigOpenDescriptor displayed;
        if (TryGetCurrentlyDisplayedConfig(*layer, displayed) &&
            displayed.payload.SameAs(payload)) {
            Dispatch(State::Update, config, payload);
            for (const engine::Ref<UIConfig>& linked : config.LinkedConfigs()) {
                if (!linked) continue;
                // A linked screen that a popup took away with it comes back with its page.
                if (!linked->Opened()) {
                    linked->SetState(StateEnum::OPENED);
                    Dispatch(State::Open, *linked, payload);
                    _openEvent.Invoke(*linked, payload, {}, CloseStrategy::DEFAULT);
                } else {
                    Dispatch(State::Update, *linked, payload);
                }
            }
            co_return;
        }
    }
    // An ENQUEUE open of the screen being shown, with another payload, queues the new entry
    // behind the shown one: the shown screen stays OPENED until its own close.
    const bool shownInQueue = type == OpenType::ENQUEUE && config.Opened();
    // A screen that is open on a non-queued layer goes back to LOADING here. TriggerClose allows
    // for that through its toOpenConfig argument, so the old showing still gets its Close.
    if (!shownInQueue) {
        config.SetState(StateEnum::LOADING);
        for (const engine::Ref<UIConfig>& linked : config.LinkedConfigs()) {
            // Linked screens are marked now because AwaitLoaded waits only for a screen that is in
            // LOADING.
            if (linked) linked->SetState(StateEnum::LOADING);
        }
    }
    // Held across the wait below, as the key for finding the list again.
    engine::Ref<UILayer> layerRef(layer);
    if (!ListOf(*layer)) MakeLists(*layer);
    ConfigOpenDescriptor entry{configRef, payload};

    // A screen that is already on show needs no second load, so its new entry is queued without a
    // wait.
    if (!shownInQueue) co_await LoadConfig(configRef);
    // The config may have gone away during the wait. Nothing has been listed yet, so there is
    // nothing to undo.
    if (!configRef) co_return;
    // Looked up after the wait, since a Reload in the meantime clears the map and would invalidate
    // an earlier reference. The index operator makes a new list in that case.
    std::vector<ConfigOpenDescriptor>& list = _layers[layerRef];

    switch (type) {
        case OpenType::STACK: {
            bool holdsNonStack = false;
            // The loop runs over a copy because Close listeners can add or remove entries while it
            // goes on.
            const std::vector<ConfigOpenDescriptor> entries = list;
            for (const ConfigOpenDescriptor& other : entries) {
                if (!other.config) continue;
                if (GetOpenType(*other.config, false) != OpenType::STACK) {
                    // A queued screen on the same layer keeps the new one waiting. With A queued
                    // and shown, opening B as STACK gives the list A, B and leaves B unopened;
                    // closing A removes entry 0 and then opens B as the new front.
                    holdsNonStack = true;
                    continue;
                }
                const ClosingScope closing(_closing, *other.config);
                // Closes the covered screen but leaves its entry in the list. That entry is what
                // CloseElement reopens, with its payload, once the screen above is gone.
                TriggerClose(*other.config, other.payload, &config, nullptr,
                             CloseStrategy::DEFAULT);
            }
            // Listed before it opens, so that a close from its own Open listeners finds the entry
            // and the screen beneath can return.
            Append(list, entry);
            if (!holdsNonStack) TriggerOpen(config, payload, analytics);
            break;
        }
        case OpenType::ENQUEUE: {
            if (list.empty()) {
                // The entry goes in first, so that a screen closing itself in its Open listeners
                // finds its own entry and the queue behind it moves on.
                Append(list, entry);
                TriggerOpen(config, payload, analytics);
            } else {
                // LOADED here means ready but waiting. CloseElement opens the screen when it
                // reaches the front of the queue.
                if (!shownInQueue) config.SetState(StateEnum::LOADED);
                Append(list, entry);
            }
            break;
        }
        case OpenType::REPLACE: {
            if (list.empty()) {
                Append(list, entry);
            } else {
                // The newcomer goes to the back while the front one closes, then moves into slot
                // 0. From A, B, opening C gives A, B, C; after A's close C's back entry is removed
                // and slot 0 is overwritten, leaving C, B with B still waiting.
                Append(list, entry);
                // Copied because Close listeners may change the list while this payload is still
                // in use.
                const ConfigOpenDescriptor first = list.front();
                if (first.config)
                    TriggerClose(*first.config, first.payload, &config, nullptr,
                                 CloseStrategy::DEFAULT);
                RemoveEntry(list, config);
                SetConfigOpenDescriptor(list, 0, entry);
            }
            TriggerOpen(config, payload, analytics);
            break;
        }
        case OpenType::DEFAULT:
            // Opens without a list entry, so the screen is not covered, queued or brought back by
            // others on its layer.
            TriggerOpen(config, payload, analytics);
            break;
    }
}

// Handles a Close listener of the top screen that opens the screen directly beneath it. Instead of
// a second entry, the one beneath takes the new payload. With A, B stacked and B closing, an open
// of A with payload p2 stores p2 in entry 0; CloseElement then removes B and opens A with p2.
bool UIFlowManager::ReturnsInItsEntry(const UILayer& layer, UIConfig& config,
                                      const Payload& payload) {
    std::vector<ConfigOpenDescriptor>* list = ListOf(layer);
    if (!list || list->size() < 2 || !_closing) return false;
    const int below = config.Index();
    const int top = static_cast<int>(list->size()) - 1;
    // The list has at least two entries, so top - 1 is zero or more. An unlisted screen, with
    // index -1, fails the first test before the index is used.
    if (below != top - 1 || (*list)[size_t(below)].config.Get() != &config) return false;
    const UIConfig* covering = (*list)[size_t(top)].config.Get();
    // TriggerClose sets CLOSED before it calls listeners, so a covering screen that is open again
    // means that a listener reopened it. The entry beneath must then stay as it is.
    if (covering != _closing || covering->Opened()) return false;
    for (const ConfigOpenDescriptor& other : *list) {
        // With a queued entry in the list the return order is different, so the shortcut holds for
        // purely stacked lists.
        if (other.config && GetOpenType(*other.config, false) != OpenType::STACK) return false;
    }
    (*list)[size_t(below)].payload = payload;
    return true;
}

engine::Task<void> UIFlowManager::AwaitLoaded(engine::Ref<UIConfig> config) {
    // A load listener that finishes at once moves the state out of LOADING during this call, and
    // the wait below is skipped. The config must not be empty here; both callers see to that.
    _loadEvent.Invoke(*config, {}, {}, CloseStrategy::DEFAULT);
    if (config && config->State() == StateEnum::LOADING) {
        // The condition holds its own reference to the config and also ends the wait if the config
        // goes away. Nothing else ends it but a state change.
        co_await TasksExtensions::WaitUntil(
            [config] { return !config || config->State() != StateEnum::LOADING; });
    }
}

// Loads the main screen first and then its linked screens one after another, so the opening goes
// on only when all of them have left LOADING.
engine::Task<void> UIFlowManager::LoadConfig(engine::Ref<UIConfig> config) {
    co_await AwaitLoaded(config);
    if (!config) co_return;
    // Copied because the linked list could change while the loop is suspended.
    const std::vector<engine::Ref<UIConfig>> linked = config->LinkedConfigs();
    for (const engine::Ref<UIConfig>& other : linked) {
        if (other) co_await AwaitLoaded(other);
    }
}

// Gives false when the screen was closed by its own Open listeners. Listeners run first; the open
// event and the back-key entry follow only for a screen that is still open.
bool UIFlowManager::TriggerOpen(UIConfig& config, const Payload& payload,
                                const AnalyticsParams& analytics) {
    // Set ahead of the listeners, because CloseElement ignores a screen that isn't opened and a
    // listener may want to close this one.
    config.SetState(StateEnum::OPENED);
    // Saved and put back around the dispatch, since a listener can open another screen and so
    // enter this method again.
    const UIConfig* outerOpening = std::exchange(_opening, &config);
    const bool outerClosed = std::exchange(_closedWhileOpening, false);
    try {
        Dispatch(State::Open, config, payload);
    } catch (...) {
        // Without this, a throwing listener would leave the outer opening pointing at the wrong
        // screen.
        _opening = outerOpening;
        _closedWhileOpening = outerClosed;
        throw;
    }
    // Both tests are needed. A listener that closes and reopens the screen leaves it OPENED, which
    // only the flag reveals; a Reload sets CLOSED without touching the flag.
    const bool closed = _closedWhileOpening || !config.Opened();
    _opening = outerOpening;
    _closedWhileOpening = outerClosed;
    // A screen that its own Open listeners closed stops here: it is neither shown nor listed.
    if (closed) return false;
    const AnalyticsParams merged = MergeAnalytics(State::Open, config, payload, analytics);
    _openEvent.Invoke(config, payload, merged, CloseStrategy::DEFAULT);
    if (config.BackKeyBehaviorEnum() != UIConfig::BackKeyBehavior::None)
        RegisterBackKeyElement(config);
    // Copied, as the listeners called in the loop may change the linked screens.
    const std::vector<engine::Ref<UIConfig>> linked = config.LinkedConfigs();
    for (const engine::Ref<UIConfig>& other : linked) {
        if (!other) continue;
        // Linked screens open with the owner's payload and get no list entry of their own, so they
        // come and go with the owner.
        other->SetState(StateEnum::OPENED);
        if (other->BackKeyBehaviorEnum() != UIConfig::BackKeyBehavior::None)
            RegisterBackKeyElement(*other);
        Dispatch(State::Open, *other, payload);
        // The linked screen's own analytics providers are asked, while the parameters given to the
        // open call are shared.
        const AnalyticsParams linkedMerged =
            MergeAnalytics(State::Open, *other, payload, analytics);
        _openEvent.Invoke(*other, payload, linkedMerged, CloseStrategy::DEFAULT);
    }
    return true;
}

namespace {
// Looks through the entries of all layers for an open screen, other than the closing one, that
// links this screen. Covered or waiting owners don't count, because they aren't in the OPENED
// state.
template <typename Layers>
bool LinkedByAnotherOpen(const Layers& layers, const UIConfig& linked, const UIConfig& closing) {
    for (const auto& [layer, entries] : layers) {
        for (const ConfigOpenDescriptor& entry : entries) {
            const UIConfig* owner = entry.config.Get();
            if (!owner || owner == &closing || !owner->Opened()) continue;
            for (const engine::Ref<UIConfig>& other : owner->LinkedConfigs())
                if (other.Get() == &linked) return true;
        }
    }
    return false;
}
}  // namespace

// Announces a close but leaves the list alone: the callers decide whether the entry is removed,
// kept for a return or overwritten. Here the close event comes before the Close listeners, the
// reverse of TriggerOpen.
void UIFlowManager::TriggerClose(UIConfig& config, const Payload& payload, UIConfig* toOpenConfig,
                                 UILayer* specificLayer, CloseStrategy strategy) {
    // Makes a second close of the same screen harmless. The exception is a screen being reopened:
    // RunOpen has already moved it out of OPENED, yet its previous showing must still be closed.
    if (!config.Opened() && &config != toOpenConfig) return;
    UILayer* layer = specificLayer ? specificLayer : config.Layer();
    // Set before any listener runs. A listener that closes this screen again is then turned away,
    // and ReturnsInItsEntry can tell that the screen is going.
    config.SetState(StateEnum::CLOSED);
    // Recorded early, so Close listeners that ask for the last closed screen already get this one.
    // Each layer remembers one.
    if (layer)
        _lastClosedConfigs[engine::Ref<UILayer>(layer)] =
            ConfigOpenDescriptor{engine::Ref<UIConfig>(&config), payload};
    _closeEvent.Invoke(config, payload, {}, strategy);
    if (config.BackKeyBehaviorEnum() != UIConfig::BackKeyBehavior::None)
        UnRegisterBackKeyElement(config);
    Dispatch(State::Close, config, payload);
    const std::vector<engine::Ref<UIConfig>> linked = config.LinkedConfigs();
    for (const engine::Ref<UIConfig>& other : linked) {
        if (!other) continue;
        // A linked screen that another open screen also links stays with it: the counters
        // of a popup closing over the home page are the home page's too.
        if (LinkedByAnotherOpen(_layers, *other, config)) continue;
        other->SetState(StateEnum::CLOSED);
        _closeEvent.Invoke(*other, payload, {}, strategy);
        if (other->BackKeyBehaviorEnum() != UIConfig::BackKeyBehavior::None)
            UnRegisterBackKeyElement(*other);
        Dispatch(State::Close, *other, payload);
    }
}

// ---- Closing -----------------------------------------------------------------------------

void UIFlowManager::CloseElement(UIIds id, Payload payload, bool removeAllElementsOnLayer,
                                 CloseStrategy strategy) {
    UIConfig& config = ConfigOrThrow(id);
    // Clearing the list first means that nothing beneath comes back. The screen itself is still in
    // the OPENED state, so its close goes through as usual.
    if (removeAllElementsOnLayer && config.Layer()) RemoveAllElementsOnLayer(*config.Layer());
    CloseElement(config, std::move(payload), strategy);
}

// Closes the screen, removes its entry and then shows what should follow: the next in the queue,
// the top of the stack, or a Focus call for a lower layer.
void UIFlowManager::CloseElement(UIConfig& config, Payload payload, CloseStrategy strategy) {
    UIFlowManager& self = Self();
    if (!config.Opened()) return;
    // This call erases the override, so the type is read once and kept for the switch below.
    const OpenType type = GetOpenType(config, true);
    UILayer* layer = config.Layer();
    std::vector<ConfigOpenDescriptor>* list = layer ? self.ListOf(*layer) : nullptr;
    if (!list) return;
    // Tells a TriggerOpen further up the call stack to stop after its listeners.
    if (self._opening == &config) self._closedWhileOpening = true;
    // On a queue the shown screen is the first entry, even when the same screen is queued
    // again behind itself with another payload.
    const bool queued = type == OpenType::ENQUEUE || type == OpenType::REPLACE;
    int at = config.Index();
    // Index names the most recent entry, which may not be the shown one. With A(p1), A(p2) queued,
    // Index is 1 but p1 is on screen, so entry 0 is closed, with p1 as its payload.
    if (queued && !list->empty() && list->front().config.Get() == &config) at = 0;
    ConfigOpenDescriptor entry{engine::Ref<UIConfig>(&config), {}};
    if (at >= 0 && at < static_cast<int>(list->size()) && (*list)[at].config.Get() == &config)
        entry = (*list)[at];
    // A payload given by the caller takes the place of the one stored at opening.
    if (payload) entry.payload = payload;
    {
        // The scope ends with the trigger, so that a screen opened further down isn't treated as
        // opened from within this close.
        const ClosingScope closing(self._closing, config);
        self.TriggerClose(*entry.config, entry.payload, nullptr, nullptr, strategy);
    }
    // A Close listener may have reloaded the flow, which removes the lists, so the earlier pointer
    // can't be used again.
    list = self.ListOf(*layer);
    if (!list) return;
    // A listener has already taken the entry out, for example through RemoveElement, so there is
    // no follow-up to do.
    if (config.Index() < 0) return;
    switch (type) {
        case OpenType::ENQUEUE:
        case OpenType::REPLACE:
            // Removed by position, because RemoveEntry would take the most recent entry of a
            // screen that is queued twice.
            if (at == 0 && !list->empty() && list->front().config.Get() == &config) {
                self.RemoveEntryAt(*list, 0);
            } else {
                at = config.Index();
                self.RemoveEntry(*list, config);
            }
            // Only a close at the front moves the queue on. After A(p1) goes from A(p1), A(p2),
            // the new front is A again, now closed, and it opens with p2.
            if (at == 0 && !list->empty() && list->front().config &&
                !list->front().config->Opened()) {
                // A copy, since the payload is passed on by reference while Open listeners may
                // alter the list.
                const ConfigOpenDescriptor next = list->front();
                self.TriggerOpen(*next.config, next.payload, {});
            }
            break;
        case OpenType::STACK: {
            self.RemoveEntry(*list, config);
            if (list->empty()) {
                self.FocusStep(*layer);
                break;
            }
            // The top stacked screen comes back. A screen that the close listeners opened is
            // that top already: nothing beneath it reopens, or two pages would show at once.
            for (int i = static_cast<int>(list->size()) - 1; i >= 0; --i) {
                const ConfigOpenDescriptor candidate = (*list)[i];
                if (!candidate.config) continue;
                // Queued entries are passed over here, and the lookup leaves their overrides in
                // place for their own close.
                if (GetOpenType(*candidate.config, false) != OpenType::STACK) continue;
                if (candidate.config->Opened()) return;
                self.TriggerOpen(*candidate.config, candidate.payload, {});
                return;
            }
            // No stacked screen is left, so the entry at the front of the queue gets its turn
            // unless it is already showing.
            if (list->front().config && !list->front().config->Opened()) {
                const ConfigOpenDescriptor first = list->front();
                self.TriggerOpen(*first.config, first.payload, {});
            }
            break;
        }
        case OpenType::DEFAULT:
            self.RemoveEntry(*list, config);
            self.FocusStep(*layer);
            break;
    }
}

// Tells the nearest screen at or below this layer that it is on top again. With lists H, empty,
// empty and the third layer given, the search goes from position 2 down to 0 and H gets Focus.
// State and payload don't change.
void UIFlowManager::FocusStep(UILayer& layer) {
    UILayersSet* set = _layersSet.Get();
    if (!set) throw std::runtime_error("layers set hasn't been set yet");
    const auto& layers = set->uILayers();
    UILayer* chosen = &layer;
    int position = -1;
    for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
        // If the layer isn't in the set, position stays -1, the search is skipped and the layer
        // itself is used.
        if (layers[i] && UILayerComparer::Same(layers[i].Get(), &layer)) position = i;
    }
    for (int i = position; i >= 0; --i) {
        if (!layers[i]) continue;
        auto* list = ListOf(*layers[i]);
        if (list && !list->empty()) {
            chosen = layers[i].Get();
            break;
        }
    }
    auto* list = ListOf(*chosen);
    if (list && !list->empty() && list->back().config)
        Dispatch(State::Focus, *list->back().config, {});
}

// ---- Lists -------------------------------------------------------------------------------

std::vector<ConfigOpenDescriptor>* UIFlowManager::ListOf(const UILayer& layer) {
    // The cast only serves to build the key; the layer isn't changed.
    auto found = _layers.find(engine::Ref<UILayer>(const_cast<UILayer*>(&layer)));
    return found == _layers.end() ? nullptr : &found->second;
}

void UIFlowManager::MakeLists(UILayer& layer) {
    // Every layer of the set gets its list, with room, at the first open of the run: a layer
    // whose first screen opens deep into a session (the race's results) then grows nothing.
    constexpr size_t kEntriesRoom = 8;
    auto make = [this](UILayer& each) {
        // A list that exists already is left as it is, so repeated calls lose no entries.
        auto [at, added] = _layers.try_emplace(engine::Ref<UILayer>(&each));
        if (added) at->second.reserve(kEntriesRoom);
    };
    if (UILayersSet* set = _layersSet.Get()) {
        for (const engine::Ref<UILayer>& each : set->uILayers()) {
            if (each) make(*each);
        }
    }
    // Covers a layer outside the set, or no registered set at all. Otherwise the list is there and
    // this changes nothing.
    make(layer);
}

void UIFlowManager::Append(std::vector<ConfigOpenDescriptor>& list, ConfigOpenDescriptor entry) {
    list.push_back(std::move(entry));
    // A screen listed twice now has its index on the newer entry: the third entry of a list gives
    // index 2, whatever it was before.
    if (list.back().config) list.back().config->SetIndex(static_cast<int>(list.size()) - 1);
}

bool UIFlowManager::RemoveEntry(std::vector<ConfigOpenDescriptor>& list, UIConfig& config) {
    const int at = config.Index();
    // The index is used only if it is in range and the slot really holds this screen. It can be
    // out of date, for instance after the list was cleared.
    if (at < 0 || at >= static_cast<int>(list.size()) || list[at].config.Get() != &config)
        return false;
    RemoveEntryAt(list, at);
    return true;
}

// The position must be valid. Afterwards every screen behind it still has an index that matches
// its place.
void UIFlowManager::RemoveEntryAt(std::vector<ConfigOpenDescriptor>& list, int at) {
    UIConfig* config = list[at].config.Get();
    const bool mostRecent = config && config->Index() == at;
    // Each config's index names its most recent entry; it moves down once when that entry does.
    std::vector<UIConfig*> lowered;
    for (size_t i = at + 1; i < list.size(); ++i) {
        UIConfig* later = list[i].config.Get();
        // A screen listed twice is lowered once. Removing entry 0 from X, A, A must take A's index
        // from 2 to 1; a second pass would make it 0.
        if (!later || std::find(lowered.begin(), lowered.end(), later) != lowered.end()) continue;
        if (later->Index() > at) later->SetIndex(later->Index() - 1);
        lowered.push_back(later);
    }
    if (mostRecent) {
        // Falls back to the next older entry of the same screen. Removing entry 2 from A, B, A
        // gives A index 0; with no older entry it becomes -1, which means unlisted.
        int earlier = -1;
        for (int i = at - 1; i >= 0; --i) {
            if (list[i].config.Get() == config) {
                earlier = i;
                break;
            }
        }
        config->SetIndex(earlier);
    }
    // Erased last, because the loops above count in the old positions.
    list.erase(list.begin() + at);
}

void UIFlowManager::SetConfigOpenDescriptor(std::vector<ConfigOpenDescriptor>& list, int position,
                                            ConfigOpenDescriptor entry) {
    // Close listeners may have shortened the list before this call, so a position outside it is
    // ignored.
    if (position < 0 || position >= static_cast<int>(list.size())) return;
    list[position] = std::move(entry);
    if (list[position].config) list[position].config->SetIndex(position);
}

void UIFlowManager::RemoveElement(UIIds id) { RemoveElement(ConfigOrThrow(id)); }

// Forgets the entry without closing the screen: no state change, event or listener call. The
// layer's last closed screen is forgotten too, whichever one it was.
void UIFlowManager::RemoveElement(UIConfig& config) {
    UIFlowManager& self = Self();
    if (!config.Layer()) return;
    if (auto* list = self.ListOf(*config.Layer())) self.RemoveEntry(*list, config);
    self._lastClosedConfigs.erase(engine::Ref<UILayer>(config.Layer()));
}

void UIFlowManager::RemoveAllElementsOnLayer(UILayerIds id) {
    UILayer* layer = nullptr;
    if (TryGetLayer(id, layer)) RemoveAllElementsOnLayer(*layer);
}

void UIFlowManager::RemoveAllElementsOnLayer(UILayer& layer) {
    UIFlowManager& self = Self();
    // Entries are dropped silently and the screens keep their state and index. The list itself
    // stays in the map, so its reserved room is kept.
    if (auto* list = self.ListOf(layer)) list->clear();
    self._lastClosedConfigs.erase(engine::Ref<UILayer>(&layer));
}

// An override wins over the layer's own type. Pass true only when the screen is closing, since the
// override is then used up; other lookups must leave it for later.
OpenType UIFlowManager::GetOpenType(UIConfig& config, bool removeOverridenIfNeeded) {
    UIFlowManager& self = Self();
    auto found = self._overridenOpenTypes.find(&config);
    if (found != self._overridenOpenTypes.end()) {
        const OpenType type = found->second;
        if (removeOverridenIfNeeded) self._overridenOpenTypes.erase(found);
        return type;
    }
    return config.Layer() ? config.Layer()->openType : OpenType::DEFAULT;
}

// ---- Queries -----------------------------------------------------------------------------

bool UIFlowManager::IsOpened(UIIds id) {
    UIConfig* config = ConfigOrNull(id);
    return config && config->Opened();
}

// Not the opposite of IsOpened: a loading, waiting or unknown screen gives false in both.
bool UIFlowManager::IsClosed(UIIds id) {
    UIConfig* config = ConfigOrNull(id);
    return config && config->State() == StateEnum::CLOSED;
}

bool UIFlowManager::TryGetCurrentlyDisplayedConfig(UILayer& layer,
                                                   ConfigOpenDescriptor& descriptor) {
    descriptor = {};
    auto* list = Self().ListOf(layer);
    if (!list || list->empty()) return false;
    // A stack shows its last entry and a queue its first. The layer's own type decides, not an
    // override of a single screen.
    switch (layer.openType) {
        case OpenType::STACK:
            descriptor = list->back();
            return true;
        case OpenType::ENQUEUE:
        case OpenType::REPLACE:
            descriptor = list->front();
            return true;
        case OpenType::DEFAULT:
            return false;
    }
    return false;
}

bool UIFlowManager::TryGetCurrentlyDisplayedConfig(UILayerIds id,
                                                   ConfigOpenDescriptor& descriptor) {
    UILayer* layer = nullptr;
    descriptor = {};
    return TryGetLayer(id, layer) && TryGetCurrentlyDisplayedConfig(*layer, descriptor);
}

bool UIFlowManager::TryGetCurrentlyDisplayedConfig(UILayer& layer, UIConfig*& config) {
    ConfigOpenDescriptor descriptor;
    const bool found = TryGetCurrentlyDisplayedConfig(layer, descriptor);
    config = found ? descriptor.config.Get() : nullptr;
    return found;
}

bool UIFlowManager::TryGetCurrentlyDisplayedConfig(UILayerIds id, UIConfig*& config) {
    ConfigOpenDescriptor descriptor;
    const bool found = TryGetCurrentlyDisplayedConfig(id, descriptor);
    config = found ? descriptor.config.Get() : nullptr;
    return found;
}

// Gives a copy of the record, or an empty descriptor when the layer has none.
bool UIFlowManager::TryGetLastClosedConfig(UILayer& layer, ConfigOpenDescriptor& descriptor) {
    UIFlowManager& self = Self();
    auto found = self._lastClosedConfigs.find(engine::Ref<UILayer>(&layer));
    descriptor = found == self._lastClosedConfigs.end() ? ConfigOpenDescriptor{} : found->second;
    return found != self._lastClosedConfigs.end();
}

bool UIFlowManager::TryGetLastClosedConfig(UILayerIds id, ConfigOpenDescriptor& descriptor) {
    UILayer* layer = nullptr;
    descriptor = {};
    return TryGetLayer(id, layer) && TryGetLastClosedConfig(*layer, descriptor);
}

bool UIFlowManager::TryGetLastClosedConfig(UILayer& layer, UIConfig*& config) {
    ConfigOpenDescriptor descriptor;
    const bool found = TryGetLastClosedConfig(layer, descriptor);
    config = found ? descriptor.config.Get() : nullptr;
    return found;
}

bool UIFlowManager::TryGetLastClosedConfig(UILayerIds id, UIConfig*& config) {
    ConfigOpenDescriptor descriptor;
    const bool found = TryGetLastClosedConfig(id, descriptor);
    config = found ? descriptor.config.Get() : nullptr;
    return found;
}

void UIFlowManager::SetLastClosedConfig(UILayerIds layerId, UIIds configId, Payload payload) {
    if (UIConfig* config = ConfigOrNull(configId))
        SetLastClosedConfig(layerId, *config, std::move(payload));
}

void UIFlowManager::SetLastClosedConfig(UILayerIds layerId, UIConfig& config, Payload payload) {
    UILayer* layer = nullptr;
    // Unknown ids are ignored. A known layer has its previous record overwritten.
    if (!TryGetLayer(layerId, layer)) return;
    Self()._lastClosedConfigs[engine::Ref<UILayer>(layer)] = {engine::Ref<UIConfig>(&config),
                                                              std::move(payload)};
}

bool UIFlowManager::TryUpdatePayloadForOpenedConfig(UILayer& layer, Payload payload) {
    auto* list = Self().ListOf(layer);
    if (!list) return false;
    for (ConfigOpenDescriptor& entry : *list) {
        // The first open entry takes the new payload and no listener is told. The stored payload
        // counts later, when the screen closes or comes back.
        if (entry.config && entry.config->Opened()) {
            entry.payload = std::move(payload);
            return true;
        }
    }
    return false;
}

bool UIFlowManager::TryUpdatePayloadForOpenedConfig(UILayerIds id, Payload payload) {
    UILayer* layer = nullptr;
    return TryGetLayer(id, layer) && TryUpdatePayloadForOpenedConfig(*layer, std::move(payload));
}

UIConfig* UIFlowManager::GetOpenedConfigOnLayer(UILayer& layer) {
    auto* list = Self().ListOf(layer);
    if (!list) return nullptr;
    for (const ConfigOpenDescriptor& entry : *list) {
        // Wider than its name: loading and waiting entries match as well, and the first in list
        // order is returned.
        if (entry.config && entry.config->State() != StateEnum::CLOSED) return entry.config.Get();
    }
    return nullptr;
}

UIConfig* UIFlowManager::GetOpenedConfigOnLayer(UILayerIds id) {
    UILayer* layer = nullptr;
    return TryGetLayer(id, layer) ? GetOpenedConfigOnLayer(*layer) : nullptr;
}

bool UIFlowManager::TryGetConfigByStateOnLayer(UILayer& layer, StateEnum state, UIConfig*& config) {
    config = nullptr;
    auto* list = Self().ListOf(layer);
    if (!list) return false;
    for (const ConfigOpenDescriptor& entry : *list) {
        if (entry.config && entry.config->State() == state) {
            config = entry.config.Get();
            return true;
        }
    }
    return false;
}

bool UIFlowManager::TryGetLoadingConfigOnLayer(UILayer& layer, UIConfig*& config) {
    return TryGetConfigByStateOnLayer(layer, StateEnum::LOADING, config);
}

bool UIFlowManager::TryGetOpeningConfigOnLayer(UILayer& layer, UIConfig*& config) {
    // LOADED is the state of a screen that waits in the queue for its turn.
    return TryGetConfigByStateOnLayer(layer, StateEnum::LOADED, config);
}

bool UIFlowManager::TryGetConfigsOnLayer(UIConfig& config,
                                         std::vector<ConfigOpenDescriptor>*& list) {
    // Hands out the live list, not a copy: changes made through it affect the flow directly, and a
    // Reload invalidates it.
    list = config.Layer() ? Self().ListOf(*config.Layer()) : nullptr;
    return list != nullptr;
}

bool UIFlowManager::TryGetConfigsOnLayer(UIIds id, std::vector<ConfigOpenDescriptor>*& list) {
    list = nullptr;
    UIConfig* config = ConfigOrNull(id);
    return config && TryGetConfigsOnLayer(*config, list);
}

int UIFlowManager::GetStackedElementsCount(UILayer& layer) {
    auto* list = Self().ListOf(layer);
    // Counts each entry, including covered and waiting ones and both entries of a screen listed
    // twice.
    return list ? static_cast<int>(list->size()) : 0;
}

int UIFlowManager::GetStackedElementsCount(UILayerIds id) {
    UILayer* layer = nullptr;
    return TryGetLayer(id, layer) ? GetStackedElementsCount(*layer) : 0;
}

// ---- Listeners ---------------------------------------------------------------------------

void UIFlowManager::AddListener(State state, UIIds id, CallbackDelegate callback, int priority) {
    if (UIConfig* config = ConfigOrNull(id))
        AddListener(state, *config, std::move(callback), priority);
}

void UIFlowManager::AddListener(State state, UIConfig& config, CallbackDelegate callback,
                                int priority) {
    auto& byConfig = Self()._uiConfigListeners[state];
    std::shared_ptr<Callbacks>& callbacks = byConfig[engine::Ref<UIConfig>(&config)];
    if (!callbacks) callbacks = std::make_shared<Callbacks>();
    for (CallbackDelegatePriority& entry : callbacks->callbacks) {
        // A callback is held once per screen and state. Adding it again can only change its
        // priority.
        if (entry.Callback() == callback) {
            if (entry.Priority() == priority) return;
            entry.SetPriority(priority);
            engine::StableSort(callbacks->callbacks,
                               [](const auto& a, const auto& b) { return a.CompareTo(b) < 0; });
            return;
        }
    }
    callbacks->callbacks.emplace_back(priority, std::move(callback));
    // A stable sort keeps callbacks of equal priority in the order they were added.
    engine::StableSort(callbacks->callbacks,
                       [](const auto& a, const auto& b) { return a.CompareTo(b) < 0; });
}

void UIFlowManager::RemoveListener(State state, UIIds id, const CallbackDelegate& callback) {
    if (UIConfig* config = ConfigOrNull(id)) RemoveListener(state, *config, callback);
}

void UIFlowManager::RemoveListener(State state, UIConfig& config,
                                   const CallbackDelegate& callback) {
    auto& byState = Self()._uiConfigListeners;
    auto stateFound = byState.find(state);
    if (stateFound == byState.end()) return;
    auto found = stateFound->second.find(engine::Ref<UIConfig>(&config));
    if (found == stateFound->second.end() || !found->second) return;
    // A dispatch already running works on its own copy, so a callback removed by an earlier
    // listener is still called in that round.
    std::erase_if(found->second->callbacks,
                  [&](const auto& entry) { return entry.Callback() == callback; });
}

void UIFlowManager::Dispatch(State state, UIConfig& config, const Payload& payload) {
    auto stateFound = _uiConfigListeners.find(state);
    if (stateFound == _uiConfigListeners.end()) return;
    auto found = stateFound->second.find(engine::Ref<UIConfig>(&config));
    if (found == stateFound->second.end() || !found->second) return;
    // The list is kept alive by this pointer even when a listener reloads the manager.
    const std::shared_ptr<Callbacks> callbacks = found->second;
    if (callbacks->dispatching) {
        // A listener that dispatches the same screen and state again gets a copy of its own, so
        // that the outer dispatch goes on through the snapshot it started with.
        const std::vector<CallbackDelegatePriority> snapshot = callbacks->callbacks;
        for (const CallbackDelegatePriority& entry : snapshot) entry.Callback()(payload);
        return;
    }
    // Listeners may add or remove callbacks while they run, so the calls go through this copy. The
    // vector is kept between dispatches, which lets its storage be reused.
    callbacks->callbacksClone.assign(callbacks->callbacks.begin(), callbacks->callbacks.end());
    struct Dispatching {
        explicit Dispatching(bool& flag) : _flag(flag) { _flag = true; }
        // The flag is cleared even if a listener throws; otherwise each later dispatch would take
        // the nested path.
        ~Dispatching() { _flag = false; }
        bool& _flag;
    } dispatching(callbacks->dispatching);
    for (const CallbackDelegatePriority& entry : callbacks->callbacksClone)
        entry.Callback()(payload);
}

void UIFlowManager::AddCustomAnalyticsMethod(State state, UIIds id, AddAnalyticsDelegate callback) {
    if (UIConfig* config = ConfigOrNull(id))
        AddCustomAnalyticsMethod(state, *config, std::move(callback));
}

void UIFlowManager::AddCustomAnalyticsMethod(State state, UIConfig& config,
                                             AddAnalyticsDelegate callback) {
    // Unlike listeners, the same callback can be added twice. It is then asked twice, and a
    // removal takes away one of the two.
    Self()._customAnalyticsListeners[state][engine::Ref<UIConfig>(&config)].push_back(
        std::move(callback));
}

void UIFlowManager::RemoveCustomAnalyticsMethod(State state, UIIds id,
                                                const AddAnalyticsDelegate& callback) {
    if (UIConfig* config = ConfigOrNull(id)) RemoveCustomAnalyticsMethod(state, *config, callback);
}

void UIFlowManager::RemoveCustomAnalyticsMethod(State state, UIConfig& config,
                                                const AddAnalyticsDelegate& callback) {
    auto& byState = Self()._customAnalyticsListeners;
    auto stateFound = byState.find(state);
    if (stateFound == byState.end()) return;
    auto found = stateFound->second.find(engine::Ref<UIConfig>(&config));
    if (found == stateFound->second.end()) return;
    auto& list = found->second;
    auto at = std::find(list.begin(), list.end(), callback);
    if (at != list.end()) list.erase(at);
}

// Among providers the first value for a key stays, but the caller's parameters override them all.
// If two providers give a key the values 1 and 2 and the caller gives 3, the result is 3; without
// the caller's value it is 1.
AnalyticsParams UIFlowManager::MergeAnalytics(State state, UIConfig& config, const Payload& payload,
                                              const AnalyticsParams& additional) {
    AnalyticsMap merged;
    auto stateFound = _customAnalyticsListeners.find(state);
    if (stateFound != _customAnalyticsListeners.end()) {
        auto found = stateFound->second.find(engine::Ref<UIConfig>(&config));
        if (found != stateFound->second.end()) {
            const std::vector<AddAnalyticsDelegate> providers = found->second;
            for (const AddAnalyticsDelegate& provider : providers) {
                const AnalyticsParams part = provider(payload);
                if (!part) continue;
                for (const auto& [key, value] : *part) merged.emplace(key, value);
            }
        }
    }
    // Nothing was added, so the caller's own object is passed on, even when it is null.
    if (merged.empty()) return additional;
    if (additional) {
        for (const auto& [key, value] : *additional) merged[key] = value;
    }
    return std::make_shared<AnalyticsMap>(std::move(merged));
}

// ---- Back key ----------------------------------------------------------------------------

void UIFlowManager::RegisterBackKeyElement(UIConfig& config) {
    auto& list = Self()._backKeyElements;
    for (const auto& listed : list) {
        // A screen that is already listed keeps its place.
        if (listed.Get() == &config) return;
    }
    const int index = config.Layer() ? config.Layer()->layerIndex : 0;
    auto at = std::find_if(list.begin(), list.end(), [&](const engine::Ref<UIConfig>& listed) {
        return listed && listed->Layer() && listed->Layer()->layerIndex > index;
    });
    // Keeps the list sorted by layer, with newer screens after older ones of the same layer, so
    // the last entry answers the back key. Into layers 0, 1, 1, 3 a new screen of layer 1 goes at
    // position 3, before the 3.
    list.insert(at, engine::Ref<UIConfig>(&config));
}

void UIFlowManager::UnRegisterBackKeyElement(UIConfig& config) {
    std::erase_if(Self()._backKeyElements,
                  [&](const engine::Ref<UIConfig>& listed) { return listed.Get() == &config; });
}

UIConfig* UIFlowManager::LastBackKeyElement() {
    auto& list = Self()._backKeyElements;
    // Configs that went away are dropped first, so the last entry is one that still exists.
    std::erase_if(list, [](const engine::Ref<UIConfig>& listed) { return !listed; });
    return list.empty() ? nullptr : list.back().Get();
}

void UIFlowManager::UnregisterLastBackKeyElement() {
    auto& list = Self()._backKeyElements;
    if (!list.empty()) list.pop_back();
}

void UIFlowManager::SetBackKeyActive(const engine::Object* owner, bool shouldHandleKey) {
    if (!owner) return;
    auto& blockers = Self()._objectOpposingToKeyHandling;
    const engine::ObjectHandle handle = owner->Handle();
    // Erasing first means an owner blocks at most once however often it asks, and one release is
    // enough to lift its block. Other owners' blocks remain.
    std::erase(blockers, handle);
    if (!shouldHandleKey) blockers.push_back(handle);
}

bool UIFlowManager::CanHandleKey() {
    auto& blockers = Self()._objectOpposingToKeyHandling;
    // An owner that went away blocks nothing any more.
    std::erase_if(blockers, [](const engine::ObjectHandle& handle) {
        return !engine::ObjectTable::IsAlive(handle);
    });
    return blockers.empty();
}

void UIFlowManager::HandleBackKey() {
    if (!CanHandleKey()) return;
    UIConfig* target = LastBackKeyElement();
    if (!target) return;
    engine::Ref<UIConfig> keep(target);
    // Read before the close, whose listeners could change the screen's settings.
    const auto behavior = target->BackKeyBehaviorEnum();
    using Behavior = UIConfig::BackKeyBehavior;
    if (behavior == Behavior::Close || behavior == Behavior::CloseAndOpen)
        CloseElement(*target, {}, CloseStrategy::DEFAULT);
    if (behavior == Behavior::CloseAndOpen || behavior == Behavior::Open) {
        UIConfig* toOpen = target->ConfigToOpenOnBackKey();
        // The close above may already have brought this screen back. With A under B and B set to
        // close and then open A, the stack reopens A and a second open would be superfluous.
        if (!toOpen || toOpen->Opened()) return;
        OpenElement(*toOpen, {}, OpenType::DEFAULT, {});
    }
    if (behavior == Behavior::ClickCloseButton && target->InstantiatedElement()) {
        target->InstantiatedElement()->ClickCloseButton();
    }
}

// ---- Reload ------------------------------------------------------------------------------

void UIFlowManager::Reload() {
    UIFlowManager& self = Self();
    for (auto& [layer, list] : self._layers) {
        for (ConfigOpenDescriptor& entry : list) {
            // The configs live on outside the lists, so their state must be reset or the next open
            // would take them for open screens.
            if (entry.config) entry.config->SetState(StateEnum::CLOSED);
        }
    }
    self._layers.clear();
    self._lastClosedConfigs.clear();
    self._backKeyElements.clear();
    self._uiConfigListeners.clear();
    self._overridenOpenTypes.clear();
}

void UIFlowManager::ResetStatics() {
    // Must come while the lists still exist, since it closes the configs through them.
    Reload();
    UIFlowManager& self = Self();
    self._configsSet = nullptr;
    self._layersSet = nullptr;
    self._customAnalyticsListeners.clear();
    self._objectOpposingToKeyHandling.clear();
    self._loadEvent.RemoveAll();
    self._openEvent.RemoveAll();
    self._closeEvent.RemoveAll();
    self._deactivableBehaviours.clear();
    self._opening = nullptr;
    self._closedWhileOpening = false;
    self._closing = nullptr;
}

// Turns the stored name into a type, so the lookup must run again whenever typeName changes.
void BehaviourType::Resolve() { _type = engine::TypeRegistry::FindByFullName(typeName); }

REGISTER_TYPE(BehaviourType) {
    type.Field("typeName", &BehaviourType::typeName);
    // Only the name is a reflected field; the type is looked up from it after each read.
    type.AfterRead(&BehaviourType::Resolve);
}

REGISTER_TYPE(UIFlowManager, engine::Object) {}

}  // namespace game::uiflow
