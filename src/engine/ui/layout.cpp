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

REGISTER_TYPE(LayoutElement, Behaviour) {
    type.FullName("LayoutElement");
    type.Field("ignoreLayout", &LayoutElement::ignoreLayout);
    type.Field("minWidth", &LayoutElement::minWidth);
    type.Field("minHeight", &LayoutElement::minHeight);
    type.Field("preferredWidth", &LayoutElement::preferredWidth);
    type.Field("preferredHeight", &LayoutElement::preferredHeight);
    type.Field("flexibleWidth", &LayoutElement::flexibleWidth);
    type.Field("flexibleHeight", &LayoutElement::flexibleHeight);
    type.Field("layoutPriority", &LayoutElement::layoutPriority);
}

REGISTER_TYPE(LayoutGroup, Behaviour) {
    type.Field("padding", &LayoutGroup::padding);
    type.Field("childAlignment", &LayoutGroup::childAlignment);
}

REGISTER_TYPE(HorizontalOrVerticalLayoutGroup, LayoutGroup) {
    type.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
    type.Field("controlChildWidth", &HorizontalOrVerticalLayoutGroup::controlChildWidth);
    type.Field("controlChildHeight", &HorizontalOrVerticalLayoutGroup::controlChildHeight);
    type.Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
    type.Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
    type.Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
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
    type.Field("cellSize", &GridLayoutGroup::cellSize);
    type.Field("spacing", &GridLayoutGroup::spacing);
    type.Field("constraint", &GridLayoutGroup::constraint);
    type.Field("constraintCount", &GridLayoutGroup::constraintCount);
}

REGISTER_TYPE(ContentSizeFitter::Fit) {
    type.Value("Unconstrained", ContentSizeFitter::Fit::Unconstrained);
    type.Value("MinSize", ContentSizeFitter::Fit::MinSize);
    type.Value("PreferredSize", ContentSizeFitter::Fit::PreferredSize);
}

REGISTER_TYPE(ContentSizeFitter, Behaviour) {
    type.FullName("ContentSizeFitter");
    type.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
    type.Field("verticalFit", &ContentSizeFitter::verticalFit);
}

namespace {

bool Ignored(const RectTransform& rect) {
    const SceneObject& object = rect.GetSceneObject();
    if (!object.ActiveSelf()) return true;
    const auto* element = object.GetComponent<LayoutElement>();
    return element && element->Enabled() && element->ignoreLayout;
}

std::vector<LayoutSource*> Sources(const RectTransform& rect) {
    std::vector<LayoutSource*> sources;
    for (Component* component : rect.GetSceneObject().Components()) {
        auto* behaviour = dynamic_cast<Behaviour*>(component);
        if (behaviour && !behaviour->Enabled()) continue;
        if (auto* source = dynamic_cast<LayoutSource*>(component)) sources.push_back(source);
    }
    return sources;
}

}  // namespace

LayoutSizes LayoutPass::SizesOf(RectTransform& rect, int axis) { return rect.layout[axis]; }

