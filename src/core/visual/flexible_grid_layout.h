#pragma once

#include <cstdint>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class GridLayoutGroup;
}

namespace game {

/// Keeps a grid from spreading a short row over more columns than it has items: after children
/// are added, the grid's column (or row) count becomes the number of children, at most the
/// count the grid was authored with.
class FlexibleGridLayout : public engine::Behaviour {
public:
    /// Call after adding or removing the grid's children.
    void OnGridUpdate();

    engine::Ref<engine::ui::GridLayoutGroup> gridLayout;
    int32_t maxConstraintCount = 1;

protected:
    void OnFieldsLoaded() override;

private:
    REFLECT(FlexibleGridLayout);
};

}  // namespace game
