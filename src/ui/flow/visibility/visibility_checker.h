#pragma once

#include <functional>
#include <limits>
#include <vector>

#include "engine/object/ref.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class RectTransform;
class ScrollView;
}  // namespace engine::ui

namespace game::uiflow {

/// An element that counts as seen once it has been wholly on screen ("new" markers).
class IVisibilityCheckerElement {
public:
    virtual ~IVisibilityCheckerElement() = default;
    virtual engine::ui::RectTransform* VisibilityRectTransform() = 0;
    virtual bool HasBeenSeenOnScreen() const = 0;
    virtual void SetHasBeenSeenOnScreen(bool seen) = 0;
};

/// An element that follows whether any part of it is on screen.
class IPartialVisibilityCheckerElement {
public:
    virtual ~IPartialVisibilityCheckerElement() = default;
    virtual engine::ui::RectTransform* VisibilityRectTransform() = 0;
    virtual bool IsOnScreen() const = 0;
    virtual void SetIsOnScreen(bool onScreen) = 0;
};

/// Marks the elements of its provider that are wholly inside the main camera's view. The
/// provider is asked at every check, so its list may change between checks. Main thread only.
class VisibilityChecker {
public:
    using Provider = std::function<std::vector<IVisibilityCheckerElement*>()>;

    explicit VisibilityChecker(Provider getVisibilityCheckerElements)
        : _getVisibilityCheckerElements(std::move(getVisibilityCheckerElements)) {}
    virtual ~VisibilityChecker() = default;

    /// Marks each element not yet seen that is now wholly visible; a seen element stays seen.
    void UpdateSeenOnScreen();
    void ResetSeenOnScreenForAllElements();

protected:
    Provider _getVisibilityCheckerElements;
};

/// Marks the elements of its provider that show at least in part, and unmarks the others.
class PartialVisibilityChecker {
public:
    using Provider = std::function<std::vector<IPartialVisibilityCheckerElement*>()>;

    explicit PartialVisibilityChecker(Provider getVisibilityCheckerElements)
        : _getVisibilityCheckerElements(std::move(getVisibilityCheckerElements)) {}
    virtual ~PartialVisibilityChecker() = default;

    void UpdateSeenOnScreen();
    void ResetSeenOnScreenForAllElements();

protected:
    Provider _getVisibilityCheckerElements;
};

/// Follows a scroll view while registered, checking again each time its content has moved
/// by at least the step since the last check; the first move after a registration always
/// checks.
template <class Checker>
class ScrollViewCheckerBase : public Checker {
public:
    ScrollViewCheckerBase(typename Checker::Provider provider, engine::ui::ScrollView* scrollRect,
                          float scrollStepToUpdate);
    ~ScrollViewCheckerBase() override { UnregisterScrollEvent(); }
    ScrollViewCheckerBase(const ScrollViewCheckerBase&) = delete;
    ScrollViewCheckerBase& operator=(const ScrollViewCheckerBase&) = delete;

    void RegisterScrollEvent();
    void UnregisterScrollEvent();
    /// Runs the check as a scroll would, without one.
    void CheckVisibilityAndUpdateScrollPos();

protected:
    float _scrollStepToUpdate;
    engine::Ref<engine::ui::ScrollView> _scrollRect;
    float _lastScrollPos = std::numeric_limits<float>::infinity();

private:
    bool _registered = false;
};

/// The collection screens' checker of "new" items.
class ScrollViewVisibilityChecker : public ScrollViewCheckerBase<VisibilityChecker> {
public:
    using ScrollViewCheckerBase::ScrollViewCheckerBase;
};

class ScrollViewPartialVisibilityChecker
    : public ScrollViewCheckerBase<PartialVisibilityChecker> {
public:
    using ScrollViewCheckerBase::ScrollViewCheckerBase;
};

/// Switches its `behaviours` on while any part of its rectangle is on screen and off while
/// none is. It starts on.
class PartialVisibilityComponentDesactivator : public engine::Behaviour,
                                               public IPartialVisibilityCheckerElement {
public:
    engine::ui::RectTransform* VisibilityRectTransform() override;
    bool IsOnScreen() const override { return _hasBeenSeenOnScreen; }
    void SetIsOnScreen(bool onScreen) override;

    std::vector<engine::Ref<engine::Behaviour>> behaviours;

protected:
    void Awake() override;

private:
    REFLECT(PartialVisibilityComponentDesactivator);

    engine::Ref<engine::ui::RectTransform> _visibilityRectTransform;
    bool _hasBeenSeenOnScreen = false;
};

}  // namespace game::uiflow
