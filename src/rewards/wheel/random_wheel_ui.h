#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/inventory_events.h"
#include "inventory/resources/inventory_resource.h"
#include "rewards/wheel/random_wheel.h"
#include "ui/flow/payload.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace engine::ui {
class RectTransform;
}
namespace game::randomitemselector::ui {
class AUIRandomItemSelector;
}

namespace game::rewards {

class RandomWheelInitItem;
class ResourceDisplayer;

/// Told on the game-wide bus at each spin of a fortune wheel.
struct SpinWheelEvent : events::IEvent {
    std::string wheelId;
};

/// What the wheel shows and where it stops, worked out before the spin.
struct WheelLayout {
    std::vector<WheelElementPtr> tiles;
    /// The drawn reward; none when no element may be drawn.
    WheelElementPtr reward;
    /// The tile it stops on; -1 without a reward.
    int landingTile = -1;
};

/// A fortune wheel after a wheel event's race: one free spin, one more for gems, then the
/// reward is granted and shown on the reward page. A circle of eight tiles turns to the drawn
/// reward, or a strip of tiles spins past a ticker to it, by the wheel's type; a wheel that has
/// nothing left to draw only lets the player leave.
class RandomWheelUI : public engine::Behaviour {
public:
    static constexpr const char* LOG_EMITTER = "RandomWheelUI";
    static constexpr const char* SOURCE = "random_wheel";
    static constexpr int NUMBER_OF_WHEEL_ELEMENTS = 8;
    enum class RespinSource : int32_t { None = 0, Rewarded = 1, Gems = 2 };

    /// Called with the count of spins so far (0 before the first). Draws the reward.
    void Init(std::shared_ptr<RandomWheel> wheel, int32_t spinCount);
    void LaunchWheel();
    /// A second spin paid with the wheel's gem price; false when the gems are short or the
    /// respin was used.
    bool BuyRespin();
    void NoThanks();

    /// The eight tiles of the circle and its landing tile: extra draws fill a short wheel, and a
    /// reward that no shown tile holds takes the place of the last one.
    static WheelLayout CircularLayout(RandomWheel& wheel);
    /// The turn in degrees and its duration to land on `tile`.
    static float TurnAngle(int tile, int minimumTurns);
    /// The arrow's angle for the wheel's angle in degrees, and the tile under it: the arrow
    /// lifts as a tile edge comes near and eases back after it.
    struct ArrowPose {
        float angle = 0;
        int portion = 0;
    };
    static ArrowPose ArrowAt(float wheelAngle, float currentArrowAngle, int lastPortion);

    const WheelLayout& Layout() const { return _layout; }
    ResourcePtr Item() const { return _item; }
    bool DidReSpin() const { return _didReSpin; }
    bool IsTurning() const;

    /// Replaces the screen's own ending: the leave and the grant go to the caller.
    std::function<void()> leaveWheelCallback;
    std::function<void(ResourcePtr, InventoryAnalyticsParams)> endOfSpinCallback;

    engine::Ref<randomitemselector::ui::AUIRandomItemSelector> _randomItemSelector;
    engine::Ref<engine::ui::RectTransform> wheelItemRewardTemplate;
    engine::Ref<engine::SceneObject> circularWheelContainer;
    engine::Ref<engine::SceneObject> horizontalWheelContainer;
    int32_t _minTotalNumberOfItemsToDisplay = 70;
    int32_t _maxTotalNumberOfItemsToDisplay = 80;
    std::vector<engine::Ref<ResourceDisplayer>> _wheelRewards;
    engine::Ref<ResourceDisplayer> _mainRewardDisplay;
    engine::Ref<engine::Transform> wheelTransform;
    engine::Ref<engine::Transform> arrowTransform;
    engine::Ref<engine::ui::Text> wheelDisplayNameText;
    engine::Ref<engine::ui::Button> spinButton;
    engine::Ref<engine::ui::Button> buyRespinButton;
    engine::Ref<engine::ui::Text> priceGem;
    engine::Ref<engine::ui::Button> noThanksButton;
    engine::Ref<engine::SceneObject> confettisHolder;
    float _waitBeforeWheelTurn = 0.5f;
    int32_t _minimumTurns = 2;
    float _timePerTurn = 1;
    float _waitAfterRewardTime = 1;

protected:
    void Awake() override;
    void Update() override;

private:
    REFLECT(RandomWheelUI);

    void OnBuyRespin() { BuyRespin(); }
    void ShowButtons(bool spin, bool respin, bool leave);
    void ShowLayout();
    engine::Routine TurnRoutine();
    void OnWheelEndPostDelay();
    bool IsHorizontal() const;
    void SetRandomWheelRewardsHorizontal();
    void OnWheelEndHorizontal();
    engine::Routine EndAfterRealDelay();

    std::shared_ptr<RandomWheel> _randomWheel;
    WheelLayout _layout;
    ResourcePtr _item;
    int32_t _spinCount = 0;
    bool _didJustSpin = false;
    bool _didReSpin = false;
    RespinSource _respinSource = RespinSource::None;
    float _savedRotationTime = 0;
    float _turnAngle = 0;
    int _lastPortion = -1;
    engine::Routine _turn;
    engine::Routine _end;
    std::shared_ptr<RandomWheelInitItem> _selectedItem;
};

}  // namespace game::rewards
