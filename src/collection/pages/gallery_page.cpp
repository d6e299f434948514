/*
 * Drives the hall of fame's gallery list. Opening the page refreshes the manager's lists and has
 * the loader spawn the views. Each view announced on the event bus is collected, and the
 * all-instantiated event takes the loading panel away. A view binds to one shared gallery, shows
 * its title and badge, and on a tap opens the diorama page with that gallery as payload. Because
 * the views may outlive the page's own closing, both the page's close and the diorama's close look
 * at which page is then displayed before unloading them.
 */
#include "collection/pages/gallery_page.h"

#include <algorithm>

#include "backend/connectivity/online_checker_service.h"
#include "collection/halloffame/hof_analytics.h"
#include "collection/halloffame/hof_manager.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/animation/animator.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/text/unicode.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "services/core/services_manager.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

uiflow::SoundManager* Sounds() { return RunningManager<uiflow::SoundManager>(); }

pellwick::data::inventory::PlayerInventoryService* Inventory() {
    return pellwick::services::ServicesManager::Instance()
        .GetService<pellwick::data::inventory::PlayerInventoryService>(true);
}

/// The page now shown on the page layer, if any.
std::optional<UIIds> DisplayedPage() {
    uiflow::UIConfig* config = nullptr;
    // A failed lookup and a null config both count as no page. An empty optional compares unequal
    // to every id, so callers testing with `!=` treat "no page" as "some other page" unless they
    // check for it first.
    if (!UIFlowManager::TryGetCurrentlyDisplayedConfig(uiflow::UILayerIds::PageLayer, config) ||
        !config)
        return std::nullopt;
    return config->Id();
}

// Adds or removes one click handler according to `on`, so Awake and OnDestroy can go through the
// same pairs with only the flag changed. A reference that yields no button is skipped, which lets
// the optional buttons be absent.
template <class T, class Owner>
void Bind(const engine::Ref<engine::ui::Button>& button, Owner* owner, void (Owner::*method)(),
          bool on) {
    engine::ui::Button* target = button.Get();
    if (!target) return;
    if (on)
        target->onClick.Add(owner, method);
    else
        target->onClick.Remove(owner, method);
}

}  // namespace

// ---- One gallery ------------------------------------------------------------------------------

void GalleryUI::Awake() {
    if (engine::ui::Button* button = galleryButton.Get())
        button->onClick.Add(this, &GalleryUI::OnGalleryButtonClick);
}

void GalleryUI::OnDestroy() {
    if (engine::ui::Button* button = galleryButton.Get())
        button->onClick.Remove(this, &GalleryUI::OnGalleryButtonClick);
    engine::Behaviour::OnDestroy();
}

// The order matters: InitUI activates this object, and LaunchOpenAnimation plays nothing on an
// inactive hierarchy. The badge gets its OnOpen before ShowNotif puts a count on it. With a null
// gallery, InitUI and ShowNotif both return without effect.
void GalleryUI::Init(std::shared_ptr<GalleryInventory> gallery) {
    _galleryData = std::move(gallery);
    InitUI();
    LaunchOpenAnimation();
    if (RedDotUI* badge = redDot.Get()) badge->OnOpen();
    ShowNotif();
}

void GalleryUI::InitUI() {
    if (!_galleryData) return;
    if (engine::ui::Text* name = galleryName.Get()) {
        // Without a localized title, the upper-cased key plus the suffix is shown: a key of "abc"
        // gives "ABC_TITLE".
        const std::string& title = _galleryData->ParsedData.LocaTitle;
        name->SetText(title.empty() ? engine::ToUpper(_galleryData->Key()) + TITLE : title);
    }
    // The animated object is scaled to zero before activation, so it doesn't appear at full size
    // ahead of the opening clip.
    if (engine::animation::ClipPlayer* player = animation.Get())
        player->GetSceneObject().GetTransform().SetLocalScale(glm::vec3(0));
    GetSceneObject().SetActive(true);
}

void GalleryUI::LaunchOpenAnimation() {
    engine::animation::ClipPlayer* player = animation.Get();
    if (!player || openingClip.empty()) return;
    if (player->GetSceneObject().ActiveInHierarchy()) player->Play(openingClip);
}

