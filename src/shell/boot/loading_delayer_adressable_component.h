#pragma once

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game {

class GameLoading;

/// Holds the loading screen back while pictures under it still load by address; fires
/// `loadingCompleted` once the last of them is in.
class LoadingDelayerAdressableComponent : public engine::Behaviour {
public:
    engine::Signal<>& LoadingCompleted() { return loadingCompleted; }

protected:
    void Awake() override;

private:
    REFLECT(LoadingDelayerAdressableComponent);

    engine::Routine WaitForAll();

    engine::Signal<> loadingCompleted;
    engine::Ref<GameLoading> gameLoading;
};

}  // namespace game
