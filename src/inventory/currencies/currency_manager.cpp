/*
 * Indexes the currency assets by analytics type, cleaned name and resource id at start, then
 * answers lookups from those maps, so OnStart must have run before they are used. Increase events
 * from the bus are copied into a queue, which the home popup registered at the end empties by
 * opening the increase popup. Holders and counters are registered separately and kept through
 * references that read as null once their object is destroyed. The maps hold plain currency
 * pointers, which relies on the assets living for the whole run.
 */
#include "inventory/currencies/currency_manager.h"
#include "ui/flow/popups/popup_chain.h"

#include <stdexcept>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/base/stack_trace.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "gamedata/game_data_loader.h"
#include "inventory/currencies/currency_counter.h"
#include "inventory/currencies/temporary_currency.h"
#include "services/logging/zem_log.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
namespace {

using pellwick::logging::ZemLog;

// Both positions are inclusive, hence the + 1: " gold " has first 1 and last 4, so 4 characters
// are kept. Text of nothing but whitespace gives an empty string.
std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

/// The caller's call stack as text, one frame a line.
std::string CallStack() { return engine::CurrentStackTrace(1); }

template <class Map>
void AddUnique(Map& map, const std::string& key, Currency* currency, std::string_view what) {
    // emplace keeps the entry already there and reports false, so a duplicate stops the start with
    // an exception instead of leaving one currency unreachable. OnStart is then left before the
    // manager is marked started or subscribed.
    if (!map.emplace(key, currency).second)
        throw std::invalid_argument("Two currencies share the " + std::string(what) + " " + key);
}

}  // namespace

CurrencyManager* CurrencyManager::Instance() { return RunningManager<CurrencyManager>(); }

events::EventBus* CurrencyManager::Bus() const {
    auto* bus = RunningManager<events::EventBusScriptable>();
    return bus ? &bus->GetEventBus() : nullptr;
}

void CurrencyManager::OnStart() {
    // Emptied first, or a second start would collide with its own entries and throw.
    _currencyTypeToCurrency.clear();
    _currencyFromName.clear();
    _currencyFromResourceId.clear();
    for (const auto& held : _allCurrencies) {
        Currency* currency = held.Get();
        if (!currency) continue;
        AddUnique(_currencyTypeToCurrency, currency->InventoryResource()->AnalyticsType(), currency,
                  "analytics type");
        // Names are keyed trimmed and in lower case, so "Gold" and " gold " count as the same name
        // and are refused. The analytics type and the resource id are keyed as written.
        AddUnique(_currencyFromName, engine::ToLower(Trim(currency->currencyName)), currency,
                  "name");
        AddUnique(_currencyFromResourceId, currency->UserInventoryKey(), currency, "resource id");
    }
    SetIsStarted(true);
    if (auto* bus = Bus()) {
        bus->AddListener(this, &CurrencyManager::OnCurrencyIncrease);
        bus->AddListener(this, &CurrencyManager::OnSquadCurrencyIncrease);
        // Set only when a bus was found, so that OnDestroy does not try to remove listeners that
        // were not added.
        _subscribed = true;
    }
    // Must follow the loop above, as the rows are matched through the resource id map.
    InitTemporaryCurrency();
}

void CurrencyManager::OnDestroy() {
    if (!_subscribed) return;
    // The bus may already be gone at this point; the flag is cleared either way.
    if (auto* bus = Bus()) {
        bus->RemoveListener(this, &CurrencyManager::OnCurrencyIncrease);
        bus->RemoveListener(this, &CurrencyManager::OnSquadCurrencyIncrease);
    }
    _subscribed = false;
}

void CurrencyManager::InitTemporaryCurrency() {
    // The live operations' temporary currencies; none before the balancing is loaded.
    std::vector<TemporaryCurrencyEntry> rows;
    if (const auto data = gamedata::GameDataLoader::GetGameData()) {
        if (const auto& live = data->CurrenciesConfig().TemporaryCurrencies()) {
            for (const auto& row : *live)
                rows.push_back({row.ID, row.EVENT_ID, row.CONVERSION_RATE, row.CONVERSION_ITEM_ID});
        }
    }
    for (const TemporaryCurrencyEntry& row : rows) {
        if (row.ID.empty()) continue;
        Currency* found = nullptr;
        // Rows that have no id, name an unknown currency or name one that is not temporary are
        // skipped without a log.
        if (!TryGetCurrencyFromResourceId(row.ID, found)) continue;
        auto* temporary = dynamic_cast<TemporaryCurrency*>(found);
        if (!temporary) continue;
        temporary->InitData(row.EVENT_ID, row.CONVERSION_RATE, row.CONVERSION_ITEM_ID);
        _temporaryCurrencies.emplace_back(temporary);
        // Rows may share an event id: two rows for one event give a list of two currencies, in row
        // order.
        _temporaryCurrenciesFromEventId[row.EVENT_ID].push_back(temporary);
    }
}

