#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "inventory/resources/inventory_resource.h"
#include "social/game/quorvane_social_service.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Button;
class RawImage;
class Text;
}  // namespace engine::ui
namespace pellwick::social {
class SocialNotification;
}
namespace game {
class DynamicCharacterRenderer;
}
namespace game::rewards {
class ResourceDisplayer;
}

namespace game::liveevents {

/// Shows the buyer of a squad offer what went to the squad, with a send button that plays the
/// gift's flight once and then closes the popup. Nothing is sent from here: the purchase was
/// announced when it was made.
class SquadOfferSendingPopup : public uiflow::AUIFlowBehaviour {
public:
    struct OpenParam {
        ResourcePtr reward;
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupSquadOfferSending; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}
    /// The send button: works once, then closes the popup after the send clip.
    void OnClickSend();

    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;
    engine::Ref<engine::animation::ClipPlayer> resourceAnimation;
    engine::Ref<engine::ui::Button> sendButton;
    std::string idleAnimationClip;
    std::string sendAnimationClip;

private:
    REFLECT(SquadOfferSendingPopup);

    engine::Task<void> SendSequence();
};

/// A squad mate bought a squad offer for the squad: the popup shows the mate's champ waving,
/// their coach icon and name, and the gift, which it grants as it opens. Closing it goes on to
/// the reward page, after which the squad page opens again.
class SquadOfferClaimingPopup : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* GIFT_SOURCE = "squad_offer_gift";
    static constexpr const char* GIFT_COST_TYPE = "IAP_GIFT";
    static constexpr const char* GIFT_FUNNEL_KEY = "bundle_gift_funnel_id";

    using ClaimedCallback =
        engine::Callback<void(const std::shared_ptr<pellwick::social::SocialNotification>&)>;

    struct OpenParam {
        social::QuorvaneSocialProfile senderProfile;
        std::vector<ResourcePtr> rewards;
        std::string funnelId;
        /// Called with `offerNotification` once the gift is granted, in the same frame, so that
        /// the server forgets it before anything can grant it again.
        ClaimedCallback onRewardClaimed;
        std::shared_ptr<pellwick::social::SocialNotification> offerNotification;
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupSquadOfferClaiming; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    engine::Ref<engine::ui::RawImage> champRawImage;
    /// The purchaser's coach icon.
    engine::Ref<rewards::ResourceDisplayer> coachIconImage;
    engine::Ref<engine::ui::Text> purchaserText;
    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;

private:
    REFLECT(SquadOfferClaimingPopup);

    void ShowChamp(const social::QuorvaneSocialProfile& purchaser);
    void ShowPurchaser(const social::QuorvaneSocialProfile& purchaser);
    void GrantGift();
    void ReleaseChamp();

    std::shared_ptr<OpenParam> _openParam;
    engine::Ref<DynamicCharacterRenderer> _dynamicCharacterRenderer;
};

}  // namespace game::liveevents
