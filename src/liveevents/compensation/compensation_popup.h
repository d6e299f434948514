#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/resources/inventory_resource.h"
#include "liveevents/compensation/compensation_service.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class RectTransform;
class ScrollView;
class Text;
}  // namespace engine::ui
namespace game::rewards {
class ResourceDisplayer;
}

namespace game::liveevents {

/// One reward of a compensation popup's list.
class CompensationReward : public engine::Behaviour {
public:
    rewards::ResourceDisplayer* ResourceDisplayer() const { return resourceDisplayer.Get(); }

    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;

private:
    REFLECT(CompensationReward);
};

/// Shows the compensation the compensation manager grants next: its title, its description and
/// what it gives, with one button that claims it. A compensation that cannot be shown is claimed
/// at once, so that it never blocks the home page's popups.
class CompensationPopUp : public uiflow::AUIFlowBehaviour {
public:
    static constexpr int32_t MinimumDescriptionLength = 10;
    static constexpr int32_t MinimumTitleLength = 5;
    static constexpr const char* DefaultTitleKey = "COMPENSATION_TITLE";
    static constexpr const char* DefaultDescriptionKey = "COMPENSATION_DESCRIPTION";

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
    void OnClickGetCompensation();

    engine::Ref<engine::ui::Text> _compensationTitle;
    engine::Ref<engine::ui::Text> _compensationDescription;
    engine::Ref<engine::ui::ScrollView> scrollRect;
    engine::Ref<engine::ui::RectTransform> rewardHolder;
    engine::Ref<CompensationReward> compensationReward;
    engine::Ref<engine::ui::Button> claimButton;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(CompensationPopUp);

    void Fill();
    void SetCompensationRewards();
    void AddReward(const ResourcePtr& resource);
    void AddReward(const std::string& resourceId, int32_t quantity);
    engine::SceneObject* NextItem();

    std::optional<pellwick::compensation::Compensation> _latestCompensation;
    std::vector<engine::Ref<engine::SceneObject>> _items;
    size_t _itemsInUse = 0;
};

}  // namespace game::liveevents