// Picks one of two badges. A gallery not yet seen gets the "new" badge and is marked as seen at
// once, so a later call goes on to the silhouette count instead. Without a manager both counts
// fall back to 0.
void GalleryUI::ShowNotif() {
    RedDotUI* badge = redDot.Get();
    if (!badge || !_galleryData) return;
    const HofManager* hof = HofManager::Instance();
    if (!_galleryData->IsGalleryRedDotNewAlreadySeen()) {
        RedDotManagerSetup::SetNewHofGallery(hof ? hof->GetTotalNewGalleries(true) : 0, *badge,
                                             redDotColor);
        // The flag is stored under the gallery's own badge id, so seeing one gallery leaves the
        // "new" state of those with other ids alone.
        if (pellwick::data::DataCache* cache = GameServices::DataCache())
            cache->SetBool(_galleryData->GalleryRedDotId(), true, true);
        // "New" wins over silhouettes: a gallery with 3 revealable items still shows only the
        // "new" badge on this first call.
        return;
    }
    const int32_t revealable = hof ? hof->GetRevealableItemCountForGallery(*_galleryData, true) : 0;
    // With nothing to reveal the badge is left as it is; this method doesn't clear it.
    if (revealable > 0) RedDotManagerSetup::SetSilhouette(revealable, *badge, redDotColor);
}

void GalleryUI::OnGalleryButtonClick() {
    if (!_galleryData) return;
    // The badge is brought up to date before leaving, since this view can stay loaded while the
    // diorama page is open.
    if (_galleryData->ShouldShowGalleryNotif()) ShowNotif();
    uiflow::UIConfig* diorama = nullptr;
    if (!UIFlowManager::TryGetConfig(UIIds::DioramaPage, diorama) || !diorama) return;
    // The payload shares ownership of the gallery with this view, so the diorama page works on the
    // same object and not on a copy.
    UIFlowManager::OpenElement(*diorama, uiflow::Payload::Share(_galleryData), uiflow::OpenType::DEFAULT,
                               HofAnalytics::OpenParameters(_galleryData->ParsedData.Id));
}

REGISTER_TYPE(GalleryUI, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.GalleryUI");
    type.Field("galleryButton", &GalleryUI::galleryButton);
    type.Field("galleryName", &GalleryUI::galleryName);
    type.Field("animation", &GalleryUI::animation, FieldFlags::Optional);
    type.Field("openingClip", &GalleryUI::openingClip, FieldFlags::Optional);
    type.Field("redDot", &GalleryUI::redDot, FieldFlags::Optional);
}

// ---- The page ---------------------------------------------------------------------------------

void GalleryPage::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    Bind<void>(backButton, this, &GalleryPage::OnBackButtonClick, true);
    Bind<void>(abilityButton, this, &GalleryPage::OnAbilityButtonClick, true);
    Bind<void>(hofFtueButton, this, &GalleryPage::OnHofFtueButtonClick, true);
    // The loader's progress reaches the page only through these two events: one adds a view to the
    // list, the other hides the loading panel.
    if (events::EventBus* bus = events::GameBus()) {
        bus->AddListener(this, &GalleryPage::OnGalleryInstantiated);
        bus->AddListener(this, &GalleryPage::OnAllGalleriesInstantiated);
    }
    // The page also listens for the diorama page's closing, because its own OnClose leaves the
    // views loaded when the player goes there.
    UIFlowManager::AddListener(UIFlowManager::State::Close, UIIds::DioramaPage,
                               uiflow::CallbackDelegate(this, &GalleryPage::OnDioramaClose));
}

// Undoes each registration made in Awake, with the same objects and methods, before the base class
// is torn down. A listener added in Awake needs its counterpart here, or it could be called on a
// destroyed page.
void GalleryPage::OnDestroy() {
    Bind<void>(backButton, this, &GalleryPage::OnBackButtonClick, false);
    Bind<void>(abilityButton, this, &GalleryPage::OnAbilityButtonClick, false);
    Bind<void>(hofFtueButton, this, &GalleryPage::OnHofFtueButtonClick, false);
    if (events::EventBus* bus = events::GameBus()) {
        bus->RemoveListener(this, &GalleryPage::OnGalleryInstantiated);
        bus->RemoveListener(this, &GalleryPage::OnAllGalleriesInstantiated);
    }
    UIFlowManager::RemoveListener(UIFlowManager::State::Close, UIIds::DioramaPage,
                                  uiflow::CallbackDelegate(this, &GalleryPage::OnDioramaClose));
    uiflow::AUIFlowBehaviour::OnDestroy();
}

// Any quantity above zero counts as opened. If the inventory service can't be had, the answer is
// false.
bool GalleryPage::InfoAlreadyOpened() const {
    const auto* inventory = Inventory();
    return inventory && inventory->GetQuantity(INFO_ALREADY_OPENED_KEY) > 0;
}

void GalleryPage::SetInfoAlreadyOpened(bool opened) {
    if (auto* inventory = Inventory()) inventory->SetQuantity(INFO_ALREADY_OPENED_KEY, opened ? 1 : 0, true);
}

// Locked frames stay in the total but cap the completed number. With 12 frames of which 3 are
// locked, 10 completed gives min(10, 9), so "9 / 12", while 5 completed gives "5 / 12".
std::string GalleryPage::GalleryCountText(int32_t completed, int32_t total, int32_t locked) {
    return std::to_string(std::min(completed, total - locked)) + " / " + std::to_string(total);
}

