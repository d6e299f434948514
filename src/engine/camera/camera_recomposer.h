#pragma once

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {

/// An extension of the virtual camera on its object that rescales its lens without touching
/// the lens itself: the field of view, or the orthographic size, times the zoom scale.
class CameraRecomposer : public Behaviour {
public:
    float ZoomScale() const { return zoomScale; }
    void SetZoomScale(float value) { zoomScale = value; }

    float zoomScale = 1;

private:
    REFLECT(CameraRecomposer);
};

}  // namespace engine
