/*
 * Runs one frame of the collection on screen: its picture, silhouettes, plate, rewards, red dot,
 * and the observe and reveal animations. DioramaUI is the hub; it passes the shared frame data and
 * sibling pointers to five parts through InitData, then starts them with Init, and Reset undoes
 * both. A silhouette click goes to the silhouette part, which pays its reward and, once the data
 * says the whole frame is revealed, asks DioramaUI for the reveal coroutine. InputIsEnable is the
 * common lock: animated steps switch it off, and sequence ends or the OnEnd methods switch it back
 * on.
 */
#include "collection/pages/diorama_ui.h"

#include <chrono>

#include "collection/halloffame/hof_manager.h"
#include "collection/halloffame/silhouette_inventory.h"
#include "collection/pages/diorama_page.h"
#include "collection/pages/frame_plate.h"
#include "collection/pages/silhouette_ui.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "data/cloud/data_cache.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/particles.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager.h"
#include "inventory/perma_boost_inventory.h"
#include "inventory/resources/inventory_resource.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/magnet/currency_magnet.h"
#include "rewards/page/reward_manager.h"
#include "ui/flow/badges/red_dot_manager_setup.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
namespace {

// Looked up on every call instead of being kept, and treated as possibly null: users test the
// pointer before playing a sound.
uiflow::SoundManager* Sounds() { return RunningManager<uiflow::SoundManager>(); }

// Turns the float delays and clip lengths used by the sequences into the duration that WaitSeconds
// takes.
std::chrono::duration<double> Seconds(float seconds) {
    return std::chrono::duration<double>(seconds);
}

}  // namespace

// ---- Red dot ----------------------------------------------------------------------------------

void DioramaUINotif::InitData(std::shared_ptr<FrameInventory> frame, HofManager* hof) {
    // No Reset is needed first, unlike in the other parts, because both fields of this part are
    // overwritten here.
    FrameData = std::move(frame);
    _hofManager = hof;
}

void DioramaUINotif::Init() {
    if (RedDotUI* badge = redDot.Get()) badge->OnOpen();
    // With a badge and a data cache present this also stores the frame as seen, so merely setting
    // up the view uses up its "new" mark.
    ShowRedDot();
}

void DioramaUINotif::Reset() {
    FrameData.reset();
    _hofManager = nullptr;
}

bool DioramaUINotif::IsToNotify() const {
    if (!FrameData) return false;
    if (FrameData->IsFrameRedDotNewAlreadySeen()) return true;
    return _hofManager && _hofManager->GetRevealableItemCountForFrame(*FrameData, true) > 0;
}

// Shows one of two things. A frame not yet seen gets the count of new frames and is stored as
// seen; on later calls the new count is set to 0 and the number of revealable silhouettes is shown
// instead. Without a HofManager both counts fall back to 0.
void DioramaUINotif::ShowRedDot() {
    RedDotUI* badge = redDot.Get();
    if (!badge || !FrameData) return;
    if (!FrameData->IsFrameRedDotNewAlreadySeen()) {
        // The total is read before the seen flag is written below, so it is taken while this frame
        // is still unseen.
        RedDotManagerSetup::SetNewHofFrame(
            _hofManager ? _hofManager->GetTotalNewVisibleFrames() : 0, *badge, redDotColor);
        if (pellwick::data::DataCache* cache = GameServices::DataCache())
            cache->SetBool(FrameData->FrameRedDotId(), true, true);
        // Leaving here keeps the silhouette count out of the first showing; it appears when
        // ShowRedDot runs again for the same frame.
        return;
    }
    RedDotManagerSetup::SetNewHofFrame(0, *badge, redDotColor);
    const int32_t revealable =
        _hofManager ? _hofManager->GetRevealableItemCountForFrame(*FrameData, true) : 0;
    RedDotManagerSetup::SetSilhouette(revealable, *badge, redDotColor);
}

// Clears the silhouette count and leaves the new-frame count as it was. Does nothing when no
// GameManager instance exists.
void DioramaUINotif::HideRedDot() {
    RedDotUI* badge = redDot.Get();
    if (!badge || !GameManager::Instance()) return;
    RedDotManagerSetup::SetSilhouette(0, *badge, redDotColor);
}

REGISTER_TYPE(DioramaUINotif, engine::Behaviour) {
    type.FullName("Game.HallOfFame.DioramaUINotif");
    type.Field("redDot", &DioramaUINotif::redDot, engine::FieldFlags::Optional);
}

// ---- Animation --------------------------------------------------------------------------------

void DioramaUIAnim::InitData(std::shared_ptr<FrameInventory> frame, engine::ui::Canvas* canvas) {
    // Reset also drops a _revealAnim left from the previous frame, so the new one does not begin
    // with a second reveal part pending.
    Reset();
    FrameData = std::move(frame);
    _dioramaUICanvas = canvas;
}

void DioramaUIAnim::Init() {
    if (FrameData) SetAnimatedImageReward(FrameData->ParsedData.Reward.get());
}

void DioramaUIAnim::Reset() {
    FrameData.reset();
    _revealAnim = false;
    _dioramaUICanvas.Reset();
}

// Gives the image used by the reveal animation the look of the reward. A null resource changes
// nothing, and a resource without a sprite name resets the color but keeps the sprite already set.
void DioramaUIAnim::SetAnimatedImageReward(const IInventoryResource* resource) {
    engine::ui::Image* image = animatedRewardImage.Get();
    if (!image || !resource) return;
    image->SetColor(engine::render::Color{});
    const std::string sprite = ResourceSpriteName(resource->ResourceId());
    if (!sprite.empty()) image->SetSprite(sprite);
}

void DioramaUIAnim::SetFrameAnimator(const char* parameter, bool value) {
    if (engine::animation::Animator* animator = frameAnimator.Get())
        animator->SetBool(parameter, value);
}

// A missing animator reads as false, the same answer as a parameter that is switched off.
bool DioramaUIAnim::GetFrameAnimator(const char* parameter) const {
    const engine::animation::Animator* animator = frameAnimator.Get();
    return animator && animator->GetBool(parameter);
}

void DioramaUIAnim::SetIsObservingFrameAnimation(bool value) {
    SetFrameAnimator(AnimatorParameter::IsObserving, value);
}

void DioramaUIAnim::SetIsRevealedFrameAnimation(bool value) {
    SetFrameAnimator(AnimatorParameter::IsRevealed, value);
}

// Puts the frame's canvas one step above the page's canvas, or hands sorting back. With a page at
// order 10 the raised canvas gets 11; with no canvas found above it the base stays 0 and it gets
// 1. Lowering sets order 0 and turns the override off.
void DioramaUIAnim::RaiseCanvas(bool raised) {
    engine::ui::Canvas* canvas = _dioramaUICanvas.Get();
    if (!canvas) return;
    // Sorting orders are global: one above the page's own draws the frame over its siblings
    // and the page's focus overlay.
    int base = 0;
    // The search starts at the parent object, so that this canvas cannot be found as its own page.
    if (engine::Transform* parent = canvas->GetSceneObject().GetTransform().Parent()) {
        if (const auto* page = parent->GetSceneObject().GetComponentInParent<engine::ui::Canvas>())
            base = page->SortingOrder();
    }
    canvas->SetOverrideSorting(raised);
    canvas->SetSortingOrder(raised ? base + 1 : 0);
}

