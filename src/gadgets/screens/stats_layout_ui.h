#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "core/pooling/component_object_pool.h"
#include "engine/animation/tween.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/ui_flow_manager.h"

namespace engine {
class SceneObject;
class SpriteAsset;
}  // namespace engine
namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace game::deterministic {
class AGenericDeterministicGadgetModifier;
}

namespace game::uiflow {
class TooltipButton;
}

namespace game {

class AGadgetStatValue;
class Equipment;

/// One line of a gadget's statistics: icon, name and value, a badge with what the next level
/// adds, and a pulse in the highlight colour while a race modifier changes the value.
class StatUi : public engine::Behaviour {
public:
    /// Name and value; the tooltip reads the statistic's text when it opens. The icon stays.
    void Set(std::shared_ptr<const AGadgetStatValue> stat);
    void Set(std::shared_ptr<const AGadgetStatValue> stat, const std::string& sprite);
    /// Shows the badge with the change's text, coloured by its sign (NaN counts as negative).
    void SetBoostValue(const std::pair<float, std::string>& boost);
    /// Hides the badge: a line reused for another gadget starts without one.
    void HideBoost();
    /// On: the highlight colour and an endless pulse to 1.1 times the line's scale; off: the
    /// default colour and the line's own scale.
    void Highlight(bool on);
    bool IsHighlighted() const { return _highlightSequence.IsActive(); }
    const std::string& TooltipText() const;

    engine::Ref<engine::ui::Text> _valueText;
    engine::Ref<engine::ui::Image> _icon;
    engine::Ref<engine::ui::Text> statTitle;
    engine::Ref<uiflow::TooltipButton> tooltipButton;
    std::vector<engine::Ref<engine::SceneObject>> boostObjects;
    std::vector<engine::Ref<engine::animation::ClipPlayer>> boostAnimations;
    std::vector<engine::Ref<engine::ui::Image>> boostImages;
    engine::Ref<engine::ui::Text> boostText;
    engine::render::Color highlightColor = engine::render::Color::Rgb(0xFFC933);
    /// Entry 0 for a change of 0 or more, entry 1 for a fall.
    std::vector<engine::render::Color> fxColor;
    std::vector<engine::render::Color> textBoostColor;
    engine::render::Color defaultColor{1, 1, 1, 1};

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    REFLECT(StatUi);

    void StopPulse();

    std::shared_ptr<const AGadgetStatValue> _stat;
    engine::animation::Sequence _highlightSequence;
    glm::vec3 _defaultScale{1, 1, 1};
};

/// The column of a gadget's statistics, one pooled `StatUi` a statistic in the gadget's order,
/// with the badge of what the next level adds and the view of race modifiers. A fill waits for
/// each icon; a newer fill or the host screen's close ends a running one, and the modifier
/// view needs a finished fill. Main thread only.
class StatsLayoutUi : public engine::Behaviour {
public:
    using Modifier = deterministic::AGenericDeterministicGadgetModifier;
    using ModifierList = std::vector<std::shared_ptr<const Modifier>>;

    /// Fills the column for the gadget; the close of the host screen clears it.
    engine::Task<void> SetEquipment(uiflow::UIConfig* config, std::shared_ptr<Equipment> gadget);
    /// A modifier of the balancing by id; an unknown id changes nothing.
    void SetModifier(const std::string& modifierId);
    void SetModifier(const ModifierList& modifiers);
    /// The `Close` listener of the host screen.
    void OnClose(const uiflow::Payload& payload);

    const std::vector<engine::Ref<StatUi>>& Lines() const { return _statsUi; }
    const std::shared_ptr<Equipment>& CurrentEquipment() const { return _equipment; }

    engine::Ref<engine::SceneObject> _statTemplate;
    bool showBonus = true;

protected:
    void OnDestroy() override;

private:
    REFLECT(StatsLayoutUi);

    void ReleaseStats();
    void ShowNextLevelBoosts(Equipment& gadget);
    void StopListeningToClose();

    std::unique_ptr<pool::ComponentObjectPool<StatUi>> _statPool;
    std::vector<engine::Ref<StatUi>> _statsUi;
    std::vector<std::shared_ptr<const AGadgetStatValue>> _stats;
    engine::Ref<engine::SceneObject> _spriteAtlasRequester;
    std::shared_ptr<Equipment> _equipment;
    engine::Ref<uiflow::UIConfig> _config;
    /// The icon holds this column has taken on the shared atlas and not given back.
    int32_t _heldSprites = 0;
    /// Counts fills and closes: a fill that sees another number has been overtaken.
    uint64_t _fillGeneration = 0;
};

}  // namespace game
