/*
 * Points a hand at a random revealable silhouette of the observed frame, and runs the small menu
 * that opens on a held silhouette. Both components join the game bus in Start and leave it in
 * OnDestroy. For the hand, an observation or a reveal hides it, then a candidate is picked and a
 * routine waits before showing it there. For the menu, a hold event opens it and a routine polls
 * the pointer frame by frame until a release closes it. Each component keeps one such routine and
 * stops the old one before it starts another.
 */
#include "collection/pages/silhouette_hand.h"

#include <chrono>
#include <vector>

#include "collection/emoji/emoji_item_data.h"
#include "collection/halloffame/silhouette_inventory.h"
#include "collection/pages/diorama_page.h"
#include "collection/pages/diorama_ui.h"
#include "collection/pages/silhouette_ui.h"
#include "collection/skins/skin_dto.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gadgets/equipment.h"
#include "inventory/resources/inventory_resource.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/tooltip/tooltip.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/service/input/game_input.h"

namespace game {
// ---- The hand ---------------------------------------------------------------------------------

void SilhouetteCallToActionController::Start() {
    engine::Behaviour::Start();
    if (engine::SceneObject* hand = handObject.Get()) hand->SetActive(false);
    _wait = std::chrono::duration<double>(handDisplayCooldown);
    Listen(true);
}

void SilhouetteCallToActionController::OnDestroy() {
    Listen(false);
    engine::Behaviour::OnDestroy();
}

// A call that would change nothing returns early, so the handlers are never added twice. When
// Start found no bus, _listening stays false and the removal in OnDestroy is skipped as well.
void SilhouetteCallToActionController::Listen(bool on) {
    events::EventBus* bus = events::GameBus();
    if (!bus || on == _listening) return;
    if (on) {
        bus->AddListener(this, &SilhouetteCallToActionController::OnObserveFrameCall);
        bus->AddListener(this, &SilhouetteCallToActionController::OnQuitObserveFrameCall);
        bus->AddListener(this, &SilhouetteCallToActionController::OnAfterSilhouetteRevealed);
    } else {
        bus->RemoveListener(this, &SilhouetteCallToActionController::OnObserveFrameCall);
        bus->RemoveListener(this, &SilhouetteCallToActionController::OnQuitObserveFrameCall);
        bus->RemoveListener(this, &SilhouetteCallToActionController::OnAfterSilhouetteRevealed);
    }
    _listening = on;
}

bool SilhouetteCallToActionController::HandShown() const {
    const engine::SceneObject* hand = handObject.Get();
    return hand && hand->ActiveSelf();
}

// A routine stopped in mid-wait never reaches its own line that clears _isWaiting, so the flag is
// cleared here. The frame and the silhouette last pointed at are kept, as
// OnAfterSilhouetteRevealed still compares against them.
void SilhouetteCallToActionController::HideHand() {
    _isWaiting = false;
    _currentWaitAndDisplayHandRoutine.Stop();
    if (engine::SceneObject* hand = handObject.Get()) hand->SetActive(false);
}

void SilhouetteCallToActionController::OnObserveFrameCall(OnObserveFrameEvent event) {
    // Hiding comes first because DisplayHand returns early when the new frame has nothing to
    // reveal; the hand or the wait of the previous frame would otherwise live on.
    HideHand();
    _currentDioramaUI = event.currentFrame;
    DisplayHand(COOLDOWN);
}

void SilhouetteCallToActionController::SetDioramaUI(DioramaUI* view) {
    _currentDioramaUI = view;
    DisplayHand(COOLDOWN);
}

void SilhouetteCallToActionController::OnQuitObserveFrameCall(OnQuitObserveFrameEvent) { HideHand(); }

// Picks one revealable silhouette at random and starts the wait for it. If the view, its data, a
// candidate or the candidate's own view is missing, it returns before it touches the routine, so a
// wait already running goes on.
void SilhouetteCallToActionController::DisplayHand(float delay) {
    DioramaUI* view = _currentDioramaUI.Get();
    if (!view || !view->FrameData()) return;
    std::vector<std::shared_ptr<SilhouetteInventory>> candidates;
    for (const auto& silhouette : view->FrameData()->Silhouettes()) {
        if (silhouette && silhouette->State() == SilhouetteState::Revealable) candidates.push_back(silhouette);
    }
    if (candidates.empty()) return;
    size_t pick = 0;
    {
        engine::RandomStream stream(RANDOM_STREAM);
        pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())));
    }
    // Keeps the index valid even for a draw equal to the upper bound: with 3 candidates, a 3
    // becomes 2. The list isn't empty at this point, so size() - 1 can't wrap around.
    pick = std::min(pick, candidates.size() - 1);
    const auto found = view->SilhouetteUIById().find(candidates[pick]->Key());
    if (found == view->SilhouetteUIById().end() || !found->second) return;
    // Drops a wait still under way, which would otherwise move the hand to an earlier pick.
    _currentWaitAndDisplayHandRoutine.Stop();
    _currentWaitAndDisplayHandRoutine = WaitAndDisplayHand(found->second, delay);
}