// Raises the canvas before the animation flag is set; the animated path in ObserveSteps does the
// same two steps in the opposite order.
void DioramaUIAnim::ObserveFrame() {
    RaiseCanvas(true);
    SetIsObservingFrameAnimation(true);
}

float DioramaUIAnim::QuitObserveLength() const {
    return dioramaQuitObserve.empty()
               ? 0.0f
               : engine::animation::ClipPlayer::ClipLength(dioramaQuitObserve);
}

// Without a clip name the length is 0, which RevealSequence takes as "do not wait".
float DioramaUIAnim::RevealLength() const {
    return dioramaReveal.empty() ? 0.0f : engine::animation::ClipPlayer::ClipLength(dioramaReveal);
}

REGISTER_TYPE(DioramaUIAnim, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.DioramaUIAnim");
    type.Field("frameAnimator", &DioramaUIAnim::frameAnimator, FieldFlags::Optional);
    type.Field("dioramaQuitObserve", &DioramaUIAnim::dioramaQuitObserve, FieldFlags::Optional);
    type.Field("dioramaReveal", &DioramaUIAnim::dioramaReveal, FieldFlags::Optional);
    type.Field("animatedRewardImage", &DioramaUIAnim::animatedRewardImage, FieldFlags::Optional);
}

// ---- Inputs -----------------------------------------------------------------------------------

void DioramaUIInputs::InitData(const DioramaUIInputsParameters& parameters) {
    // Clears the links to the previous frame before the new ones are copied in. The state and
    // silhouette pointers are merely null-checked when used, with no liveness test as for a Ref,
    // so they must not outlast the view that supplied them.
    Reset();
    FrameData = parameters.frameInventoryParam;
    FrameItemResourceDisplayer_ = parameters.frameItemResourceDisplayerParam;
    FrameRewardResourceDisplayer_ = parameters.frameRewardResourceDisplayerParam;
    FrameRewardFocusResourceDisplayer_ = parameters.frameRewardFocusResourceDisplayerParam;
    _dioramaUIState = parameters.dioramaUIStateParam;
    _dioramaUISilhouette = parameters.dioramaUISilhouetteParam;
}

// Has the same effect as EnableInputs(true, true), so a freshly set up frame starts unlocked.
void DioramaUIInputs::Init() {
    InputIsEnable = true;
    EnableRewardInput(true);
    EnableSilhouetteInputs(true, true);
}

void DioramaUIInputs::Reset() {
    FrameData.reset();
    FrameItemResourceDisplayer_ = nullptr;
    FrameRewardResourceDisplayer_.Reset();
    FrameRewardFocusResourceDisplayer_.Reset();
    _dioramaUIState = nullptr;
    _dioramaUISilhouette = nullptr;
}

void DioramaUIInputs::EnableRewardInput(bool value) {
    if (FrameRewardResourceDisplayer* reward = FrameRewardResourceDisplayer_.Get())
        reward->EnableRewardInput(value);
    if (FrameRewardFocusResourceDisplayer* focus = FrameRewardFocusResourceDisplayer_.Get())
        focus->EnableRewardInput(value);
}

// Switches the silhouette views and the plate together, then may drop the current selection.
// Enabling drops it whatever the second argument is; disabling drops it when unselectSilhouette is
// true. So (false, false) is the one combination that locks input and keeps the highlight, which
// FrameItemSequence relies on.
void DioramaUIInputs::EnableSilhouetteInputs(bool value, bool unselectSilhouette) {
    if (_dioramaUISilhouette) {
        for (const auto& [key, view] : _dioramaUISilhouette->SilhouetteUIById()) {
            // The map holds Refs, so a view that has been destroyed gives null here and is passed
            // over.
            if (SilhouetteUI* live = view.Get()) live->EnableInput(value);
        }
    }
    if (_dioramaUIState) {
        if (FramePlateUI* plate = _dioramaUIState->Plate()) plate->EnableInputs(value);
    }
    if ((value || unselectSilhouette) && _dioramaUISilhouette)
        _dioramaUISilhouette->UnselectCurrentSilhouette();
}

// InputIsEnable is the flag that click handlers and observe steps test before acting. It is set
// together with the widgets' own input state, because a call can also arrive from code or an event
// and not from a touch.
void DioramaUIInputs::EnableInputs(bool value, bool unselectSilhouette) {
    InputIsEnable = value;
    EnableRewardInput(value);
    EnableSilhouetteInputs(value, unselectSilhouette);
}

// Add and Remove use the same owner and method pair. Each Add must be matched by a Remove before
// the next one: DioramaUI::Reset removes before Init adds, and observing removes before quitting
// adds.
void DioramaUIInputs::OnObserveButtonAddListener(DioramaUI* owner, bool listen) {
    engine::ui::Button* button = observeButton.Get();
    if (!button || !owner) return;
    if (listen)
        button->onClick.Add(owner, &DioramaUI::OnObserveButtonClick);
    else
        button->onClick.Remove(owner, &DioramaUI::OnObserveButtonClick);
}

void DioramaUIInputs::OnFrameItemSelectedSubscribe(DioramaUI* owner, bool subscribe) {
    // The plate is reached through the state part, so this works between InitData and Reset.
    // Unsubscribing after Reset would find no plate and leave the listener attached.
    FramePlateUI* plate = _dioramaUIState ? _dioramaUIState->Plate() : nullptr;
    if (!plate || !owner) return;
    if (subscribe)
        plate->onFrameItemSelected.Add(owner, &DioramaUI::OnFrameItemSelected);
    else
        plate->onFrameItemSelected.Remove(owner, &DioramaUI::OnFrameItemSelected);
}

REGISTER_TYPE(DioramaUIInputs, engine::Behaviour) {
    type.FullName("Game.HallOfFame.DioramaUIInputs");
    type.Field("observeButton", &DioramaUIInputs::observeButton, engine::FieldFlags::Optional);
}

// ---- Look -------------------------------------------------------------------------------------

void DioramaUIState::InitData(const DioramaUIStateParameters& parameters) {
    // Drops the links to the previous frame first; the serialized widgets are left alone and are
    // restyled later by Init.
    Reset();
    FrameData = parameters.frameInventoryParam;
    _dioramaImage = parameters.dioramaImageParam;
    _dioramaUISilhouette = parameters.dioramaUISilhouetteParam;
    _dioramaUIInputs = parameters.dioramaUIInputsParam;
    _dioramaUIAnim = parameters.dioramaUIAnimParam;
}

void DioramaUIState::Reset() {
    FrameData.reset();
    _dioramaImage = nullptr;
    _dioramaUISilhouette = nullptr;
    _dioramaUIInputs = nullptr;
    _dioramaUIAnim = nullptr;
}

// Sets the look that does not depend on the silhouette views. The holder of the silhouettes is
// active while the frame is unrevealed and hidden afterwards, and the picture is tinted with
// lockedColor until the reveal.
void DioramaUIState::InitFrame() {
    if (engine::Behaviour* raycaster = graphicRaycaster.Get()) raycaster->SetEnabled(true);
    const bool revealed = FrameData && FrameData->Revealed();
    if (_dioramaUISilhouette) {
        if (engine::SceneObject* holder = _dioramaUISilhouette->SilhouetteHolder())
            holder->SetActive(!revealed);
    }
    if (_dioramaImage) _dioramaImage->SetColor(revealed ? engine::render::Color{} : lockedColor);
    if (engine::ui::Image* background = bgImage.Get())
        background->SetColor(engine::render::Color{});
    if (CollectionSetDiorama* scene = collectionSetDiorama.Get()) {
        scene->Init();
        scene->PutFrameImage();
    }
}

