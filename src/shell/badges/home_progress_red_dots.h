#pragma once

#include <cstdint>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game {

class RedDotUI;

/// The badges of the home page's progress buttons: the count of XP levels reached whose reward
/// waits on the XP road, and a "!" on each training slot whose bag is finished and waits to be
/// opened. They are counted again every second while the page shows, and clear once all is
/// collected.
class HomeProgressRedDots : public engine::Behaviour {
public:
    /// Levels whose XP is reached but not yet collected on the XP road.
    static int32_t CountCollectableXpLevels();

    /// Counts both again and shows them.
    void Refresh();

    engine::Ref<RedDotUI> xpRoadBadge;
    /// Each on a training slot's card.
    std::vector<engine::Ref<RedDotUI>> trainingBadges;
    /// Seconds between counts.
    float refreshDelay = 1;

protected:
    void OnEnable() override { RefreshRoutine(); }

private:
    REFLECT(HomeProgressRedDots);

    engine::Routine RefreshRoutine();
};

}  // namespace game