engine::Routine SilhouetteCallToActionController::WaitAndDisplayHand(engine::Ref<SilhouetteUI> view,
                                                                     float delay) {
    _isWaiting = true;
    // COOLDOWN is -1 and is passed on unchanged, so the exact comparison holds. It selects _wait,
    // 2 seconds by default, while another value counts as seconds itself, such as 0.5 after a
    // reveal. A result of zero skips the wait altogether.
    const std::chrono::duration<double> wait =
        delay == COOLDOWN ? _wait : std::chrono::duration<double>(delay);
    if (wait.count() > 0) co_await engine::WaitSeconds(wait);
    _isWaiting = false;
    // The silhouette may have been destroyed during the wait, so the reference is read again here.
    if (SilhouetteUI* live = view.Get()) DisplayHand(*live);
}

void SilhouetteCallToActionController::DisplayHand(SilhouetteUI& view) {
    // Stored even when there is no hand object, so that a later reveal can be matched with this
    // silhouette.
    _currentSilhouetteUi = &view;
    engine::SceneObject* hand = handObject.Get();
    if (!hand) return;
    hand->SetActive(true);
    auto* handRect = dynamic_cast<engine::ui::RectTransform*>(&hand->GetTransform());
    SilhouetteAsset* asset = view.Asset();
    engine::ui::CanvasGroup* mark = asset ? asset->InterrogationMark() : nullptr;
    // The question mark is the preferred target; without one the hand goes to the silhouette's own
    // rectangle.
    auto* target = mark ? dynamic_cast<engine::ui::RectTransform*>(&mark->GetSceneObject().GetTransform())
                        : dynamic_cast<engine::ui::RectTransform*>(&view.GetSceneObject().GetTransform());
    if (!handRect || !target) return;
    const glm::vec2 at = uiflow::TooltipUI::SwitchToRectTransform(*target, *handRect);
    handRect->SetLocalPosition({at.x, at.y, 0});
}

// Decides what a reveal in the observed frame does to the hand. If the silhouette pointed at was
// revealed, the next one is pointed at after 0.5 seconds. If another was revealed during a wait,
// the full cooldown starts over. If another was revealed while no wait runs, the hand stays as it
// is.
void SilhouetteCallToActionController::OnAfterSilhouetteRevealed(game::OnAfterSilhouetteRevealed event) {
    DioramaUI* view = _currentDioramaUI.Get();
    if (!view || !view->FrameData() || !event.frameInventory ||
        view->FrameData()->Key() != event.frameInventory->Key())
        return;
    float delay = COOLDOWN;
    const SilhouetteUI* pointed = _currentSilhouetteUi.Get();
    if (pointed && event.silhouetteInventory && pointed->SilhouetteData() &&
        pointed->SilhouetteData()->Key() == event.silhouetteInventory->Key()) {
        delay = AFTER_REVEAL_DELAY;
    } else if (!_isWaiting) {
        return;
    }
    HideHand();
    // With 5 silhouettes and 4 revealed, 1 is left and a new pick is tried; with 5 revealed the
    // hand stays hidden. What is left may still be Hidden rather than Revealable, and then
    // DisplayHand finds no candidate.
    if (event.totalSilhouetteCount - event.silhouetteRevealedCount > 0) DisplayHand(delay);
}

