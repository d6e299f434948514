/*
 * Registers the lens-scaling extension and its zoom scale with reflection, so both can be reached
 * by name.
 */
#include "engine/camera/camera_recomposer.h"

#include "engine/reflect/type_registry.h"

namespace engine {

REGISTER_TYPE(CameraRecomposer, Behaviour) {
    type.FullName("CameraRecomposer");
    type.Field("zoomScale", &CameraRecomposer::zoomScale);
}

}  // namespace engine
