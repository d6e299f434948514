/*
 * Gives each payload type, from single values to vectors of them, a named signal class. The
 * classes add nothing to engine::Signal, so connecting and raising work just as they do there.
 * They are distinct types, not aliases, so a Signal of the same payload does not convert to one of
 * them.
 */
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace pellwick::extensions {

// Events of one typed argument, for listeners bound in data.

class StringEvent : public engine::Signal<std::string> {};
class BoolEvent : public engine::Signal<bool> {};
class IntEvent : public engine::Signal<int32_t> {};
class FloatEvent : public engine::Signal<float> {};
class DoubleEvent : public engine::Signal<double> {};
class Vector2Event : public engine::Signal<glm::vec2> {};
class Vector3Event : public engine::Signal<glm::vec3> {};
class Vector4Event : public engine::Signal<glm::vec4> {};
class SceneObjectEvent : public engine::Signal<engine::Ref<engine::SceneObject>> {};
class ComponentEvent : public engine::Signal<engine::Ref<engine::Component>> {};
// std::vector<bool> packs its elements, so a listener cannot bind a bool& to one of them, unlike
// the elements of the other lists here.
class ListBoolEvent : public engine::Signal<std::vector<bool>> {};
class ListStringEvent : public engine::Signal<std::vector<std::string>> {};
class ListIntEvent : public engine::Signal<std::vector<int32_t>> {};
class ListFloatEvent : public engine::Signal<std::vector<float>> {};
class ListDoubleEvent : public engine::Signal<std::vector<double>> {};
class ListVector2Event : public engine::Signal<std::vector<glm::vec2>> {};
class ListVector3Event : public engine::Signal<std::vector<glm::vec3>> {};
class ListVector4Event : public engine::Signal<std::vector<glm::vec4>> {};
class ListSceneObjectEvent : public engine::Signal<std::vector<engine::Ref<engine::SceneObject>>> {
};
class ListComponentEvent : public engine::Signal<std::vector<engine::Ref<engine::Component>>> {};

}  // namespace pellwick::extensions
