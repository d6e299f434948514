#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/reflect/reflect.h"
#include "ui/service/tweens/animated_property.h"

namespace pellwick::zemtweener {

/// A transform's local position, rotation and scale.
struct TransformTweenData {
    AnimatedVector3 position;
    AnimatedQuaternion rotation;
    AnimatedVector3 scale;

    std::string ToString() const;
};

/// A UI rectangle: anchored position, size relative to the anchors, rotation and scale.
struct RectTransformTweenData {
    AnimatedVector2 anchoredPosition;
    AnimatedFloat width;
    AnimatedFloat height;
    AnimatedQuaternion rotation;
    AnimatedVector3 scale;

    std::string ToString() const;
};

/// A UI canvas group: alpha and its three flags, each switched at its own threshold.
struct CanvasGroupTweenData {
    AnimatedFloat alpha;
    AnimatedBool interactable{false, 0.5f};
    AnimatedBool blocksRaycasts{false, 0.5f};
    AnimatedBool ignoreParentGroups{false, 0.5f};

    std::string ToString() const;
};

/// A UI graphic's colour.
struct GraphicUIColorTweenerData {
    AnimatedColor targetColor;

    std::string ToString() const;
};

/// Where a renderer's colour is read and written: the renderer's own colour (it alone changes),
/// the material it shares (every renderer using it changes), or its block of property values
/// (it alone changes, the materials stay untouched).
enum class MaterialStrategy : int32_t { MATERIAL = 0, SHARED_MATERIAL = 1, PROPERTY_BLOCKS = 2 };

/// A renderer's colour at a shader property.
struct RendererColorTweenerData {
    AnimatedColor targetColor;
    std::string shaderPropertyName = "_Color";
    int32_t shaderPropertyId = -1;
    MaterialStrategy materialStrategy = MaterialStrategy::SHARED_MATERIAL;

    /// A record animating `color` at the property `name`, its id resolved now.
    static std::shared_ptr<RendererColorTweenerData> Create(engine::render::Color color,
                                                            std::string name,
                                                            MaterialStrategy strategy);
    std::string ToString() const;
};

}  // namespace pellwick::zemtweener
