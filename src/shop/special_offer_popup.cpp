/*
 * Runs the popup that shows one offer for sale. An opening goes from HearOpen to SetCard, which
 * clears what the last opening left and then looks for a card in order: the popup's own card for a
 * themed offer, a copy of the shop page's card, a card loaded by the offer's id, and the default
 * template. The last two load asynchronously, so _opening is checked after the wait to see whether
 * the result is still wanted. The buy button is bound to the shown card's TryPurchase, and
 * OnUpdate keeps its pressable state in step through FollowCard.
 */
#include "shop/special_offer_popup.h"

#include "core/managers/behaviour_locator.h"
#include "engine/assets/addressables.h"
#include "engine/assets/asset_database.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "services/logging/zem_log.h"
#include "shop/special_offer_card.h"
#include "shop/shop_menu.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/button_press_animations.h"

namespace game {

using uiflow::UIFlowManager;
using uiflow::UIIds;

void SpecialOfferPopup::Awake() {
    UIFlowManager::AddListener(UIFlowManager::State::Open, UIIds::SpecialOfferPopup,
                               uiflow::CallbackDelegate(this, &SpecialOfferPopup::HearOpen));
    uiflow::UIFlowComponent::Awake();
}

void SpecialOfferPopup::OnDestroy() {
    uiflow::UIFlowComponent::OnDestroy();
    // RemoveListener names the same state, id and method that Awake passed, and is skipped when
    // the flow manager has no configs set.
    if (UIFlowManager::ConfigsSet())
        UIFlowManager::RemoveListener(UIFlowManager::State::Open, UIIds::SpecialOfferPopup,
                                      uiflow::CallbackDelegate(this, &SpecialOfferPopup::HearOpen));
}

void SpecialOfferPopup::HearOpen(const uiflow::Payload& payload) { SetCard(payload); }

// The basic card belongs to the popup and stays set while hidden, so it counts as shown only when
// its object is active.
SpecialOfferCard* SpecialOfferPopup::ShownCard() const {
    if (SpecialOfferCard* card = _specialOfferCard.Get()) return card;
    SpecialOfferCard* basic = basicSpecialOfferCard.Get();
    return basic && basic->GetSceneObject().ActiveSelf() ? basic : nullptr;
}

// Each call with true needs a later call with false, or the close buttons stay disabled and the
// loading objects stay visible.
void SpecialOfferPopup::SetLoading(bool loading) {
    _loading = loading;
    for (const auto& button : CloseButtons()) {
        if (button) button->SetInteractable(!loading);
    }
    for (const auto& object : loadingObjects) {
        if (object) object->SetActive(loading);
    }
}

// Takes the payload by value because the coroutine still reads it after waiting for a card, when
// the caller's payload may be gone.
engine::Task<void> SpecialOfferPopup::SetCard(uiflow::Payload payload) {
    // Counted before the early returns, so even an opening without offer parameters makes a card
    // that is still loading out of date.
    const int opening = ++_opening;
    if (basicSpecialOfferCard) basicSpecialOfferCard->GetSceneObject().SetActive(false);
    // The basic card is reused, so without this a second opening would bind TryPurchase twice and
    // one press would run it twice.
    if (buyButton) buyButton->onClick.RemoveAll();
    if (SpecialOfferCard* old = _specialOfferCard.Get())
        engine::Object::Destroy(&old->GetSceneObject());
    // Emptied before any wait, so OnUpdate and ShownCard do not reach the old card while the next
    // one loads.
    _specialOfferCard = {};
    const auto* params = payload.TryAs<OpenSpecialOfferParams>();
    if (!params) co_return;
    const OpenSpecialOfferParams kept = *params;

    // A themed offer goes on to the search below when the popup has no basic card set.
    if (!kept.data.ThemeName().empty() && basicSpecialOfferCard) {
        SpecialOfferCard& basic = *basicSpecialOfferCard;
        basic.GetSceneObject().SetActive(true);
        basic.SetLinkedConfig(UIIds::SpecialOfferPopup);
        basic.Init(kept);
        basic.ForceOnOpen(payload);
        if (buyButton) buyButton->onClick.Add(&basic, &SpecialOfferCard::TryPurchase);
        FollowCard();
        co_return;
    }

    engine::Ref<SpecialOfferCard> card;
    const ShopMenu* page = BehaviourLocator::Get<ShopMenu>();
    const auto& pageCards = page ? page->AllSpecialOfferCards()
                                 : decltype(page->AllSpecialOfferCards()){};
    const auto found = pageCards.find(kept.data.OfferId);
    if (found != pageCards.end() && found->second) {
        // ShowCard hides labels and disables buttons on the card it gets, so it is given a copy
        // and the shop page's card keeps its own state.
        engine::SceneObject& copy =
            engine::SceneObject::Instantiate(found->second->GetSceneObject(), offerCardParent.Get());
        card = copy.GetComponent<SpecialOfferCard>();
    } else {
        SetLoading(true);
        card = co_await InstantiateOfferCard(kept.data.OfferId);
        SetLoading(false);
    }
    if (!card) co_return;
    // If opening 1 is still loading when opening 2 begins, it resumes with opening == 1 and
    // _opening == 2, and destroys its card instead of replacing the newer one.
    if (opening != _opening) {
        engine::Object::Destroy(&card->GetSceneObject());
        co_return;
    }
    _specialOfferCard = card;
    ShowCard(*card, kept, payload);
}

void SpecialOfferPopup::ShowCard(SpecialOfferCard& card, const OpenSpecialOfferParams& params,
                                 const uiflow::Payload& payload) {
    card.GetSceneObject().SetActive(true);
    card.SetLinkedConfig(UIIds::SpecialOfferPopup);
    card.Init(params);
    card.ForceOnOpen(payload);
    card.GetSceneObject().GetTransform().SetAsLastSibling();
    const std::pair<engine::ui::Text*, engine::ui::Text*> labels[] = {
        {card._priceLabel.Get(), priceLabel.Get()},
        {card._noDiscountPriceLabel.Get(), noDiscountPriceLabel.Get()},
        {card._descriptionLabel.Get(), descriptionLabel.Get()}};
    // Runs after Init and ForceOnOpen, so it copies the texts they leave. The card's label is
    // hidden even when the popup has no label to take its text.
    for (const auto& [from, to] : labels) {
        if (!from) continue;
        if (to) to->SetText(from->GetText());
        from->GetSceneObject().SetActive(false);
    }
    if (buyButton) buyButton->onClick.Add(&card, &SpecialOfferCard::TryPurchase);
    FollowCard();
    // The card's own button and press animation are turned off, which leaves buying to the popup's
    // button.
    if (auto* own = card.GetSceneObject().GetComponent<engine::ui::Button>())
        own->SetInteractable(false);
    if (auto* animated = card.GetSceneObject().GetComponent<ui::AnimatedButton>())
        animated->interactable = false;
}

// For the id "starter" this first tries "shop/starter". If the address has no file, or the object
// made from it holds no SpecialOfferCard, the default template is used. An empty result makes
// SetCard end with no card shown.
engine::Task<engine::Ref<SpecialOfferCard>> SpecialOfferPopup::InstantiateOfferCard(
    std::string offerId) {
    const std::string address = OFFER_CARD_ADDRESS_PREFIX + offerId;
    if (engine::AssetDatabase::FileOf(address)) {
        const engine::Ref<engine::SceneObject> made =
            co_await engine::Addressables::InstantiateAsync(address, offerCardParent);
        if (made) {
            if (auto* card = made->GetComponent<SpecialOfferCard>()) co_return engine::Ref(card);
            // Without this, the object that is not a card would stay under offerCardParent beside
            // the default one.
            engine::Object::Destroy(made.Get());
        }
    }
    if (defaultSpecialOfferCardTemplate.empty()) co_return engine::Ref<SpecialOfferCard>();
    const engine::Ref<engine::SceneObject> made = co_await engine::Addressables::InstantiateAsync(
        defaultSpecialOfferCardTemplate, offerCardParent);
    auto* card = made ? made->GetComponent<SpecialOfferCard>() : nullptr;
    co_return engine::Ref<SpecialOfferCard>(card);
}

void SpecialOfferPopup::OnUpdate() {
    if (SpecialOfferCard* card = _specialOfferCard.Get()) card->UpdateTime();
    FollowCard();
}

void SpecialOfferPopup::FollowCard() {
    // The popup's button buys through the card: it can be pressed when the card can be bought,
    // as the store's answer about the price comes in.
    if (!buyButton) return;
    const SpecialOfferCard* card = ShownCard();
    buyButton->SetInteractable(card && card->IsPurchasable());
}

// The quoted names are separate from the C++ members, so renaming a member does not rename its
// registered field.
REGISTER_TYPE(SpecialOfferPopup, uiflow::UIFlowComponent) {
    type.FullName("Game.Shop.SpecialOfferPopup");
    type.Field("defaultSpecialOfferCardTemplate", &SpecialOfferPopup::defaultSpecialOfferCardTemplate);
    type.Field("basicSpecialOfferCard", &SpecialOfferPopup::basicSpecialOfferCard);
    type.Field("offerCardParent", &SpecialOfferPopup::offerCardParent);
    type.Field("loadingObjects", &SpecialOfferPopup::loadingObjects, engine::Optional);
    type.Field("buyButton", &SpecialOfferPopup::buyButton);
    type.Field("priceLabel", &SpecialOfferPopup::priceLabel, engine::Optional);
    type.Field("noDiscountPriceLabel", &SpecialOfferPopup::noDiscountPriceLabel, engine::Optional);
    type.Field("descriptionLabel", &SpecialOfferPopup::descriptionLabel, engine::Optional);
}

}  // namespace game
