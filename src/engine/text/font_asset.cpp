#include "engine/text/font_asset.h"

#include "engine/reflect/type_registry.h"

namespace engine::text {

REGISTER_TYPE(FontAsset, Object) {
    type.Field("family", &FontAsset::family);
    type.Field("bold", &FontAsset::bold, Optional);
}

}  // namespace engine::text
