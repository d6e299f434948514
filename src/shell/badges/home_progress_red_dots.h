#pragma once

#include <cstdint>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/components/ui_flow_component.h"

namespace game {

class RedDotUI;

/// The badges of the home page's progress buttons: the XP levels reached whose reward waits on
/// the XP road, and the training bags that are finished and wait to be collected. They follow
/// the counts while the page is open, and clear once all is collected.
class HomeProgressRedDots : public uiflow::UIFlowComponent {
public:
    /// Levels whose XP is reached but not yet collected on the XP road.
    static int32_t CountCollectableXpLevels();
    /// Training slots whose bag is ready to collect.
    static int32_t CountFinishedTrainings();

    /// Counts both again and shows them.
    void Refresh();

    void OnOpen() override;
    void OnUpdate() override { Refresh(); }

    engine::Ref<RedDotUI> xpRoadBadge;
    engine::Ref<RedDotUI> trainingBadge;

private:
    REFLECT(HomeProgressRedDots);
};

}  // namespace game
