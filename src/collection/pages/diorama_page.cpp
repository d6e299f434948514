/*
 * Runs a scrollable page of frames from opening to closing. OnOpen asks the loader to spawn a
 * gallery, bus events then report the views, and the list built from them supplies the indices
 * used for scrolling and for the red dot shortcuts. Observing is a round trip: a bus event starts
 * a slide to the focus point, its completion hands control to the frame, and quitting slides the
 * frame back. Inputs are cut when a move starts and restored when it ends, and observe requests
 * are not listened to while a frame stays in focus. The banner changes gallery by reopening the
 * same page with another payload, and the blocker overlay is switched by a bus event.
 */
#include "collection/pages/diorama_page.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "collection/halloffame/hof_analytics.h"
#include "collection/halloffame/hof_manager.h"
#include "collection/pages/diorama_scene.h"
#include "collection/pages/diorama_ui.h"
#include "collection/pages/frame_loader.h"
#include "collection/pages/gallery_page.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/unicode.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "services/core/services_manager.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/widgets/red_dot_shortcuts.h"

namespace game {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

// Looked up again on each call and possibly null, so both callers check the result before using
// it.
pellwick::data::inventory::PlayerInventoryService* Inventory() {
    return pellwick::services::ServicesManager::Instance()
        .GetService<pellwick::data::inventory::PlayerInventoryService>(true);
}

// Adds or removes the same owner and method pair, so setup and teardown can share one call that
// differs only in `on`. An unassigned button is skipped, which lets a layout leave it out.
template <class Owner>
void Bind(const engine::Ref<engine::ui::Button>& button, Owner* owner, void (Owner::*method)(),
          bool on) {
    engine::ui::Button* target = button.Get();
    if (!target) return;
    if (on)
        target->onClick.Add(owner, method);
    else
        target->onClick.Remove(owner, method);
}

/// Moves a rectangle's anchored position to `to` over `duration`.
engine::animation::Tweener AnchorMove(engine::ui::RectTransform& target, glm::vec2 to,
                                      float duration) {
    // Held as a reference and not as a pointer: the rectangle may be destroyed while the tween is
    // running, and the steps below then do nothing.
    engine::Ref<engine::ui::RectTransform> held(&target);
    // Shared by the two callbacks, so the position that `start` writes is the one `apply` reads. A
    // plain captured value would give each callback its own copy.
    auto from = std::make_shared<glm::vec2>(target.AnchoredPosition());
    engine::animation::Tweener tween;
    tween.duration = duration;
    tween.ease = engine::animation::Ease::OutQuad;
    // The origin is read again when the tween starts, since the rectangle may have moved after the
    // tween was built.
    tween.start = [held, from] {
        if (engine::ui::RectTransform* live = held.Get()) *from = live->AnchoredPosition();
    };
    // Linear blend on the eased progress: from (0, 0) to (100, 40), an eased value of 0.25 places
    // the rectangle at (25, 10).
    tween.apply = [held, from, to](float eased) {
        if (engine::ui::RectTransform* live = held.Get())
            live->SetAnchoredPosition(*from + (to - *from) * eased);
    };
    return tween;
}

std::string GalleryId(const std::shared_ptr<GalleryInventory>& gallery) {
    return gallery ? gallery->ParsedData.Id : std::string();
}

}  // namespace

// ---- Focus ------------------------------------------------------------------------------------

void DioramaFocus::Awake() {
    // From here on the blocker can be switched by anyone who dispatches the event, as DioramaPage
    // does after the last silhouette, without a reference to this object.
    if (events::EventBus* bus = events::GameBus())
        bus->AddListener(this, &DioramaFocus::OnSetEvent);
}

void DioramaFocus::OnDestroy() {
    if (events::EventBus* bus = events::GameBus())
        bus->RemoveListener(this, &DioramaFocus::OnSetEvent);
    engine::Behaviour::OnDestroy();
}

void DioramaFocus::SetInputBlocker(bool value) {
    if (engine::SceneObject* blocker = dioramaBgInputBlocker.Get()) blocker->SetActive(value);
}

// Tells whether the blocker object is switched on; without an assigned blocker the answer is
// false.
bool DioramaFocus::Blocking() const {
    const engine::SceneObject* blocker = dioramaBgInputBlocker.Get();
    return blocker && blocker->ActiveSelf();
}

