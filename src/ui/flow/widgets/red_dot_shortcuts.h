#pragma once

#include <cstdint>
#include <memory>

#include "engine/object/ref.h"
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
/// beyond that edge, and keeps the index of that frame. A tap does nothing yet.
class RedDotButtonShortcut : public engine::Behaviour {
public:
    /// Reference scroll speed toward the target, in canvas units a second.
    static constexpr float SPEED_REF = 6000;

    void Init(std::shared_ptr<GalleryInventory> gallery) { _galleryInventory = std::move(gallery); }
    /// Points at `frameIndex` and hooks the click handler, once however often it is called.
    void SetShortcut(int32_t frameIndex);
    /// Fully shown and tappable, or invisible and click-through.
    void Display();
    void Hide();
    void OnClickShortcut();
    void MoveToElement(int32_t frameIndex, bool animated);

    int32_t TargetIndex() const { return _targetIndex; }
    bool IsShown() const;
    const std::shared_ptr<GalleryInventory>& Gallery() const { return _galleryInventory; }

    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;

private:
    REFLECT(RedDotButtonShortcut);

    std::shared_ptr<GalleryInventory> _galleryInventory;
    int32_t _targetIndex = 0;
};

/// The two shortcut buttons of the diorama page, above and below its list of frames. The page
/// gives the gallery when it opens, and on each scroll the index of a frame still to be seen or
/// nothing. Both start hidden.
class RedDotShortcutsNavigator : public engine::Behaviour {
public:
    void Init(std::shared_ptr<GalleryInventory> gallery);
    /// Shows the bottom shortcut, pointed at `frameIndex`, when that frame lies before the
    /// current one.
    void AddNotifAt(int32_t frameIndex);
    void RemoveNotifBottom();
    void RemoveNotifTop();

    int32_t CurrentElementIndex() const { return _currentElementIndex; }

    engine::Ref<RedDotButtonShortcut> topButtonShortcut;
    engine::Ref<RedDotButtonShortcut> bottomButtonShortcut;

protected:
    void Awake() override;

private:
    REFLECT(RedDotShortcutsNavigator);

    // TODO(collection): kept in step with the page's scroll position by the diorama page.
    int32_t _currentElementIndex = 0;
    std::shared_ptr<GalleryInventory> _galleryInventory;
};

}  // namespace uiflow
}  // namespace game
