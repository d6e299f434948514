#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game::uiflow {

class FlyingTextDisplayer;

/// Shows the desktop share sheet's message ("Link copied: paste it to share it") as a flying
/// text over the current screen, on the object of the `FlyingTextDisplayer` that shows it.
class ShareSheetMessage : public engine::Behaviour {
public:
    void OnMessage(const std::string& message);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(ShareSheetMessage);

    engine::Ref<FlyingTextDisplayer> _displayer;
};

}  // namespace game::uiflow
