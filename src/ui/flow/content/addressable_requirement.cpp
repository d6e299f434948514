/*
 * Registers the abstract requirement type with the reflection system under its full dotted name.
 */
#include "ui/flow/content/addressable_requirement.h"

#include "engine/reflect/type_registry.h"

namespace game::addressables_cdn {

REGISTER_TYPE(AddressableRequirement, engine::Object) {
    type.FullName("AddressablesCDN.DownloadRequirements.AddressableRequirement");
}

}  // namespace game::addressables_cdn
