/*
 * Compiles the five tween components and registers them by name so that screen data can fill in
 * their fields. Each component pairs a tweener kind with its data record and target, and its
 * behaviour comes from the shared template in the header. Once the fields are loaded, that
 * template copies parameters and records into a new tweener, so what is registered here is the
 * input of a tween, not its running state. A new kind needs an instantiation, an extern
 * declaration in the header and a registration block.
 */
#include "ui/service/tweens/tweener_behaviour.h"

#include "engine/reflect/type_registry.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace pellwick::zemtweener {

// These match the extern declarations in the header, which stop other sources from instantiating
// the members themselves. They belong here because Awake looks up a component of the target type
// and the tweener is built from a reference to it, and the includes above supply those types in
// full.
template class ATweenerBehaviourOf<TransformTweener, TransformTweenData, engine::Transform>;
template class ATweenerBehaviourOf<RectTransformTweener, RectTransformTweenData,
                                   engine::ui::RectTransform>;
template class ATweenerBehaviourOf<CanvasGroupTweener, CanvasGroupTweenData,
                                   engine::ui::CanvasGroup>;
template class ATweenerBehaviourOf<GraphicUIColorTweener, GraphicUIColorTweenerData,
                                   engine::ui::Graphic>;
template class ATweenerBehaviourOf<RendererColorTweener, RendererColorTweenerData,
                                   engine::render::MeshRenderer>;

namespace {

/// The fields every tween component shares, registered on the concrete class.
template <class Class, class Base>
void TweenComponentFields(engine::TypeBuilder<Class>& type) {
    using engine::Optional;
    // A pointer to an inherited member has the type of the class that declares it, here
    // ATweenerBehaviour. The cast turns it into a pointer to a member of the concrete class, the
    // one the type builder is for.
    type.Field("tweenName", static_cast<std::string Class::*>(&ATweenerBehaviour::tweenName),
               Optional);
    type.Field("callbacks", static_cast<Callbacks Class::*>(&ATweenerBehaviour::callbacks),
               Optional);
    // When this asset is set, its parameters replace the component's own, except for autoplay,
    // which Start and OnEnable read from the tweenParams field below.
    type.Field("tweenParamsAsset",
               static_cast<decltype(Base::tweenParamsAsset) Class::*>(&Base::tweenParamsAsset),
               Optional);
    type.Field("tweenParams", static_cast<decltype(Base::tweenParams) Class::*>(&Base::tweenParams),
               Optional);
    type.Field(
        "initialStateOverride",
        static_cast<decltype(Base::initialStateOverride) Class::*>(&Base::initialStateOverride),
        Optional);
    type.Field("initialStateOverrideInEditorTimeOnly",
               static_cast<bool Class::*>(&Base::initialStateOverrideInEditorTimeOnly), Optional);
    type.Field("tweenData", static_cast<decltype(Base::tweenData) Class::*>(&Base::tweenData),
               Optional);
    type.Field("target", static_cast<decltype(Base::target) Class::*>(&Base::target), Optional);
}

}  // namespace

REGISTER_TYPE(Callbacks) {
    type.FullName("Pellwick.ZemTweener.Callbacks");
    type.Field("OnAnimationStart", &Callbacks::OnAnimationStart, engine::Optional);
    type.Field("OnAnimationEnd", &Callbacks::OnAnimationEnd, engine::Optional);
}

// The base registers no fields: its tweenName and callbacks are added on each concrete class by
// TweenComponentFields.
REGISTER_TYPE(ATweenerBehaviour, engine::Behaviour) {
    type.FullName("Pellwick.ZemTweener.ATweenerBehaviour");
}

// The registered parent is ATweenerBehaviour; the template layer between the two is not named as a
// parent. That layer is passed to the helper instead, and it must be the class's real base or the
// member pointer casts do not compile.
REGISTER_TYPE(TransformTweenerBehaviour, ATweenerBehaviour) {
    type.FullName("Pellwick.ZemTweener.TransformTweenerBehaviour");
    TweenComponentFields<
        TransformTweenerBehaviour,
        ATweenerBehaviourOf<TransformTweener, TransformTweenData, engine::Transform>>(type);
}

REGISTER_TYPE(RectTransformTweenerBehaviour, ATweenerBehaviour) {
    type.FullName("Pellwick.ZemTweener.RectTransformTweenerBehaviour");
    TweenComponentFields<RectTransformTweenerBehaviour,
                         ATweenerBehaviourOf<RectTransformTweener, RectTransformTweenData,
                                             engine::ui::RectTransform>>(type);
}

REGISTER_TYPE(CanvasGroupTweenerBehaviour, ATweenerBehaviour) {
    type.FullName("Pellwick.ZemTweener.CanvasGroupTweenerBehaviour");
    TweenComponentFields<
        CanvasGroupTweenerBehaviour,
        ATweenerBehaviourOf<CanvasGroupTweener, CanvasGroupTweenData, engine::ui::CanvasGroup>>(
        type);
}

// The registered name has a Tweeners.Color part that the C++ namespace lacks, in line with the
// name of its data record.
REGISTER_TYPE(GraphicUIColorTweenerBehaviour, ATweenerBehaviour) {
    type.FullName("Pellwick.ZemTweener.Tweeners.Color.GraphicUIColorTweenerBehaviour");
    TweenComponentFields<
        GraphicUIColorTweenerBehaviour,
        ATweenerBehaviourOf<GraphicUIColorTweener, GraphicUIColorTweenerData, engine::ui::Graphic>>(
        type);
}

REGISTER_TYPE(RendererColorTweenerBehaviour, ATweenerBehaviour) {
    type.FullName("Pellwick.ZemTweener.Tweeners.Color.RendererColorTweenerBehaviour");
    TweenComponentFields<RendererColorTweenerBehaviour,
                         ATweenerBehaviourOf<RendererColorTweener, RendererColorTweenerData,
                                             engine::render::MeshRenderer>>(type);
}

}  // namespace pellwick::zemtweener
