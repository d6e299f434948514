/*
 * Stores the enumeration type for the attribute. Null returns before either field is written, so
 * an earlier type stays; otherwise both are set together, and a valid attribute has a type.
 */
#include "core/utilities/single_enum_flag_select_attribute.h"

#include "engine/base/log.h"
#include "engine/reflect/type_info.h"

namespace game::utils {

void SingleEnumFlagSelectAttribute::SetEnumType(const engine::TypeInfo* type) {
    if (!type) {
        engine::Log::Error("SingleEnumFlagSelectAttribute | EnumType cannot be null");
        return;
    }
    if (type->Kind() != engine::TypeKind::Enum)
        engine::Log::Error("SingleEnumFlagSelectAttribute | This is not an enum");
    _enumType = type;
    _isValid = true;
}

}  // namespace game::utils