REGISTER_TYPE(DioramaFocus, engine::Behaviour) {
    type.FullName("Game.HallOfFame.DioramaFocus");
    type.Field("dioramaBgInputBlocker", &DioramaFocus::dioramaBgInputBlocker,
               engine::FieldFlags::Optional);
    // Registered so that they can be reached by name. The end of the observe transition lifts the
    // blocker, and the end of the quit transition puts it back.
    type.Method("DioramaFocusObserveEnd", &DioramaFocus::DioramaFocusObserveEnd);
    type.Method("DioramaFocusQuitObserveEnd", &DioramaFocus::DioramaFocusQuitObserveEnd);
}

// ---- Banner -----------------------------------------------------------------------------------

std::string GalleryBannerUI::CountText(int32_t completed, int32_t total, int32_t locked) {
    return std::to_string(std::min(completed, total - locked)) + " / " + std::to_string(total);
}

// The flag makes repeated calls harmless: Init may run again for another gallery without adding
// the click handlers twice. The free function needs its `game::` prefix because this method's name
// hides it.
void GalleryBannerUI::Bind(bool on) {
    if (on == _bound) return;
    game::Bind(previousGallery, this, &GalleryBannerUI::OnPreviousGalleryButtonClick, on);
    game::Bind(nextGallery, this, &GalleryBannerUI::OnNextGalleryButtonClick, on);
    _bound = on;
}

// Takes over the gallery and refreshes both texts from it. The arrows are wired before the null
// check, so they are bound even when no gallery is given.
void GalleryBannerUI::Init(std::shared_ptr<GalleryInventory> gallery) {
    _gallery = std::move(gallery);
    Bind(true);
    if (!_gallery) return;
    if (engine::ui::Text* title = galleryTitle.Get()) {
        const std::string& translated = _gallery->ParsedData.LocaTitle;
        // Without a translated title, the gallery id in capitals followed by the common title
        // suffix is shown instead.
        title->SetText(!translated.empty()
                           ? translated
                           : engine::ToUpper(_gallery->ParsedData.Id) + GalleryUI::TITLE);
    }
    if (engine::ui::Text* count = totalFrame.Get()) {
        // Without a manager all three counts are zero and the text reads "0 / 0".
        const HofManager* hof = HofManager::Instance();
        const int32_t completed = hof ? hof->GetCompletedFramesForGallery(*_gallery, true) : 0;
        const int32_t total = hof ? hof->GetTotalVisibleFramesForGallery(*_gallery) : 0;
        const int32_t locked = hof ? hof->GetTotalVisibleLockedFramesForGallery(*_gallery) : 0;
        count->SetText(CountText(completed, total, locked));
    }
}

// Steps from the current gallery by `offset`, -1 or 1 from the two arrows, and reopens this same
// page in REPLACE mode. The neighbour travels as a shared payload, which DioramaPage::OnOpen
// recognises as a gallery. If no neighbour is found, the page stays as it is.
void GalleryBannerUI::OpenOffset(int32_t offset) {
    const HofManager* hof = HofManager::Instance();
    HofManager::GalleryPtr target;
    if (!hof || !hof->TryGetOffsetGallery(_gallery.get(), offset, target) || !target) return;
    auto analytics = std::make_shared<uiflow::AnalyticsMap>();
    (*analytics)["gallery_id"] = target->ParsedData.Id;
    (*analytics)["diorama_completed"] = hof->GetCompletedFrames();
    (*analytics)["diorama_completed_count"] = hof->GetTotalCompletedFrames(offset > 0);
    UIFlowManager::OpenElement(UIIds::DioramaPage, uiflow::Payload::Share(target),
                               uiflow::OpenType::REPLACE, analytics);
}

void GalleryBannerUI::OnPreviousGalleryButtonClick() { OpenOffset(-1); }
void GalleryBannerUI::OnNextGalleryButtonClick() { OpenOffset(1); }

void GalleryBannerUI::OnDestroy() {
    Bind(false);
    engine::Behaviour::OnDestroy();
}

REGISTER_TYPE(GalleryBannerUI, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.GalleryBannerUI");
    type.Field("previousGallery", &GalleryBannerUI::previousGallery, FieldFlags::Optional);
    type.Field("nextGallery", &GalleryBannerUI::nextGallery, FieldFlags::Optional);
    type.Field("galleryTitle", &GalleryBannerUI::galleryTitle, FieldFlags::Optional);
    type.Field("totalFrame", &GalleryBannerUI::totalFrame, FieldFlags::Optional);
}

// ---- The page ---------------------------------------------------------------------------------