// The order matters. InitSilhouettes fills the view map and the plate, the reward displayers then
// get their frame, and UpdateRevealStateFromData refreshes CachedRevealed and styles all of them.
// HideAllSilhouettes comes last because it needs both the filled map and the fresh cached flag.
void DioramaUIState::Init() {
    InitFrame();
    if (_dioramaUISilhouette) _dioramaUISilhouette->InitSilhouettes();
    InitFrameRewards(FrameData);
    // The rewards are left out of this refresh, as InitFrameRewards has just given both displayers
    // the frame.
    UpdateRevealStateFromData(true, true, false);
    if (CachedRevealed && _dioramaUISilhouette) _dioramaUISilhouette->HideAllSilhouettes();
}

void DioramaUIState::InitFrameRewards(const std::shared_ptr<FrameInventory>& frame) {
    if (FrameRewardResourceDisplayer* reward = frameRewardResourceDisplayer.Get())
        reward->Init(frame);
    if (FrameRewardFocusResourceDisplayer* focus = frameRewardFocusResourceDisplayer.Get())
        focus->Init(frame);
}

// Reads the reveal state from the data once, then updates the parts asked for. RevealSilhouette
// asks for the plate alone, so the background and picture keep their locked look until the reveal
// animation changes them.
void DioramaUIState::UpdateRevealStateFromData(bool updateFramePlate, bool updateDioramaRevealState,
                                               bool updateFrameRewards) {
    // Must be set before the calls below, since UpdateFramePlate reads the cached flag and not the
    // data. It is false when there is no frame.
    CachedRevealed = FrameData && FrameData->Revealed();
    if (updateFramePlate) UpdateFramePlate();
    if (updateDioramaRevealState) UpdateRevealState(CachedRevealed);
    if (updateFrameRewards) UpdateFrameRewards();
}

void DioramaUIState::UpdateFramePlate() {
    FramePlateUI* plate = framePlateUI.Get();
    if (!plate || !FrameData) return;
    if (CachedRevealed)
        plate->Reveal(*FrameData, false);
    else
        plate->Unreveal();
}

// Takes the look to show as an argument and does not read CachedRevealed. That lets the reveal
// animation show the locked look for a frame that the data already counts as revealed.
void DioramaUIState::UpdateRevealState(bool revealed) {
    if (engine::ui::Image* background = bgImage.Get()) {
        const std::string& sprite = revealed ? unlockedBg : lockedBg;
        // An empty sprite name means no change, so the background keeps the sprite it had.
        if (!sprite.empty()) background->SetSprite(sprite);
    }
    if (_dioramaImage) _dioramaImage->SetColor(revealed ? engine::render::Color{} : lockedColor);
    // The effect component is on for a locked frame and off for a revealed one.
    if (engine::Behaviour* effect = dioramaUIEffect.Get()) effect->SetEnabled(!revealed);
    if (FramePlateUI* plate = framePlateUI.Get()) plate->UpdateRecipeElements();
    if (FrameRewardResourceDisplayer* reward = frameRewardResourceDisplayer.Get())
        reward->UpdateSelfFromState();
    if (FrameRewardFocusResourceDisplayer* focus = frameRewardFocusResourceDisplayer.Get())
        focus->UpdateSelfFromState();
    if (CollectionSetDiorama* scene = collectionSetDiorama.Get())
        scene->UpdateRevealState(revealed);
}

// Tests the data itself, not CachedRevealed. A revealed frame has its reward displays cleared and
// stops there; otherwise both displays and the image used by the reveal animation are refreshed.
void DioramaUIState::UpdateFrameRewards() {
    FrameRewardResourceDisplayer* reward = frameRewardResourceDisplayer.Get();
    FrameRewardFocusResourceDisplayer* focus = frameRewardFocusResourceDisplayer.Get();
    if (FrameData && FrameData->Revealed()) {
        // The inner displayer is tested as well, because the reward widget can exist without one.
        if (reward && reward->ResourceDisplayer()) reward->ResourceDisplayer()->Clear();
        if (focus && focus->ResourceDisplayer()) focus->ResourceDisplayer()->Clear();
        return;
    }
    if (reward) reward->UpdateFrameReward();
    if (focus) focus->UpdateFrameReward();
    if (_dioramaUIAnim && FrameData)
        _dioramaUIAnim->SetAnimatedImageReward(FrameData->ParsedData.Reward.get());
}

REGISTER_TYPE(DioramaUIState, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.DioramaUIState");
    type.Field("framePlateUI", &DioramaUIState::framePlateUI, FieldFlags::Optional);
    type.Field("bgImage", &DioramaUIState::bgImage, FieldFlags::Optional);
    type.Field("dioramaUIEffect", &DioramaUIState::dioramaUIEffect, FieldFlags::Optional);
    type.Field("graphicRaycaster", &DioramaUIState::graphicRaycaster, FieldFlags::Optional);
    type.Field("lockedBg", &DioramaUIState::lockedBg, FieldFlags::Optional);
    type.Field("unlockedBg", &DioramaUIState::unlockedBg, FieldFlags::Optional);
    type.Field("lockedColor", &DioramaUIState::lockedColor, FieldFlags::Optional);
    type.Field("frameRewardResourceDisplayer", &DioramaUIState::frameRewardResourceDisplayer,
               FieldFlags::Optional);
    type.Field("frameRewardFocusResourceDisplayer",
               &DioramaUIState::frameRewardFocusResourceDisplayer, FieldFlags::Optional);
    type.Field("collectionSetDiorama", &DioramaUIState::collectionSetDiorama, FieldFlags::Optional);
}

// ---- Silhouettes ------------------------------------------------------------------------------

void DioramaUISilhouette::InitData(const DioramaUISilhouetteParameters& parameters) {
    // Must come before the new map pointer is stored: Reset uses the old map to detach the click
    // listeners of the old views.
    Reset();
    FrameData = parameters.frameInventoryParam;
    // These two point into members of the DioramaUI that made the parameters. This part fills and
    // clears the map but does not own it.
    _silhouetteRefs = parameters.silhouetteRefsParam;
    _silhouetteUIById = parameters.silhouetteUIsParam;
    _dioramaUI = parameters.dioramaUIParam;
    _dioramaUINotif = parameters.dioramaUINotifParam;
    _dioramaUIState = parameters.dioramaUIStateParam;
    _dioramaUIInputs = parameters.dioramaUIInputsParam;
    _hofManager = parameters.hofManagerParam;
    _soundManager = parameters.soundManagerParam;
    _eventBusScriptable = parameters.eventBusScriptableParam;
    _silhouetteLinkedObjects.clear();
}

const std::map<std::string, engine::Ref<SilhouetteUI>>& DioramaUISilhouette::SilhouetteUIById()
    const {
    // Lets callers loop or search without a null test when no map is linked. It is static so that
    // the returned reference stays valid.
    static const std::map<std::string, engine::Ref<SilhouetteUI>> kNone;
    return _silhouetteUIById ? *_silhouetteUIById : kNone;
}

