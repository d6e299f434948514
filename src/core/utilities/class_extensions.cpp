/*
 * Walks the registered fields and stops at the first that holds a value; a type without fields
 * counts as not set.
 */
#include "core/utilities/class_extensions.h"

namespace game::utils {

bool ClassExtensions::IsSet(const engine::TypeInfo& type, const void* object) {
    for (const engine::FieldInfo* field : type.Fields()) {
        const engine::TypeInfo& fieldType = field->Type();
        const void* value = field->In(object);
        switch (fieldType.Kind()) {
            case engine::TypeKind::Optional:
                if (fieldType.OptionalValue().has(value)) return true;
                break;
            case engine::TypeKind::Ref:
                if (fieldType.RefValue().get(value)) return true;
                break;
            // Presence counts, not content: a plain number field of 0 already makes the record
            // set.
            default:
                return true;
        }
    }
    return false;
}

}  // namespace game::utils
