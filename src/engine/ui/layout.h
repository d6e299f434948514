#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

/// Where a layout group puts its children when they leave room over.
enum class Alignment : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// The base of the canvas's layout components: a change of what they state or do queues the
/// layout of their rectangle.
class LayoutBehaviour : public Behaviour {
protected:
    /// Writes `value` into `field` and queues layout when it differs.
    template <class T>
    void Assign(T& field, const T& value) {
        if (field == value) return;
        field = value;
        LayoutChanged();
    }
    void LayoutChanged();
    void OnEnable() override { LayoutChanged(); }
    void OnDisable() override { LayoutChanged(); }
    void OnFieldsLoaded() override { LayoutChanged(); }

private:
    REFLECT(LayoutBehaviour);
};

/// Overrides the sizes an object states for layout; a negative value leaves a size alone.
class LayoutElement : public LayoutBehaviour, public LayoutSource {
public:
    float MinSize(int axis) const override { return axis == 0 ? _minWidth : _minHeight; }
    float PreferredSize(int axis) const override {
        return axis == 0 ? _preferredWidth : _preferredHeight;
    }
    float FlexibleSize(int axis) const override {
        return axis == 0 ? _flexibleWidth : _flexibleHeight;
    }
    int LayoutPriority() const override { return _layoutPriority; }

    bool IgnoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool value) { Assign(_ignoreLayout, value); }
    float MinWidth() const { return _minWidth; }
    void SetMinWidth(float value) { Assign(_minWidth, value); }
    float MinHeight() const { return _minHeight; }
    void SetMinHeight(float value) { Assign(_minHeight, value); }
    float PreferredWidth() const { return _preferredWidth; }
    void SetPreferredWidth(float value) { Assign(_preferredWidth, value); }
    float PreferredHeight() const { return _preferredHeight; }
    void SetPreferredHeight(float value) { Assign(_preferredHeight, value); }
    float FlexibleWidth() const { return _flexibleWidth; }
    void SetFlexibleWidth(float value) { Assign(_flexibleWidth, value); }
    float FlexibleHeight() const { return _flexibleHeight; }
    void SetFlexibleHeight(float value) { Assign(_flexibleHeight, value); }
    void SetLayoutPriority(int value) { Assign(_layoutPriority, value); }

private:
    REFLECT(LayoutElement);

    bool _ignoreLayout = false;
    float _minWidth = -1, _minHeight = -1;
    float _preferredWidth = -1, _preferredHeight = -1;
    float _flexibleWidth = -1, _flexibleHeight = -1;
    int _layoutPriority = 1;
};

/// The base of the groups that place their active children (those without ignoreLayout).
class LayoutGroup : public LayoutBehaviour, public LayoutSource {
public:
    float MinSize(int axis) const override;
    float PreferredSize(int axis) const override;
    float FlexibleSize(int axis) const override;
    /// Places the children on one axis; the layout pass calls it, top down.
    virtual void SetLayout(int axis) = 0;

    /// Left, right, top, bottom.
    glm::vec4 Padding() const { return _padding; }
    void SetPadding(glm::vec4 value) { Assign(_padding, value); }
    Alignment ChildAlignment() const { return _childAlignment; }
    void SetChildAlignment(Alignment value) { Assign(_childAlignment, value); }

protected:
    /// The children that take part, in order; valid until the next call.
    const std::vector<RectTransform*>& LayoutChildren() const;
    RectTransform& Rect() const { return static_cast<RectTransform&>(GetTransform()); }
    float PaddingOn(int axis) const {
        return axis == 0 ? _padding.x + _padding.y : _padding.z + _padding.w;
    }
    float StartPadding(int axis) const { return axis == 0 ? _padding.x : _padding.z; }
    float AlignmentOn(int axis) const;
    float StartOffset(int axis, float requiredWithoutPadding) const;
    void SetChild(RectTransform& child, int axis, float position, float size) const;
    void SetChild(RectTransform& child, int axis, float position) const;

