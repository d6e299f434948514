#pragma once

#include <string>

#include "core/events/event_bus.h"
#include "core/settings/haptic_manager.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/resources/inventory_resource.h"

namespace engine::ui {
class Image;
}
namespace pellwick::dozevora_razid {
class MagneticLauncher;
class MagneticItem;
}  // namespace pellwick::dozevora_razid

namespace game::rewards {

/// Gems bought from the reward page's bonus offer, told on the game-wide bus.
struct DisplayBoughtGemsEvent : events::IEvent {
    ResourcePtr purchasedGemsItemModel;
};

/// Flies icons of a gain to its card's counter: a burst of at least `_minItems` and at most
/// `_maxItems` icons, painted with the gain's picture, each one told as it lands.
class DozevoraRazidController : public engine::Behaviour {
public:
    /// `count` is clamped to [_minItems, _maxItems].
    void LaunchItems(const std::string& sprite, int count);
    void InstantCompleteMovingItems();
    static int ClampCount(int count, int minItems, int maxItems);

    int _maxItems = 50;
    int _minItems = 1;
    haptic::HapticFeedbackType _hapticFeedbackType = haptic::HapticFeedbackType::ImpactLight;
    engine::Ref<pellwick::dozevora_razid::MagneticLauncher> _magneticLauncher;
    engine::Signal<> onAnimationCompleted;
    engine::Signal<> onItemCollected;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(DozevoraRazidController);
    void OnItemStart(int index, pellwick::dozevora_razid::MagneticItem* item);
    void OnItemEnd(int index, pellwick::dozevora_razid::MagneticItem* item);
    void OnGlobalEnd(int animationId);

    std::string _currentSprite;
};

/// The picture of one flying icon.
class ImageMagneticItem : public engine::Behaviour {
public:
    void SetSprite(const std::string& sprite);
    engine::Ref<engine::ui::Image> _image;

private:
    REFLECT(ImageMagneticItem);
};

/// The VIP badge of the cards of VIP rewards.
class VipRewardDisplayer : public engine::Behaviour {
public:
    void DisplayVip();
    void HideVip();
    void OnOpen() { HideVip(); }

    engine::Ref<engine::SceneObject> badge;

private:
    REFLECT(VipRewardDisplayer);
};

}  // namespace game::rewards
