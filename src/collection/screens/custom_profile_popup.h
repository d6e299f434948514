#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/resources/inventory_resource.h"
#include "social/game/quorvane_social_service.h"
#include "ui/flow/components/ui_flow_component.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Button;
class GridLayoutGroup;
class RawImage;
class Text;
}  // namespace engine::ui
namespace game {
class CollectionNavbarButton;
class DynamicCharacterRenderer;
}  // namespace game
namespace game::events {
class EventBus;
}
namespace game::rewards {
class AResourceDisplayed;
class ResourceDisplayer;
}  // namespace game::rewards
namespace game::ui {
class BumpBehaviour;
class ResetScrollRect;
}  // namespace game::ui

namespace game {

/// The three kinds a public profile shows as favourites.
enum class CustomProfileTab : int32_t { Gadget = 0, Moji = 1, CoachIcon = 2 };

/// What the profile customisation popup opens with: the profile to edit and the tab shown first.
struct CustomProfilePopupOpenParam {
    std::shared_ptr<social::QuorvaneSocialProfile> playerProfile;
    CustomProfileTab tab = CustomProfileTab::Gadget;
};

/// Something switched on with its tab and off when another tab opens.
class ATabTriggerElement : public engine::Behaviour {
public:
    virtual void Trigger(bool active) = 0;

private:
    REFLECT(ATabTriggerElement);
};

/// A tab's button look: the collection bar's "SelectTab" and "UnselectTab".
class CustomProfileTabButton : public ATabTriggerElement {
public:
    void Trigger(bool active) override;

    engine::Ref<CollectionNavbarButton> collectionNavbarButton;

protected:
    void Awake() override;

private:
    REFLECT(CustomProfileTabButton);
};

class CustomProfilePopup;

/// One tab of the profile customisation popup: what its grid lists, which favourite of a profile
/// it marks, and what a choice does. Made by the popup and kept as long as it.
class ACustomProfilePopupTabBehaviour {
public:
    ACustomProfilePopupTabBehaviour(CustomProfilePopup& popup, CustomProfileTab tab,
                                    events::EventBus* eventBus, engine::ui::Button* tabButton);
    virtual ~ACustomProfilePopupTabBehaviour();
    ACustomProfilePopupTabBehaviour(const ACustomProfilePopupTabBehaviour&) = delete;
    ACustomProfilePopupTabBehaviour& operator=(const ACustomProfilePopupTabBehaviour&) = delete;

    virtual const char* SELECT_SENTENCE_LOCA_KEY() const = 0;
    virtual const char* ITEM_TYPE() const = 0;
    /// The tab button's click: shows this tab.
    void TabButtonAction();
    /// The grid's entries in display order; a quantity below 1 marks one that cannot be chosen.
    virtual std::vector<ResourcePtr> GetDataList() = 0;
    /// The profile's current favourite of this kind, quantity 1; none without one.
    virtual ResourcePtr GetCurrentItem(const social::QuorvaneSocialProfile& profile) const = 0;
    /// A choice: reports a change of the player's own favourite, raises the tab's event and
    /// refreshes the popup's side display.
    virtual void OnSelect(const std::string& resourceId);

    /// The id of the current favourite of the player's own profile; empty without one.
    std::string GetCurrentItemId() const;
    std::string GetSelectSentenceString() const;

protected:
    virtual void RaiseEvent(const std::string& resourceId) = 0;
    virtual void RefreshPopup() = 0;

    CustomProfilePopup& _customProfilePopup;
    CustomProfileTab _tab;
    events::EventBus* _eventBus = nullptr;
    engine::Ref<engine::ui::Button> _tabButton;
};

class CustomGadgetTabBehaviour final : public ACustomProfilePopupTabBehaviour {
public:
    using ACustomProfilePopupTabBehaviour::ACustomProfilePopupTabBehaviour;
    const char* SELECT_SENTENCE_LOCA_KEY() const override {
        return "PLAYER_PROFILE_FAVORITE_GADGET_DESC";
    }
    const char* ITEM_TYPE() const override { return "gadget"; }
    std::vector<ResourcePtr> GetDataList() override;
    ResourcePtr GetCurrentItem(const social::QuorvaneSocialProfile& profile) const override;

protected:
    void RaiseEvent(const std::string& resourceId) override;
    void RefreshPopup() override;
};

class CustomMojiTabBehaviour final : public ACustomProfilePopupTabBehaviour {
public:
    using ACustomProfilePopupTabBehaviour::ACustomProfilePopupTabBehaviour;
    const char* SELECT_SENTENCE_LOCA_KEY() const override {
        return "PLAYER_PROFILE_FAVORITE_MOJI_DESC";
    }
    const char* ITEM_TYPE() const override { return "moji"; }
    std::vector<ResourcePtr> GetDataList() override;
    ResourcePtr GetCurrentItem(const social::QuorvaneSocialProfile& profile) const override;

protected:
    void RaiseEvent(const std::string& resourceId) override;
    void RefreshPopup() override;
};

class CustomCoachIconTabBehaviour final : public ACustomProfilePopupTabBehaviour {
public:
    using ACustomProfilePopupTabBehaviour::ACustomProfilePopupTabBehaviour;
    const char* SELECT_SENTENCE_LOCA_KEY() const override {
        return "PLAYER_PROFILE_FAVORITE_COACH_ICON_DESC";
    }
    const char* ITEM_TYPE() const override { return "coach_icon"; }
    std::vector<ResourcePtr> GetDataList() override;
    ResourcePtr GetCurrentItem(const social::QuorvaneSocialProfile& profile) const override;

protected:
    void RaiseEvent(const std::string& resourceId) override;
    void RefreshPopup() override;
};

/// The profile customisation popup (`PopUpCustomProfile`): three tabs, favourite gadget, moji
/// and coach icon, each a grid of the candidates of its kind with the current favourite marked.
/// A choice is announced on the game-wide bus, where the profile synchronizer stores and sends
/// it; beside the grid the current coach icon and moji, and the champ in its skin holding the
/// favourite gadget. Made once and reused; main thread only.
class CustomProfilePopup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopUpCustomProfile; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    void OpenTab(CustomProfileTab tab);
    void OpenGadgetTab() { OpenTab(CustomProfileTab::Gadget); }
    void OpenMojiTab() { OpenTab(CustomProfileTab::Moji); }
    void OpenCoachIconTab() { OpenTab(CustomProfileTab::CoachIcon); }