// Finds the player's data for a placed silhouette. The output is cleared first, so after a false
// result it is null and not a leftover from an earlier call.
bool DioramaUISilhouette::TryGetSilhouetteData(
    const SilhouetteRef& ref, const std::vector<std::shared_ptr<SilhouetteInventory>>& silhouettes,
    std::shared_ptr<SilhouetteInventory>& silhouette) const {
    silhouette.reset();
    if (!FrameData) return false;
    // Keys join the frame id and the local id with a dot: frame "f1" with ref "a" looks for
    // "f1.a". The same local id can therefore be used in different frames.
    const std::string key = FrameData->ParsedData.Id + "." + ref.id;
    for (const auto& candidate : silhouettes) {
        if (candidate && candidate->Key() == key) {
            silhouette = candidate;
            return true;
        }
    }
    return false;
}

// Pairs each placed view with its data, listens for its clicks, and enters it in the map and on
// the plate. A view without data is hidden; data whose view is missing is skipped and does not
// reach the plate either.
void DioramaUISilhouette::InitSilhouettes() {
    if (!_silhouetteRefs || !FrameData) return;
    FramePlateUI* plate = _dioramaUIState ? _dioramaUIState->Plate() : nullptr;
    for (const SilhouetteRef& ref : *_silhouetteRefs) {
        SilhouetteUI* view = ref.silhouetteUI.Get();
        std::shared_ptr<SilhouetteInventory> silhouette;
        if (!TryGetSilhouetteData(ref, FrameData->Silhouettes(), silhouette)) {
            if (view) view->GetSceneObject().SetActive(false);
            continue;
        }
        if (!view) continue;
        view->GetSceneObject().SetActive(true);
        view->Init(silhouette);
        // Reset takes this listener off by walking the map, so a view that listens also has to be
        // entered in the map below.
        view->onClick.Add(this, &DioramaUISilhouette::SilhouetteUIOnClick);
        if (_silhouetteUIById) (*_silhouetteUIById)[silhouette->Key()] = view;
        _silhouetteLinkedObjects.emplace_back(&view->GetSceneObject());
        if (plate) plate->AddItem(silhouette);
    }
}

void DioramaUISilhouette::Init() {
    if (!_silhouetteRefs) return;
    for (const SilhouetteRef& ref : *_silhouetteRefs) {
        if (SilhouetteUI* view = ref.silhouetteUI.Get())
            _silhouetteLinkedObjects.emplace_back(&view->GetSceneObject());
    }
}

void DioramaUISilhouette::Reset() {
    FrameData.reset();
    if (_silhouetteUIById) {
        // Listeners must be removed before the map is cleared, as the map is the record of which
        // views were subscribed.
        for (const auto& [key, view] : *_silhouetteUIById) {
            if (SilhouetteUI* live = view.Get())
                live->onClick.Remove(this, &DioramaUISilhouette::SilhouetteUIOnClick);
        }
        _silhouetteUIById->clear();
    }
    _silhouetteRefs = nullptr;
    _silhouetteUIById = nullptr;
    _dioramaUI.Reset();
    _dioramaUINotif = nullptr;
    _dioramaUIState = nullptr;
    _dioramaUIInputs = nullptr;
    _hofManager = nullptr;
    _soundManager = nullptr;
    _eventBusScriptable = nullptr;
    _silhouetteLinkedObjects.clear();
}

// Returns true when the key is known and the view is still alive, so callers may use the view
// without another test. In the other cases the view is set to null.
bool DioramaUISilhouette::TryGetSilhouetteFromId(const std::string& key,
                                                 SilhouetteUI*& view) const {
    const auto& views = SilhouetteUIById();
    const auto found = views.find(key);
    view = found == views.end() ? nullptr : found->second.Get();
    return view != nullptr;
}

// Chooses the action from the state sent with the click: a hidden silhouette opens its info popup,
// a revealable one is revealed, and a revealed one starts the item sequence. Clicks are dropped
// while the inputs are locked.
void DioramaUISilhouette::SilhouetteUIOnClick(SilhouetteUI* view, SilhouetteState state) {
    if (!view || !_dioramaUIInputs || !_dioramaUIInputs->InputIsEnable) return;
    switch (state) {
        case SilhouetteState::Hidden:
            InfoSilhouette(*view);
            break;
        case SilhouetteState::Revealable:
            RevealSilhouette(*view, true);
            break;
        case SilhouetteState::Reveal:
            OnSilhouetteElementSelected(*view);
            break;
    }
}

void DioramaUISilhouette::InfoSilhouette(SilhouetteUI& view) {
    if (_soundManager) _soundManager->PlayUISelectSound();
    // Opening the popup drops this selection again. If the popup cannot open, for example because
    // the silhouette has no item, the highlight stays.
    SelectSilhouette(true, view.Id());
    OpenSilhouetteInfoPopup(view.SilhouetteData());
}

void DioramaUISilhouette::OnSilhouetteElementSelected(SilhouetteUI& view) {
    if (DioramaUI* owner = _dioramaUI.Get()) owner->OnFrameItemSelected(view.SilhouetteData());
}

// Opens the redirection popup for the silhouette's item. The item is taken from the view
// registered under the key, so a silhouette without a live view opens nothing.
void DioramaUISilhouette::OpenSilhouetteInfoPopup(
    const std::shared_ptr<SilhouetteInventory>& silhouette) {
    if (!silhouette) return;
    SilhouetteUI* view = nullptr;
    if (!TryGetSilhouetteFromId(silhouette->Key(), view) || !view->SilhouetteData()) return;
    const std::shared_ptr<IInventoryResource> item = view->SilhouetteData()->InventoryResource();
    // The rarity value itself is not used; the lookup serves as a test that the item is of a kind
    // the popup is opened for.
    const IRarityItem* rarity = nullptr;
    if (!item || !InventoryResourceFactory::TryGetRarityItemFromInventoryResource(item, rarity))
        return;
    UnselectCurrentSilhouette();
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::RedirectionPopup,
                                       uiflow::Payload::Share(item));
}

// Moves the highlight on both the picture and the plate. When value is false the key argument is
// ignored and the stored id is used. The stored id is kept after unselecting, so repeating the
// call just sends Select(false) again.
void DioramaUISilhouette::SelectSilhouette(bool value, const std::string& key) {
    if (value) {
        // Takes the highlight off the old entry before the id is replaced. Going from "f1.a" to
        // "f1.b", this call unselects "f1.a" in both places, and the code below then selects
        // "f1.b".
        if (_selectedSilhouetteId && !_selectedSilhouetteId->empty())
            SelectSilhouette(false, *_selectedSilhouetteId);
        _selectedSilhouetteId = key;
    } else if (!_selectedSilhouetteId || _selectedSilhouetteId->empty()) {
        return;
    }
    const std::string& selected = *_selectedSilhouetteId;
    SilhouetteUI* view = nullptr;
    if (TryGetSilhouetteFromId(selected, view)) view->Select(value);
    FramePlateUI* plate = _dioramaUIState ? _dioramaUIState->Plate() : nullptr;
    FrameItemResourceDisplayer* entry = nullptr;
    // View and plate entry are looked up separately, so one is still updated when the other is
    // missing.
    if (plate && plate->TryGetFrameItemFromId(selected, entry)) entry->Select(value);
}

