#pragma once

#include <cstdint>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class RawImage;
}

namespace game {

class DynamicCharacterRenderer;

/// Shows the home champ of the main scene, drawn by its own camera, in a picture of the home
/// page. The champ's object is shown only while its screens are open and gives its texture up
/// when hidden, so the picture asks for a new one whenever the champ shows without one.
class HomeChampView : public engine::Behaviour {
public:
    /// The champ's view, found once and kept; none when the scenes hold no such champ.
    DynamicCharacterRenderer* Champ();

    engine::Ref<engine::ui::RawImage> image;
    int32_t width = 400;
    int32_t height = 400;

protected:
    /// The home champ of the loaded scenes.
    virtual DynamicCharacterRenderer* FindChamp();
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    REFLECT(HomeChampView);
    void Refresh();

    engine::Ref<DynamicCharacterRenderer> _champ;
};

}  // namespace game
