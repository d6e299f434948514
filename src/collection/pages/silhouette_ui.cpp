/*
 * Shows one silhouette according to the state of its record, and turns taps and holds on it into a
 * signal and a bus event. SilhouetteUI::Init has to run first: it takes the record, lets
 * SilhouetteAsset map states to looks, draws the current state and subscribes to the clickable
 * area. A tap goes from the area to SilhouetteUI, which may write the reveal into the record,
 * change the look and then raise onClick. A hold takes the same way but ends as an event that asks
 * for the contextual menu. The cropper types at the end only register authored data.
 */
#include "collection/pages/silhouette_ui.h"

#include <chrono>

#include "collection/halloffame/hof_events.h"
#include "collection/pages/diorama_scene.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace game {

// ---- The tap target ---------------------------------------------------------------------------

void SilhouetteClickableArea::OnPointerClick(const engine::ui::PointerEvent&) {
    onClickedSilhouette.Invoke();
}

void SilhouetteClickableArea::OnLongPress(const engine::ui::PointerEvent&) {
    onLongPressedSilhouette.Invoke();
}

REGISTER_TYPE(SilhouetteClickableArea, engine::Behaviour) {
    type.FullName("Game.HallOfFame.SilhouetteClickableArea");
}

// ---- The looks --------------------------------------------------------------------------------

void SilhouetteAsset::ComponentsAssetState::Init(engine::animation::ClipPlayer* animation) {
    _animation = animation;
}

// Enables the look's behaviours, then either plays its clip or sets its colour, never both. With
// animate and a player, the colour is left alone even if the clip is empty. Without a player, an
// animated change falls back to the plain colour.
void SilhouetteAsset::ComponentsAssetState::Activate(bool animate) {
    for (const auto& behaviour : toActivateBehaviors) {
        if (engine::Behaviour* live = behaviour.Get()) live->SetEnabled(true);
    }
    engine::animation::ClipPlayer* player = _animation.Get();
    if (animate && player) {
        if (!clip.empty()) player->Play(clip);
    } else if (engine::ui::Image* picture = image.Get()) {
        picture->SetColor(color);
    }
}

// Only the behaviours are switched off; the colour and a clip already started are left for the
// next look to change.
void SilhouetteAsset::ComponentsAssetState::DeActivate() {
    for (const auto& behaviour : toActivateBehaviors) {
        if (engine::Behaviour* live = behaviour.Get()) live->SetEnabled(false);
    }
}

void SilhouetteAsset::ComponentsAssetState::PlayAnim() {
    if (engine::animation::ClipPlayer* player = _animation.Get(); player && !clip.empty())
        player->Play(clip);
}

// The map points into assetStates, so adding or removing looks afterwards can leave its pointers
// dangling; Init has to run again after such a change. It clears the map first, which makes a
// repeated call possible.
void SilhouetteAsset::Init(engine::animation::ClipPlayer* animation) {
    _stateToAssetState.clear();
    for (auto& look : assetStates) {
        look.Init(animation);
        // A later look of the same state replaces an earlier one.
        _stateToAssetState[look.state] = &look;
    }
}

void SilhouetteAsset::SetSilhouetteImage(engine::ui::Image* image) { silhouetteImage = image; }

void SilhouetteAsset::UpdateState(SilhouetteState state, bool animate) {
    const auto found = _stateToAssetState.find(state);
    // A state without a look returns before anything is switched off, so the previous look stays
    // on screen.
    if (found == _stateToAssetState.end()) return;
    // The other looks go off before the wanted one comes on. A behaviour listed by two looks
    // therefore ends up enabled; in the reverse order it would end up disabled.
    for (const auto& [other, look] : _stateToAssetState) {
        if (other != state) look->DeActivate();
    }
    found->second->Activate(animate);
}

// Plays the clip alone: no behaviour is enabled or disabled and no colour is set, so it suits a
// state whose look is already active.
void SilhouetteAsset::PlayAnimation(SilhouetteState state) {
    const auto found = _stateToAssetState.find(state);
    if (found != _stateToAssetState.end()) found->second->PlayAnim();
}

REGISTER_TYPE(SilhouetteAsset::ComponentsAssetState) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.ComponentsAssetState");
    // The one field of a look not marked Optional, as Init files the look under it.
    type.Field("state", &SilhouetteAsset::ComponentsAssetState::state);
    type.Field("image", &SilhouetteAsset::ComponentsAssetState::image, FieldFlags::Optional);
    type.Field("clip", &SilhouetteAsset::ComponentsAssetState::clip, FieldFlags::Optional);
    type.Field("color", &SilhouetteAsset::ComponentsAssetState::color, FieldFlags::Optional);
    type.Field("toActivateBehaviors", &SilhouetteAsset::ComponentsAssetState::toActivateBehaviors,
               FieldFlags::Optional);
}