void DioramaPage::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    game::Bind(backButton, this, &DioramaPage::OnBackButtonClick, true);
    game::Bind(abilityButton, this, &DioramaPage::OnAbilityButtonClick, true);
    game::Bind(quitObserveFrame, this, &DioramaPage::OnQuitObserveFrame, true);
    _frameToReopen.reset();
    if (events::EventBus* bus = events::GameBus()) {
        bus->AddListener(this, &DioramaPage::OnFrameInstantiated);
        bus->AddListener(this, &DioramaPage::OnAllFramesInstantiated);
        bus->AddListener(this, &DioramaPage::OnGalleryBannerInstantiated);
        bus->AddListener(this, &DioramaPage::OnSilhouetteRevealed);
    }
    if (engine::ui::ScrollView* list = scrollView.Get())
        list->onValueChanged.Add(this, &DioramaPage::OnListScrolled);
    if (uiflow::RedDotShortcutsNavigator* navigator = redDotShortcutsNavigator.Get())
        navigator->onMoveToElement.Add(this, &DioramaPage::MoveToFrame);
    // The ability screen opens over this page without closing it, so its Close event is the signal
    // for giving the inputs back.
    UIFlowManager::AddListener(UIFlowManager::State::Close, UIIds::AbilityInfoPopup,
                               uiflow::CallbackDelegate(this, &DioramaPage::OnAbilityInfoClosed));
}

void DioramaPage::OnDestroy() {
    game::Bind(backButton, this, &DioramaPage::OnBackButtonClick, false);
    game::Bind(abilityButton, this, &DioramaPage::OnAbilityButtonClick, false);
    game::Bind(quitObserveFrame, this, &DioramaPage::OnQuitObserveFrame, false);
    _frameToReopen.reset();
    if (events::EventBus* bus = events::GameBus()) {
        bus->RemoveListener(this, &DioramaPage::OnFrameInstantiated);
        bus->RemoveListener(this, &DioramaPage::OnAllFramesInstantiated);
        bus->RemoveListener(this, &DioramaPage::OnGalleryBannerInstantiated);
        bus->RemoveListener(this, &DioramaPage::OnSilhouetteRevealed);
        // Still registered if the page was opened on a frame that was never announced, so it is
        // removed here as well.
        bus->RemoveListener(this, &DioramaPage::OnAfterReOpenFrame);
    }
    SubscribeObserve(false);
    if (engine::ui::ScrollView* list = scrollView.Get())
        list->onValueChanged.Remove(this, &DioramaPage::OnListScrolled);
    // The delegate is built from the same object and method as in Awake, to name the listener
    // added there.
    UIFlowManager::RemoveListener(
        UIFlowManager::State::Close, UIIds::AbilityInfoPopup,
        uiflow::CallbackDelegate(this, &DioramaPage::OnAbilityInfoClosed));
    // The observe and quit moves capture `this` in their completion, so they must be stopped
    // before the page is gone.
    _currentMoveTween.Kill();
    _scrollTween.Kill();
    uiflow::AUIFlowBehaviour::OnDestroy();
}

// The flag is kept as an inventory quantity, where anything above zero means opened. Without the
// inventory service it reads as not opened.
bool DioramaPage::InfoAlreadyOpened() const {
    const auto* inventory = Inventory();
    return inventory && inventory->GetQuantity(INFO_ALREADY_OPENED_KEY) > 0;
}

void DioramaPage::SetInfoAlreadyOpened(bool opened) {
    if (auto* inventory = Inventory())
        inventory->SetQuantity(INFO_ALREADY_OPENED_KEY, opened ? 1 : 0, true);
}

// Switching off also stops movement in progress, so the list does not drift on while a frame is
// being placed.
void DioramaPage::EnableScrollView(bool value) {
    if (engine::ui::ScrollView* list = scrollView.Get()) {
        list->vertical = value;
        if (!value) list->StopMovement();
    }
}

// Switches the quit button, the list and the clickable zone together; the back and ability buttons
// are not affected. Passing true also turns scrolling on, so a caller that keeps a frame in focus
// must call EnableScrollView(false) afterwards.
void DioramaPage::EnableInputs(bool value) {
    _inputsEnabled = value;
    if (engine::ui::Button* quit = quitObserveFrame.Get()) quit->SetInteractable(value);
    EnableScrollView(value);
    if (engine::SceneObject* zone = framePriorityClickableZone.Get()) zone->SetActive(value);
}

// The flag keeps the page registered at most once, however often the moves ask for it. When there
// is no bus the flag is left unchanged, so a later call can still take effect.
void DioramaPage::SubscribeObserve(bool on) {
    events::EventBus* bus = events::GameBus();
    if (!bus || on == _observeListened) return;
    if (on)
        bus->AddListener(this, &DioramaPage::OnObserveFrame);
    else
        bus->RemoveListener(this, &DioramaPage::OnObserveFrame);
    _observeListened = on;
}

