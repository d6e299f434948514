/*
 * Binds the generic ATweenerOn base to concrete targets: transforms, UI rectangles, canvas groups,
 * graphics and mesh renderers. Each tweener supplies three hooks for its own record type: one
 * reads the target's start values, one lays given values over that reading, and one writes the
 * target from the start record and a progress. The renderer tweener reaches its colour through
 * MaterialColorSetter, which hides whether a material or a property block holds it.
 */
#pragma once

#include <memory>

#include "engine/render/material_property_block.h"
#include "ui/service/tweens/tween_data.h"
#include "ui/service/tweens/tweener.h"

namespace engine {
// Names are enough here, because targets travel as engine::Ref and the hooks are just declared. A
// source that touches a target's members has to include the full header.
class Transform;
namespace render {
class MeshRenderer;
}
namespace ui {
class CanvasGroup;
class Graphic;
class RectTransform;
}  // namespace ui
}  // namespace engine

namespace pellwick::zemtweener {

/// Every tweener is made with `std::make_shared` and shares its parameters and records with
/// whoever built it. The arguments are, in order: the target, the parameters, the data, an
/// optional initial-state override and whether that override applies only in an editor preview.

/// Local position, then local rotation, then local scale of a transform.
class TransformTweener : public ATweenerOn<engine::Transform, TransformTweenData> {
public:
    // The pointers are moved on to the base, so the tweener and its builder see the same objects,
    // not copies. Plain ATweenerOn is enough in the initialiser, since the base's injected class
    // name already carries its template arguments.
    TransformTweener(engine::Ref<engine::Transform> target, std::shared_ptr<TweenParams> params,
                     std::shared_ptr<TransformTweenData> data,
                     std::shared_ptr<TransformTweenData> initialDataOverride = nullptr,
                     bool overrideInEditorTimeOnly = false)
        : ATweenerOn(std::move(target), std::move(params), std::move(data),
                     std::move(initialDataOverride), overrideInEditorTimeOnly) {}
    // A literal that does not follow the C++ namespace or class name, so renaming the class leaves
    // it unchanged.
    std::string TypeFullName() const override { return "Pellwick.ZemTweener.TransformTweener"; }

protected:
    // Cannot run while the tweener is being built: a virtual call from the base constructor would
    // not reach this override. The target's values are therefore read later, when the base asks
    // for them.
    void GetInitialState(TransformTweenData& state) override;
    // The record o is const because its builder may still share it; changes go into state.
    void OverrideInitialState(TransformTweenData& state, const TransformTweenData& o) override;
    // The start record is const and progress counts from it, so one update does not build on the
    // result of the one before.
    void UpdateValues(const TransformTweenData& initial, float progress) override;
};

/// A UI rectangle. The anchored position never overshoots (its progress is clamped to [0, 1]);
/// rotation, scale and size follow an overshooting ease.
class RectTransformTweener : public ATweenerOn<engine::ui::RectTransform, RectTransformTweenData> {
public:
    RectTransformTweener(engine::Ref<engine::ui::RectTransform> target,
                         std::shared_ptr<TweenParams> params,
                         std::shared_ptr<RectTransformTweenData> data,
                         std::shared_ptr<RectTransformTweenData> initialDataOverride = nullptr,
                         bool overrideInEditorTimeOnly = false)
        : ATweenerOn(std::move(target), std::move(params), std::move(data),
                     std::move(initialDataOverride), overrideInEditorTimeOnly) {}
    std::string TypeFullName() const override { return "Pellwick.ZemTweener.RectTransformTweener"; }

protected:
    void GetInitialState(RectTransformTweenData& state) override;
    void OverrideInitialState(RectTransformTweenData& state,
                              const RectTransformTweenData& o) override;
    // With a progress of 1.1 the anchored position is worked out at 1 while rotation, scale and
    // size use 1.1; at -0.1 it is worked out at 0. A new positional value has to choose which of
    // the two it follows.
    void UpdateValues(const RectTransformTweenData& initial, float progress) override;
};

class CanvasGroupTweener : public ATweenerOn<engine::ui::CanvasGroup, CanvasGroupTweenData> {
public:
    CanvasGroupTweener(engine::Ref<engine::ui::CanvasGroup> target,
                       std::shared_ptr<TweenParams> params,
                       std::shared_ptr<CanvasGroupTweenData> data,
                       std::shared_ptr<CanvasGroupTweenData> initialDataOverride = nullptr,
                       bool overrideInEditorTimeOnly = false)
        : ATweenerOn(std::move(target), std::move(params), std::move(data),
                     std::move(initialDataOverride), overrideInEditorTimeOnly) {}
    std::string TypeFullName() const override { return "Pellwick.ZemTweener.CanvasGroupTweener"; }

protected:
    void GetInitialState(CanvasGroupTweenData& state) override;
    void OverrideInitialState(CanvasGroupTweenData& state, const CanvasGroupTweenData& o) override;
    void UpdateValues(const CanvasGroupTweenData& initial, float progress) override;
};

class GraphicUIColorTweener : public ATweenerOn<engine::ui::Graphic, GraphicUIColorTweenerData> {
public:
    GraphicUIColorTweener(engine::Ref<engine::ui::Graphic> target,
                          std::shared_ptr<TweenParams> params,
                          std::shared_ptr<GraphicUIColorTweenerData> data,
                          std::shared_ptr<GraphicUIColorTweenerData> initialDataOverride = nullptr,
                          bool overrideInEditorTimeOnly = false)
        : ATweenerOn(std::move(target), std::move(params), std::move(data),
                     std::move(initialDataOverride), overrideInEditorTimeOnly) {}
    // Both colour tweeners have the Tweeners.Color part in their name, which the transform,
    // rectangle and canvas group names lack.
    std::string TypeFullName() const override {
        return "Pellwick.ZemTweener.Tweeners.Color.GraphicUIColorTweener";
    }

protected:
    void GetInitialState(GraphicUIColorTweenerData& state) override;
    void OverrideInitialState(GraphicUIColorTweenerData& state,
                              const GraphicUIColorTweenerData& o) override;
    void UpdateValues(const GraphicUIColorTweenerData& initial, float progress) override;
};

/// Reads and writes one colour property of a renderer by its strategy. Materials carry one
/// colour, "_Color"; a block keeps any property. A strategy outside the three reads opaque
/// black and writes nothing.
class MaterialColorSetter {
public:
    // Strategy, property and renderer are given once and no call changes them later, so another
    // combination needs another setter.
    MaterialColorSetter(MaterialStrategy strategy, int propertyId,
                        engine::Ref<engine::render::MeshRenderer> renderer);

