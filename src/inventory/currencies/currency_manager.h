#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "core/managers/manager.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "inventory/currencies/currency.h"

namespace game {

class ACurrencyCounter;
class TemporaryCurrency;

/// A display element that shows a currency and that the increase popup animates. It is an
/// engine object (a component of a screen), and the currency manager forgets it once it is
/// destroyed.
class ICurrencyHolder {
public:
    virtual ~ICurrencyHolder() = default;
    virtual bool IsBeingUpdated() const = 0;
    virtual void SetIsBeingUpdated(bool updating) = 0;
    virtual void ForceUpdate() = 0;
};

/// A registered holder, held through the object it is, so that it reads as gone once that
/// object is destroyed.
struct CurrencyHolderRef {
    engine::Ref<engine::Object> object;
    ICurrencyHolder* holder = nullptr;

    /// The holder, or null once its object is destroyed.
    ICurrencyHolder* Get() const { return object ? holder : nullptr; }
};

/// A currency about to be shown increasing.
class CurrencyIncreaseEvent : public events::ObjectEvent {
public:
    engine::Ref<Currency> currency;
    int32_t quantity = 0;
    float hapticRatio = 0;
};
/// The same, for the squad currency.
class SquadCurrencyIncreaseEvent : public CurrencyIncreaseEvent {};

/// An editor-wired event that passes a currency; nothing in the game fires it.
class CurrencyEvent : public engine::Object {
public:
    engine::Signal<Currency&>& Event() { return _currencyEvent; }
    void Invoke(Currency& currency) { _currencyEvent.Invoke(currency); }

private:
    REFLECT(CurrencyEvent);
    engine::Signal<Currency&> _currencyEvent;
};

/// Knows every currency asset and finds one by analytics type, name, resource id or event id;
/// keeps the increases waiting for the increase popup, the holders it animates and the counter
/// registered for each currency. A manager of the main scene.
class CurrencyManager : public AMonoManager {
public:
    static constexpr const char* LOG_EMITTER = "CurrencyManager";
    static constexpr const char* TROPHIES = "trophies";
    static constexpr const char* TICKETS = "tickets";
    static constexpr const char* GOLD = "gold";
    static constexpr const char* CROWNS = "crowns";
    static constexpr const char* GEMS = "gems";
    static constexpr const char* CANDY_CANE = "candycane";
    static constexpr const char* REFERRED_FRIEND = "referredfriend";
    static constexpr const char* FOOTPRINTS = "footprint";
    static constexpr const char* GADGET_ASCENT_TICKET = "gadgetascentticket";

    /// The main scene's manager, or null.
    static CurrencyManager* Instance();

    Currency* Gold() const { return _currencyGold.Get(); }
    Currency* Gems() const { return _currencyGems.Get(); }
    const std::vector<engine::Ref<Currency>>& AllCurrencies() const { return _allCurrencies; }
    const std::vector<engine::Ref<TemporaryCurrency>>& TemporaryCurrencies() const {
        return _temporaryCurrencies;
    }

    bool IsCurrencyType(const IInventoryResource& resource) const;
    /// Logs a miss.
    bool TryGetCurrencyFromId(const std::string& id, Currency*& currency) const;
    Currency* GetCurrencyFromId(const std::string& id) const;
    /// By name, then resource id, then additional id, then resource id again over the list.
    bool TryGetCurrencyFromName(const std::string& name, Currency*& currency) const;
    Currency* GetCurrencyFromName(const std::string& name) const;
    bool TryGetCurrencyFromResourceId(const std::string& resourceId, Currency*& currency) const;
    bool TryGetCurrencyFromResource(const IInventoryResource& resource, Currency*& currency) const;
    Currency* GetCurrencyFromResource(const IInventoryResource& resource) const;
    bool TryGetTemporaryCurrencyFromEventId(const std::string& eventId,
                                            std::vector<TemporaryCurrency*>& currencies) const;

    /// False, with no change, when the holder is registered for the currency already, or is
    /// not an engine object (logged).
    bool TryRegisterCurrencyHolder(Currency& currency, ICurrencyHolder& holder);
    /// The currency's holders in registration order, those destroyed since left out; null when
    /// none was registered.
    const std::vector<CurrencyHolderRef>* GetCurrencyHolders(const Currency& currency);
    void RegisterCurrencyUI(ACurrencyCounter& currencyUI);
    bool TryGetCurrencyUI(const Currency& currency, ACurrencyCounter*& currencyUI) const;

    void OnCurrencyIncrease(CurrencyIncreaseEvent& event);
    void OnSquadCurrencyIncrease(SquadCurrencyIncreaseEvent& event);
    /// Opens the increase popup with the queued increases; true when there were any.
    bool TryDisplayingCurrency();
    const std::deque<std::shared_ptr<CurrencyIncreaseEvent>>& PendingIncreaseEvents() const {
        return _pendingIncreaseEvents;
    }

    std::vector<engine::Ref<Currency>> _allCurrencies;
    engine::Ref<Currency> _currencyGold;
    engine::Ref<Currency> _currencyGems;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    REFLECT(CurrencyManager);

    void InitTemporaryCurrency();
    events::EventBus* Bus() const;

    engine::OrderedMap<std::string, Currency*> _currencyTypeToCurrency;
    engine::OrderedMap<std::string, Currency*> _currencyFromResourceId;
    engine::OrderedMap<std::string, Currency*> _currencyFromName;
    engine::OrderedMap<std::string, std::vector<TemporaryCurrency*>>
        _temporaryCurrenciesFromEventId;
    engine::OrderedMap<const Currency*, engine::Ref<ACurrencyCounter>> _currencyToUI;
    std::deque<std::shared_ptr<CurrencyIncreaseEvent>> _pendingIncreaseEvents;
    engine::OrderedMap<const Currency*, std::vector<CurrencyHolderRef>> _currencyHolders;
    std::vector<engine::Ref<TemporaryCurrency>> _temporaryCurrencies;
    bool _subscribed = false;
};

}  // namespace game
