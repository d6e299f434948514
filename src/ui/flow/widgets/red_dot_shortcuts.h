#pragma once

#include <cstdint>
#include <memory>

#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Button;
class CanvasGroup;
}  // namespace engine::ui

namespace game {

// One gallery of the hall of fame, which defines it.
class GalleryInventory;

namespace uiflow {

/// A button at an edge of a scrolled list of frames that tells that a frame with news lies
/// beyond that edge, and keeps the index of that frame; a tap asks for the list to be scrolled
/// to it.
class RedDotButtonShortcut : public engine::Behaviour {
public:
    /// Reference scroll speed toward the target, in canvas units a second.
    static constexpr float SPEED_REF = 6000;
    /// The shortest scroll to a target, in seconds, so that a near one still reads as a move.
    static constexpr float MIN_MOVE_SECONDS = 0.25f;

    /// How long a scroll over `distance` canvas units takes.
    static float MoveSeconds(float distance);

    void Init(std::shared_ptr<GalleryInventory> gallery) { _galleryInventory = std::move(gallery); }
    /// Points at `frameIndex` and hooks the click handler, once however often it is called.
    void SetShortcut(int32_t frameIndex);
    /// Fully shown and tappable, or invisible and click-through.
    void Display();
    void Hide();
    void OnClickShortcut();
    /// Asks, through `onMoveToElement`, for the list to be scrolled to the frame.
    void MoveToElement(int32_t frameIndex, bool animated);

    int32_t TargetIndex() const { return _targetIndex; }
    bool IsShown() const;
    const std::shared_ptr<GalleryInventory>& Gallery() const { return _galleryInventory; }

    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;

    /// Raised with the frame's index and whether the scroll is animated.
    engine::Signal<int32_t, bool> onMoveToElement;

private:
    REFLECT(RedDotButtonShortcut);

    std::shared_ptr<GalleryInventory> _galleryInventory;
    int32_t _targetIndex = 0;
};

/// The two shortcut buttons of the diorama page, above and below its list of frames, which runs
/// from index 0 at the top down. The page gives the gallery when it opens, and on each scroll
/// the frame at the bottom edge of the view and the index of a frame still to be seen, or
/// nothing. Both start hidden. A tap on a shortcut is handed to the page through
/// `onMoveToElement`.
class RedDotShortcutsNavigator : public engine::Behaviour {
public:
    void Init(std::shared_ptr<GalleryInventory> gallery);
    /// The frame at the bottom edge of the view, which the page tells on each scroll.
    void SetCurrentElementIndex(int32_t frameIndex) { _currentElementIndex = frameIndex; }
    /// Shows the bottom shortcut, pointed at `frameIndex`, when that frame lies past the bottom
    /// edge of the view (after the current one).
    void AddNotifAt(int32_t frameIndex);
    void RemoveNotifBottom();
    void RemoveNotifTop();

    int32_t CurrentElementIndex() const { return _currentElementIndex; }

    engine::Ref<RedDotButtonShortcut> topButtonShortcut;
    engine::Ref<RedDotButtonShortcut> bottomButtonShortcut;

    /// A tap on either shortcut: the frame's index and whether the scroll is animated.
    engine::Signal<int32_t, bool> onMoveToElement;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(RedDotShortcutsNavigator);

    void OnShortcutMove(int32_t frameIndex, bool animated);

    int32_t _currentElementIndex = 0;
    std::shared_ptr<GalleryInventory> _galleryInventory;
};

}  // namespace uiflow
}  // namespace game
