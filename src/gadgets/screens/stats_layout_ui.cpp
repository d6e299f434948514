/*
 * Builds a column of gadget statistics from pooled lines and lays next-level badges and race
 * modifiers over it. SetEquipment is a coroutine: it clears the old column, then for each
 * statistic takes a line, waits for its icon and fills it, and only at the end adds the badges and
 * stores the gadget. SetModifier works from that stored gadget, so it does nothing before a fill
 * has finished. _fillGeneration ties the parts together: a new fill, a close or the destruction
 * raises it, and a waiting fill that finds it changed returns without touching its line.
 */
#include "gadgets/screens/stats_layout_ui.h"

#include <cmath>
#include <numbers>

#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gadgets/equipment.h"
#include "gamedata/data_class_generator.h"
#include "race/gadgets/stats/gadget_stat_values.h"
#include "race/simulation/modifiers/modifier_data.h"
#include "ui/flow/tooltip/tooltip.h"
#include "ui/flow/ui_config.h"

namespace game {
namespace {

/// Entry 0 for a change of 0 or more, entry 1 otherwise; a NaN is no rise.
const engine::render::Color* BySign(const std::vector<engine::render::Color>& colours,
                                    float delta) {
    const size_t index = delta >= 0 ? 0 : 1;
    // A list too short for the index gives null, and the callers then leave the colour as it is.
    return index < colours.size() ? &colours[index] : nullptr;
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with a flat slope at both ends, so the pulse turns round
// without a jerk.
float SineInOut(float t) { return -(std::cos(std::numbers::pi_v<float> * t) - 1) / 2; }

}  // namespace

// ---- StatUi ------------------------------------------------------------------------------------

void StatUi::OnEnable() { _defaultScale = GetSceneObject().GetTransform().LocalScale(); }

void StatUi::OnDestroy() { StopPulse(); }

void StatUi::Set(std::shared_ptr<const AGadgetStatValue> stat) {
    // The statistic is replaced even by null: the labels then keep their last text, while the
    // tooltip reads as empty.
    _stat = std::move(stat);
    if (!_stat) return;
    if (engine::ui::Text* title = statTitle.Get()) title->SetText(_stat->StatName());
    if (engine::ui::Text* value = _valueText.Get()) value->SetText(_stat->FormattedValue());
    if (uiflow::TooltipButton* tooltip = tooltipButton.Get()) {
        // Read when the tooltip opens: the line may show another statistic by then.
        tooltip->dynamicTextFunc = [line = engine::Ref<StatUi>(this)] {
            return line ? line->TooltipText() : std::string();
        };
    }
}

void StatUi::Set(std::shared_ptr<const AGadgetStatValue> stat, const std::string& sprite) {
    Set(std::move(stat));
    if (engine::ui::Image* icon = _icon.Get()) {
        icon->SetSprite(sprite);
        // Visibility is set both ways because a pooled line may have had its icon hidden by an
        // earlier statistic.
        icon->GetSceneObject().SetActive(!sprite.empty());
    }
}

const std::string& StatUi::TooltipText() const {
    // The method returns a reference, so the empty answer has to outlive the call.
    static const std::string none;
    return _stat ? _stat->Tooltip() : none;
}

void StatUi::SetBoostValue(const std::pair<float, std::string>& boost) {
    const auto& [delta, text] = boost;
    for (const auto& object : boostObjects) {
        if (object) object->SetActive(true);
    }
    for (const auto& clip : boostAnimations) {
        if (clip) clip->Play();
    }
    if (const engine::render::Color* colour = BySign(fxColor, delta)) {
        for (const auto& image : boostImages) {
            if (image) image->SetColor(*colour);
        }
    }
    if (engine::ui::Text* label = boostText.Get()) {
        label->SetText(text);
        if (const engine::render::Color* colour = BySign(textBoostColor, delta))
            label->SetColor(*colour);
    }
}

void StatUi::HideBoost() {
    for (const auto& object : boostObjects) {
        if (object) object->SetActive(false);
    }
}

void StatUi::StopPulse() {
    if (_highlightSequence.IsActive()) _highlightSequence.Kill();
    // The kill can come in the middle of a swing, so the scale is put back by hand. OnDestroy also
    // comes through here, hence the test before the scene object is touched.
    if (IsAlive()) GetSceneObject().GetTransform().SetLocalScale(_defaultScale);
}

void StatUi::Highlight(bool on) {
    const engine::render::Color colour = on ? highlightColor : defaultColor;
    if (engine::ui::Text* value = _valueText.Get()) value->SetColor(colour);
    if (engine::ui::Text* title = statTitle.Get()) title->SetColor(colour);
    // A running pulse ends before another starts, so highlighting twice in a row begins again from
    // the default scale and does not leave two sequences driving it.
    StopPulse();
    if (!on) return;
    engine::Transform& transform = GetSceneObject().GetTransform();
    _highlightSequence = engine::animation::Sequence::Create(*this);
    // With a default scale of 1 the line grows to 1.1, and the yoyo takes it back to 1, over and
    // over until StopPulse.
    _highlightSequence
        .Append(engine::animation::Tweens::LocalScale(transform, _defaultScale * 1.1f, 1.f)
                    .SetEase(std::function<float(float)>(&SineInOut)))
        .SetLoops(-1, engine::animation::Sequence::LoopType::Yoyo);
}

REGISTER_TYPE(StatUi, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.StatUi");
    type.Field("_valueText", &StatUi::_valueText);
    type.Field("_icon", &StatUi::_icon, FieldFlags::Optional);
    type.Field("statTitle", &StatUi::statTitle);
    type.Field("tooltipButton", &StatUi::tooltipButton, FieldFlags::Optional);
    type.Field("boostObjects", &StatUi::boostObjects, FieldFlags::Optional);
    type.Field("boostAnimations", &StatUi::boostAnimations, FieldFlags::Optional);
    type.Field("boostImages", &StatUi::boostImages, FieldFlags::Optional);
    type.Field("boostText", &StatUi::boostText, FieldFlags::Optional);
    type.Field("highlightColor", &StatUi::highlightColor, FieldFlags::Optional);
    type.Field("fxColor", &StatUi::fxColor, FieldFlags::Optional);
    type.Field("textBoostColor", &StatUi::textBoostColor, FieldFlags::Optional);
    type.Field("defaultColor", &StatUi::defaultColor, FieldFlags::Optional);
}

// ---- StatsLayoutUi -----------------------------------------------------------------------------

engine::Task<void> StatsLayoutUi::SetEquipment(uiflow::UIConfig* config,
                                               std::shared_ptr<Equipment> gadget) {
    // Raised before anything else, so that an older fill still waiting for an icon knows on
    // resuming that the column is no longer its own.
    const uint64_t fill = ++_fillGeneration;
    // Must run before _config is overwritten, since the former host is found through it.
    StopListeningToClose();
    _config = config;
    if (config) {
        uiflow::UIFlowManager::AddListener(uiflow::UIFlowManager::State::Close, *config,
                                           uiflow::CallbackDelegate(this, &StatsLayoutUi::OnClose));
    }
    // The pool is made at the first fill and kept for later ones. Without a template there is
    // none, and the fill ends once the old column is cleared.
    if (!_statPool && _statTemplate) {
        _statPool = std::make_unique<pool::ComponentObjectPool<StatUi>>(
            *_statTemplate, &GetSceneObject().GetTransform(), true, 10, 100);
    }
    // Also gives back the holds of a fill that was cut short, which is why an overtaken fill
    // returns without releasing anything itself.
    ReleaseStats();
    // Stays null until the last statement of the fill, which keeps SetModifier away from a
    // half-built column.
    _equipment.reset();
    // One requester a fill: the icons of this fill are held by it until they are released.
    _spriteAtlasRequester =
        &engine::SceneObject::Create("Sprite Atlas Requester", &GetSceneObject().GetTransform());
    // Pulse and badge are undone while _statsUi still names the lines; after that they go back to
    // the pool for reuse.
    for (const auto& line : _statsUi) {
        if (line) {
            line->Highlight(false);
            line->HideBoost();
        }
    }
    _statsUi.clear();
    if (_statPool) _statPool->ReleaseAll();
    if (!gadget || !_statPool) co_return;

    for (auto& made : MakeGadgetStatValues(gadget->GetContextualGadgetDTO())) {
        if (!made) continue;
        std::shared_ptr<const AGadgetStatValue> stat = std::move(made);
        _stats.push_back(stat);
        StatUi& line = _statPool->Get(&GetSceneObject().GetTransform());
        line.GetSceneObject().SetName("Stat" + std::to_string(_statsUi.size()));
        line.HideBoost();
        // The request counts its hold on the atlas at once, unless the atlas cannot load.
        const int32_t holdsBefore = AGadgetStatValue::RequesterCount();
        auto request = stat->GetSprite(_spriteAtlasRequester);
        // Compared before the wait, while no other request can have moved the shared count: 4
        // before and 5 after adds one hold, 4 and 4 adds none.
        _heldSprites += AGadgetStatValue::RequesterCount() > holdsBefore;
        const engine::Ref<engine::SpriteAsset> icon = co_await std::move(request);
        // A newer fill or the host's close has taken the column meanwhile.
        if (fill != _fillGeneration) co_return;
        // A missing icon becomes an empty address, for which Set hides the image.
        line.Set(stat, icon ? icon->Address() : std::string());
        _statsUi.emplace_back(&line);
    }
    ShowNextLevelBoosts(*gadget);
    _equipment = std::move(gadget);
}

void StatsLayoutUi::ShowNextLevelBoosts(Equipment& gadget) {
    const int32_t level = gadget.ItemLevel();
    // Capped at the top level: with a maximum of 10, level 9 is compared with 10, while level 10
    // gives next equal to level and shows no badge.
    const int32_t next = std::min(level + 1, gadget.MaxLevel());
    if (gadget.IsLocked() || !showBonus || next == level) return;
    const auto upgraded = MakeGadgetStatValues(gadget.GetContextualGadgetDTO(next));
    for (size_t i = 0; i < upgraded.size() && i < _stats.size() && i < _statsUi.size(); ++i) {
        if (!upgraded[i] || !_stats[i] || !_statsUi[i]) continue;
        if (const auto bonus = _stats[i]->TryGetBonus(*upgraded[i]))
            _statsUi[i]->SetBoostValue(*bonus);
    }
}

void StatsLayoutUi::SetModifier(const std::string& modifierId) {
    const auto generator =
        gamedata::DataClassGenerator::GetDataGenerator<deterministic::ModifierDataGenerator>();
    if (!generator) return;
    const auto& byId = generator->DeterministicModifiersById();
    const auto found = byId.find(modifierId);
    if (found == byId.end() || !found->second) return;
    SetModifier(ModifierList{found->second});
}

void StatsLayoutUi::SetModifier(const ModifierList& modifiers) {
    // Only a finished fill has a gadget and a line for each statistic.
    if (!_equipment) return;
    // The values are computed afresh from the gadget and compared with the plain ones in _stats,
    // which stay untouched, so the modifiers of successive calls do not add up.
    auto modified = MakeGadgetStatValues(_equipment->GetContextualGadgetDTO(modifiers));
    for (size_t i = 0; i < modified.size() && i < _stats.size() && i < _statsUi.size(); ++i) {
        StatUi* line = _statsUi[i].Get();
        if (!line || !_stats[i] || !modified[i]) continue;
        const bool changed = _stats[i]->TryGetBonus(*modified[i]).has_value();
        if (changed) {
            line->Set(std::shared_ptr<const AGadgetStatValue>(std::move(modified[i])));
        } else {
            // Puts the plain value back on a line that an earlier modifier had changed.
            line->Set(_stats[i]);
        }
        line->Highlight(changed);
    }
}

void StatsLayoutUi::OnClose(const uiflow::Payload&) {
    // Stops a fill that is waiting for an icon; the hold it took is given back by ReleaseStats
    // below.
    ++_fillGeneration;
    for (const auto& line : _statsUi) {
        if (line) line->Highlight(false);
    }
    ReleaseStats();
    _equipment.reset();
    StopListeningToClose();
}

void StatsLayoutUi::ReleaseStats() {
    // The counter runs down to 0 along with the holds, so a close followed by the destruction
    // gives nothing back twice.
    for (; _heldSprites > 0; --_heldSprites) AGadgetStatValue::ReleaseSprite();
    _stats.clear();
}

void StatsLayoutUi::StopListeningToClose() {
    // A host that is already gone needs no removal; only the reference is dropped.
    if (uiflow::UIConfig* config = _config.Get()) {
        uiflow::UIFlowManager::RemoveListener(
            uiflow::UIFlowManager::State::Close, *config,
            uiflow::CallbackDelegate(this, &StatsLayoutUi::OnClose));
    }
    _config.Reset();
}

void StatsLayoutUi::OnDestroy() {
    ++_fillGeneration;
    ReleaseStats();
    StopListeningToClose();
}

REGISTER_TYPE(StatsLayoutUi, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.StatsLayoutUi");
    type.Field("_statTemplate", &StatsLayoutUi::_statTemplate);
    type.Field("showBonus", &StatsLayoutUi::showBonus, FieldFlags::Optional);
}

}  // namespace game