bool CurrencyManager::IsCurrencyType(const IInventoryResource& resource) const {
    // Tests the analytics type, not the resource id, so true here does not promise that
    // TryGetCurrencyFromResource finds a currency.
    return _currencyTypeToCurrency.contains(resource.AnalyticsType());
}

bool CurrencyManager::TryGetCurrencyFromId(const std::string& id, Currency*& currency) const {
    currency = nullptr;
    if (id.empty()) {
        ZemLog::Error(LOG_EMITTER, "currency id is null " + CallStack());
        return false;
    }
    // The id must match exactly; it is neither trimmed nor lower-cased, unlike a name. Where a
    // miss is expected, TryGetCurrencyFromResourceId does the same lookup without logging.
    if (TryGetCurrencyFromResourceId(id, currency)) return true;
    ZemLog::Error(LOG_EMITTER, "failed to retrieve currency for id " + id);
    return false;
}

Currency* CurrencyManager::GetCurrencyFromId(const std::string& id) const {
    Currency* currency = nullptr;
    TryGetCurrencyFromId(id, currency);
    return currency;
}

bool CurrencyManager::TryGetCurrencyFromName(const std::string& name, Currency*& currency) const {
    currency = nullptr;
    if (name.empty()) {
        ZemLog::Error(LOG_EMITTER, "currencyName is null " + CallStack());
        return false;
    }
    // The same cleaning as in OnStart, without which the map would miss: " Gold" becomes "gold".
    // The fallbacks below use this cleaned key too, not the name as given.
    const std::string key = engine::ToLower(Trim(name));
    if (const auto found = _currencyFromName.find(key); found != _currencyFromName.end()) {
        currency = found->second;
        return true;
    }
    if (TryGetCurrencyFromResourceId(key, currency)) return true;
    for (const auto& held : _allCurrencies) {
        // Both sides are cleaned, so an additional id matches whatever its case, and the first
        // match in list order wins. The list is walked directly, so a currency added to it after
        // OnStart is found as well.
        if (held && engine::ToLower(Trim(held->additionalId)) == key) {
            currency = held.Get();
            return true;
        }
    }
    for (const auto& held : _allCurrencies) {
        if (held && held->UserInventoryKey() == key) {
            currency = held.Get();
            return true;
        }
    }
    // A miss is not logged; only an empty name is.
    return false;
}

Currency* CurrencyManager::GetCurrencyFromName(const std::string& name) const {
    Currency* currency = nullptr;
    TryGetCurrencyFromName(name, currency);
    return currency;
}

bool CurrencyManager::TryGetCurrencyFromResourceId(const std::string& resourceId,
                                                   Currency*& currency) const {
    const auto found = _currencyFromResourceId.find(resourceId);
    // The output is written on a miss too, so a caller's old pointer does not survive a failed
    // lookup.
    currency = found == _currencyFromResourceId.end() ? nullptr : found->second;
    return currency != nullptr;
}

bool CurrencyManager::TryGetCurrencyFromResource(const IInventoryResource& resource,
                                                 Currency*& currency) const {
    return TryGetCurrencyFromResourceId(resource.ResourceId(), currency);
}

Currency* CurrencyManager::GetCurrencyFromResource(const IInventoryResource& resource) const {
    Currency* currency = nullptr;
    TryGetCurrencyFromResource(resource, currency);
    return currency;
}

bool CurrencyManager::TryGetTemporaryCurrencyFromEventId(
    const std::string& eventId, std::vector<TemporaryCurrency*>& currencies) const {
    // Cleared before the checks, so that each failure leaves the caller with an empty list rather
    // than earlier results.
    currencies.clear();
    if (eventId.empty()) {
        ZemLog::Error(LOG_EMITTER, "event id is null " + CallStack());
        return false;
    }
    const auto found = _temporaryCurrenciesFromEventId.find(eventId);
    if (found == _temporaryCurrenciesFromEventId.end()) {
        ZemLog::Error(LOG_EMITTER,
                      "failed to retrieve temporary currencies for event id " + eventId);
        return false;
    }
    currencies = found->second;
    return true;
}

namespace {

void ForgetDestroyedHolders(std::vector<CurrencyHolderRef>& holders) {
    std::erase_if(holders, [](const CurrencyHolderRef& known) { return !known.Get(); });
}

}  // namespace

