/*
 * Fits a grid's constraint count to its children, up to a ceiling. The ceiling is taken from the
 * grid when the fields load, which has to come before the first update, since updates overwrite
 * the grid's own count.
 */
#include "core/visual/flexible_grid_layout.h"

#include <algorithm>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/layout.h"

namespace game {

void FlexibleGridLayout::OnFieldsLoaded() {
    if (!gridLayout) gridLayout = GetComponent<engine::ui::GridLayoutGroup>();
    // With a grid present, this replaces any loaded value of the field.
    if (gridLayout) maxConstraintCount = gridLayout->ConstraintCount();
}

void FlexibleGridLayout::OnGridUpdate() {
    if (!gridLayout) return;
    const auto children = static_cast<int32_t>(gridLayout->GetTransform().ChildCount());
    // With a ceiling of 4, 2 children give 2 and 6 children give 4.
    gridLayout->SetConstraintCount(std::min(children, maxConstraintCount));
}

REGISTER_TYPE(FlexibleGridLayout, engine::Behaviour) {
    type.Field("gridLayout", &FlexibleGridLayout::gridLayout, engine::FieldFlags::Optional);
    type.Field("maxConstraintCount", &FlexibleGridLayout::maxConstraintCount);
    type.Method("OnGridUpdate", &FlexibleGridLayout::OnGridUpdate);
}

}  // namespace game