void DioramaUISilhouette::UnselectCurrentSilhouette() {
    if (_selectedSilhouetteId) SelectSilhouette(false, *_selectedSilhouetteId);
}

// Carries out what follows a reveal: badge, sound, plate, reward, and the frame's own reveal if
// this was the last silhouette. It does not change the silhouette's state itself; it reads from
// the data whether the state is already Reveal.
void DioramaUISilhouette::RevealSilhouette(SilhouetteUI& view, bool dispatchEvent) {
    if (!FrameData) return;
    const std::shared_ptr<SilhouetteInventory> silhouette = view.SilhouetteData();
    if (_dioramaUINotif) {
        // With nothing left to reveal, or no manager to ask, the badge is cleared; otherwise
        // ShowRedDot writes the new count.
        if (!_hofManager || _hofManager->GetRevealableItemCountForFrame(*FrameData, true) < 1)
            _dioramaUINotif->HideRedDot();
        else
            _dioramaUINotif->ShowRedDot();
    }
    if (_soundManager) _soundManager->PlaySilhouetteReveal();
    // Refreshes CachedRevealed, which the test further down uses to see whether the whole frame is
    // now complete. Background and picture are left for the reveal sequence.
    if (_dioramaUIState) _dioramaUIState->UpdateRevealStateFromData(true, false, false);
    if (silhouette && silhouette->State() == SilhouetteState::Reveal) {
        // Both payment paths pass a clone, so the reward held in the silhouette's parsed data is
        // not the object handed over. A silhouette without a reward skips payment.
        if (const auto& reward = silhouette->ParsedData().reward) {
            rewards::CurrencyMagnetItemManager* magnet =
                rewards::CurrencyMagnetItemManager::Instance();
            if (magnet) {
                // The magnet grants first, whether or not a counter is on screen to fly to.
                magnet->AddMagnetCurrencies(
                    reward->Clone(),
                    engine::Ref<engine::Transform>(&view.GetSceneObject().GetTransform()),
                    InventoryAnalyticsParams{}, true);
            } else if (InventoryManager* inventory = RunningManager<InventoryManager>()) {
                // Without the magnet the reveal, already saved, must still pay its reward.
                RewardsVisibilityParams visibility;
                visibility.addRewards = true;
                inventory->AddResourceToInventory(reward->Clone(), visibility,
                                                  InventoryAnalyticsParams{});
            }
        }
    }
    // Placed after the payment, so the silhouette's own reward is handed over before the frame's
    // sequence is started. RevealFrame returns at once if the inputs are already locked.
    if (_dioramaUIState && _dioramaUIState->CachedRevealed) {
        if (DioramaUI* owner = _dioramaUI.Get()) owner->RevealFrame();
    }
    // Progress for the event: with five silhouettes, three of them in state Reveal, listeners get
    // total 5 and revealed 3.
    int32_t revealed = 0;
    for (const auto& each : FrameData->Silhouettes()) {
        if (each && each->State() == SilhouetteState::Reveal) ++revealed;
    }
    const int32_t total = static_cast<int32_t>(FrameData->Silhouettes().size());
    if (_dioramaUIState) {
        if (FramePlateUI* plate = _dioramaUIState->Plate()) plate->UpdateRecipeElements();
    }
    if (_eventBusScriptable && dispatchEvent)
        _eventBusScriptable->DispatchEvent(
            OnAfterSilhouetteRevealed{{}, silhouette, FrameData, total, revealed, {}});
}

// Hides the views but keeps them in the map, so their click listeners can still be removed by
// Reset.
void DioramaUISilhouette::HideAllSilhouettes() {
    for (const auto& [key, view] : SilhouetteUIById()) {
        if (SilhouetteUI* live = view.Get()) live->Hide();
    }
}

REGISTER_TYPE(DioramaUISilhouette, engine::Behaviour) {
    type.FullName("Game.HallOfFame.DioramaUISilhouette");
    type.Field("silhouetteHolder", &DioramaUISilhouette::silhouetteHolder,
               engine::FieldFlags::Optional);
}

// ---- The frame view ---------------------------------------------------------------------------

void DioramaUI::Listen(bool on) {
    events::EventBus* bus = events::GameBus();
    // The flag makes repeated calls harmless: every Init asks to listen, but the handlers are
    // added once. If there is no bus the flag stays as it was, so a later call can still
    // subscribe.
    if (!bus || on == _listening) return;
    if (on) {
        bus->AddListener(this, &DioramaUI::OnQuitObserveFrame);
        bus->AddListener(this, &DioramaUI::OnForceUpdate);
    } else {
        bus->RemoveListener(this, &DioramaUI::OnQuitObserveFrame);
        bus->RemoveListener(this, &DioramaUI::OnForceUpdate);
    }
    _listening = on;
}

// Binds the view to a frame and may be called again for another frame or the same one. All parts
// get their data before the first of them is started, because starting the state part calls into
// the silhouette and plate code.
void DioramaUI::Init(std::shared_ptr<FrameInventory> frame, DioramaPage* page) {
    _dioramaPage = page;
    // Clears what the previous frame left: the running sequence, listeners, links and view map. It
    // leaves _dioramaPage, _frameData and the bus subscription alone.
    Reset();
    _frameData = std::move(frame);
    // Remembered so that OnEndQuitObserveFrame can put the holder back after the observe animation
    // has moved it.
    if (engine::ui::RectTransform* moved = holder.Get())
        _initialFramePos = moved->AnchoredPosition();
    HofManager* hof = HofManager::Instance();
    DioramaUINotif* notif = dioramaUINotif.Get();
    DioramaUIAnim* anim = dioramaUIAnim.Get();
    DioramaUIInputs* inputs = dioramaUIInputs.Get();
    DioramaUIState* state = dioramaUIState.Get();
    DioramaUISilhouette* silhouettes = dioramaUISilhouette.Get();
    if (notif) notif->InitData(_frameData, hof);
    if (anim) anim->InitData(_frameData, dioramaUICanvas.Get());
    if (inputs)
        inputs->InitData({_frameData, frameItemResourceDisplayer.Get(),
                          frameRewardResourceDisplayer.Get(),
                          frameRewardFocusResourceDisplayer.Get(), state, silhouettes});
    if (state) state->InitData({_frameData, dioramaImage.Get(), silhouettes, inputs, anim});
    if (silhouettes)
        silhouettes->InitData({_frameData, &silhouetteRefs, &_silhouetteUisById, this, notif, state,
                               inputs, hof, Sounds(), events::GameBus()});
    if (notif) notif->Init();
    if (anim) anim->Init();
    if (inputs) inputs->Init();
    // Also builds the silhouette views, through InitSilhouettes, so the silhouette part needs its
    // data by now although its own Init comes afterwards.
    if (state) state->Init();
    if (silhouettes) silhouettes->Init();
    // Flat on the screen's plane: a depth scale of 0 would leave the holder's hits nowhere, as
    // its clips scale only the two other axes.
    if (engine::ui::RectTransform* moved = holder.Get()) moved->SetLocalScale(glm::vec3(0, 0, 1));
    GetSceneObject().SetActive(true);
    // Reset has removed both listeners above, so adding them here leaves one subscription however
    // often Init runs.
    OnObserveButtonAddListener(true);
    if (inputs) inputs->OnFrameItemSelectedSubscribe(this, true);
    Listen(true);
}

