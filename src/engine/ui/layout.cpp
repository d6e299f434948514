/*
 * Works out the size and place of UI rectangles in a tree, one axis at a time. LayoutPass first
 * goes through the tree bottom up, storing what each active rectangle asks for in its layout
 * entry. It then goes top down, where fitters resize their own rectangle and groups place their
 * children from those stored sizes. Placement reads what calculation wrote for the same axis, and
 * the height round reads widths the first round has set, so the order can't change. The
 * registrations at the top give the reflection system the components' names and fields.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"

namespace engine::ui {

REGISTER_TYPE(Alignment) {
    type.Value("UpperLeft", Alignment::UpperLeft);
    type.Value("UpperCenter", Alignment::UpperCenter);
    type.Value("UpperRight", Alignment::UpperRight);
    type.Value("MiddleLeft", Alignment::MiddleLeft);
    type.Value("MiddleCenter", Alignment::MiddleCenter);
    type.Value("MiddleRight", Alignment::MiddleRight);
    type.Value("LowerLeft", Alignment::LowerLeft);
    type.Value("LowerCenter", Alignment::LowerCenter);
    type.Value("LowerRight", Alignment::LowerRight);
}

// Has no fields of its own, but the components below name it as their registered base.
REGISTER_TYPE(LayoutBehaviour, Behaviour) {}

// The strings are the names the registry knows, separate from the C++ members with their leading
// underscore. Renaming a member leaves them alone; changing a string changes the registered name.
REGISTER_TYPE(LayoutElement, LayoutBehaviour) {
    type.FullName("LayoutElement");
    type.Field("ignoreLayout", &LayoutElement::_ignoreLayout);
    type.Field("minWidth", &LayoutElement::_minWidth);
    type.Field("minHeight", &LayoutElement::_minHeight);
    type.Field("preferredWidth", &LayoutElement::_preferredWidth);
    type.Field("preferredHeight", &LayoutElement::_preferredHeight);
    type.Field("flexibleWidth", &LayoutElement::_flexibleWidth);
    type.Field("flexibleHeight", &LayoutElement::_flexibleHeight);
    type.Field("layoutPriority", &LayoutElement::_layoutPriority);
}

// The totals and the child list are not registered, because they are worked out again from the
// tree.
REGISTER_TYPE(LayoutGroup, LayoutBehaviour) {
    type.Field("padding", &LayoutGroup::_padding);
    type.Field("childAlignment", &LayoutGroup::_childAlignment);
}

// The direction is not a registered field: the constructors of the horizontal and vertical groups
// set it.
REGISTER_TYPE(HorizontalOrVerticalLayoutGroup, LayoutGroup) {
    using Group = HorizontalOrVerticalLayoutGroup;
    type.Field("spacing", &Group::_spacing);
    type.Field("controlChildWidth", &Group::_controlChildWidth);
    type.Field("controlChildHeight", &Group::_controlChildHeight);
    type.Field("childForceExpandWidth", &Group::_childForceExpandWidth);
    type.Field("childForceExpandHeight", &Group::_childForceExpandHeight);
    type.Field("reverseArrangement", &Group::_reverseArrangement);
}

REGISTER_TYPE(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup) {
    type.FullName("HorizontalLayoutGroup");
}
REGISTER_TYPE(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup) {
    type.FullName("VerticalLayoutGroup");
}

REGISTER_TYPE(GridLayoutGroup::Constraint) {
    type.Value("Flexible", GridLayoutGroup::Constraint::Flexible);
    type.Value("FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount);
    type.Value("FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount);
}

REGISTER_TYPE(GridLayoutGroup, LayoutGroup) {
    type.FullName("GridLayoutGroup");
    type.Field("cellSize", &GridLayoutGroup::_cellSize);
    type.Field("spacing", &GridLayoutGroup::_spacing);
    type.Field("constraint", &GridLayoutGroup::_constraint);
    type.Field("constraintCount", &GridLayoutGroup::_constraintCount);
}

REGISTER_TYPE(ContentSizeFitter::Fit) {
    type.Value("Unconstrained", ContentSizeFitter::Fit::Unconstrained);
    type.Value("MinSize", ContentSizeFitter::Fit::MinSize);
    type.Value("PreferredSize", ContentSizeFitter::Fit::PreferredSize);
}

REGISTER_TYPE(ContentSizeFitter, LayoutBehaviour) {
    type.FullName("ContentSizeFitter");
    type.Field("horizontalFit", &ContentSizeFitter::_horizontalFit);
    type.Field("verticalFit", &ContentSizeFitter::_verticalFit);
}

// Does nothing when the object's transform is not a RectTransform.
void LayoutBehaviour::LayoutChanged() {
    if (RectTransform* rect = AsRect(&GetTransform())) rect->SetLayoutDirty();
}

namespace {

// Tells whether a group leaves the child out. A disabled LayoutElement has no say, so its
// ignoreLayout counts only while it is enabled.
bool Ignored(const RectTransform& rect) {
    if (!rect.GetSceneObject().ActiveSelf()) return true;
    const LayoutElement* element = rect.GetRoles().element;
    return element && element->Enabled() && element->IgnoreLayout();
}

using Sources = std::vector<RectTransform::Roles::Source>;

// The stated size of one kind: from the highest-priority enabled source with an opinion, the
// largest among equals.
float Pick(const Sources& sources, float (LayoutSource::*size)(int) const, int axis) {
    // Starts below normal priorities so that the first stated size is taken, even at a negative
    // priority. If no source states one, the result is 0.
    int priority = std::numeric_limits<int>::min();
    float value = 0;
    for (const auto& [behaviour, source] : sources) {
        // A source listed without a behaviour has nothing to switch it off, so it takes part.
        if (behaviour && !behaviour->Enabled()) continue;
        const float stated = (source->*size)(axis);
        // Skipped before priorities are compared, so a high-priority source that leaves this size
        // alone does not hide a lower one. With 120 at priority 0, and 80, 90 and -1 at priority
        // 1, the result is 90.
        if (stated < 0) continue;
        if (source->LayoutPriority() > priority) {
            priority = source->LayoutPriority();
            value = stated;
        } else if (source->LayoutPriority() == priority) {
            value = std::max(value, stated);
        }
    }
    return value;
}

// Children go first because a group adds up its children's stored sizes. Children with
// ignoreLayout are calculated too, since they may hold layouts of their own.
void Calculate(RectTransform& rect, int axis) {
    for (size_t i = 0; i < rect.ChildCount(); ++i) {
        if (RectTransform* child = AsRect(rect.Child(i));
            child && child->GetSceneObject().ActiveSelf()) {
            Calculate(*child, axis);
        }
    }
    const Sources& sources = rect.GetRoles().layoutSources;
    for (const auto& [behaviour, source] : sources) {
        // Must run before the picks below: a group answers them from totals that this call
        // refreshes.
        if (!behaviour || behaviour->Enabled()) source->CalculateLayout(axis);
    }
    LayoutSizes sizes;
    sizes.min = Pick(sources, &LayoutSource::MinSize, axis);
    // Keeps preferred from falling below the minimum: a minimum of 50 with no preferred size
    // stated gives 50 for both.
    sizes.preferred = std::max(sizes.min, Pick(sources, &LayoutSource::PreferredSize, axis));
    sizes.flexible = Pick(sources, &LayoutSource::FlexibleSize, axis);
    rect.layout[axis] = sizes;
}

void Place(RectTransform& rect, int axis) {
    const RectTransform::Roles& roles = rect.GetRoles();
    // The rectangle's own fit comes before its group, which reads the rectangle's size to share
    // out the room.
    if (ContentSizeFitter* fitter = roles.fitter; fitter && fitter->Enabled())
        fitter->SetLayout(axis);
    if (LayoutGroup* group = roles.layoutGroup; group && group->Enabled()) {
        // A child that fits its own content takes its size before the group places it: a group
        // that leaves its children's size alone places each by the size it has, and a size taken
        // afterwards would grow the child around its pivot, out of its place.
        for (size_t i = 0; i < rect.ChildCount(); ++i) {
            RectTransform* child = AsRect(rect.Child(i));
            if (!child || Ignored(*child)) continue;
            if (ContentSizeFitter* fitter = child->GetRoles().fitter; fitter && fitter->Enabled())
                fitter->SetLayout(axis);
        }
        group->SetLayout(axis);
    }
    // Goes into children the group ignored as well; they are not placed by it, but their own
    // contents still need layout.
    for (size_t i = 0; i < rect.ChildCount(); ++i) {
        if (RectTransform* child = AsRect(rect.Child(i));
            child && child->GetSceneObject().ActiveSelf()) {
            child->Refresh();
            Place(*child, axis);
        }
    }
}

}  // namespace

// Reads the sizes stored by the last calculation and works nothing out itself.
LayoutSizes LayoutPass::SizesOf(RectTransform& rect, int axis) { return rect.layout[axis]; }

// Finishes axis 0 for the whole tree before starting axis 1. A flexible grid depends on this too:
// its row count, and so its height, comes from its final width.
void LayoutPass::Run(RectTransform& root) {
    for (int axis = 0; axis < 2; ++axis) {
        Calculate(root, axis);
        Place(root, axis);
    }
}

// These three answer from the totals, so they are current only after CalculateLayout has run for
// that axis.
float LayoutGroup::MinSize(int axis) const { return _totals[axis].min; }
float LayoutGroup::PreferredSize(int axis) const { return _totals[axis].preferred; }
float LayoutGroup::FlexibleSize(int axis) const { return _totals[axis].flexible; }

// Refills one shared list on each call, so code looping over the result must not call this again
// inside the loop. Children without a RectTransform are dropped.
const std::vector<RectTransform*>& LayoutGroup::LayoutChildren() const {
    _children.clear();
    const Transform& self = GetTransform();
    // Room for every child, shown or not: a child that shows later is laid out in it.
    _children.reserve(self.ChildCount());
    for (size_t i = 0; i < self.ChildCount(); ++i) {
        RectTransform* rect = AsRect(self.Child(i));
        if (rect && !Ignored(*rect)) _children.push_back(rect);
    }
    return _children;
}

float LayoutGroup::AlignmentOn(int axis) const {
    // Relies on the enum's order, three columns by three rows. MiddleRight is 5: 5 % 3 = 2 gives
    // 1.0 across, and 5 / 3 = 1 gives 0.5 down.
    const int index = static_cast<int>(_childAlignment);
    return axis == 0 ? static_cast<float>(index % 3) * 0.5f : static_cast<float>(index / 3) * 0.5f;
}

// Takes the content size without padding and adds the padding itself. In a width of 300 with
// padding 10 and 20, centred content of 150 leaves 120 over and starts at 10 + 60 = 70. Content
// too large makes the remainder negative, so centred content spills over both sides.
float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    const float required = requiredWithoutPadding + PaddingOn(axis);
    const float available = Rect().Size()[axis];
    return StartPadding(axis) + (available - required) * AlignmentOn(axis);
}

void LayoutGroup::SetChild(RectTransform& child, int axis, float position, float size) const {
    child.SetInsetAndSizeFromParentEdge(static_cast<RectTransform::Axis>(axis), position, size);
}

// Hands the child's present SizeDelta back as its size, so the group moves the child without
// choosing a new size.
void LayoutGroup::SetChild(RectTransform& child, int axis, float position) const {
    child.SetInsetAndSizeFromParentEdge(static_cast<RectTransform::Axis>(axis), position,
                                        child.SizeDelta()[axis]);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis) const {
    const bool control = axis == 0 ? _controlChildWidth : _controlChildHeight;
    const bool expand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    LayoutSizes sizes;
    if (!control) {
        // A child that fits its content is as large as the fit will make it in this pass.
        float size = child.SizeDelta()[axis];
        if (const ContentSizeFitter* fitter = child.GetRoles().fitter;
            fitter && fitter->Enabled()) {
            // During calculation the fitter has not yet run for this axis, so SizeDelta may be out
            // of date; the child's stored sizes are already new.
            const ContentSizeFitter::Fit fit =
                axis == 0 ? fitter->HorizontalFit() : fitter->VerticalFit();
            if (fit == ContentSizeFitter::Fit::MinSize) size = child.layout[axis].min;
            if (fit == ContentSizeFitter::Fit::PreferredSize) size = child.layout[axis].preferred;
        }
        // With minimum and preferred equal, the child's own size does not shrink or grow with the
        // room in the group.
        sizes.min = sizes.preferred = size;
    } else {
        sizes = child.layout[axis];
    }
    // Raises a flexible size of 0 to 1 and leaves a larger one, such as 3, as it is. For a child
    // whose size is not controlled, this widens its slot, not the child.
    if (expand) sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

void HorizontalOrVerticalLayoutGroup::CalculateLayout(int axis) {
    const float padding = PaddingOn(axis);
    // Starting from the padding means an empty group asks for its padding alone.
    LayoutSizes total{padding, padding, 0};
    // True when the axis runs across the line of children: width for a vertical group, height for
    // a horizontal one. Across, the largest child counts; along, the children add up.
    const bool across = _vertical != (axis == 1);
    const auto& children = LayoutChildren();
    for (RectTransform* child : children) {
        const LayoutSizes sizes = ChildSizes(*child, axis);
        if (across) {
            total.min = std::max(total.min, sizes.min + padding);
            total.preferred = std::max(total.preferred, sizes.preferred + padding);
            total.flexible = std::max(total.flexible, sizes.flexible);
        } else {
            total.min += sizes.min + _spacing;
            total.preferred += sizes.preferred + _spacing;
            total.flexible += sizes.flexible;
        }
    }
    // Each child added a spacing, one more than there are gaps. With padding 20, spacing 5 and
    // minimums 40 and 60, the sum is 130 and the total 125. An empty group added none, so nothing
    // is taken off.
    if (!across && !children.empty()) {
        total.min -= _spacing;
        total.preferred -= _spacing;
    }
    total.preferred = std::max(total.min, total.preferred);
    _totals[axis] = total;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    const float size = Rect().Size()[axis];
    const bool control = axis == 0 ? _controlChildWidth : _controlChildHeight;
    const float alignment = AlignmentOn(axis);
    const bool across = _vertical != (axis == 1);
    const auto& inOrder = LayoutChildren();
    const size_t count = inOrder.size();
    const auto childAt = [&](size_t i) -> RectTransform& {
        // Reverses only the order of placement: with three children, slot 0 gets child 2. The
        // totals don't depend on order.
        return *inOrder[_reverseArrangement ? count - 1 - i : i];
    };
    if (across) {
        const float inner = size - PaddingOn(axis);
        for (size_t i = 0; i < count; ++i) {
            RectTransform* child = &childAt(i);
            const LayoutSizes sizes = ChildSizes(*child, axis);
            // With 200 inside the padding, a child of minimum 50 and preferred 80 gets 80, or the
            // full 200 if it is flexible.
            const float required =
                std::clamp(inner, sizes.min, sizes.flexible > 0 ? size : sizes.preferred);
            const float start = StartOffset(axis, required);
            if (control) {
                SetChild(*child, axis, start, required);
            } else {
                // The child keeps its size and is aligned in its slot: a child of 80 centred in a
                // slot of 200 moves in by 60.
                SetChild(*child, axis, start + (required - child->SizeDelta()[axis]) * alignment);
            }
        }
        return;
    }
    const LayoutSizes& total = _totals[axis];
    float position = StartPadding(axis);
    float perFlexible = 0;
    const float surplus = size - total.preferred;
    if (surplus > 0) {
        if (total.flexible == 0) {
            // With no flexible child to take the surplus, the whole line is aligned. The padding
            // is taken out here because StartOffset adds it again.
            position = StartOffset(axis, total.preferred - PaddingOn(axis));
        } else {
            // With size 300, preferred 200 and flexible sizes 1 and 3, each unit is worth 25, so
            // the children grow by 25 and 75.
            perFlexible = surplus / total.flexible;
        }
    }
    float towardPreferred = 0;
    // Avoids dividing by zero when there is no range between the totals. Otherwise, size 150
    // between 100 and 200 gives 0.5, and a child of 40 to 80 gets 60. Below the total minimum the
    // factor is 0, so children keep their minimums and run past the edge.
    if (total.min != total.preferred)
        towardPreferred =
            std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
    for (size_t i = 0; i < count; ++i) {
        RectTransform* child = &childAt(i);
        const LayoutSizes sizes = ChildSizes(*child, axis);
        float childSize = sizes.min + (sizes.preferred - sizes.min) * towardPreferred;
        childSize += sizes.flexible * perFlexible;
        if (control) {
            SetChild(*child, axis, position, childSize);
        } else {
            SetChild(*child, axis, position + (childSize - child->SizeDelta()[axis]) * alignment);
        }
        // Moves on by the slot, not by the child's actual size, so the next child starts after the
        // slot even where this one doesn't fill it.
        position += childSize + _spacing;
    }
}

int GridLayoutGroup::Columns(float width, size_t count) const {
    if (_constraint == Constraint::FixedColumnCount) return std::max(1, _constraintCount);
    if (_constraint == Constraint::FixedRowCount) {
        const int rows = std::max(1, _constraintCount);
        // Rounds up: 7 children in 3 rows need 3 columns.
        return std::max(1, static_cast<int>((count + rows - 1) / rows));
    }
    // One spacing is added because n cells have only n - 1 gaps. With width 340, padding 10 and
    // 10, cells of 100 and spacing 10, 330 / 110 gives 3 columns. The small addition below keeps
    // rounding error from losing a column that just fits.
    const float inner = width - _padding.x - _padding.y + _spacing.x;
    return std::max(1, static_cast<int>(std::floor((inner + 0.001f) / (_cellSize.x + _spacing.x))));
}

void GridLayoutGroup::CalculateLayout(int axis) {
    const size_t count = LayoutChildren().size();
    if (axis == 0) {
        int columns = 1;
        if (_constraint != Constraint::Flexible) {
            // The width of 0 is unused here, since only a flexible grid counts its columns from
            // it.
            columns = Columns(0, count);
        } else {
            // A flexible grid prefers a roughly square block, so 10 children ask for 4 columns,
            // while its minimum is a single column.
            columns = std::max<int>(
                1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
        }
        const float min = _padding.x + _padding.y +
                          (_constraint == Constraint::Flexible
                               ? _cellSize.x
                               : columns * _cellSize.x + (columns - 1) * _spacing.x);
        _totals[0] = {
            min, _padding.x + _padding.y + columns * _cellSize.x + (columns - 1) * _spacing.x, 0};
        // Negative spacing can bring several columns below the width of one cell, so the minimum
        // is applied again.
        _totals[0].preferred = std::max(_totals[0].preferred, min);
        return;
    }
    const int columns = Columns(Rect().Size().x, count);
    const int rows = count == 0 ? 0
                                : static_cast<int>((count + static_cast<size_t>(columns) - 1) /
                                                   static_cast<size_t>(columns));
    const float height =
        _padding.z + _padding.w + rows * _cellSize.y + std::max(0, rows - 1) * _spacing.y;
    // Minimum and preferred are the same, as the rows are fixed once the width is known: 7
    // children in 3 columns make 3 rows.
    _totals[1] = {height, height, 0};
}

void GridLayoutGroup::SetLayout(int axis) {
    const auto& children = LayoutChildren();
    const int columns = Columns(Rect().Size().x, children.size());
    // Aligns the block by the columns in use: 2 children in room for 5 are centred as a block of
    // two.
    const int used = std::min<int>(columns, static_cast<int>(children.size()));
    const int rows = children.empty()
                         ? 0
                         : static_cast<int>((children.size() + static_cast<size_t>(columns) - 1) /
                                            static_cast<size_t>(columns));
    const float blockWidth = used * _cellSize.x + std::max(0, used - 1) * _spacing.x;
    const float blockHeight = rows * _cellSize.y + std::max(0, rows - 1) * _spacing.y;
    const float start = StartOffset(axis, axis == 0 ? blockWidth : blockHeight);
    // Fills row by row: with 3 columns, child 5 goes to column 2 of row 1. A short last row starts
    // at the block's left edge, whatever the alignment.
    for (size_t i = 0; i < children.size(); ++i) {
        const int column = static_cast<int>(i % static_cast<size_t>(columns));
        const int row = static_cast<int>(i / static_cast<size_t>(columns));
        if (axis == 0) {
            SetChild(*children[i], 0, start + column * (_cellSize.x + _spacing.x), _cellSize.x);
        } else {
            SetChild(*children[i], 1, start + row * (_cellSize.y + _spacing.y), _cellSize.y);
        }
    }
}

// Needs this axis calculated first, since it applies the stored sizes. Unconstrained leaves the
// rectangle's size as it is.
void ContentSizeFitter::SetLayout(int axis) {
    const Fit fit = axis == 0 ? _horizontalFit : _verticalFit;
    if (fit == Fit::Unconstrained) return;
    auto& rect = static_cast<RectTransform&>(GetTransform());
    const LayoutSizes sizes = rect.layout[axis];
    rect.SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis),
                                   fit == Fit::MinSize ? sizes.min : sizes.preferred);
}

}  // namespace engine::ui
