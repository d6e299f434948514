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

/// Overrides the sizes an object states for layout; a negative value leaves a size alone.
class LayoutElement : public Behaviour, public LayoutSource {
public:
    float MinSize(int axis) const override { return axis == 0 ? minWidth : minHeight; }
    float PreferredSize(int axis) const override {
        return axis == 0 ? preferredWidth : preferredHeight;
    }
    float FlexibleSize(int axis) const override {
        return axis == 0 ? flexibleWidth : flexibleHeight;
    }
    int LayoutPriority() const override { return layoutPriority; }

    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    int layoutPriority = 1;

private:
    REFLECT(LayoutElement);
};

/// The base of the groups that place their active children (those without ignoreLayout).
class LayoutGroup : public Behaviour, public LayoutSource {
public:
    float MinSize(int axis) const override;
    float PreferredSize(int axis) const override;
    float FlexibleSize(int axis) const override;
    /// Places the children on one axis; the layout pass calls it, top down.
    virtual void SetLayout(int axis) = 0;

    glm::vec4 padding{0, 0, 0, 0};  // left, right, top, bottom
    Alignment childAlignment = Alignment::UpperLeft;

protected:
    std::vector<RectTransform*> LayoutChildren() const;
    RectTransform& Rect() const { return static_cast<RectTransform&>(GetTransform()); }
    float PaddingOn(int axis) const {
        return axis == 0 ? padding.x + padding.y : padding.z + padding.w;
    }
    float StartPadding(int axis) const { return axis == 0 ? padding.x : padding.z; }
    float AlignmentOn(int axis) const;
    float StartOffset(int axis, float requiredWithoutPadding) const;
    void SetChild(RectTransform& child, int axis, float position, float size) const;
    void SetChild(RectTransform& child, int axis, float position) const;

    LayoutSizes _totals[2];

private:
    REFLECT(LayoutGroup);
};

/// Lines up its children along one axis: each gets its minimum size, then up to its preferred
/// size as room allows, then a share of what is left by its flexible size.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    void CalculateLayout(int axis) override;
    void SetLayout(int axis) override;

    float spacing = 0;
    bool controlChildWidth = true;
    bool controlChildHeight = true;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;

protected:
    bool _vertical = false;

private:
    REFLECT(HorizontalOrVerticalLayoutGroup);
    LayoutSizes ChildSizes(RectTransform& child, int axis) const;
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

    glm::vec2 cellSize{200, 200};
    glm::vec2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

private:
    REFLECT(GridLayoutGroup);
    int Columns(float width, size_t count) const;
};

/// Sizes its own rectangle to what its content asks for, on either axis.
class ContentSizeFitter : public Behaviour {
public:
    enum class Fit : uint8_t { Unconstrained, MinSize, PreferredSize };
    void SetLayout(int axis);

    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;

private:
    REFLECT(ContentSizeFitter);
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