REGISTER_TYPE(SilhouetteAsset, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.SilhouetteAsset");
    type.Field("silhouetteImage", &SilhouetteAsset::silhouetteImage, FieldFlags::Optional);
    type.Field("interrogationMark", &SilhouetteAsset::interrogationMark, FieldFlags::Optional);
    type.Field("silhouetteClickableArea", &SilhouetteAsset::silhouetteClickableArea,
               FieldFlags::Optional);
    // With no looks given, the map stays empty and both UpdateState and PlayAnimation do nothing.
    type.Field("assetStates", &SilhouetteAsset::assetStates, FieldFlags::Optional);
}

REGISTER_TYPE(SilhouetteState) {
    type.FullName("Game.HallOfFame.SilhouetteState");
    type.Value("Hidden", SilhouetteState::Hidden);
    type.Value("Revealable", SilhouetteState::Revealable);
    type.Value("Reveal", SilhouetteState::Reveal);
}

// ---- The view ---------------------------------------------------------------------------------

void SilhouetteUI::Subscribe(bool on) {
    SilhouetteAsset* asset = silhouetteAsset.Get();
    SilhouetteClickableArea* area = asset ? asset->ClickableArea() : nullptr;
    // Lets Init run again with another record without adding the handlers twice, which would
    // handle one tap two times. Without an area _subscribed stays false, so a later call can still
    // subscribe.
    if (!area || on == _subscribed) return;
    if (on) {
        area->onClickedSilhouette.Add(this, &SilhouetteUI::OnClicked);
        area->onLongPressedSilhouette.Add(this, &SilhouetteUI::OnHeld);
    } else {
        area->onClickedSilhouette.Remove(this, &SilhouetteUI::OnClicked);
        area->onLongPressedSilhouette.Remove(this, &SilhouetteUI::OnHeld);
    }
    _subscribed = on;
}

void SilhouetteUI::Init(std::shared_ptr<SilhouetteInventory> silhouette) {
    _silhouetteData = std::move(silhouette);
    // Must come before the drawing below: UpdateState looks the state up in the map filled here
    // and would find nothing.
    if (SilhouetteAsset* asset = silhouetteAsset.Get()) asset->Init(silhouetteAnimation.Get());
    UpdateGraphicsFromState();
    selectableElement.Init(this);
    Subscribe(true);
}

void SilhouetteUI::UpdateGraphicsFromState() {
    const SilhouetteState state =
        _silhouetteData ? _silhouetteData->State() : DEFAULT_SILHOUETTE_STATE;
    SilhouetteAsset* asset = silhouetteAsset.Get();
    // A refresh isn't animated, so the look takes its plain colour; OnClicked asks for the
    // animated change.
    if (asset) asset->UpdateState(state, false);
    engine::ui::CanvasGroup* mark = asset ? asset->InterrogationMark() : nullptr;
    switch (state) {
        case SilhouetteState::Reveal:
            GetSceneObject().GetTransform().SetLocalScale(glm::vec3(1));
            if (mark) mark->SetAlpha(0);
            break;
        case SilhouetteState::Revealable: {
            // The mark is made transparent, not deactivated, and SilhouetteCallToActionController
            // still uses its place as the target for the hand.
            if (mark) mark->SetAlpha(0);
            float delay = 0;
            {
                engine::RandomStream stream(RANDOM_STREAM);
                // Each silhouette draws its own delay of up to 2 seconds, so the hints of a frame
                // don't all start together. A draw of 1.3 plays the clip 1.3 seconds after this
                // refresh.
                delay = engine::Random::Range(0.0f, MAX_RANDOM_ANIM_DELAY);
            }
            // A refresh during the delay would otherwise leave two hints pending.
            _hint.Stop();
            _hint = PlayHintLater(delay);
            break;
        }
        case SilhouetteState::Hidden:
            if (mark) mark->SetAlpha(1);
            break;
    }
}

engine::Routine SilhouetteUI::PlayHintLater(float delay) {
    if (delay > 0) co_await engine::WaitSeconds(std::chrono::duration<double>(delay));
    // The state isn't tested again after the delay, so whoever reveals the silhouette in the
    // meantime has to stop this routine, as OnClicked does.
    if (SilhouetteAsset* asset = silhouetteAsset.Get())
        asset->PlayAnimation(SilhouetteState::Revealable);
}

void SilhouetteUI::Hide() {
    // Deactivates the object of the asset, not the one this component sits on.
    if (SilhouetteAsset* asset = silhouetteAsset.Get()) asset->GetSceneObject().SetActive(false);
}

engine::Routine SilhouetteUI::PauseInput() {
    // OnClicked and OnHeld both test this flag, so neither a tap nor a hold gets through for the
    // next 0.7 seconds. EnableInput writes the same flag.
    _inputDisabled = true;
    co_await engine::WaitSeconds(std::chrono::duration<double>(INPUT_PAUSE_SECONDS));
    _inputDisabled = false;
}

