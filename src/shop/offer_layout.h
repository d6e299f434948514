#pragma once

#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "gamedata/tables/offer_tables.h"
#include "inventory/resources/inventory_resource.h"

namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game::rewards {
class ResourceDisplayer;
}

namespace game {

/// How a rewards grid tells whether it suits a number of rewards.
enum class CheckOperator : int32_t { NoCheck = 0, Equal = 1 };

/// A grid of fixed reward slots: a special-offer card picks the grid that suits its number of
/// rewards and places one reward view in each slot, in order.
class SpecialOfferRewardsGrid : public engine::Behaviour {
public:
    /// NoCheck suits any count, Equal only as many rewards as slots; another operator throws
    /// std::out_of_range.
    bool MatchesCondition(int32_t count) const;
    /// Puts the reward in the next free slot, filling it; with every slot taken the reward
    /// goes under the grid itself and is not kept.
    void Add(engine::ui::RectTransform& reward);
    /// Destroys the rewards placed in slots.
    void Clear();
    size_t SlotCount() const { return _childrenParents.size(); }
    size_t PlacedCount() const { return _children.size(); }

    CheckOperator _lookupOperator = CheckOperator::Equal;
    std::vector<engine::Ref<engine::ui::RectTransform>> _childrenParents;

private:
    REFLECT(SpecialOfferRewardsGrid);

    std::vector<engine::Ref<engine::ui::RectTransform>> _children;
};

/// One reward of an offer, shown by its resource view.
class OfferResourceDisplayer : public engine::Behaviour {
public:
    rewards::ResourceDisplayer* ResourceDisplayer() const { return resourceDisplayer.Get(); }
    void SetReward(const ResourcePtr& resource);

    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;

private:
    REFLECT(OfferResourceDisplayer);
};

/// The reward view of a gadget-token offer, on its own background.
class TokenSlot : public OfferResourceDisplayer {
public:
    engine::Ref<engine::SceneObject> _background;

private:
    REFLECT(TokenSlot);
};

/// The discount badge of a card or a widget: hidden without a discount, else every label
/// under it reads the discount as its type shows it.
class BestOfferHolder : public engine::Behaviour {
public:
    void UpdateUI(float discount, gamedata::DiscountType type, const std::string& formatKey);
    /// An offer's own discount, type and key; none reads as no discount.
    void UpdateUI(const gamedata::SpecialOfferData* offer);

private:
    REFLECT(BestOfferHolder);

    std::vector<engine::Ref<engine::ui::Text>> _labels;
    bool _labelsCollected = false;
};

}  // namespace game