    LayoutSizes _totals[2];
    glm::vec4 _padding{0, 0, 0, 0};
    Alignment _childAlignment = Alignment::UpperLeft;

private:
    REFLECT(LayoutGroup);
    mutable std::vector<RectTransform*> _children;
};

/// Lines up its children along one axis: each gets its minimum size, then up to its preferred
/// size as room allows, then a share of what is left by its flexible size.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    void CalculateLayout(int axis) override;
    void SetLayout(int axis) override;

    float Spacing() const { return _spacing; }
    void SetSpacing(float value) { Assign(_spacing, value); }
    bool ControlChildWidth() const { return _controlChildWidth; }
    void SetControlChildWidth(bool value) { Assign(_controlChildWidth, value); }
    bool ControlChildHeight() const { return _controlChildHeight; }
    void SetControlChildHeight(bool value) { Assign(_controlChildHeight, value); }
    bool ChildForceExpandWidth() const { return _childForceExpandWidth; }
    void SetChildForceExpandWidth(bool value) { Assign(_childForceExpandWidth, value); }
    bool ChildForceExpandHeight() const { return _childForceExpandHeight; }
    void SetChildForceExpandHeight(bool value) { Assign(_childForceExpandHeight, value); }
    bool ReverseArrangement() const { return _reverseArrangement; }
    void SetReverseArrangement(bool value) { Assign(_reverseArrangement, value); }

protected:
    bool _vertical = false;

private:
    REFLECT(HorizontalOrVerticalLayoutGroup);
    LayoutSizes ChildSizes(RectTransform& child, int axis) const;

    float _spacing = 0;
    bool _controlChildWidth = true;
    bool _controlChildHeight = true;
    bool _childForceExpandWidth = false;
    bool _childForceExpandHeight = false;
    bool _reverseArrangement = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() { _vertical = false; }

private:
    REFLECT(HorizontalLayoutGroup);
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() { _vertical = true; }

private:
    REFLECT(VerticalLayoutGroup);
};

/// Places its children in cells of one size, row by row from the upper left.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint : uint8_t { Flexible, FixedColumnCount, FixedRowCount };
    void CalculateLayout(int axis) override;
    void SetLayout(int axis) override;

    glm::vec2 CellSize() const { return _cellSize; }
    void SetCellSize(glm::vec2 value) { Assign(_cellSize, value); }
    glm::vec2 Spacing() const { return _spacing; }
    void SetSpacing(glm::vec2 value) { Assign(_spacing, value); }
    Constraint GetConstraint() const { return _constraint; }
    void SetConstraint(Constraint value) { Assign(_constraint, value); }
    int ConstraintCount() const { return _constraintCount; }
    void SetConstraintCount(int value) { Assign(_constraintCount, value); }

private:
    REFLECT(GridLayoutGroup);
    int Columns(float width, size_t count) const;

    glm::vec2 _cellSize{200, 200};
    glm::vec2 _spacing{0, 0};
    Constraint _constraint = Constraint::Flexible;
    int _constraintCount = 2;
};

/// Sizes its own rectangle to what its content asks for, on either axis.
class ContentSizeFitter : public LayoutBehaviour {
public:
    enum class Fit : uint8_t { Unconstrained, MinSize, PreferredSize };
    void SetLayout(int axis);

    Fit HorizontalFit() const { return _horizontalFit; }
    void SetHorizontalFit(Fit value) { Assign(_horizontalFit, value); }
    Fit VerticalFit() const { return _verticalFit; }
    void SetVerticalFit(Fit value) { Assign(_verticalFit, value); }

private:
    REFLECT(ContentSizeFitter);

    Fit _horizontalFit = Fit::Unconstrained;
    Fit _verticalFit = Fit::Unconstrained;
};

/// Runs layout over a canvas tree: sizes bottom up then placement top down, width before height
/// (so text wraps at its final width before its height is asked for).
class LayoutPass {
public:
    static void Run(RectTransform& root);
    /// An object's size on one axis as its components state it (the highest priority wins).
    static LayoutSizes SizesOf(RectTransform& rect, int axis);
};

}  // namespace engine::ui