void DioramaPage::OnOpen(const uiflow::Payload& payload) {
    _open = true;
    // Stays up until OnAllFramesInstantiated hides it.
    if (engine::SceneObject* panel = loadingPanel.Get()) panel->SetActive(true);
    EnableInputs(false);
    SubscribeObserve(true);
    uiflow::UIConfig* last = nullptr;
    // The clip plays only if the page last closed on this layer is a different one. With no closed
    // page on record it is not played either.
    if (UIFlowManager::TryGetLastClosedConfig(uiflow::UILayerIds::PageLayer, last) && last &&
        last->Id() != UIIds::DioramaPage) {
        if (engine::animation::ClipPlayer* player = openAnimation.Get();
            player && !openClip.empty())
            player->Play(openClip);
    }
    // Clears a focus state left over from an earlier opening, so that the overlay starts in its
    // resting state.
    if (engine::animation::Animator* focus = dioramaFocusAnimator.Get())
        focus->SetBool(IS_OBSERVING, false);
    FrameLoader* loader = frameLoader.Get();
    // The payload's type decides the mode: a gallery is just listed, while a frame is first traced
    // to its gallery and then put in focus as soon as its view is announced.
    if (auto gallery = payload.TryShare<GalleryInventory>()) {
        _currentLoadedGallery = gallery;
        if (loader)
            loader->SpawnGalleryFrames(gallery, galleryBannerTransform.Get(),
                                       framesHolderTransform.Get());
        if (uiflow::RedDotShortcutsNavigator* navigator = redDotShortcutsNavigator.Get())
            navigator->Init(gallery);
    } else if (auto frame = payload.TryShare<FrameInventory>()) {
        const HofManager* hof = HofManager::Instance();
        HofManager::GalleryPtr gallery;
        if (!hof || !hof->TryGetGalleryForFrame(frame.get(), gallery) || !gallery) return;
        _currentLoadedGallery = gallery;
        _frameToReopen = frame;
        // Must be registered before the loader is asked for the frames, or the announcement of the
        // wanted one could be missed. The flag prevents a second registration if the page is
        // opened on a frame again before the first was found.
        if (events::EventBus* bus = events::GameBus(); bus && !_reopenListened) {
            bus->AddListener(this, &DioramaPage::OnAfterReOpenFrame);
            _reopenListened = true;
        }
        if (loader)
            loader->SpawnGalleryFrames(gallery, galleryBannerTransform.Get(),
                                       framesHolderTransform.Get());
        // The gallery found for the frame; looking it up by the gallery id among frame ids
        // would find nothing and leave the shortcuts unset.
        if (uiflow::RedDotShortcutsNavigator* navigator = redDotShortcutsNavigator.Get())
            navigator->Init(_currentLoadedGallery);
    } else {
        return;
    }
    EnableInputs(true);
}

// Undoes OnOpen and drops what the loading events collected. The move is stopped before the views
// are destroyed, because it drives one of their holders, and the gallery is unloaded last, once no
// view of it is listed.
void DioramaPage::OnClose(const uiflow::Payload&) {
    // From now on the end of the ability screen no longer gives the inputs back to this page.
    _open = false;
    SubscribeObserve(false);
    _currentMoveTween.Kill();
    _currentObservedFrame.Reset();
    for (const auto& view : _instantiatedDioramas) {
        // The whole scene object goes, not only the component; views that no longer exist are
        // skipped.
        if (DioramaUI* live = view.Get()) engine::Object::Destroy(&live->GetSceneObject());
    }
    _instantiatedDioramas.clear();
    _instantiatedGalleryBannerUI.Reset();
    if (FrameLoader* loader = frameLoader.Get()) loader->UnloadGallery();
}

// Closes this page and opens the gallery list, passing the analytics built from the loaded
// gallery's id, which is empty if none was loaded.
void DioramaPage::ClosePage() {
    const uiflow::AnalyticsParams analytics =
        HofAnalytics::OpenParameters(GalleryId(_currentLoadedGallery));
    UIFlowManager::CloseElement(UIIds::DioramaPage, uiflow::Payload::Of(true));
    UIFlowManager::OpenElement(UIIds::GalleryPage, {}, uiflow::OpenType::DEFAULT, analytics);
}

void DioramaPage::OnBackButtonClick() {
    EnableInputs(false);
    ClosePage();
}