void SilhouetteUI::OnClicked() {
    if (_inputDisabled) return;
    // Read before the reveal below changes it. The tap that reveals is thus reported as Revealable
    // and the next one as Reveal, which lets a listener tell them apart. Without a record the
    // state is Reveal.
    const SilhouetteState state =
        _silhouetteData ? _silhouetteData->State() : DEFAULT_SILHOUETTE_STATE;
    if (state == SilhouetteState::Revealable && _silhouetteData) {
        _pause = PauseInput();
        // A hint still waiting would play the Revealable clip over the look of the revealed item.
        _hint.Stop();
        // The record changes before the look, because the look is chosen from what the record then
        // holds.
        _silhouetteData->SetState(SilhouetteState::Reveal);
        if (SilhouetteAsset* asset = silhouetteAsset.Get())
            asset->UpdateState(_silhouetteData->State(), true);
    }
    // The pause started above doesn't hold this signal back, as the flag was tested on entry.
    onClick.Invoke(this, state);
}

void SilhouetteUI::OnHeld() {
    // Without a record there is no item for the menu to name, so the hold is dropped.
    if (_inputDisabled || !_silhouetteData) return;
    auto* holder = RunningManager<events::EventBusScriptable>();
    // SilhouetteContextualMenu::OnSilhouetteHeld receives this and opens on the view passed along.
    // Without a running holder of the bus, the hold has no effect.
    if (holder) holder->GetEventBus().DispatchEvent(OnSilhouetteHeldEvent{{}, this});
}

void SilhouetteUI::OnDestroy() {
    // Detaches from the signals of the area before the base class finishes the destruction.
    Subscribe(false);
    engine::Behaviour::OnDestroy();
}

REGISTER_TYPE(SilhouetteUI, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.SilhouetteUI");
    type.Field("rectTransform", &SilhouetteUI::rectTransform, FieldFlags::Optional);
    // The one field here not marked Optional; the methods still cope with a missing asset and then
    // draw nothing.
    type.Field("silhouetteAsset", &SilhouetteUI::silhouetteAsset);
    type.Field("selectableElement", &SilhouetteUI::selectableElement, FieldFlags::Optional);
    type.Field("silhouetteAnimation", &SilhouetteUI::silhouetteAnimation, FieldFlags::Optional);
}

// ---- Authoring --------------------------------------------------------------------------------

void SilhouetteCropper::SetSilhouetteAsset(SilhouetteAsset* asset) { silhouetteAsset = asset; }

// Every field is Optional, and the members start from the defaults in the class, such as a margin
// of 20 and a crop of zero size.
REGISTER_TYPE(SilhouetteCropper, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.SilhouetteCropper");
    type.Field("silhouetteSceneCamera", &SilhouetteCropper::silhouetteSceneCamera, FieldFlags::Optional);
    type.Field("sceneCameraRenderByLayer", &SilhouetteCropper::sceneCameraRenderByLayer,
               FieldFlags::Optional);
    type.Field("silhouetteFrameCamera", &SilhouetteCropper::silhouetteFrameCamera, FieldFlags::Optional);
    type.Field("collectionSetDiorama", &SilhouetteCropper::collectionSetDiorama, FieldFlags::Optional);
    type.Field("cameraSetup", &SilhouetteCropper::cameraSetup, FieldFlags::Optional);
    type.Field("croppedX", &SilhouetteCropper::croppedX, FieldFlags::Optional);
    type.Field("croppedY", &SilhouetteCropper::croppedY, FieldFlags::Optional);
    type.Field("croppedWidth", &SilhouetteCropper::croppedWidth, FieldFlags::Optional);
    type.Field("croppedHeight", &SilhouetteCropper::croppedHeight, FieldFlags::Optional);
    type.Field("modelTransform", &SilhouetteCropper::modelTransform, FieldFlags::Optional);
    type.Field("croppedRectMargin", &SilhouetteCropper::croppedRectMargin, FieldFlags::Optional);
    type.Field("silhouetteSprite", &SilhouetteCropper::silhouetteSprite, FieldFlags::Optional);
    type.Field("silhouetteAsset", &SilhouetteCropper::silhouetteAsset, FieldFlags::Optional);
    type.Field("silhouetteCoord", &SilhouetteCropper::silhouetteCoord, FieldFlags::Optional);
}

// Has no fields: the type brings nothing but its registered name, and the same goes for
// SilhouetteGenerator.
REGISTER_TYPE(SilhouetteUiCropper, engine::Behaviour) {
    type.FullName("Game.HallOfFame.SilhouetteUiCropper");
}

REGISTER_TYPE(SilhouetteGenerator, engine::Behaviour) {
    type.FullName("Game.HallOfFame.SilhouetteGenerator");
}

}  // namespace game
