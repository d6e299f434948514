/*
 * Moves one selection overlay between the items of a grid, swapping parents so that the overlay
 * sits under the item while the item's holder sits under the overlay's item parent. SnapToItem
 * first undoes the previous selection through UnsnapItem, then wires the buttons, clips the item
 * and starts two routines: one waits for the pointer release that ends the selection, the other
 * checks later whether a border area covers the overlay. `snappedItem` is the shared state: it is
 * empty whenever nothing is lifted. The remaining widgets block taps outside a zone or only
 * register their types.
 */
#include "collection/screens/selected_item_ui.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/ui/event_system.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "ui/service/input/game_input.h"

namespace game {
namespace {

/// The rectangle's corners in world units, as the smallest upright rectangle holding them.
engine::ui::Rect WorldRect(const engine::ui::RectTransform& rect) {
    const engine::ui::Rect local = rect.GetRect();
    // The bounds start inverted so that the first corner replaces both.
    glm::vec2 low{1e9f, 1e9f};
    glm::vec2 high{-1e9f, -1e9f};
    // All four corners are needed because a rotation can make any of them the extreme. A 100 by 50
    // rectangle at the origin, turned a quarter counterclockwise, has corners (0, 0), (-50, 100),
    // (-50, 0) and (0, 100), which gives x -50, y 0, width 50, height 100.
    for (const glm::vec2 corner : {local.Min(), local.Max(), glm::vec2(local.x, local.Max().y),
                                   glm::vec2(local.Max().x, local.y)}) {
        const glm::vec4 world = rect.LocalToWorld() * glm::vec4(corner, 0, 1);
        low = glm::min(low, glm::vec2(world));
        high = glm::max(high, glm::vec2(world));
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

bool Overlaps(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    // The comparisons are strict, so rectangles that merely touch do not overlap: one spanning x 0
    // to 10 and one starting at x 10 give false.
    return a.x < b.Max().x && b.x < a.Max().x && a.y < b.Max().y && b.y < a.Max().y;
}

}  // namespace

// ---- CollectionItemUI --------------------------------------------------------------------------

void CollectionItemUI::Awake() {
    // A list from the data is kept as it is.
    if (!canvasRenderers.empty()) return;
    for (auto* graphic : GetSceneObject().GetComponentsInChildren<engine::ui::Graphic>(true))
        canvasRenderers.emplace_back(graphic);
}

REGISTER_TYPE(CollectionItemUI, engine::Behaviour) {
    type.FullName("Game.CollectionItemUI");
    type.Field("holder", &CollectionItemUI::holder);
    type.Field("canvasRenderers", &CollectionItemUI::canvasRenderers, engine::FieldFlags::Optional);
}

// ---- SelectedItemUI ----------------------------------------------------------------------------

void SelectedItemUI::Awake() {
    // What an editor would have filled in; the overlay rests where it was placed.
    if (!bufferTransform) bufferTransform = GetSceneObject().GetTransform().Parent();
    if (!infoCanvas && infoButton)
        infoCanvas = infoButton->GetSceneObject().GetComponent<engine::ui::CanvasGroup>();
    if (!equipCanvas && equipButton)
        equipCanvas = equipButton->GetSceneObject().GetComponent<engine::ui::CanvasGroup>();
    if (!rectTransform)
        rectTransform = dynamic_cast<engine::ui::RectTransform*>(&GetSceneObject().GetTransform());
    if (!ownCanvas) ownCanvas = GetSceneObject().GetComponent<engine::ui::Canvas>();
    // -1 means not set, so the canvas's order is remembered here, before a selection can change
    // it.
    if (defaultSortOrder == -1 && ownCanvas) defaultSortOrder = ownCanvas->SortingOrder();
    if (canvasRendererToClip.empty()) {
        for (auto* graphic : GetSceneObject().GetComponentsInChildren<engine::ui::Graphic>(true))
            canvasRendererToClip.emplace_back(graphic);
    }
}

void SelectedItemUI::Start() { SetTargetClippingRect(canvasRendererToClip); }

// The wait spans frames and ends in UnsnapItem, so it must not outlive the overlay.
void SelectedItemUI::OnDestroy() { _releaseWait.Stop(); }

void SelectedItemUI::SnapToItem(CollectionItemUI* item, std::function<void()> infoAction,
                                std::function<void()> equipAction, int32_t sortOrder) {
    // This is read before UnsnapItem, which clears `snappedItem`. Snapping the item that is
    // already selected therefore only lets it go, and a null item only clears the selection.
    const bool wasSelected = item && item == snappedItem.Get();
    UnsnapItem();
    if (wasSelected || !item) return;
    snappedItem = item;
    // The delayed check compares this number. If an item is taken as selection 1, let go and taken
    // again as 2 within the delay, the check made for 1 does nothing.
    ++_selection;
    GetSceneObject().GetTransform().SetParent(&item->GetSceneObject().GetTransform(), false);
    if (engine::ui::RectTransform* holder = item->Holder()) {
        holder->SetParent(itemParentTransform.Get(), false);
        holder->SetAsFirstSibling();
    }
    // This has to be read before the action is moved into SetButton, as a moved-from function no
    // longer tells whether it was set.
    const bool withEquip = static_cast<bool>(equipAction);
    SetButton(infoButton.Get(), infoCanvas.Get(), std::move(infoAction));
    SetButton(equipButton.Get(), equipCanvas.Get(), std::move(equipAction));
    SetTargetClippingRect(item->canvasRenderers);
    if (engine::animation::ClipPlayer* player = animation.Get()) {
        const std::string& clip = withEquip ? openInfoEquipClip : openInfoClip;
        if (!clip.empty()) player->Play(clip);
    }
    // A screen may have set an empty function, and calling one would throw.
    if (item->PlayAnimation()) item->PlayAnimation()();
    _releaseWait = WaitForRelease();
    OnSnapItemEvent.Invoke(item);
    _visibilityCheck = CheckVisibilityLater(_selection);
    // The order is set on every selection, so a custom one from the previous item does not linger
    // when -1 is passed.
    if (engine::ui::Canvas* canvas = ownCanvas.Get())
        canvas->SetSortingOrder(sortOrder == -1 ? defaultSortOrder : sortOrder);
}

void SelectedItemUI::SetButton(engine::ui::Button* button, engine::ui::CanvasGroup* group,
                               std::function<void()> action) {
    // An empty action hides the button through its group and adds no listener.
    if (action) {
        if (group) {
            group->SetAlpha(1);
            group->SetInteractable(true);
            group->SetBlocksRaycasts(true);
        }
        if (button) button->onClick.Add(this, engine::CallbackKey(button), std::move(action));
        return;
    }
    if (group) {
        group->SetAlpha(0);
        group->SetInteractable(false);
        group->SetBlocksRaycasts(false);
    }
}

engine::Routine SelectedItemUI::CheckVisibilityLater(uint64_t selection) {
    co_await engine::WaitSeconds(std::chrono::duration<double>(CHECK_VISIBILITY_DELAY));
    // The item may have been let go, or another taken, in the meantime.
    if (snappedItem && _selection == selection) CheckVisibility();
}

engine::Routine SelectedItemUI::WaitForRelease() {
    // The release whose click made the selection reads as the next frame's release: only a
    // later one lets the item go.
    const auto selectingRelease = engine::ui::EventSystem::PointerUpFrame();
    co_await engine::NextFrame{};
    // Both conditions must clear in the same frame. If the selecting release has pointer-up frame
    // 100, a button-up read in frame 101 is ignored while that value is still 100; a later release
    // changes it and ends the loop.
    while (!pellwick::input_system::GameInput::GetMouseButtonUp(0) ||
           engine::ui::EventSystem::PointerUpFrame() == selectingRelease)
        co_await engine::NextFrame{};
    // The release's own click (an overlay button's) is handled first, in this frame.
    co_await engine::EndOfFrame{};
    // UnsnapItem stops this very routine, so nothing may follow it here.
    UnsnapItem();
}

void SelectedItemUI::UnsnapItem() {
    // Stopped first, so that a wait left from this selection cannot let go of the next item.
    _releaseWait.Stop();
    CollectionItemUI* item = snappedItem.Get();
    if (!item) {
        snappedItem.Reset();
        return;
    }
    if (engine::ui::RectTransform* holder = item->Holder()) {
        holder->SetParent(&item->GetSceneObject().GetTransform(), false);
        // Anchors from corner to corner with zero offsets make the holder fill its parent again:
        // over a 200 by 240 item it becomes 200 by 240, whatever the overlay had made of it.
        holder->SetAnchors({0, 0}, {1, 1});
        holder->SetOffsetMin({0, 0});
        holder->SetOffsetMax({0, 0});
        holder->SetLocalPosition({0, 0, 0});
    }
    GetSceneObject().GetTransform().SetParent(bufferTransform.Get(), false);
    // The actions belong to the item being let go; SetButton adds new ones at the next selection.
    // RemoveAll spares no other listener on these buttons.
    if (engine::ui::Button* button = infoButton.Get()) button->onClick.RemoveAll();
    if (engine::ui::Button* button = equipButton.Get()) button->onClick.RemoveAll();
    for (const auto& graphic : item->canvasRenderers) {
        if (graphic) graphic->DisableRectClipping();
    }
    // Cleared before the event, so a handler sees no selection and may already snap another item.
    // The local pointer still names the one let go.
    snappedItem.Reset();
    OnUnSnapItemEvent.Invoke(item);
}

void SelectedItemUI::SetTargetClippingRect(
    const std::vector<engine::Ref<engine::ui::Graphic>>& renderers) {
    const engine::ui::RectTransform* mask = maskRectTransform.Get();
    if (!mask) return;
    // The mask is measured once per call, so a mask that moves later is not followed until the
    // next call. Without a mask nothing is clipped.
    const engine::ui::Rect visible = WorldRect(*mask);
    for (const auto& graphic : renderers) {
        if (graphic) graphic->EnableRectClipping(visible);
    }
}

void SelectedItemUI::CheckVisibility() {
    CollectionItemUI* item = snappedItem.Get();
    const engine::ui::RectTransform* own = rectTransform.Get();
    // Nothing is selected any more: there is nothing that could be hidden.
    if (!item || !own) return;
    const engine::ui::Rect overlay = WorldRect(*own);
    for (const auto& area : borderAreas) {
        // Unset areas are skipped, and the first overlap ends the search, so the event is raised
        // at most once per check.
        if (!area || !Overlaps(overlay, WorldRect(*area))) continue;
        OnSnapItemNotVisibleEvent.Invoke(item);
        return;
    }
}

REGISTER_TYPE(SelectedItemUI, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.SelectedItemUI");
    // Several optional fields below are filled in by Awake when the data leaves them out; the item
    // parent has no such fallback.
    type.Field("itemParentTransform", &SelectedItemUI::itemParentTransform);
    type.Field("bufferTransform", &SelectedItemUI::bufferTransform, FieldFlags::Optional);
    type.Field("infoButton", &SelectedItemUI::infoButton);
    type.Field("equipButton", &SelectedItemUI::equipButton);
    type.Field("animation", &SelectedItemUI::animation, FieldFlags::Optional);
    type.Field("maskRectTransform", &SelectedItemUI::maskRectTransform, FieldFlags::Optional);
    type.Field("borderAreas", &SelectedItemUI::borderAreas, FieldFlags::Optional);
    type.Field("rootCanvas", &SelectedItemUI::rootCanvas, FieldFlags::Optional);
    type.Field("openInfoEquipClip", &SelectedItemUI::openInfoEquipClip, FieldFlags::Optional);
    type.Field("openInfoClip", &SelectedItemUI::openInfoClip, FieldFlags::Optional);
    type.Field("infoCanvas", &SelectedItemUI::infoCanvas, FieldFlags::Optional);
    type.Field("equipCanvas", &SelectedItemUI::equipCanvas, FieldFlags::Optional);
    type.Field("ownCanvas", &SelectedItemUI::ownCanvas, FieldFlags::Optional);
    type.Field("rectTransform", &SelectedItemUI::rectTransform, FieldFlags::Optional);
    type.Field("canvasRendererToClip", &SelectedItemUI::canvasRendererToClip, FieldFlags::Optional);
    type.Field("defaultSortOrder", &SelectedItemUI::defaultSortOrder, FieldFlags::Optional);
}

// ---- Small collection widgets ------------------------------------------------------------------

bool RaycastBlockerExceptZone::HitTest(glm::vec2 canvasPoint) const {
    const engine::ui::RectTransform* zone = priorityZone.Get();
    if (!zone) return true;
    // The zone's rectangle is in its own local space, so the point is converted first. A point
    // inside is reported as no hit, which leaves the tap to what lies beneath; without a zone
    // every point is a hit.
    return !zone->GetRect().Contains(zone->WorldToLocal(canvasPoint));
}

REGISTER_TYPE(RaycastBlockerExceptZone, engine::ui::Graphic) {
    type.FullName("Game.RaycastBlockerExceptZone");
    type.Field("priorityZone", &RaycastBlockerExceptZone::priorityZone,
               engine::FieldFlags::Optional);
}

// No fields are registered: the title's visibility follows the list passed to UpdateVisibility.
REGISTER_TYPE(CollectionTitle, engine::Behaviour) { type.FullName("Game.CollectionTitle"); }

REGISTER_TYPE(SilhouetteUICropperHandler, engine::Behaviour) {
    type.FullName("Game.SilhouetteUICropperHandler");
}

}  // namespace game