// The inputs stay off for as long as the ability screen is open; OnAbilityInfoClosed restores
// them.
void DioramaPage::OnAbilityButtonClick() {
    EnableInputs(false);
    UIFlowManager::OpenElement(UIIds::AbilityInfoPopup);
}

void DioramaPage::OnAbilityInfoClosed(const uiflow::Payload&) {
    // The page stayed open under the ability screen: its inputs come back with the screen's
    // end, as they would after a move.
    if (!_open || !GetSceneObject().ActiveInHierarchy()) return;
    EnableInputs(true);
    // EnableInputs has just allowed scrolling again, which must not happen while a frame is held
    // at the focus point.
    if (_currentObservedFrame) EnableScrollView(false);
}

// Views are listed in the order they are announced. That position is the frame index used by
// MoveToFrame, LastFrameInView and the shortcuts.
void DioramaPage::OnFrameInstantiated(OnFrameInstantiatedEvent event) {
    if (event.dioramaUI) _instantiatedDioramas.push_back(event.dioramaUI);
}

void DioramaPage::OnAllFramesInstantiated(OnAllFramesInstantiatedEvent) {
    if (engine::SceneObject* panel = loadingPanel.Get()) panel->SetActive(false);
    // A check still waiting from an earlier load is dropped, so that only the newest one runs.
    _shortcutsCheck.Stop();
    _shortcutsCheck = CheckShortcutsAfterLayout();
}

engine::Routine DioramaPage::CheckShortcutsAfterLayout() {
    // The check compares world positions, which are not settled until the new views have been laid
    // out, hence the wait of one frame.
    co_await engine::NextFrame{};
    OnScroll();
}

void DioramaPage::OnGalleryBannerInstantiated(OnGalleryBannerInstantiatedEvent event) {
    _instantiatedGalleryBannerUI = event.galleryBannerUI;
}

// Finds the anchored position that brings the frame's holder onto the focus centre. Without a
// centre or a parent it returns the present position, so the move leads nowhere; without a holder
// it returns zero.
glm::vec2 DioramaPage::FocusTarget(DioramaUI& frame) const {
    engine::ui::RectTransform* moved = frame.Holder();
    const engine::Transform* center = dioramaFocusCenter.Get();
    const engine::Transform* parent = moved ? moved->Parent() : nullptr;
    if (!moved || !center || !parent) return moved ? moved->AnchoredPosition() : glm::vec2(0);
    const glm::vec3 local = parent->InverseTransformPoint(center->Position());
    // The holder is placed by its anchored position, which its anchors offset from the parent's
    // origin: the target is where the centre lands once that offset is taken off.
    const glm::vec3 at = moved->LocalPosition();
    // Adds the missing distance to the present anchored position. With the holder anchored at (0,
    // -300), its local position (200, -500) and the centre at (200, -100), the difference is (0,
    // 400) and the target (0, 100).
    return moved->AnchoredPosition() + glm::vec2(local.x - at.x, local.y - at.y);
}

// First step of observing: remembers the frame, cuts the inputs, starts the overlay's transition
// and then the slide. The rest waits for OnObserveDioramaComplete.
void DioramaPage::OnObserveFrame(OnObserveFrameEvent event) {
    DioramaUI* frame = event.currentFrame.Get();
    if (!frame) return;
    _currentObservedFrame = frame;
    // Comes before the target is computed: that position is relative to the holder's parent, so
    // the list has to be at rest.
    EnableInputs(false);
    if (engine::animation::Animator* focus = dioramaFocusAnimator.Get())
        focus->SetBool(IS_OBSERVING, true);
    MoveObserveDiorama(FocusTarget(*frame), frame);
    if (frame->FrameData() && frame->FrameData()->ShouldShowFrameNotif())
        frame->ShowRedDot(true);
    else
        frame->ShowRedDot(false);
}

// Slides the frame's holder to `target` and finishes in OnObserveDioramaComplete. A new move
// always replaces the running one.
void DioramaPage::MoveObserveDiorama(glm::vec2 target, DioramaUI* frame) {
    _currentMoveTween.Kill();
    DioramaUIAnim* anim = frame ? frame->Anim() : nullptr;
    // With nothing to animate, no completion would ever come, so the subscription and the inputs
    // are settled here; otherwise the page would stay locked.
    if (!frame || !frame->Holder() || !anim || anim->dioramaQuitObserve.empty()) {
        SubscribeObserve(false);
        EnableInputs(true);
        return;
    }
    // The view may be destroyed during the slide. The completion then receives null and still
    // restores the inputs.
    engine::Ref<DioramaUI> held(frame);
    _currentMoveTween =
        engine::animation::Sequence::Create(*frame->Holder())
            .Append(AnchorMove(*frame->Holder(), target, anim->QuitObserveLength()))
            .OnComplete(engine::Callback<void()>(
                this, "observe move", [this, held] { OnObserveDioramaComplete(held.Get()); }));
}

