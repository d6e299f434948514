#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Text;
}

namespace game {

/// The small waiting screen of the race test scene.
class RaceTesterLoadingScreen : public engine::Behaviour {
public:
    void OnRaceTesterReady();

    engine::Ref<engine::ui::Text> loadingText;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(RaceTesterLoadingScreen);
};

}  // namespace game