bool CurrencyManager::TryRegisterCurrencyHolder(Currency& currency, ICurrencyHolder& holder) {
    // The interface itself is no engine object, so this casts across to the concrete class's other
    // base. The reference made from it is what later shows that the holder was destroyed.
    auto* object = dynamic_cast<engine::Object*>(&holder);
    if (!object) {
        ZemLog::Error(LOG_EMITTER, "a currency holder that is not an engine object is refused");
        return false;
    }
    // Creates the list on the currency's first registration. The refusal above comes earlier, so a
    // refused holder leaves no empty list behind.
    auto& holders = _currencyHolders[&currency];
    // A destroyed holder goes first: a new one may have been made where it lay.
    ForgetDestroyedHolders(holders);
    for (const CurrencyHolderRef& known : holders) {
        if (known.holder == &holder) return false;
    }
    holders.push_back({engine::Ref<engine::Object>(object), &holder});
    return true;
}

const std::vector<CurrencyHolderRef>* CurrencyManager::GetCurrencyHolders(
    const Currency& currency) {
    auto found = _currencyHolders.find(&currency);
    if (found == _currencyHolders.end()) return nullptr;
    // If all holders were destroyed, the answer is an empty list, not null. The pointer leads to
    // the manager's own list, which later registrations and calls for the same currency alter, so
    // use it at once and do not keep it.
    ForgetDestroyedHolders(found.value());
    return &found.value();
}

void CurrencyManager::RegisterCurrencyUI(ACurrencyCounter& currencyUI) {
    // A counter with no linked currency is ignored; otherwise it replaces the one registered
    // before it.
    if (Currency* currency = currencyUI.LinkedCurrency())
        _currencyToUI.insert_or_assign(currency, engine::Ref<ACurrencyCounter>(&currencyUI));
}

bool CurrencyManager::TryGetCurrencyUI(const Currency& currency,
                                       ACurrencyCounter*& currencyUI) const {
    const auto found = _currencyToUI.find(&currency);
    // A destroyed counter reads as null and so counts as not found. The counter it had replaced
    // does not come back.
    currencyUI = found == _currencyToUI.end() ? nullptr : found->second.Get();
    return currencyUI != nullptr;
}

void CurrencyManager::OnCurrencyIncrease(CurrencyIncreaseEvent& event) {
    // The event belongs to its sender, so the queue keeps a copy that stays valid after this call.
    auto copy = std::make_shared<CurrencyIncreaseEvent>();
    copy->currency = event.currency;
    copy->quantity = event.quantity;
    copy->hapticRatio = event.hapticRatio;
    _pendingIncreaseEvents.push_back(std::move(copy));
}

void CurrencyManager::OnSquadCurrencyIncrease(SquadCurrencyIncreaseEvent& event) {
    // Made as the derived type, so that a squad increase can still be told from a plain one
    // through the queue's base pointers.
    auto copy = std::make_shared<SquadCurrencyIncreaseEvent>();
    copy->currency = event.currency;
    copy->quantity = event.quantity;
    copy->hapticRatio = event.hapticRatio;
    _pendingIncreaseEvents.push_back(std::move(copy));
}

bool CurrencyManager::TryDisplayingCurrency() {
    // Returning here leaves the queue as it is, so the increases wait for a later call.
    if (_pendingIncreaseEvents.empty() || !uiflow::UIFlowManager::ConfigsSet()) return false;
    // The popup copies the queue while it opens.
    std::vector<std::shared_ptr<CurrencyIncreaseEvent>> queue(_pendingIncreaseEvents.begin(),
                                                              _pendingIncreaseEvents.end());
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::IncreaseCurrencyPopup,
                                       uiflow::Payload::Of(std::move(queue)));
    // Clearing drops only the manager's share of the events; the list handed to the popup shares
    // ownership and keeps them alive.
    _pendingIncreaseEvents.clear();
    return true;
}

REGISTER_TYPE(CurrencyEvent) { type.FullName("Game.CurrencyEvent"); }

REGISTER_TYPE(CurrencyManager, AMonoManager) {
    type.FullName("Game.CurrencyManager");
    type.Field("_allCurrencies", &CurrencyManager::_allCurrencies);
    type.Field("_currencyGold", &CurrencyManager::_currencyGold);
    type.Field("_currencyGems", &CurrencyManager::_currencyGems);
}

namespace {

bool OfferNewCurrency() {
    CurrencyManager* currencies = CurrencyManager::Instance();
    // False when no manager is running or when nothing was opened.
    return currencies && currencies->TryDisplayingCurrency();
}

}  // namespace

QUORVANE_HOME_POPUP(First, 200, "new currency", &OfferNewCurrency);

}  // namespace game
