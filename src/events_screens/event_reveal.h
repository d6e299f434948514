#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::animation {
class Animator;
}
namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace pellwick::dozevora_razid {
class MagneticLauncher;
}
namespace game {
class Currency;
class CurrencyUI;
}  // namespace game
namespace game::rewards {
class DozevoraRazidController;
}

namespace game::events {

class AGameEvent;

/// Gives the gold of a reveal: granted at once, then flown coin by coin from the banner to the
/// gold counter, which climbs by one per landing coin from the value it showed and settles on
/// the true value when the last one lands. The open events page hands its handler to the event
/// center, where the banners find it. Disabling it (the page closing) lands every coin at once.
class GameEventRevealHandler : public engine::Behaviour {
public:
    static constexpr const char* REVEAL_SOURCE = "event reveal";

    /// Grants the gold, then flies it from `start` to the gold counter on screen. Without a
    /// counter on screen nothing flies; the gold is granted all the same.
    void GiveGoldFrom(engine::Transform* start, const std::shared_ptr<AGameEvent>& gameEvent);
    /// Grants the gold of `gameEvent`'s reveal, keeping the counter at the value it showed.
    void AddGold(const std::shared_ptr<AGameEvent>& gameEvent);
    /// What the gold counter shows while coins fly.
    int32_t GoldValueBeforeAdd() const { return _goldValueBeforeAdd; }
    /// Coins launched and not landed yet.
    int32_t CoinsInFlight() const { return _coinsInFlight; }

    int32_t amountToGiveOnReveal = 50;
    engine::Ref<Currency> currency;
    engine::Ref<rewards::DozevoraRazidController> dozevoraRazidController;
    engine::Ref<pellwick::dozevora_razid::MagneticLauncher> magneticLauncher;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    REFLECT(GameEventRevealHandler);

    /// The counter showing `shown` now; the counters on screen are looked up on first use,
    /// and again once the one found is gone.
    CurrencyUI* CounterOf(const Currency& shown);
    void OnItemCollected();
    void OnAnimationCompleted();

    engine::OrderedMap<const Currency*, engine::Ref<CurrencyUI>> _currencyUIDict;
    bool _currencyUIDictBuilt = false;
    int32_t _goldValueBeforeAdd = 0;
    int32_t _coinsInFlight = 0;
};

/// The cover of a banner whose event the player has not revealed yet. Its first tap plays
/// the reveal, marks the event revealed for good and gives the reveal's gold.
class NewEventBannerLayer : public engine::Behaviour {
public:
    static constexpr const char* RevealTrigger = "Reveal";
    static constexpr const char* RevealInstantTrigger = "RevealInstant";
    static constexpr const char* ResetTrigger = "Reset";
    /// Events that never show the cover.
    static constexpr std::array<std::string_view, 3> eventsIgnored = {
        "beginnerchampionship", "fortunewheel", "fortunewheel2"};

    void Init(const std::shared_ptr<AGameEvent>& gameEvent);
    void OnClick();

    engine::Ref<engine::animation::Animator> animator;
    /// What the cover hides: the banner's face, shown once the event is revealed.
    std::vector<engine::Ref<engine::SceneObject>> _coveredObjects;

private:
    REFLECT(NewEventBannerLayer);
    void SetCovered(bool covered);
    void Fire(const char* trigger);
    void GiveGold();

    std::shared_ptr<AGameEvent> _gameEvent;
};

}  // namespace game::events
