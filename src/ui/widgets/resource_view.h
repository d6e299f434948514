#pragma once

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/resources/inventory_resource.h"

namespace game::ui {

/// A component that shows one inventory resource: its picture, name and quantity. The rewards'
/// `ResourceDisplayer` is the game's one; widgets below the rewards hold it by this base.
class AResourceView : public engine::Behaviour {
public:
    virtual void Set(ResourcePtr resource) = 0;

private:
    REFLECT(AResourceView);
};

}  // namespace game::ui