REGISTER_TYPE(SilhouetteCallToActionController, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.SilhouetteCallToActionController");
    type.Field("handDisplayCooldown", &SilhouetteCallToActionController::handDisplayCooldown, FieldFlags::Optional);
    type.Field("page", &SilhouetteCallToActionController::page, FieldFlags::Optional);
    // The one field here not marked Optional, though the code still checks it for null at each
    // use.
    type.Field("handObject", &SilhouetteCallToActionController::handObject);
}

// ---- The contextual menu ----------------------------------------------------------------------

void SilhouetteContextualMenu::Open(SilhouetteUI& view) {
    // Closing first lets onClose report the end of the previous showing and detaches the button.
    // If the new item then turns out to be unusable, the menu stays closed.
    if (_isOpen) Close();
    const std::shared_ptr<IInventoryResource> item =
        view.SilhouetteData() ? view.SilhouetteData()->InventoryResource() : nullptr;
    const IRarityItem* rarity = nullptr;
    if (!item || !InventoryResourceFactory::TryGetRarityItemFromInventoryResource(item, rarity) || !rarity)
        return;
    _rarityItem = item;
    DisplayTitle(*item);
    _isOpen = true;
    // Close doesn't stop the old watch, which ends by itself once it sees _isOpen false. As
    // _isOpen is already true again, the old watch would go on with outdated frame numbers and
    // could close the new menu.
    _watch.Stop();
    GetSceneObject().GetTransform().SetPosition(view.GetSceneObject().GetTransform().Position());
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) {
        group->SetInteractable(true);
        group->SetAlpha(1);
    }
    if (engine::animation::ClipPlayer* player = silhouetteAnimation.Get(); player && !openClip.empty())
        player->Play(openClip);
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) group->SetBlocksRaycasts(true);
    if (engine::ui::Button* button = infoButton.Get(); button && !_listening) {
        button->onClick.Add(this, &SilhouetteContextualMenu::OpenInfoPopup);
        _listening = true;
    }
    // Started after _isOpen is set, since the loop of the watch runs only while it is true.
    _watch = CloseWatch();
}

engine::Routine SilhouetteContextualMenu::CloseWatch() {
    // Input that arrives between frames counts for the coming one, so the release of the tap
    // that opened the menu may still be ahead: it is told apart by its frame.
    const int64_t openingRelease = engine::ui::EventSystem::PointerUpFrame();
    // If the menu opens in frame 100 and the last release is stamped 101, that release is still to
    // be seen and must not close the menu. One stamped 90 is over and needs no exception.
    const bool releasePending = openingRelease >= engine::Clock::FrameCount();
    // Opened by a finger held on the silhouette: that finger's release is part of the opening.
    bool heldPressPending = engine::ui::EventSystem::PointerHeld();
    // The frame of the press identifies it: a later press carries another number.
    const int64_t openingPress = engine::ui::EventSystem::PointerDownFrame();
    co_await engine::NextFrame{};
    while (_isOpen) {
        if (pellwick::input_system::GameInput::GetMouseButtonUp(0)) {
            const bool opening =
                releasePending && engine::ui::EventSystem::PointerUpFrame() == openingRelease;
            const bool heldRelease =
                heldPressPending && engine::ui::EventSystem::PointerDownFrame() == openingPress;
            // Only the first release can belong to the opening press. A finger down since frame 40
            // opens the menu at 70 and lifts at 95: the press is still 40, so the menu stays. A
            // tap pressed at 130 then closes it on release.
            heldPressPending = false;
            if (!opening && !heldRelease) {
                Close();
                co_return;
            }
        }
        co_await engine::NextFrame{};
    }
}