namespace {

// The stated size of one kind: from the highest-priority source with an opinion, the largest
// among equals.
float Pick(const std::vector<LayoutSource*>& sources, float (LayoutSource::*size)(int) const,
           int axis) {
    int priority = std::numeric_limits<int>::min();
    float value = 0;
    for (LayoutSource* source : sources) {
        const float stated = (source->*size)(axis);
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

void Calculate(RectTransform& rect, int axis) {
    for (Transform* child : rect.Children()) {
        if (auto* childRect = dynamic_cast<RectTransform*>(child);
            childRect && childRect->GetSceneObject().ActiveSelf()) {
            Calculate(*childRect, axis);
        }
    }
    const auto sources = Sources(rect);
    for (LayoutSource* source : sources) source->CalculateLayout(axis);
    LayoutSizes sizes;
    sizes.min = Pick(sources, &LayoutSource::MinSize, axis);
    sizes.preferred = std::max(sizes.min, Pick(sources, &LayoutSource::PreferredSize, axis));
    sizes.flexible = Pick(sources, &LayoutSource::FlexibleSize, axis);
    rect.layout[axis] = sizes;
}

void Place(RectTransform& rect, int axis) {
    SceneObject& object = rect.GetSceneObject();
    if (auto* fitter = object.GetComponent<ContentSizeFitter>(); fitter && fitter->Enabled())
        fitter->SetLayout(axis);
    if (auto* group = object.GetComponent<LayoutGroup>(); group && group->Enabled())
        group->SetLayout(axis);
    for (Transform* child : rect.Children()) {
        if (auto* childRect = dynamic_cast<RectTransform*>(child);
            childRect && childRect->GetSceneObject().ActiveSelf()) {
            childRect->Refresh();
            Place(*childRect, axis);
        }
    }
}

}  // namespace

void LayoutPass::Run(RectTransform& root) {
    for (int axis = 0; axis < 2; ++axis) {
        Calculate(root, axis);
        Place(root, axis);
    }
}

float LayoutGroup::MinSize(int axis) const { return _totals[axis].min; }
float LayoutGroup::PreferredSize(int axis) const { return _totals[axis].preferred; }
float LayoutGroup::FlexibleSize(int axis) const { return _totals[axis].flexible; }

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> children;
    const Transform& self = GetTransform();
    for (size_t i = 0; i < self.ChildCount(); ++i) {
        auto* rect = dynamic_cast<RectTransform*>(self.Child(i));
        if (rect && !Ignored(*rect)) children.push_back(rect);
    }
    return children;
}

float LayoutGroup::AlignmentOn(int axis) const {
    const int index = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(index % 3) * 0.5f : static_cast<float>(index / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    const float required = requiredWithoutPadding + PaddingOn(axis);
    const float available = Rect().Size()[axis];
    return StartPadding(axis) + (available - required) * AlignmentOn(axis);
}

void LayoutGroup::SetChild(RectTransform& child, int axis, float position, float size) const {
    child.SetInsetAndSizeFromParentEdge(static_cast<RectTransform::Axis>(axis), position, size);
}

void LayoutGroup::SetChild(RectTransform& child, int axis, float position) const {
    child.SetInsetAndSizeFromParentEdge(static_cast<RectTransform::Axis>(axis), position,
                                        child.SizeDelta()[axis]);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis) const {
    const bool control = axis == 0 ? controlChildWidth : controlChildHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    LayoutSizes sizes;
    if (!control) {
        sizes.min = sizes.preferred = child.SizeDelta()[axis];
    } else {
        sizes = child.layout[axis];
    }
    if (expand) sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

void HorizontalOrVerticalLayoutGroup::CalculateLayout(int axis) {
    const float padding = PaddingOn(axis);
    LayoutSizes total{padding, padding, 0};
    const bool across = _vertical != (axis == 1);
    const auto children = LayoutChildren();
    for (RectTransform* child : children) {
        const LayoutSizes sizes = ChildSizes(*child, axis);
        if (across) {
            total.min = std::max(total.min, sizes.min + padding);
            total.preferred = std::max(total.preferred, sizes.preferred + padding);
            total.flexible = std::max(total.flexible, sizes.flexible);
        } else {
            total.min += sizes.min + spacing;
            total.preferred += sizes.preferred + spacing;
            total.flexible += sizes.flexible;
        }
    }
    if (!across && !children.empty()) {
        total.min -= spacing;
        total.preferred -= spacing;
    }
    total.preferred = std::max(total.min, total.preferred);
    _totals[axis] = total;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    const float size = Rect().Size()[axis];
    const bool control = axis == 0 ? controlChildWidth : controlChildHeight;
    const float alignment = AlignmentOn(axis);
    const bool across = _vertical != (axis == 1);
    auto children = LayoutChildren();
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    if (across) {
        const float inner = size - PaddingOn(axis);
        for (RectTransform* child : children) {
            const LayoutSizes sizes = ChildSizes(*child, axis);
            const float required =
                std::clamp(inner, sizes.min, sizes.flexible > 0 ? size : sizes.preferred);
            const float start = StartOffset(axis, required);
            if (control) {
                SetChild(*child, axis, start, required);
            } else {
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
            position = StartOffset(axis, total.preferred - PaddingOn(axis));
        } else {
            perFlexible = surplus / total.flexible;
        }
    }
    float towardPreferred = 0;
    if (total.min != total.preferred)
        towardPreferred =
            std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
    for (RectTransform* child : children) {
        const LayoutSizes sizes = ChildSizes(*child, axis);
        float childSize = sizes.min + (sizes.preferred - sizes.min) * towardPreferred;
        childSize += sizes.flexible * perFlexible;
        if (control) {
            SetChild(*child, axis, position, childSize);
        } else {
            SetChild(*child, axis, position + (childSize - child->SizeDelta()[axis]) * alignment);
        }
        position += childSize + spacing;
    }
}

int GridLayoutGroup::Columns(float width, size_t count) const {
    if (constraint == Constraint::FixedColumnCount) return std::max(1, constraintCount);
    if (constraint == Constraint::FixedRowCount) {
        const int rows = std::max(1, constraintCount);
        return std::max(1, static_cast<int>((count + rows - 1) / rows));
    }
    const float inner = width - padding.x - padding.y + spacing.x;
    return std::max(1, static_cast<int>(std::floor((inner + 0.001f) / (cellSize.x + spacing.x))));
}

void GridLayoutGroup::CalculateLayout(int axis) {
    const size_t count = LayoutChildren().size();
    if (axis == 0) {
        int columns = 1;
        if (constraint != Constraint::Flexible) {
            columns = Columns(0, count);
        } else {
            columns = std::max<int>(
                1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
        }
        const float min =
            padding.x + padding.y +
            (constraint == Constraint::Flexible ? cellSize.x
                                                : columns * cellSize.x + (columns - 1) * spacing.x);
        _totals[0] = {min, padding.x + padding.y + columns * cellSize.x + (columns - 1) * spacing.x,
                      0};
        _totals[0].preferred = std::max(_totals[0].preferred, min);
        return;
    }
    const int columns = Columns(Rect().Size().x, count);
    const int rows = count == 0 ? 0
                                : static_cast<int>((count + static_cast<size_t>(columns) - 1) /
                                                   static_cast<size_t>(columns));
    const float height =
        padding.z + padding.w + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    _totals[1] = {height, height, 0};
}

void GridLayoutGroup::SetLayout(int axis) {
    const auto children = LayoutChildren();
    const int columns = Columns(Rect().Size().x, children.size());
    const int used = std::min<int>(columns, static_cast<int>(children.size()));
    const int rows = children.empty()
                         ? 0
                         : static_cast<int>((children.size() + static_cast<size_t>(columns) - 1) /
                                            static_cast<size_t>(columns));
    const float blockWidth = used * cellSize.x + std::max(0, used - 1) * spacing.x;
    const float blockHeight = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    const float start = StartOffset(axis, axis == 0 ? blockWidth : blockHeight);
    for (size_t i = 0; i < children.size(); ++i) {
        const int column = static_cast<int>(i % static_cast<size_t>(columns));
        const int row = static_cast<int>(i / static_cast<size_t>(columns));
        if (axis == 0) {
            SetChild(*children[i], 0, start + column * (cellSize.x + spacing.x), cellSize.x);
        } else {
            SetChild(*children[i], 1, start + row * (cellSize.y + spacing.y), cellSize.y);
        }
    }
}

void ContentSizeFitter::SetLayout(int axis) {
    const Fit fit = axis == 0 ? horizontalFit : verticalFit;
    if (fit == Fit::Unconstrained) return;
    auto& rect = static_cast<RectTransform&>(GetTransform());
    const LayoutSizes sizes = rect.layout[axis];
    rect.SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis),
                                   fit == Fit::MinSize ? sizes.min : sizes.preferred);
}

}  // namespace engine::ui
