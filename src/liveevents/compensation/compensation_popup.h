#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/resources/inventory_resource.h"
#include "liveevents/compensation/compensation_service.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::render {
struct Sprite;
}
namespace engine::ui {
class Button;
class RectTransform;
class ScrollView;
class Text;
}  // namespace engine::ui
namespace game {
class ResourceAssetCenter;
class ShopManager;
}  // namespace game
namespace game::rewards {
class ResourceDisplayer;
}

namespace game::liveevents {

class CompensationManager;

/// One reward of a compensation popup's list.
class CompensationReward : public engine::Behaviour {
public:
    rewards::ResourceDisplayer* ResourceDisplayer() const { return resourceDisplayer.Get(); }

    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;

private:
    REFLECT(CompensationReward);
};

/// The reward lines of a compensation popup, cut from a template under a holder and reused from
/// one opening to the next. At most `kMaxItems` are shown, however many rewards a compensation
/// lists; what is granted does not depend on what is shown.
class CompensationRewardPool {
public:
    static constexpr size_t kMaxItems = 100;

    /// A line to fill, shown; made when none is free. Null past the maximum or without a
    /// template or a holder.
    engine::SceneObject* Next(const CompensationReward* prototype,
                              engine::ui::RectTransform* holder);
    /// Hides every line, for the next filling.
    void ReturnAll();
    size_t InUse() const { return _inUse; }

private:
    std::vector<engine::Ref<engine::SceneObject>> _items;
    size_t _inUse = 0;
};

/// Shows the compensation the compensation manager grants next: its title, its description and
/// what it gives, with one button that claims it. A compensation that cannot be shown is claimed
/// at once, so that it never blocks the home page's popups.
class CompensationPopUp : public uiflow::AUIFlowBehaviour {
public:
    static constexpr int32_t MinimumDescriptionLength = 10;
    static constexpr int32_t MinimumTitleLength = 5;
    static constexpr const char* _defaultLocalizationCompensationTitleKey = "COMPENSATION_TITLE";
    static constexpr const char* _defaultLocalizationCompensationDescriptionKey =
        "COMPENSATION_DESCRIPTION";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::CompensationPopUp; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    /// The term's translation, else the fallback when it is long enough once trimmed, else the
    /// default term's translation.
    static std::string CompensationText(int32_t minimumLength, const std::string& term,
                                        const std::string& defaultTerm,
                                        const std::string& fallback);
    /// Writes `CompensationText` into the widget, if there is one.
    static void SetCompensationText(engine::ui::Text* text, int32_t minimumLength,
                                    const std::string& term, const std::string& defaultTerm,
                                    const std::string& fallback);
    /// These fill the popup from the compensation shown; nothing while there is none.
    void SetCompensationTitle();
    void SetCompensationDescription();
    void SetCompensationRewards();
    /// One reward per content line of the referenced special offer ("offer." and its id),
    /// whatever the quantity; an unknown offer shows nothing and is logged.
    void SetCompensationRewardUIFromOffer(const std::string& offerReference);
    void OnClickGetCompensation();
    /// The resource's picture in the resource asset centre, found by its design id; null
    /// without a centre or a picture.
    const engine::render::Sprite* GetResourceSprite(
        const pellwick::compensation::CompensationResource& resource) const;
    /// The id a resource's picture is filed under: a gadget's own id, or else the resource's.
    static std::string GetResourceDesignId(
        const pellwick::compensation::CompensationResource& resource);

    engine::Ref<engine::ui::Text> _compensationTitle;
    engine::Ref<engine::ui::Text> _compensationDescription;
    engine::Ref<engine::ui::ScrollView> scrollRect;
    engine::Ref<engine::ui::RectTransform> rewardHolder;
    engine::Ref<CompensationReward> compensationReward;
    engine::Ref<engine::ui::Button> claimButton;
    engine::Ref<ResourceAssetCenter> _resourceAssetCenter;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(CompensationPopUp);

    static engine::Lazy<ShopManager> _lazyShopManager;
    static engine::Lazy<CompensationManager> _lazyCompensationManager;

    void Fill();
    void AddReward(const ResourcePtr& resource);
    void AddReward(const std::string& resourceId, int32_t quantity);

    std::optional<pellwick::compensation::Compensation> _latestCompensation;
    CompensationRewardPool poolRewards;
};

}  // namespace game::liveevents