    void UpdateCoachIcon();
    void UpdateMoji();
    void UpdateSkinAndGadget();

    CustomProfileTab CurrentTab() const { return _currentTab; }
    const std::shared_ptr<social::QuorvaneSocialProfile>& PlayerProfile() const {
        return _playerProfile;
    }
    const std::vector<engine::Ref<rewards::ResourceDisplayer>>& DisplayedResources() const {
        return _currentDisplayedResources;
    }
    rewards::ResourceDisplayer* SelectedItem() const { return _selectedItem.Get(); }
    ACustomProfilePopupTabBehaviour* CurrentTabBehaviour() const { return _currentTabBehaviour; }
    /// The gadget the champ holds now; empty for none.
    const std::string& CurrentDisplayedEquipmentId() const { return _currentDisplayedEquipmentId; }
    /// What a tap on a grid entry does.
    void OnEntryClicked(rewards::ResourceDisplayer& entry);

    engine::Ref<rewards::ResourceDisplayer> emojiDisplayer;
    engine::Ref<ui::BumpBehaviour> emojiBumpBehaviour;
    engine::Ref<rewards::ResourceDisplayer> coachIconDisplayer;
    engine::Ref<ui::BumpBehaviour> coachIconBumpBehaviour;
    engine::Ref<engine::ui::RawImage> champRawImage;
    engine::Ref<engine::ui::Button> gadgetTabButton;
    engine::Ref<engine::ui::Button> mojiTabButton;
    engine::Ref<engine::ui::Button> coachIconTabButton;
    std::vector<engine::Ref<ATabTriggerElement>> gadgetTabTriggerElements;
    std::vector<engine::Ref<ATabTriggerElement>> mojiTabTriggerElements;
    std::vector<engine::Ref<ATabTriggerElement>> coachIconTabTriggerElements;
    engine::Ref<engine::ui::Text> selectSentenceText;
    engine::Ref<engine::Transform> collectionHolder;
    engine::Ref<rewards::ResourceDisplayer> resourceDisplayerSelectionProfile;
    engine::Ref<ui::ResetScrollRect> resetScrollRect;
    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string animationClip;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(CustomProfilePopup);

    void DisplayTab();
    void SelectEntry(rewards::ResourceDisplayer& entry);
    void ShowRedirection(const std::string& resourceId);
    void ReleaseEntries();
    void DisposeChamp();
    engine::Routine ResetScrollNextFrame();

    std::unique_ptr<CustomGadgetTabBehaviour> gadgetTabBehaviour;
    std::unique_ptr<CustomMojiTabBehaviour> mojiTabBehaviour;
    std::unique_ptr<CustomCoachIconTabBehaviour> coachIconTabBehaviour;
    std::map<CustomProfileTab, std::vector<engine::Ref<ATabTriggerElement>>*>
        tabToTabTriggerElements;
    std::map<CustomProfileTab, ACustomProfilePopupTabBehaviour*> tabToCustomTabBehavior;
    engine::Ref<DynamicCharacterRenderer> _dynamicCharacterRenderer;
    CustomProfileTab _currentTab = CustomProfileTab::Gadget;
    std::shared_ptr<social::QuorvaneSocialProfile> _playerProfile;
    std::string _currentDisplayedSkinId;
    std::string _currentDisplayedEquipmentId;
    std::string _currentDisplayedMojiId;
    engine::Ref<rewards::ResourceDisplayer> _selectedItem;
    std::vector<engine::Ref<rewards::ResourceDisplayer>> _currentDisplayedResources;
    ACustomProfilePopupTabBehaviour* _currentTabBehaviour = nullptr;
    engine::Routine _resetScroll;
};

/// Staggers the rows of an abilities grid: every other line shifts right, the others left.
class PermaBoostLayoutShifter : public engine::Behaviour {
public:
    void UpdatePositions();

    float shiftingValue = 33;
    engine::Ref<engine::ui::GridLayoutGroup> gridLayoutGroup;

protected:
    void Start() override;
    void Update() override;

private:
    REFLECT(PermaBoostLayoutShifter);
    int32_t _countPerLine = 1;
    int32_t _previousChildCount = 0;
};

/// Imports the friends of the social network by hand.
class FBImportButton : public uiflow::UIFlowButton {
public:
    void OnPointerClick(const engine::ui::PointerEvent& event) override;

private:
    REFLECT(FBImportButton);
};

/// Unlinks the social network.
class FBUnlinkButton : public uiflow::UIFlowButton {
public:
    void OnPointerClick(const engine::ui::PointerEvent& event) override;

private:
    REFLECT(FBUnlinkButton);
};

}  // namespace game
