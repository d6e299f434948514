/*
 * Places an offer's rewards in a grid and shows its discount on a badge. A grid first tells
 * whether its slots suit the number of rewards, then takes one reward view per call, so the order
 * of the calls decides which slot each view gets. The badge works apart from the grids and shows
 * or hides itself by the discount alone. The registrations at the end give the engine's reflection
 * the types and their fields.
 */
#include "shop/offer_layout.h"

#include <stdexcept>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "rewards/displayer/resource_displayer.h"
#include "shop/discount_price_displayer.h"

namespace game {

// Slots are counted by list entries, including entries with no transform set. With three entries,
// Equal accepts 3 and refuses 2 and 4.
bool SpecialOfferRewardsGrid::MatchesCondition(int32_t count) const {
    switch (_lookupOperator) {
        case CheckOperator::NoCheck:
            return true;
        case CheckOperator::Equal:
            return count == int32_t(_childrenParents.size());
    }
    throw std::out_of_range("Unknown lookup operator of a rewards grid");
}

void SpecialOfferRewardsGrid::Add(engine::ui::RectTransform& reward) {
    // The number of kept views is the index of the next slot: with three slots and one view kept,
    // this reward goes to index 1.
    if (_children.size() < _childrenParents.size()) {
        engine::ui::RectTransform* slot = _childrenParents[_children.size()].Get();
        if (slot) {
            reward.GetSceneObject().GetTransform().SetParent(&slot->GetSceneObject().GetTransform(),
                                                             false);
            // Set after the move under the slot, so that the slot's layout replaces whatever the
            // view had before.
            reward.SetAnchoredPosition({0, 0});
            reward.SetSizeDelta(slot->SizeDelta());
            reward.SetPivot({0, 0});
            reward.GetSceneObject().GetTransform().SetLocalScale({1, 1, 1});
        }
        // Kept even when its slot entry is null, so that later rewards still reach their own
        // slots.
        _children.emplace_back(&reward);
        return;
    }
    reward.GetSceneObject().GetTransform().SetParent(&GetSceneObject().GetTransform(), false);
    reward.GetSceneObject().GetTransform().SetLocalScale({1, 1, 1});
}

void SpecialOfferRewardsGrid::Clear() {
    for (const auto& child : _children) {
        if (child) engine::Object::Destroy(&child->GetSceneObject());
    }
    // Without this the next Add would count the destroyed views and pass over their slots.
    _children.clear();
}

void OfferResourceDisplayer::SetReward(const ResourcePtr& resource) {
    if (resourceDisplayer) resourceDisplayer->Set(resource);
}

void BestOfferHolder::UpdateUI(float discount, gamedata::DiscountType type,
                               const std::string& formatKey) {
    // A zero or negative discount leaves the labels' old text alone; the badge must be activated
    // again below, since an earlier call may have hidden it.
    if (discount <= 0) {
        GetSceneObject().SetActive(false);
        return;
    }
    GetSceneObject().SetActive(true);
    // The labels are searched for once, at the first positive discount; one added under the badge
    // later is not updated.
    if (!_labelsCollected) {
        for (engine::ui::Text* label :
             GetSceneObject().GetComponentsInChildren<engine::ui::Text>(true))
            _labels.emplace_back(label);
        _labelsCollected = true;
    }
    const std::string text =
        shop::ui::DiscountPriceDisplayer::DiscountDisplay(discount, type, formatKey);
    for (const auto& label : _labels) {
        if (label) label->SetText(text);
    }
}

void BestOfferHolder::UpdateUI(const gamedata::SpecialOfferData* offer) {
    if (!offer) {
        // Zero hides the badge, so the type and the key passed with it are not used.
        UpdateUI(0, gamedata::DiscountType::Percentage, {});
        return;
    }
    UpdateUI(offer->Discount(), offer->DiscountType, offer->DiscountFormatKey());
}

REGISTER_TYPE(CheckOperator) {
    type.FullName("Game.Shop.Ui.CheckOperator");
    type.Value("NoCheck", CheckOperator::NoCheck);
    type.Value("Equal", CheckOperator::Equal);
}

// The placed views are not registered, as Add collects them at run time. Without a stored operator
// the grid keeps its default, Equal.
REGISTER_TYPE(SpecialOfferRewardsGrid, engine::Behaviour) {
    type.FullName("Game.Shop.Ui.SpecialOfferRewardsGrid");
    type.Field("_lookupOperator", &SpecialOfferRewardsGrid::_lookupOperator, engine::Optional);
    type.Field("_childrenParents", &SpecialOfferRewardsGrid::_childrenParents);
}

REGISTER_TYPE(OfferResourceDisplayer, engine::Behaviour) {
    type.FullName("Game.Shop.Ui.OfferResourceDisplayer");
    type.Field("resourceDisplayer", &OfferResourceDisplayer::resourceDisplayer);
}

REGISTER_TYPE(TokenSlot, OfferResourceDisplayer) {
    type.FullName("Game.Shop.Ui.TokenSlot");
    type.Field("_background", &TokenSlot::_background, engine::Optional);
}

REGISTER_TYPE(BestOfferHolder, engine::Behaviour) { type.FullName("Game.Shop.BestOfferHolder"); }

}  // namespace game
