#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/managers/manager.h"
#include "engine/base/object_pool.h"
#include "engine/base/ordered_map.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/inventory_events.h"
#include "inventory/resources/inventory_resource.h"
#include "ui/flow/payload.h"

namespace engine {
class Transform;
}
namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Text;
}
namespace game {
class Currency;
class CurrencyManager;
class CurrencyUI;
class InventoryManager;
}  // namespace game
namespace game::uiflow {
class UIConfig;
}

namespace game::rewards {

class MagnetIconAnimator;
class MagnetIconManager;

/// Settings of the currency flights.
class CurrencyMagnetProfile : public engine::Object {
public:
    /// Not applied: every unit of a gain gets its own icon.
    int32_t MaxMagnetCurrencies() const { return maxMagnetCurrencies; }

    int32_t maxMagnetCurrencies = 50;

private:
    REFLECT(CurrencyMagnetProfile);
};

/// The floating "+N" at the point a currency flight leaves from.
class CurrencyMagnetCountIndicator : public engine::Behaviour {
public:
    void Display(int32_t count, glm::vec3 position);

    engine::Ref<engine::ui::Text> currencyCountText;
    engine::Ref<engine::animation::ClipPlayer> animation;
    /// The clip's address.
    std::string spawnTextAnimation;

private:
    REFLECT(CurrencyMagnetCountIndicator);
};

/// Flies a currency gained outside the reward page to its counter: one icon per unit, a "+N"
/// where it left, and a counter that climbs one even step per landing icon from the value it
/// showed to the true one. Flights into one counter share one climb. A manager of the main
/// scene; the climbs are kept for as long as it lives.
class CurrencyMagnetItemManager : public AMonoManager {
public:
    /// The climb of one counter.
    struct CurrencyProgress {
        int32_t targetCurrencyValue = 0;
        int32_t currentCurrencyValue = 0;
        /// Icons of this currency still in the air.
        int32_t remainingParticleCount = 0;
    };

    static CurrencyMagnetItemManager* Instance();

    /// Grants `resource` first when `addCurrency` is set, then flies its quantity from `start`
    /// to its currency's counter. Without a counter on screen, or for a quantity of 0, nothing
    /// flies and the end is told at once; the grant is never skipped.
    void AddMagnetCurrencies(ResourcePtr resource, engine::Ref<engine::Transform> start,
                             InventoryAnalyticsParams analytics, bool addCurrency);
    /// The climb of a currency, or null before its first flight.
    const CurrencyProgress* GetProgress(const Currency& currency) const;

    engine::Signal<Currency&> OnStartAddMagnetCurrencies;
    engine::Signal<Currency&> OnEndAddMagnetCurrencies;

    engine::Ref<CurrencyMagnetProfile> currencyMagnetProfile;
    engine::Ref<MagnetIconManager> magnetIconManager;
    engine::Ref<CurrencyMagnetCountIndicator> currencyMagnetCountIndicatorTemplate;
    engine::Ref<engine::Transform> currencyMagnetCountHolder;

protected:
    void OnStart() override;

private:
    REFLECT(CurrencyMagnetItemManager);

    using IndicatorPool = engine::ObjectPool<engine::Ref<CurrencyMagnetCountIndicator>>;

    void OnIconLanded(Currency* currency, CurrencyUI* counter);
    void OnFlightEnded(Currency* currency, engine::Ref<CurrencyMagnetCountIndicator> indicator);

    std::unique_ptr<IndicatorPool> _currencyCountIndicatorPool;
    engine::OrderedMap<const Currency*, CurrencyProgress> _progressByCurrency;
    engine::Lazy<CurrencyManager> _currencyManager;
    engine::Lazy<InventoryManager> _inventoryManager;
};

/// Which screen shows a currency's counter.
struct UiConfigFromCurrency {
    engine::Ref<Currency> currency;
    engine::Ref<uiflow::UIConfig> uIConfig;
};

/// Opens a currency's counter screen for the time of its flight when it is not open already,
/// and closes it after; the new-currencies screen closes them all.
class CurrencyAutomaticUiController : public engine::Behaviour {
public:
    /// The counter screen's open and close payload.
    struct CurrencyAnimParam {
        bool isAnimated = false;
    };

    engine::Ref<CurrencyMagnetItemManager> currencyMagnetItemManager;
    std::vector<UiConfigFromCurrency> uiConfigFromCurrencyList;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(CurrencyAutomaticUiController);

    void OnStartFlight(Currency& currency);
    void OnEndFlight(Currency& currency);
    void CloseCurrentCurrencyConfigs(const uiflow::Payload& payload);
    void OnCounterScreenClosed(const uiflow::Payload& payload);

    engine::OrderedMap<const Currency*, engine::Ref<uiflow::UIConfig>> _uiConfigFromCurrency;
    engine::OrderedMap<const Currency*, engine::Ref<uiflow::UIConfig>>
        _forcedOpenedConfigFromCurrency;
    std::vector<engine::Ref<uiflow::UIConfig>> _closingUiConfigs;
    CurrencyAnimParam _animatedCurrencyAnimParam;
};

}  // namespace game::rewards