// Undoes Init, and is also its first step. OnRevealFrame loses its subscribers too, so anyone
// interested in the reveal has to subscribe after Init, not before.
void DioramaUI::Reset() {
    // Stopped first, so that a waiting sequence cannot resume on parts that have been cleared.
    _sequence.Stop();
    if (DioramaUIInputs* inputs = dioramaUIInputs.Get()) {
        // Has to run before the inputs part is reset below: it finds the plate through the state
        // pointer that the reset clears.
        inputs->OnFrameItemSelectedSubscribe(this, false);
        inputs->OnObserveButtonAddListener(this, false);
    }
    if (DioramaUINotif* notif = dioramaUINotif.Get()) notif->Reset();
    if (DioramaUIAnim* anim = dioramaUIAnim.Get()) anim->Reset();
    if (DioramaUIInputs* inputs = dioramaUIInputs.Get()) inputs->Reset();
    if (DioramaUIState* state = dioramaUIState.Get()) state->Reset();
    if (DioramaUISilhouette* silhouettes = dioramaUISilhouette.Get()) silhouettes->Reset();
    OnRevealFrame.RemoveAll();
}

// Leaves the bus first, so no quit or force-update event can reach the view while it is taken
// apart. Reset alone does not unsubscribe from the bus.
void DioramaUI::OnDestroy() {
    Listen(false);
    Reset();
    engine::Behaviour::OnDestroy();
}

void DioramaUI::OnObserveButtonAddListener(bool listen) {
    if (DioramaUIInputs* inputs = dioramaUIInputs.Get())
        inputs->OnObserveButtonAddListener(this, listen);
}

// One frame is observed at a time: the click is ignored while the page already has an observed
// frame. Without a page the click goes through.
void DioramaUI::OnObserveButtonClick() {
    DioramaPage* page = _dioramaPage.Get();
    if (page && page->CurrentObservedFrame()) return;
    OnObserveButtonClickDispatchEvent(true);
}

// Common body of the two ways to enter observation; they differ in whether the canvas is raised
// before or after the animation flag. It does nothing while the inputs are locked, which also
// stops a second entry during the animation.
void DioramaUI::ObserveSteps(bool raiseCanvasFirst, bool dispatchEvent) {
    DioramaUIInputs* inputs = dioramaUIInputs.Get();
    if (!inputs || !inputs->InputIsEnable) return;
    // Stays locked until OnEndObserveFrame is called. A quit event that arrives earlier is ignored
    // by OnQuitObserveFrame.
    inputs->EnableInputs(false, true);
    // The button stays without its listener during observation; OnQuitObserveFrame puts it back.
    OnObserveButtonAddListener(false);
    if (DioramaUIAnim* anim = dioramaUIAnim.Get()) {
        if (raiseCanvasFirst) {
            anim->ObserveFrame();
        } else {
            anim->SetIsObservingFrameAnimation(true);
            anim->RaiseCanvas(true);
        }
    }
    if (dispatchEvent) {
        if (events::EventBus* bus = events::GameBus())
            bus->DispatchEvent(OnObserveFrameEvent{{}, engine::Ref<DioramaUI>(this)});
    }
}

void DioramaUI::OnObserveButtonClickDispatchEvent(bool dispatchEvent) {
    ObserveSteps(false, dispatchEvent);
}

void DioramaUI::OnObserveFrameNonAnimated(bool dispatchEvent) { ObserveSteps(true, dispatchEvent); }

// Entry point for callers other than the button. The lock is tested before the position is stored,
// so a call made in the middle of an animation cannot overwrite the resting position with a moving
// one.
void DioramaUI::OnObserveFrame(bool animate, bool dispatchEvent) {
    DioramaUIInputs* inputs = dioramaUIInputs.Get();
    if (!inputs || !inputs->InputIsEnable) return;
    if (engine::ui::RectTransform* moved = holder.Get())
        _initialFramePos = moved->AnchoredPosition();
    if (animate)
        OnObserveButtonClickDispatchEvent(dispatchEvent);
    else
        OnObserveFrameNonAnimated(dispatchEvent);
}

// Ends the lock set by ObserveSteps; from here on a quit event is accepted.
void DioramaUI::OnEndObserveFrame() {
    if (DioramaUIInputs* inputs = dioramaUIInputs.Get()) inputs->EnableInputs(true, true);
}

// Starts leaving observation. The canvas stays raised and the inputs stay locked until
// OnEndQuitObserveFrame, so the frame is still drawn above the page while it moves back.
void DioramaUI::OnQuitObserveFrame(OnQuitObserveFrameEvent event) {
    DioramaUI* meant = event.currentFrame.Get();
    // The event goes to every listening view, so each checks whether it is meant. Frame data is
    // compared instead of the view, so a second view sharing the same frame object reacts as well.
    if (!meant || !_frameData || meant->FrameData() != _frameData) return;
    DioramaUIInputs* inputs = dioramaUIInputs.Get();
    if (!inputs || !inputs->InputIsEnable) return;
    inputs->EnableInputs(false, true);
    if (DioramaUIAnim* anim = dioramaUIAnim.Get()) {
        anim->SetIsObservingFrameAnimation(false);
        anim->SetIsRevealedFrameAnimation(false);
        anim->SetRevealAnim(false);
    }
    // The listener may return this early: while the inputs are locked, ObserveSteps refuses the
    // click anyway.
    OnObserveButtonAddListener(true);
}

// Finishes what OnQuitObserveFrame began: gives the canvas its normal sorting back, unlocks the
// inputs and puts the holder at its stored position.
void DioramaUI::OnEndQuitObserveFrame() {
    if (DioramaUIAnim* anim = dioramaUIAnim.Get()) anim->RaiseCanvas(false);
    if (DioramaUIInputs* inputs = dioramaUIInputs.Get()) inputs->EnableInputs(true, true);
    if (engine::ui::RectTransform* moved = holder.Get())
        moved->SetAnchoredPosition(_initialFramePos);
}

// Locks the inputs before the coroutine is started, so a second call finds them off and returns
// without paying the frame's reward again.
void DioramaUI::RevealFrame() {
    DioramaUIInputs* inputs = dioramaUIInputs.Get();
    if (!inputs || !inputs->InputIsEnable) return;
    inputs->EnableInputs(false, true);
    _sequence.Stop();
    _sequence = RevealSequence();
}

