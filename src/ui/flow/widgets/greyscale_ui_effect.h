#pragma once

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::render {
class Material;
}
namespace engine::ui {
class Image;
}

namespace game::uiflow {

/// Greys an image out and back, at once or with a fade of `greyscaleDuration` seconds of real
/// time. Greying puts the component's own copy of `greyscaleMat` on the image and drives its
/// "_GreyscaleCoef" from 0 (colour) to 1 (grey); an animated return puts the image's earlier
/// material back, an instant one leaves the copy on at 0. Repeated calls change nothing.
class GreyscaleUIEffect : public engine::Behaviour {
public:
    enum class InitialState : int32_t { Greyed = 0, Normal = 1 };

    GreyscaleUIEffect();

    void Greyscale(bool animate);
    void Ungreyscale(bool animate);
    bool IsGreyscaled() const { return _isGreyscaled; }
    engine::ui::Image* Image() const { return image.Get(); }

    engine::Ref<engine::ui::Image> image;
    float greyscaleDuration = 0.2f;
    InitialState _initialState = InitialState::Normal;
    engine::Ref<engine::render::Material> greyscaleMat;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    REFLECT(GreyscaleUIEffect);

    void SetCoefficient(float value);
    engine::Routine Fade(float start, float end, bool restoreMaterial);

    engine::Ref<engine::render::Material> _prevMat;
    engine::Ref<engine::render::Material> _greyscaleMat;
    bool _isGreyscaled = false;
    // The id of "_GreyscaleCoef", taken once.
    int _greyscaleProperty;
};

}  // namespace game::uiflow
