#pragma once

#include <string>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {

/// Loads a scene additively when it starts: the link that makes one scene bring up the next.
class SceneLoader : public Behaviour {
public:
    const std::string& SceneName() const { return _scene; }

protected:
    void Start() override;

private:
    REFLECT(SceneLoader);
    std::string _scene;
};

}  // namespace engine
