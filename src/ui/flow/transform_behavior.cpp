#include "ui/flow/transform_behavior.h"

#include "engine/reflect/type_registry.h"

namespace game::ui {

REGISTER_TYPE(TransformBehavior, engine::Behaviour) {
    type.Method("TestBehavior", &TransformBehavior::TestBehavior);
    type.Method("TestStopBehavior", &TransformBehavior::TestStopBehavior);
}

}  // namespace game::ui
