#pragma once

#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/components/ui_flow_component.h"
#include "ui/flow/payload.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

class SpecialOfferCard;
struct OpenSpecialOfferParams;

/// The popup that shows one special offer in large, opened by the shop page as the player comes
/// back home or from an offer widget. An offer with a theme shows in the popup's own card in
/// that theme; any other in a card made for it, a copy of its shop-page card or the default
/// card, whose price and description the popup shows in its own labels. Its buy button buys
/// through the card, which closes the popup. Main thread.
class SpecialOfferPopup : public uiflow::UIFlowComponent {
public:
    static constexpr const char* LOG_EMITTER = "SpecialOfferPopup";
    /// Where a card made for an offer lies: this, followed by the offer's id.
    static constexpr const char* OFFER_CARD_ADDRESS_PREFIX = "shop/";

    void OnUpdate() override;

    /// The card on show: the dedicated one, else the basic one when shown; none when empty.
    SpecialOfferCard* ShownCard() const;
    bool IsLoading() const { return _loading; }

    /// The address of the card used when no card is made for the offer.
    std::string defaultSpecialOfferCardTemplate;
    engine::Ref<SpecialOfferCard> basicSpecialOfferCard;
    engine::Ref<engine::Transform> offerCardParent;
    std::vector<engine::Ref<engine::SceneObject>> loadingObjects;
    engine::Ref<engine::ui::Button> buyButton;
    engine::Ref<engine::ui::Text> priceLabel;
    engine::Ref<engine::ui::Text> noDiscountPriceLabel;
    engine::Ref<engine::ui::Text> descriptionLabel;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(SpecialOfferPopup);

    void HearOpen(const uiflow::Payload& payload);
    engine::Task<void> SetCard(uiflow::Payload payload);
    /// The card made for the offer, or the default one, under `offerCardParent`.
    engine::Task<engine::Ref<SpecialOfferCard>> InstantiateOfferCard(std::string offerId);
    void SetLoading(bool loading);
    void FollowCard();
    void ShowCard(SpecialOfferCard& card, const OpenSpecialOfferParams& params,
                  const uiflow::Payload& payload);

    engine::Ref<SpecialOfferCard> _specialOfferCard;
    bool _loading = false;
    // Counts the openings, so that a card that loads after a newer opening is dropped.
    int _opening = 0;
};

}  // namespace game
