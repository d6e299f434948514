#pragma once

#include <memory>
#include <string>
#include <vector>

#include "collection/halloffame/hof_inventories.h"
#include "collection/pages/gallery_loader.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/badges/red_dot_manager_setup.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

class RedDotUI;

/// One gallery in the hall of fame's list: its title, its opening animation, and a badge that
/// says it is new or how many of its silhouettes wait to be revealed. Made by the gallery
/// loader, which hands it its gallery.
class GalleryUI : public engine::Behaviour {
public:
    static constexpr const char* TITLE = "_TITLE";

    void Init(std::shared_ptr<GalleryInventory> gallery);
    void InitUI();
    void LaunchOpenAnimation();
    void ShowNotif();
    void OnGalleryButtonClick();
    const std::shared_ptr<GalleryInventory>& GalleryData() const { return _galleryData; }

    engine::Ref<engine::ui::Button> galleryButton;
    engine::Ref<engine::ui::Text> galleryName;
    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string openingClip;
    engine::Ref<RedDotUI> redDot;
    engine::render::Color32 redDotColor = RedDotManagerSetup::DEFAULT_RED;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(GalleryUI);

    std::shared_ptr<GalleryInventory> _galleryData;
};

/// The hall of fame's entry screen (`GalleryPage`): one view per visible gallery, the count of
/// completed frames over all frames, and the buttons back to the collection, to the abilities'
/// information and to the rules. Its gallery views stay loaded across a visit to a diorama page
/// and are unloaded when the player leaves the hall of fame. Main thread only.
class GalleryPage : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* INFO_ALREADY_OPENED_KEY = "GalleryInfoAlreadyOppened";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::GalleryPage; }
    uiflow::UIIds UIId() const { return Id(); }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    bool InfoAlreadyOpened() const;
    void SetInfoAlreadyOpened(bool opened);
    void UnloadGalleries();
    void OnDioramaClose(const uiflow::Payload& payload);
    void OnBackButtonClick();
    void BackToCollection();
    void OnAbilityButtonClick();
    void OpenAbilityInfoPopup();
    void OnHofFtueButtonClick();
    void OpenHofFtuePopup();
    void OnGalleryInstantiated(OnGalleryInstantiatedEvent event);
    void OnAllGalleriesInstantiated(OnAllGalleriesInstantiatedEvent event);
    /// "{completed} / {total}" over the visible frames, locked ones never counted as done.
    static std::string GalleryCountText(int32_t completed, int32_t total, int32_t locked);

    const std::vector<engine::Ref<GalleryUI>>& InstantiatedGalleries() const {
        return _instantiatedGalleries;
    }

    engine::Ref<engine::ui::Button> backButton;
    engine::Ref<engine::ui::Button> abilityButton;
    engine::Ref<engine::ui::Button> hofFtueButton;
    engine::Ref<engine::ui::RectTransform> holder;
    engine::Ref<engine::SceneObject> loadingPanel;
    engine::Ref<engine::ui::Text> galleryCount;
    engine::Ref<GalleryLoader> galleryLoader;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(GalleryPage);

    std::vector<engine::Ref<GalleryUI>> _instantiatedGalleries;
};

/// The hall of fame's rules (`PopupHofFtueRules`): a tap on its button closes it.
class HofFTUERulesPopup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupHofFtueRules; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    void OnClickClose();

    engine::Ref<engine::ui::Button> button;

private:
    REFLECT(HofFTUERulesPopup);
};

}  // namespace game