void GalleryPage::OnOpen(const uiflow::Payload&) {
    if (engine::SceneObject* panel = loadingPanel.Get()) panel->SetActive(true);
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayHallOfFameMusic(true);
    HofManager* hof = HofManager::Instance();
    if (!hof) {
        engine::Log::Error("[OnOpen] the hall of fame is not running", "GalleryPage");
        // No views will be spawned on this path, so no event would come to hide the panel; it has
        // to be hidden here.
        if (engine::SceneObject* panel = loadingPanel.Get()) panel->SetActive(false);
        return;
    }
    // The lists must be refreshed before the spawn and the count below, which both read them from
    // the manager.
    hof->RefreshGalleriesAndFramesLists();
    if (GalleryLoader* loader = galleryLoader.Get())
        loader->SpawnGalleries(hof->Galleries(), holder ? &holder->GetSceneObject().GetTransform() : nullptr);
    if (engine::ui::Text* count = galleryCount.Get())
        count->SetText(GalleryCountText(hof->GetTotalCompletedFrames(true), hof->GetTotalFrames(true),
                                        hof->GetTotalVisibleLockedFrames()));
}

// With no page displayed the comparison is also unequal, so the views are unloaded then too.
void GalleryPage::OnClose(const uiflow::Payload&) {
    // Into a diorama page the views stay: coming back shows them at once.
    if (DisplayedPage() != UIIds::DioramaPage) UnloadGalleries();
}

void GalleryPage::OnDioramaClose(const uiflow::Payload&) {
    const auto shown = DisplayedPage();
    // Back on the gallery page the views are still wanted. Unlike in OnClose, when no page is
    // displayed the views are kept.
    if (shown && *shown != UIIds::GalleryPage) UnloadGalleries();
}

void GalleryPage::UnloadGalleries() {
    // The page's references are dropped before the loader unloads the views, so the list never
    // points at unloaded ones. A second call finds the list already empty.
    _instantiatedGalleries.clear();
    if (GalleryLoader* loader = galleryLoader.Get()) loader->UnloadGalleries();
}

// Unloads without asking which page is displayed, since this button leaves the hall of fame. That
// is also why the main menu music comes back here.
void GalleryPage::OnBackButtonClick() {
    BackToCollection();
    UnloadGalleries();
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayMainMenuMusic();
}

void GalleryPage::BackToCollection() { UIFlowManager::OpenElement(UIIds::EquipmentPage); }

void GalleryPage::OnAbilityButtonClick() { OpenAbilityInfoPopup(); }

void GalleryPage::OpenAbilityInfoPopup() { UIFlowManager::OpenElement(UIIds::AbilityInfoPopup); }

void GalleryPage::OnHofFtueButtonClick() { OpenHofFtuePopup(); }

void GalleryPage::OpenHofFtuePopup() { UIFlowManager::OpenElement(UIIds::PopupHofFtueRules); }

void GalleryPage::OnGalleryInstantiated(OnGalleryInstantiatedEvent event) {
    // A reference whose view is already gone is not recorded.
    if (event.galleryUI) _instantiatedGalleries.push_back(event.galleryUI);
}

void GalleryPage::OnAllGalleriesInstantiated(OnAllGalleriesInstantiatedEvent) {
    if (engine::SceneObject* panel = loadingPanel.Get()) panel->SetActive(false);
}

REGISTER_TYPE(GalleryPage, uiflow::AUIFlowBehaviour) {
    using engine::FieldFlags;
    using P = GalleryPage;
    type.FullName("Game.HallOfFame.GalleryPage");
    type.Field("backButton", &P::backButton);
    type.Field("abilityButton", &P::abilityButton, FieldFlags::Optional);
    type.Field("hofFtueButton", &P::hofFtueButton, FieldFlags::Optional);
    type.Field("holder", &P::holder);
    type.Field("loadingPanel", &P::loadingPanel);
    type.Field("galleryCount", &P::galleryCount);
    type.Field("galleryLoader", &P::galleryLoader);
}

// ---- The rules popup --------------------------------------------------------------------------

void HofFTUERulesPopup::OnOpen(const uiflow::Payload&) {
    // Added at each opening and removed at each closing, so the handler doesn't pile up when the
    // popup is opened again.
    if (engine::ui::Button* target = button.Get()) target->onClick.Add(this, &HofFTUERulesPopup::OnClickClose);
}

void HofFTUERulesPopup::OnClose(const uiflow::Payload&) {
    if (engine::ui::Button* target = button.Get())
        target->onClick.Remove(this, &HofFTUERulesPopup::OnClickClose);
}

void HofFTUERulesPopup::OnClickClose() { UIFlowManager::CloseElement(Id()); }

REGISTER_TYPE(HofFTUERulesPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.HallOfFame.HofFTUERulesPopup");
    type.Field("button", &HofFTUERulesPopup::button);
}

}  // namespace game