// First half of the frame reveal: announce it, wait, play the reveal clip, then pay. The second
// half runs from ReOpenAfterRewardPage, and the flag set near the end tells that method there is
// something to continue.
engine::Routine DioramaUI::RevealSequence() {
    OnRevealFrame.Invoke(_frameData);
    ShowRedDot(false);
    if (DioramaUIInputs* inputs = dioramaUIInputs.Get()) inputs->EnableInputs(false, true);
    co_await engine::WaitSeconds(Seconds(DioramaUIAnim::BEFORE_REVEAL_DELAY));
    DioramaUIAnim* anim = dioramaUIAnim.Get();
    if (anim) {
        anim->SetIsRevealedFrameAnimation(true);
        anim->SetIsObservingFrameAnimation(true);
    }
    co_await engine::NextFrame{};
    const float length = anim ? anim->RevealLength() : 0.0f;
    // With no clip the length is 0 and the wait is skipped, so payment follows one frame after the
    // animator flags are set.
    if (length > 0) co_await engine::WaitSeconds(Seconds(length));
    // Queued before the grant, because the grant asks for the rewards to be shown and the page to
    // return to should be registered by then.
    ReOpenConfig();
    AddResourceAndAnalytics();
    // Read again through the Ref, since the part may have gone away during the waits.
    if (DioramaUIAnim* live = dioramaUIAnim.Get()) live->SetRevealAnim(true);
    if (DioramaUIInputs* inputs = dioramaUIInputs.Get()) inputs->EnableInputs(true, true);
    ShowRedDot(true);
    co_await engine::NextFrame{};
}

// Registers the diorama page to be opened again after the rewards. The gallery holding the frame
// is the preferred payload; when no gallery is found the frame itself is passed.
void DioramaUI::ReOpenConfig() {
    if (!_frameData) return;
    HofManager::GalleryPtr gallery;
    const HofManager* hof = HofManager::Instance();
    if (hof && hof->TryGetGalleryForFrame(_frameData.get(), gallery) && gallery)
        RewardManager::AddUIConfigToReopen(uiflow::UIIds::DioramaPage,
                                           uiflow::Payload::Share(gallery));
    else
        RewardManager::AddUIConfigToReopen(uiflow::UIIds::DioramaPage,
                                           uiflow::Payload::Share(_frameData));
}

// Grants the frame's reward and then the frame itself as an inventory item. Without a running
// inventory neither is granted.
void DioramaUI::AddResourceAndAnalytics() {
    if (!_frameData) return;
    InventoryManager* inventory = RunningManager<InventoryManager>();
    if (!inventory) return;
    // The reward and the frame are saved together: an owned frame then says that its reward
    // was paid, which the next start's compensation relies on.
    const GrantSaveHold oneSave = inventory->HoldGrantSaves();
    CustomAnalyticsManager* analytics = RunningManager<CustomAnalyticsManager>();
    if (const auto& reward = _frameData->ParsedData.Reward) {
        InventoryAnalyticsParams params;
        auto& extra = params.Extra();
        if (analytics) analytics->AddHofParameters(extra);
        if (auto boosts = permaboost::PlayerPermaBoostInventory()) {
            std::shared_ptr<deterministic::PermaBoostItemData> boost;
            if (boosts->TryGetPermaBoostFromResourceId(reward->ResourceId(), boost) && boost) {
                const auto leveled = boosts->GetPlayerPermaBoostLeveledItemData(*boost);
                // Reports the level the boost will have after this grant: level 3 is sent as 4,
                // and a boost the player has no level for yet is sent as 1.
                extra["resource_balance"] = (leveled ? leveled->CurrentLevel() : 0) + 1;
            }
        }
        RewardsVisibilityParams visibility;
        visibility.addRewards = true;
        // Set for the reward alone. The frame item below leaves this flag at its default.
        visibility.showRewards = true;
        inventory->AddResourceToInventory(reward->Clone(), visibility, params);
    }
    // A fresh set of parameters, so the resource_balance of the reward is not reported with the
    // frame item.
    InventoryAnalyticsParams params;
    auto& extra = params.Extra();
    if (analytics) analytics->AddHofParameters(extra);
    RewardsVisibilityParams visibility;
    visibility.addRewards = true;
    if (auto item = InventoryResourceFactory::ResourceFromResourceId(_frameData->ParsedData.Id, 1))
        inventory->AddResourceToInventory(item, visibility, params);
}

void DioramaUI::ReOpenAfterRewardPage() {
    if (DioramaUIInputs* inputs = dioramaUIInputs.Get()) inputs->EnableInputs(false, true);
    DioramaUIAnim* anim = dioramaUIAnim.Get();
    // The flag is set by RevealSequence and cleared by SecondPartSequence, by quitting and by
    // Reset, so the second part runs once per reveal.
    if (!anim || !anim->RevealAnim()) return;
    _sequence.Stop();
    _sequence = SecondPartSequence();
}

// Brings the view back to the revealed, observed state after the reward page. The inputs stay
// locked when it ends; OnEndRevealFrameSecondPart unlocks them.
engine::Routine DioramaUI::SecondPartSequence() {
    co_await engine::NextFrame{};
    if (DioramaUIAnim* anim = dioramaUIAnim.Get()) {
        anim->SetIsObservingFrameAnimation(true);
        anim->SetIsRevealedFrameAnimation(true);
        anim->SetRevealAnim(false);
    }
    DioramaPage* page = _dioramaPage.Get();
    // ObserveSteps cannot be used here, as it returns while the inputs are off. If the page
    // already observes a frame, the button, canvas and event steps are skipped, so the event is
    // not sent twice.
    if (!page || !page->CurrentObservedFrame()) {
        // The observe steps, the inputs being off for this sequence.
        OnObserveButtonAddListener(false);
        if (DioramaUIAnim* anim = dioramaUIAnim.Get()) anim->ObserveFrame();
        if (events::EventBus* bus = events::GameBus())
            bus->DispatchEvent(OnObserveFrameEvent{{}, engine::Ref<DioramaUI>(this)});
    }
    co_await engine::NextFrame{};
}

void DioramaUI::OnEndRevealFrameSecondPart() {
    if (DioramaUIInputs* inputs = dioramaUIInputs.Get()) inputs->EnableInputs(true, true);
}

// The order matters: RevealBackgroundAnim first puts the locked look back and starts the scene's
// animation, and the revealed look is applied after it. Swapped, the frame would be left looking
// locked.
void DioramaUI::RevealBackground() {
    RevealBackgroundAnim();
    if (DioramaUIState* state = dioramaUIState.Get()) state->UpdateRevealState(true);
    PlayFrameDiscoverSound();
}

// Shows the locked look again so that the scene's animation has something to change from, even
// though the data already says revealed.
void DioramaUI::RevealBackgroundAnim() {
    if (DioramaUIState* state = dioramaUIState.Get()) {
        state->UpdateRevealState(false);
        if (CollectionSetDiorama* scene = state->collectionSetDiorama.Get())
            scene->RevealBackgroundAnim(0.6f);
    }
}

void DioramaUI::ConfettiBurst() {
    for (const auto& system : confettiParticleSystems) {
        if (engine::render::ParticleSystem* live = system.Get()) live->Play();
    }
}

// Reached from the plate's event and from a click on a revealed silhouette. A sequence still
// running is stopped in favor of the new one.
void DioramaUI::OnFrameItemSelected(std::shared_ptr<SilhouetteInventory> silhouette) {
    DioramaUIInputs* inputs = dioramaUIInputs.Get();
    if (!inputs || !inputs->InputIsEnable || !silhouette) return;
    _sequence.Stop();
    _sequence = FrameItemSequence(std::move(silhouette));
}