    // Not const, so even reading a colour needs a mutable setter.
    engine::render::Color Color();
    void SetColor(engine::render::Color color);

private:
    MaterialStrategy _materialStrategy;
    engine::Ref<engine::render::MeshRenderer> _renderer;
    int _shaderPropertyId;
    // Held by value, which is why its header is included above while the renderer is just
    // declared.
    engine::render::MaterialPropertyBlock _colorPropertyBlock;
};

class RendererColorTweener
    : public ATweenerOn<engine::render::MeshRenderer, RendererColorTweenerData> {
public:
    // Defined out of line, unlike the other tweeners, because it must also build the colour
    // setter, which has no default constructor. Bases are initialised before members, so a pointer
    // already moved into the base is empty by the time the setter is built.
    RendererColorTweener(engine::Ref<engine::render::MeshRenderer> target,
                         std::shared_ptr<TweenParams> params,
                         std::shared_ptr<RendererColorTweenerData> data,
                         std::shared_ptr<RendererColorTweenerData> initialDataOverride = nullptr,
                         bool overrideInEditorTimeOnly = false);
    std::string TypeFullName() const override {
        return "Pellwick.ZemTweener.Tweeners.Color.RendererColorTweener";
    }

protected:
    void GetInitialState(RendererColorTweenerData& state) override;
    void OverrideInitialState(RendererColorTweenerData& state,
                              const RendererColorTweenerData& o) override;
    void UpdateValues(const RendererColorTweenerData& initial, float progress) override;

private:
    MaterialColorSetter _materialColorSetter;
};

}  // namespace pellwick::zemtweener