void DioramaPage::OnObserveDioramaComplete(DioramaUI* frame) {
    // One frame is in focus now, so requests to observe another are ignored until the quit move
    // ends.
    SubscribeObserve(false);
    if (frame) {
        if (DioramaUIAnim* anim = frame->Anim()) anim->SetIsObservingFrameAnimation(true);
        frame->OnObserveButtonAddListener(false);
    }
    EnableInputs(true);
    // Has to follow EnableInputs(true), which switches scrolling on; the quit button stays usable
    // while the list is held still.
    EnableScrollView(false);
    if (frame) frame->EnableRotation(true);
}

// Starts the way back. Rotation is switched off first, so the frame cannot be turned while it
// slides home.
void DioramaPage::OnQuitObserveFrame() {
    EnableInputs(false);
    if (DioramaUI* observed = _currentObservedFrame.Get()) observed->EnableRotation(false);
    if (events::EventBus* bus = events::GameBus())
        bus->DispatchEvent(OnQuitObserveFrameEvent{{}, _currentObservedFrame});
    if (engine::animation::Animator* focus = dioramaFocusAnimator.Get())
        focus->SetBool(IS_OBSERVING, false);
    MoveQuitObserveDiorama(_currentObservedFrame.Get());
    // Cleared only after the event and the move have taken the frame from it; the move keeps its
    // own reference.
    _currentObservedFrame.Reset();
}

// Counterpart of MoveObserveDiorama: returns the holder to the frame's initial position. If it
// cannot be animated, observe requests and inputs are restored at once.
void DioramaPage::MoveQuitObserveDiorama(DioramaUI* frame) {
    _currentMoveTween.Kill();
    DioramaUIAnim* anim = frame ? frame->Anim() : nullptr;
    if (!frame || !frame->Holder() || !anim || anim->dioramaQuitObserve.empty()) {
        SubscribeObserve(true);
        EnableInputs(true);
        return;
    }
    engine::Ref<DioramaUI> held(frame);
    _currentMoveTween =
        engine::animation::Sequence::Create(*frame->Holder())
            .Append(
                AnchorMove(*frame->Holder(), frame->InitialFramePos(), anim->QuitObserveLength()))
            .OnComplete(engine::Callback<void()>(this, "quit observe move", [this, held] {
                OnQuitObserveDioramaComplete(held.Get());
            }));
}

// Reverses OnObserveDioramaComplete: observe requests and the frame's own button work again.
// Scrolling comes back with the inputs, as no frame is in focus any more.
void DioramaPage::OnQuitObserveDioramaComplete(DioramaUI* frame) {
    SubscribeObserve(true);
    if (frame) {
        if (DioramaUIAnim* anim = frame->Anim()) anim->SetIsObservingFrameAnimation(false);
        frame->OnObserveButtonAddListener(true);
    }
    EnableInputs(true);
}

// Does in one step what the observe slide and its completion do over time, for a frame that must
// already be in focus when the page appears. Enabling rotation is left to the caller.
void DioramaPage::MoveDioramaInstant(glm::vec2 target, DioramaUI* frame, bool focus) {
    EnableInputs(false);
    if (frame && frame->Holder()) frame->Holder()->SetAnchoredPosition(target);
    SubscribeObserve(!focus);
    if (frame) {
        if (DioramaUIAnim* anim = frame->Anim()) anim->SetIsObservingFrameAnimation(true);
        frame->OnObserveButtonAddListener(false);
    }
    EnableInputs(true);
    EnableScrollView(false);
}

// Runs for the views announced after the page was opened on a frame, until the one with the wanted
// id turns up. It then goes through the observing steps without a slide.
void DioramaPage::OnAfterReOpenFrame(OnFrameInstantiatedEvent event) {
    EnableInputs(false);
    // The bus calls the listener added last first, so the announced view may not be listed yet:
    // the announced view itself is checked.
    DioramaUI* announced = event.dioramaUI.Get();
    if (!announced || !_frameToReopen || !announced->FrameData() ||
        announced->FrameData()->ParsedData.Id != _frameToReopen->ParsedData.Id)
        return;
    _currentObservedFrame = announced;
    if (engine::animation::Animator* focus = dioramaFocusAnimator.Get())
        focus->SetBool(IS_OBSERVING, true);
    MoveDioramaInstant(FocusTarget(*announced), announced, true);
    announced->OnObserveFrame(false, true);
    // The search is over, so the listener removes itself. Clearing the flag lets a later opening
    // on a frame register it again.
    if (events::EventBus* bus = events::GameBus())
        bus->RemoveListener(this, &DioramaPage::OnAfterReOpenFrame);
    _reopenListened = false;
    announced->EnableRotation(true);
}