// Highlights an item, waits briefly, then opens its popup. The silhouette is taken by value, so
// the coroutine keeps it alive across the wait even if the caller lets go of it.
engine::Routine DioramaUI::FrameItemSequence(std::shared_ptr<SilhouetteInventory> silhouette) {
    DioramaUIInputs* inputs = dioramaUIInputs.Get();
    if (!inputs || !inputs->InputIsEnable) co_return;
    // The false second argument leaves the selection alone while the inputs are locked.
    inputs->EnableInputs(false, false);
    if (DioramaUIAnim* anim = dioramaUIAnim.Get()) anim->SetIsObservingFrameAnimation(true);
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayUISelectSound();
    if (DioramaUISilhouette* silhouettes = dioramaUISilhouette.Get())
        silhouettes->SelectSilhouette(true, silhouette->Key());
    co_await engine::WaitSeconds(Seconds(DioramaUIAnim::BEFORE_OPEN_RECIPE_DELAY));
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayUIAppearSound();
    if (DioramaUISilhouette* silhouettes = dioramaUISilhouette.Get())
        silhouettes->OpenSilhouetteInfoPopup(silhouette);
    // Unlocks the inputs and drops the highlight, also when the popup could not be opened and left
    // it on.
    if (DioramaUIInputs* live = dioramaUIInputs.Get()) live->EnableInputs(true, true);
    co_await engine::NextFrame{};
}

void DioramaUI::ShowRedDot(bool show) {
    DioramaUINotif* notif = dioramaUINotif.Get();
    if (!notif) return;
    if (show)
        notif->ShowRedDot();
    else
        notif->HideRedDot();
}

bool DioramaUI::IsToNotify() const {
    const DioramaUINotif* notif = dioramaUINotif.Get();
    return notif && notif->IsToNotify();
}

// Makes this view show the same picture as another one. If both pictures are raw images and the
// other view has a scene with cameras, that scene is shown in this view's image; otherwise the
// sprite name is copied, provided both are plain images.
void DioramaUI::InitDuplicate(const DioramaUI& other) {
    auto* mine = dynamic_cast<engine::ui::RawImage*>(dioramaImage.Get());
    auto* theirs = dynamic_cast<engine::ui::RawImage*>(other.dioramaImage.Get());
    const DioramaUIState* state = other.State();
    const CollectionSetDiorama* scene = state ? state->collectionSetDiorama.Get() : nullptr;
    CollectionSetCameraSetup* cameras = scene ? scene->cameraSetup.Get() : nullptr;
    if (mine && theirs && cameras) {
        cameras->ShowScene(*mine);
        return;
    }
    auto* image = dynamic_cast<engine::ui::Image*>(dioramaImage.Get());
    auto* source = dynamic_cast<engine::ui::Image*>(other.dioramaImage.Get());
    if (image && source) image->SetSprite(source->SpriteName());
}

void DioramaUI::EnableRotation(bool value) {
    if (DioramaRotationInputController* drag = rotationInput.Get()) drag->EnableInput(value);
}

// Rebuilds the view from the frame it already has. Init takes the pointer by value, so the data
// stays alive through the Reset inside, and the bus subscription is unchanged while the event is
// being sent.
void DioramaUI::OnForceUpdate(DioramaUIForceUpdateEvent) {
    if (_frameData) Init(_frameData, _dioramaPage.Get());
}

void DioramaUI::PlayFrameDiscoverSound() {
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayFrameDiscover();
}
// Plays the sound alone, for use by name. RevealSilhouette plays the same sound through its own
// manager pointer and does not come through here.
void DioramaUI::PlaySilhouetteRevealSound() {
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlaySilhouetteReveal();
}
void DioramaUI::PlayNewAbilityJingleSound() {
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayNewAbilityJingle();
}
void DioramaUI::PlayNewAbilityTokenMovementSound() {
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayNewAbilityTokenMovement();
}
void DioramaUI::PlayNewAbilityValidSound() {
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayNewAbilityValidSound();
}
void DioramaUI::PlayFrameObservationOnSound() {
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayFrameObservationOn();
}
void DioramaUI::PlayIconSnapSound() {
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayIconSnapSound();
}

REGISTER_TYPE(DioramaUI, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.DioramaUI");
    type.Field("dioramaUICanvas", &DioramaUI::dioramaUICanvas, FieldFlags::Optional);
    // The one field here without the Optional flag, although the code still tests it for null
    // before use.
    type.Field("holder", &DioramaUI::holder);
    type.Field("dioramaImage", &DioramaUI::dioramaImage, FieldFlags::Optional);
    type.Field("confettiParticleSystems", &DioramaUI::confettiParticleSystems,
               FieldFlags::Optional);
    type.Field("dioramaUINotif", &DioramaUI::dioramaUINotif, FieldFlags::Optional);
    type.Field("dioramaUIState", &DioramaUI::dioramaUIState, FieldFlags::Optional);
    type.Field("dioramaUIAnim", &DioramaUI::dioramaUIAnim, FieldFlags::Optional);
    type.Field("dioramaUIInputs", &DioramaUI::dioramaUIInputs, FieldFlags::Optional);
    type.Field("dioramaUISilhouette", &DioramaUI::dioramaUISilhouette, FieldFlags::Optional);
    type.Field("frameItemResourceDisplayer", &DioramaUI::frameItemResourceDisplayer,
               FieldFlags::Optional);
    type.Field("frameRewardResourceDisplayer", &DioramaUI::frameRewardResourceDisplayer,
               FieldFlags::Optional);
    type.Field("frameRewardFocusResourceDisplayer", &DioramaUI::frameRewardFocusResourceDisplayer,
               FieldFlags::Optional);
    type.Field("silhouetteRefs", &DioramaUI::silhouetteRefs, FieldFlags::Optional);
    type.Field("rotationInput", &DioramaUI::rotationInput, FieldFlags::Optional);
    // These methods can be found by their string names, so renaming one means changing its string
    // and whatever calls it by that name. The three OnEnd methods matter most: each unlocks inputs
    // that an earlier step switched off.
    type.Method("OnEndObserveFrame", &DioramaUI::OnEndObserveFrame);
    type.Method("OnEndQuitObserveFrame", &DioramaUI::OnEndQuitObserveFrame);
    type.Method("OnEndRevealFrameSecondPart", &DioramaUI::OnEndRevealFrameSecondPart);
    type.Method("RevealBackground", &DioramaUI::RevealBackground);
    type.Method("RevealBackgroundAnim", &DioramaUI::RevealBackgroundAnim);
    type.Method("ConfettiBurst", &DioramaUI::ConfettiBurst);
    type.Method("ReOpenAfterRewardPage", &DioramaUI::ReOpenAfterRewardPage);
    type.Method("PlayFrameDiscoverSound", &DioramaUI::PlayFrameDiscoverSound);
    type.Method("PlaySilhouetteRevealSound", &DioramaUI::PlaySilhouetteRevealSound);
    type.Method("PlayNewAbilityJingleSound", &DioramaUI::PlayNewAbilityJingleSound);
    type.Method("PlayNewAbilityTokenMovementSound", &DioramaUI::PlayNewAbilityTokenMovementSound);
    type.Method("PlayNewAbilityValidSound", &DioramaUI::PlayNewAbilityValidSound);
    type.Method("PlayFrameObservationOnSound", &DioramaUI::PlayFrameObservationOnSound);
    type.Method("PlayIconSnapSound", &DioramaUI::PlayIconSnapSound);
}

}  // namespace game