void SilhouetteContextualMenu::DisplayTitle(const IInventoryResource& item) {
    engine::ui::Text* title = contentMenuTitle.Get();
    if (!title) return;
    // The factory is handed a shared pointer to a non-const item, hence the cast. shared_from_this
    // needs the item to be owned by a shared_ptr already and throws otherwise.
    const std::shared_ptr<IInventoryResource> shared = std::const_pointer_cast<IInventoryResource>(item.shared_from_this());
    const IRarityItem* rarity = nullptr;
    if (!InventoryResourceFactory::TryGetRarityItemFromInventoryResource(shared, rarity) || !rarity) return;
    // The name comes from a different call for each kind of item, so the concrete type is tested
    // in turn. An item of another kind leaves the title's text unchanged.
    if (const auto* gadget = dynamic_cast<const Equipment*>(rarity))
        title->SetText(gadget->LocalizedDisplayName());
    else if (const auto* skin = dynamic_cast<const SkinDto*>(rarity))
        title->SetText(skin->LocalizedDisplayLongName().Value());
    else if (const auto* emoji = dynamic_cast<const emoji::EmojiItemData*>(rarity))
        title->SetText(uiflow::Localize::Translate(emoji->LocName()));
}

void SilhouetteContextualMenu::Close() {
    _isOpen = false;
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) {
        group->SetInteractable(false);
        group->SetAlpha(0);
        group->SetBlocksRaycasts(false);
    }
    if (engine::ui::Button* button = infoButton.Get(); button && _listening)
        button->onClick.Remove(this, &SilhouetteContextualMenu::OpenInfoPopup);
    _listening = false;
    // Raised last, so a handler that asks IsOpen gets false. It is raised even if the menu wasn't
    // open.
    onClose.Invoke();
}

void SilhouetteContextualMenu::OpenInfoPopup() {
    // _rarityItem is set by Open and survives Close; before the first successful Open there is
    // nothing to show.
    if (_rarityItem)
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::RedirectionPopup,
                                           uiflow::Payload::Share(_rarityItem),
                                           uiflow::OpenType::DEFAULT);
}

void SilhouetteContextualMenu::Start() {
    engine::Behaviour::Start();
    ListenToHolds(true);
}

void SilhouetteContextualMenu::ListenToHolds(bool on) {
    events::EventBus* bus = events::GameBus();
    if (!bus || on == _listeningToHolds) return;
    if (on)
        bus->AddListener(this, &SilhouetteContextualMenu::OnSilhouetteHeld);
    else
        bus->RemoveListener(this, &SilhouetteContextualMenu::OnSilhouetteHeld);
    _listeningToHolds = on;
}

void SilhouetteContextualMenu::OnSilhouetteHeld(OnSilhouetteHeldEvent event) {
    // The event holds a reference, so a silhouette that is gone by now is ignored.
    if (SilhouetteUI* view = event.silhouette.Get()) Open(*view);
}

void SilhouetteContextualMenu::OnDestroy() {
    ListenToHolds(false);
    // Detaches the button directly instead of calling Close, so onClose isn't raised during
    // destruction.
    if (engine::ui::Button* button = infoButton.Get(); button && _listening)
        button->onClick.Remove(this, &SilhouetteContextualMenu::OpenInfoPopup);
    _listening = false;
    engine::Behaviour::OnDestroy();
}

REGISTER_TYPE(SilhouetteContextualMenu, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.SilhouetteContextualMenu");
    type.Field("infoButton", &SilhouetteContextualMenu::infoButton, FieldFlags::Optional);
    type.Field("silhouetteAnimation", &SilhouetteContextualMenu::silhouetteAnimation, FieldFlags::Optional);
    type.Field("openClip", &SilhouetteContextualMenu::openClip, FieldFlags::Optional);
    type.Field("canvasGroup", &SilhouetteContextualMenu::canvasGroup, FieldFlags::Optional);
    type.Field("contentMenuTitle", &SilhouetteContextualMenu::contentMenuTitle, FieldFlags::Optional);
}

}  // namespace game
