#pragma once

#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game::events {

class EventBusScriptable;

/// A scene component that subscribes something to the game-wide bus while its manager lives.
class AEventRegisterer : public engine::Behaviour {
public:
    virtual void Register() = 0;
    virtual void UnRegister() = 0;

protected:
    engine::Ref<EventBusScriptable> _eventBusScriptable;

private:
    REFLECT(AEventRegisterer);
};

/// Calls `Register` on each listed registerer, in list order, when it is created, and
/// `UnRegister` on each when it is destroyed. The list is authored in the scene.
class EventBusManager : public engine::Behaviour {
public:
    void SetEventRegisterers(std::vector<engine::Ref<AEventRegisterer>> registerers);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(EventBusManager);

    std::vector<engine::Ref<AEventRegisterer>> _eventRegisterers;
};

}  // namespace game::events