// Acts only on the last reveal of the frame in focus: after 3 of 4 silhouettes it returns, after 4
// of 4 it has DioramaFocus raise its blocker over the page.
void DioramaPage::OnSilhouetteRevealed(OnAfterSilhouetteRevealed event) {
    DioramaUI* observed = _currentObservedFrame.Get();
    if (event.totalSilhouetteCount != event.silhouetteRevealedCount || !observed) return;
    if (observed->FrameData() != event.frameInventory) return;
    if (events::EventBus* bus = events::GameBus())
        bus->DispatchEvent(SetDioramaFocusInputBlockerEvent{{}, true});
}

// Finds the first frame after index 0 that has something to notify. The search only runs towards
// the bottom; for the other direction, or without a match, it returns false and the index is -1.
// With news on frames 0 and 3 the result is 3.
bool DioramaPage::TryGetToNotifyFrameIndex(bool toTheBottom, int32_t& toNotifyFrameIndex) const {
    toNotifyFrameIndex = -1;
    if (!toTheBottom) return false;
    for (size_t i = 1; i < _instantiatedDioramas.size(); ++i) {
        const DioramaUI* view = _instantiatedDioramas[i].Get();
        if (view && view->IsToNotify()) {
            toNotifyFrameIndex = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

// Adapts the list's callback to OnScroll; the reported value is not needed, since OnScroll
// measures the views itself.
void DioramaPage::OnListScrolled(glm::vec2) { OnScroll(); }

engine::ui::RectTransform* DioramaPage::ListView() const {
    engine::ui::ScrollView* list = scrollView.Get();
    if (!list) return nullptr;
    // The viewport is the visible area; a list without one is measured by its own rectangle.
    if (engine::ui::RectTransform* view = list->viewport.Get()) return view;
    return dynamic_cast<engine::ui::RectTransform*>(&list->GetTransform());
}

int32_t DioramaPage::LastFrameInView() const {
    const engine::ui::RectTransform* view = ListView();
    if (!view) return 0;
    // Corner 0 is at the bottom and corner 1 at the top, so their y values give the lower edge,
    // the middle and the height.
    const float bottom = view->WorldCorners()[0].y;
    int32_t last = 0;
    for (size_t i = 0; i < _instantiatedDioramas.size(); ++i) {
        const DioramaUI* frame = _instantiatedDioramas[i].Get();
        const auto* rect =
            frame ? dynamic_cast<const engine::ui::RectTransform*>(&frame->GetTransform())
                  : nullptr;
        if (!rect) continue;
        const auto corners = rect->WorldCorners();
        // No early exit, so the last match wins. With the view's bottom at 100 and frame middles
        // at 900, 500, 150 and 50, the result is 2.
        if ((corners[0].y + corners[1].y) / 2 > bottom) last = static_cast<int32_t>(i);
    }
    return last;
}

void DioramaPage::MoveToFrame(int32_t frameIndex, bool animated) {
    engine::ui::ScrollView* list = scrollView.Get();
    engine::ui::RectTransform* view = ListView();
    engine::ui::RectTransform* content = list ? list->content.Get() : nullptr;
    if (!view || !content || frameIndex < 0 ||
        static_cast<size_t>(frameIndex) >= _instantiatedDioramas.size())
        return;
    const DioramaUI* frame = _instantiatedDioramas[static_cast<size_t>(frameIndex)].Get();
    const auto* rect =
        frame ? dynamic_cast<const engine::ui::RectTransform*>(&frame->GetTransform()) : nullptr;
    if (!rect) return;
    // In world units: the content's top lies between the view's top (position 1) and the view's
    // top plus what does not fit (position 0).
    const auto viewCorners = view->WorldCorners();
    const auto contentCorners = content->WorldCorners();
    const float viewTop = viewCorners[1].y;
    const float contentTop = contentCorners[1].y;
    const float overflow =
        (contentCorners[1].y - contentCorners[0].y) - (viewCorners[1].y - viewCorners[0].y);
    // The content fits into the view: there is nowhere to scroll, and the division below needs a
    // positive value.
    if (overflow <= 0) return;
    const float frameTop = rect->WorldCorners()[1].y;
    const float newContentTop = contentTop + (viewTop - frameTop);
    // With view top and content top at 1000, an overflow of 2000 and the frame's top at 200, the
    // content must rise to 1800, so the position is 1 - 800 / 2000 = 0.6. A frame 2500 below the
    // top would give -0.25 and is clamped to 0, the end of the list.
    const float target = std::clamp(1 - (newContentTop - viewTop) / overflow, 0.0f, 1.0f);
    // Leftover movement and an earlier scroll tween would both go on changing the position set
    // below.
    list->StopMovement();
    _scrollTween.Kill();
    if (!animated) {
        list->SetVerticalNormalizedPosition(target);
        return;
    }
    // The distance in the content's own units sets the time at the shortcuts' reference speed.
    const float worldHeight = contentCorners[1].y - contentCorners[0].y;
    const float unitsPerWorld = worldHeight > 0 ? content->GetRect().height / worldHeight : 1;
    // From position 1 to 0.6 with an overflow of 2000 and 2 content units per world unit, the
    // distance is 0.4 * 2000 * 2 = 1600 units.
    const float distance =
        std::abs(list->VerticalNormalizedPosition() - target) * overflow * unitsPerWorld;
    // The tween's callbacks may outlive the list, so they check this reference on each use.
    const engine::Ref<engine::ui::ScrollView> scrolled(list);
    _scrollTween =
        engine::animation::Sequence::Create(*this).Append(engine::animation::Tweens::Float(
            [scrolled] { return scrolled ? scrolled->VerticalNormalizedPosition() : 0.0f; },
            [scrolled](float value) {
                if (engine::ui::ScrollView* moved = scrolled.Get())
                    moved->SetVerticalNormalizedPosition(value);
            },
            target, uiflow::RedDotButtonShortcut::MoveSeconds(distance)));
}

// Brings the shortcuts in line with the present scroll position. It runs on each list movement and
// once after the frames have been laid out.
void DioramaPage::OnScroll() {
    uiflow::RedDotShortcutsNavigator* navigator = redDotShortcutsNavigator.Get();
    if (!navigator) return;
    const int32_t inView = LastFrameInView();
    navigator->SetCurrentElementIndex(inView);
    int32_t index = -1;
    // A frame with news that has come into view needs the shortcut no more.
    if (TryGetToNotifyFrameIndex(true, index) && index > inView)
        navigator->AddNotifAt(index);
    else
        navigator->RemoveNotifBottom();
    // Only frames further down are searched for, so no shortcut towards the top is kept.
    navigator->RemoveNotifTop();
}

REGISTER_TYPE(DioramaPage, uiflow::AUIFlowBehaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.DioramaPage");
    type.Field("dioramaFocusAnimator", &DioramaPage::dioramaFocusAnimator, FieldFlags::Optional);
    type.Field("openAnimation", &DioramaPage::openAnimation, FieldFlags::Optional);
    type.Field("openClip", &DioramaPage::openClip, FieldFlags::Optional);
    // The focus centre and the two parents for spawned objects are registered without the Optional
    // flag, unlike the other fields.
    type.Field("dioramaFocusCenter", &DioramaPage::dioramaFocusCenter);
    type.Field("framesHolderTransform", &DioramaPage::framesHolderTransform);
    type.Field("galleryBannerTransform", &DioramaPage::galleryBannerTransform);
    type.Field("loadingPanel", &DioramaPage::loadingPanel, FieldFlags::Optional);
    type.Field("backButton", &DioramaPage::backButton, FieldFlags::Optional);
    type.Field("abilityButton", &DioramaPage::abilityButton, FieldFlags::Optional);
    type.Field("quitObserveFrame", &DioramaPage::quitObserveFrame, FieldFlags::Optional);
    type.Field("scrollView", &DioramaPage::scrollView, FieldFlags::Optional);
    type.Field("framePriorityClickableZone", &DioramaPage::framePriorityClickableZone,
               FieldFlags::Optional);
    type.Field("dioramaFocus", &DioramaPage::dioramaFocus, FieldFlags::Optional);
    type.Field("frameLoader", &DioramaPage::frameLoader, FieldFlags::Optional);
    type.Field("redDotShortcutsNavigator", &DioramaPage::redDotShortcutsNavigator,
               FieldFlags::Optional);
    // Registered so that the check can also be started by name.
    type.Method("OnScroll", &DioramaPage::OnScroll);
}

}  // namespace game
