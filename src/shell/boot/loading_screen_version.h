#pragma once

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game {

/// Shows the application's version, as the build reports it, in the text of its object.
class LoadingScreenVersion : public engine::Behaviour {
protected:
    void Start() override;

private:
    REFLECT(LoadingScreenVersion);
};

}  // namespace game
