/*
 * Plays the upgrade popup as a chain of coroutines over a gadget whose level has already been
 * raised. OpenPopup clears what an earlier opening left, collects the statistics that changed and
 * starts PlayUpgradeRoutine, which runs the token gauge down, shows the level-up panel and at last
 * enables the close button. Both parts wait in WaitForEndAnimOrClick, which a tap seen by Update
 * or a call to EndAnim ends. The statistic lines appear from a routine of their own beside the
 * panel. Their icon holds and pooled lines are kept in members, so that ReleaseSprites can give
 * them back whenever that routine is stopped.
 */
#include "gadgets/screens/equipment_upgrade_menu.h"

#include <cmath>

#include <fmt/format.h>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/widgets/token_counter_ui.h"
#include "inventory/xp_events.h"
#include "race/gadgets/stats/gadget_stat_values.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/service/input/game_input.h"

namespace game {
namespace {

uiflow::SoundManager* Sounds() { return RunningManager<uiflow::SoundManager>(); }

}  // namespace

// ---- GadgetStatUpgradeUI -----------------------------------------------------------------------

void GadgetStatUpgradeUI::Show(const std::string& name, const std::string& formattedStat,
                               const std::string& upgradedFormatedStat, float statDelta,
                               const std::string& sprite) {
    if (engine::ui::Text* text = statName.Get()) text->SetText(name);
    if (engine::ui::Text* text = stat.Get()) text->SetText(formattedStat);
    if (engine::ui::Text* text = upgradedStat.Get()) text->SetText(upgradedFormatedStat);
    // An empty address leaves the picture the image already has.
    if (engine::ui::Image* image = statImage.Get(); image && !sprite.empty())
        image->SetSprite(sprite);
    // `>=` is false for NaN: a NaN change takes the falling colour.
    const size_t colour = statDelta >= 0 ? 0 : 1;
    // Entry 0 serves a rise or no change, entry 1 a fall: a change of 0 takes entry 0, -0.5 takes
    // entry 1. With too few colours the tints stay as they are.
    if (colour < colors.size()) {
        if (engine::ui::Text* text = upgradedStat.Get()) text->SetColor(colors[colour]);
        if (engine::ui::Image* arrow = arrowImage.Get()) arrow->SetColor(colors[colour]);
    }
}

REGISTER_TYPE(GadgetStatUpgradeUI, engine::Behaviour) {
    type.FullName("Game.GadgetStatUpgradeUI");
    type.Field("statName", &GadgetStatUpgradeUI::statName);
    type.Field("stat", &GadgetStatUpgradeUI::stat);
    type.Field("upgradedStat", &GadgetStatUpgradeUI::upgradedStat);
    type.Field("statImage", &GadgetStatUpgradeUI::statImage, engine::FieldFlags::Optional);
    type.Field("arrowImage", &GadgetStatUpgradeUI::arrowImage, engine::FieldFlags::Optional);
    type.Field("colors", &GadgetStatUpgradeUI::colors, engine::FieldFlags::Optional);
}

// ---- EquipmentUpgradeMenu ----------------------------------------------------------------------

void EquipmentUpgradeMenu::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    // Without a template there is no pool, and LaunchStatSequence then ends at once. Without a
    // holder the lines are parented to the popup itself.
    if (engine::SceneObject* line = statUpgradeTemplate.Get()) {
        engine::SceneObject* holder = statUpgradeHolder.Get();
        _statUpgradePool = std::make_unique<pool::ComponentObjectPool<GadgetStatUpgradeUI>>(
            *line, holder ? &holder->GetTransform() : &GetSceneObject().GetTransform(), true, 4,
            100);
    }
    if (engine::ui::Button* close = _closeBttn.Get())
        close->onClick.Add(this, &EquipmentUpgradeMenu::OnCloseClick);
}

void EquipmentUpgradeMenu::OnDestroy() {
    // The sequence is stopped before the release, or it could still take another line or atlas
    // hold that nobody gives back.
    _statUpgradeSequence.Stop();
    ReleaseSprites();
    uiflow::AUIFlowBehaviour::OnDestroy();
}

void EquipmentUpgradeMenu::OnOpen(const uiflow::Payload& payload) {
    // Update passes taps on only while this is set; OnCloseClick clears it. A payload without a
    // gadget starts no animation.
    _isOpen = true;
    const OpenParam* param = payload.TryAs<OpenParam>();
    if (!param || !param->equipment) return;
    OpenPopup(param->equipment, param->equipmentUpgradeInfo);
}

void EquipmentUpgradeMenu::OpenPopup(std::shared_ptr<Equipment> equipment,
                                     EquipmentUpgradeInfo info) {
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayUIAppearSound();
    _currentEquipment = std::move(equipment);
    FillEquipmentInfo(info);
    // Closing stays blocked until PlayUpgradeRoutine has reached its end.
    SetCloseEnabled(false);
    // An opening may arrive while the previous one still plays. Its routines must stop first, so
    // that they don't write to the same labels; then the lines and holds can go back, and only
    // then is the new list collected, which LaunchStatSequence will copy.
    _routine.Stop();
    _decrement.Stop();
    _statUpgradeSequence.Stop();
    ReleaseSprites();
    CollectStatUpgrades();
    _routine = PlayUpgradeRoutine(info);
}

// Compares the gadget's values at the level before the upgrade with those at the present one: at
// level 4 it reads levels 3 and 4. Needs _currentEquipment to be set, which OnOpen ensures.
void EquipmentUpgradeMenu::CollectStatUpgrades() {
    _statUpgradedList.clear();
    const int32_t level = _currentEquipment->ItemLevel();
    auto before = MakeGadgetStatValues(_currentEquipment->GetContextualGadgetDTO(level - 1));
    auto after = MakeGadgetStatValues(_currentEquipment->GetContextualGadgetDTO(level));
    // The two lists are paired by position, up to the end of the shorter one.
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (!before[i] || !after[i]) continue;
        const auto bonus = before[i]->TryGetBonus(*after[i]);
        // A statistic for which TryGetBonus gives no result gets no line.
        if (!bonus) continue;
        // The values are moved out of the two lists, so before[i] and after[i] must not be used
        // past this point. The bonus was taken above, while both were still there.
        _statUpgradedList.push_back({std::shared_ptr<AGadgetStatValue>(std::move(before[i])),
                                     std::shared_ptr<AGadgetStatValue>(std::move(after[i])),
                                     bonus->first});
    }
}

// Gives back one atlas hold for each one counted and returns the lines to the pool. The count ends
// at 0 and the list is emptied, so a second call does nothing. Stop _statUpgradeSequence before
// calling it, because that routine adds to both.
void EquipmentUpgradeMenu::ReleaseSprites() {
    for (; _heldSprites > 0; --_heldSprites) AGadgetStatValue::ReleaseSprite();
    for (const auto& line : _statUpgradeLines) {
        if (line && _statUpgradePool) _statUpgradePool->Release(*line);
    }
    _statUpgradeLines.clear();
}

void EquipmentUpgradeMenu::FillEquipmentInfo(const EquipmentUpgradeInfo& info) {
    if (!_currentEquipment) return;
    const Equipment& gadget = *_currentEquipment;
    if (engine::ui::Text* name = _itemNameLabel.Get()) name->SetText(gadget.LocalizedDisplayName());
    _levelPrefix = uiflow::Localize::Translate("LEVEL");
    // The level is read after the upgrade: the old one is one lower.
    const int32_t level = gadget.ItemLevel();
    if (engine::ui::Text* text = previousLevelText.Get())
        text->SetText(fmt::format("{0} {1}", _levelPrefix, level - 1));
    if (engine::ui::Text* text = newLevelText.Get())
        text->SetText(fmt::format("{0} {1}", _levelPrefix, level));
    if (engine::ui::Image* icon = _itemIcon.Get()) icon->SetSprite(gadget.FullIcon());
    if (TokenCounterUi* counter = _tokenCounterUi.Get()) {
        // Both numbers are the milestone, since the gauge starts full whatever surplus was held: a
        // milestone of 20 shows "20 / 20", even if 25 tokens were there.
        counter->SetCurrentCount(fmt::format("{0} / {1}", info.prevMileStone, info.prevMileStone));
        counter->SetIsUpgradable(gadget.CanBeUpgrade() && !gadget.IsMaxLevel());
    }
}

// The index of the background to show in _backgrounds. Rarities are told apart by the identity of
// their spec object, and one that matches none of the three tested here, the common one included,
// gives 0.
int32_t EquipmentUpgradeMenu::RarityIndex() const {
    const EquipmentRaritySpecs* rarity =
        _currentEquipment ? _currentEquipment->equipmentRarity() : nullptr;
    if (rarity == _rareRarity.Get()) return 1;
    if (rarity == _epicRarity.Get()) return 2;
    if (rarity == _legendaryRarity.Get()) return 3;
    return 0;
}

void EquipmentUpgradeMenu::SetCloseEnabled(bool enabled) {
    if (engine::ui::Button* close = _closeBttn.Get()) close->SetInteractable(enabled);
}

engine::Routine EquipmentUpgradeMenu::PlayUpgradeRoutine(EquipmentUpgradeInfo info) {
    FillEquipmentInfo(info);
    const int32_t background = RarityIndex();
    // Just the entry at the rarity's index stays active; if the list is too short for it, every
    // background ends up hidden.
    for (size_t i = 0; i < _backgrounds.size(); ++i) {
        if (_backgrounds[i]) _backgrounds[i]->SetActive(int32_t(i) == background);
    }
    if (EquipmentManager* manager = EquipmentManager::Instance())
        manager->DispatchUpgradeEquipmentEvent(_currentEquipment);
    TokenCounterUi* counter = _tokenCounterUi.Get();
    // The gauge must stand full before DecrementTokens starts, because that routine first waits
    // out its delay without drawing anything.
    if (counter) counter->SetFillAmount(1);

    // The parts run strictly one after the other. Each ends by a tap or by EndAnim, so a single
    // tap skips one part and not the whole popup.
    co_await PlayFirstPartAnim(info.prevMileStone);
    co_await PlaySecondPartAnim(info);
    if (engine::animation::Animator* clips = animator.Get()) clips->Play("Idle");
    co_await engine::WaitRealtime(std::chrono::duration<double>(CLOSE_DELAY));
    SetCloseEnabled(true);
}

engine::Routine EquipmentUpgradeMenu::PlayFirstPartAnim(int32_t tokenFrom) {
    // The gauge runs down; a tap after the first moments skips to the level-up panel.
    if (engine::animation::Animator* clips = animator.Get()) clips->Play("Openning");
    // Started but not awaited: the gauge runs beside the wait below and is held in a member so
    // that it can be stopped.
    _decrement = DecrementTokens(tokenFrom, gaugeAnimDelay);
    // No click action is set during this delay, so the tap that opened the popup, or an impatient
    // one, skips nothing.
    co_await engine::WaitRealtime(std::chrono::duration<double>(FIRST_SKIP_DELAY));
    co_await WaitForEndAnimOrClick();
    // A skip leaves the gauge where it stands.
    StopGaugeSound();
    // Needed also when the wait ends before gaugeAnimDelay has passed: the routine would otherwise
    // start its sound later and write token counts over the level-up panel.
    _decrement.Stop();
}

engine::Routine EquipmentUpgradeMenu::PlaySecondPartAnim(EquipmentUpgradeInfo info) {
    // Runs beside the panel, so ending the wait below does not cut off the lines still to come;
    // they go on until done or until the popup closes or opens again.
    _statUpgradeSequence = LaunchStatSequence();
    if (engine::animation::Animator* clips = animator.Get()) clips->Play("DisplayLevelUpInfo");
    if (uiflow::SoundManager* sounds = Sounds()) sounds->PlayEquipmentLevelUp(uiflow::SfxTag::UI);
    // This refill writes the counter's text and upgradable state again, so the counter's values
    // for this panel have to be set after it.
    FillEquipmentInfo(info);
    if (TokenCounterUi* counter = _tokenCounterUi.Get()) {
        counter->SetFillAmount(0);
        counter->SetIsUpgradable(false);
        counter->SetCurrentCount(fmt::format("0 / {0}", info.prevTokenCount));
    }
    co_await WaitForEndAnimOrClick();
}

engine::Routine EquipmentUpgradeMenu::WaitForEndAnimOrClick() {
    // The flag is raised here, so an EndAnim that comes before this wait begins is not remembered.
    // In the first part a clip's end must therefore fall after FIRST_SKIP_DELAY, or it takes a tap
    // to go on.
    _playingAnim = true;
    _onClickAction = [this] { EndAnim(); };
    while (_playingAnim) co_await engine::NextFrame{};
    // Taps between the two waits, or after the last, then do nothing.
    _onClickAction = nullptr;
}

engine::Routine EquipmentUpgradeMenu::DecrementTokens(int32_t tokenFrom, float delay) {
    float elapsed = 0;
    const float duration = gaugeAnimDuration;
    co_await engine::WaitRealtime(std::chrono::duration<double>(delay));
    if (uiflow::SoundManager* sounds = Sounds()) _gaugeDownSoundId = sounds->PlayGaugeDownSound();
    TokenCounterUi* counter = _tokenCounterUi.Get();
    // A duration of 0 or less skips the loop, so it is never divided by; the gauge then stays full
    // and the sound is stopped right after it starts.
    while (elapsed < duration) {
        elapsed += static_cast<float>(engine::Clock::DeltaTime());
        const float done = std::clamp(elapsed / duration, 0.f, 1.f);
        // Rounding up keeps the last token visible until the end. From 20 tokens, a quarter of the
        // way shows 15 with the gauge at 0.75; at 98 percent, 0.4 is left and still shows 1. The
        // clamp makes the last frame show 0 even when it overshoots the duration.
        const auto shown = static_cast<int32_t>(std::ceil(tokenFrom - tokenFrom * done));
        if (counter) {
            counter->SetCurrentCount(fmt::format("{0} / {1}", shown, tokenFrom));
            counter->SetFillAmount(1 - elapsed / duration);
        }
        co_await engine::NextFrame{};
    }
    StopGaugeSound();
}

void EquipmentUpgradeMenu::StopGaugeSound() {
    // -1 means no gauge sound is held. Both the end of DecrementTokens and PlayFirstPartAnim come
    // here, and the reset lets whichever is second do nothing.
    if (_gaugeDownSoundId == -1) return;
    if (uiflow::SoundManager* sounds = Sounds()) sounds->StopSfx(_gaugeDownSoundId);
    _gaugeDownSoundId = -1;
}

// Works in two passes: it first waits for the icons of all entries, then brings out the lines one
// by one. Slow loading thus delays the first line but not the rhythm between lines.
engine::Routine EquipmentUpgradeMenu::LaunchStatSequence() {
    if (_statUpgradedList.empty() || !_statUpgradePool) co_return;
    // The statistics and their icons of this opening; a new opening stops this routine first.
    const std::vector<GadgetStatUprade> entries = _statUpgradedList;
    _spriteAtlasRequester =
        &engine::SceneObject::Create("Sprite Atlas Requester", &GetSceneObject().GetTransform());
    std::vector<std::string> sprites;
    for (const GadgetStatUprade& entry : entries) {
        // The request counts its hold on the atlas at once, unless the atlas cannot load.
        const int32_t holdsBefore = AGadgetStatValue::RequesterCount();
        auto request = entry.currentStat->GetSprite(_spriteAtlasRequester);
        // Adds 1 if the request raised the requester count, otherwise 0. It is counted before the
        // wait below, so a routine stopped while the icon still loads leaves a hold that
        // ReleaseSprites knows of.
        _heldSprites += AGadgetStatValue::RequesterCount() > holdsBefore;
        const engine::Ref<engine::SpriteAsset> icon = co_await std::move(request);
        // A missing icon still adds an empty entry, which keeps sprites in step with entries; Show
        // then leaves the line's image alone.
        sprites.push_back(icon ? icon->Address() : std::string());
    }
    engine::SceneObject* holder = statUpgradeHolder.Get();
    for (size_t i = 0; i < entries.size(); ++i) {
        GadgetStatUpgradeUI& line =
            _statUpgradePool->Get(holder ? &holder->GetTransform() : nullptr);
        line.GetSceneObject().SetName("Stat" + std::to_string(i));
        // Pooled lines may have been used at another place before, so their order under the holder
        // is set anew.
        line.GetSceneObject().GetTransform().SetSiblingIndex(static_cast<int32_t>(i));
        // Noted before the wait at the end of the loop, so that a stop there still returns this
        // line to the pool.
        _statUpgradeLines.emplace_back(&line);
        const GadgetStatUprade& entry = entries[i];
        line.Show(entry.currentStat->StatName(), entry.currentStat->FormattedValue(),
                  entry.nextStat->FormattedValue(), entry.statDelta, sprites[i]);
        co_await engine::WaitRealtime(std::chrono::duration<double>(statUpgradeDelay));
    }
}

void EquipmentUpgradeMenu::Update() {
    // The action only lowers a flag; the waiting routine clears _onClickAction when it resumes, so
    // the function is not replaced while it is being called.
    if (_isOpen && _onClickAction && pellwick::input_system::GameInput::GetMouseButtonDown(0))
        _onClickAction();
}

// Outside a wait this changes nothing, so a late call is harmless.
void EquipmentUpgradeMenu::EndAnim() {
    if (_playingAnim) _playingAnim = false;
}

void EquipmentUpgradeMenu::OnCloseClick() {
    // The same order as in OnDestroy: the sequence stops, then its lines and holds go back, and
    // the statistics are dropped last.
    _statUpgradeSequence.Stop();
    ReleaseSprites();
    _statUpgradedList.clear();
    _isOpen = false;
    uiflow::UIFlowManager::CloseElement(uiflow::UIIds::EquipmentUpgradePopup);
    // The new XP is announced after the popup has been told to close.
    if (auto* bus = RunningManager<events::EventBusScriptable>())
        bus->GetEventBus().DispatchEvent(AnnounceNewXpEvent{});
}

REGISTER_TYPE(EquipmentUpgradeMenu, uiflow::AUIFlowBehaviour) {
    using engine::FieldFlags;
    type.FullName("Game.EquipmentUpgradeMenu");
    type.Field("animator", &EquipmentUpgradeMenu::animator, FieldFlags::Optional);
    type.Field("_backgrounds", &EquipmentUpgradeMenu::_backgrounds, FieldFlags::Optional);
    type.Field("_closeBttn", &EquipmentUpgradeMenu::_closeBttn);
    type.Field("previousLevelText", &EquipmentUpgradeMenu::previousLevelText);
    type.Field("newLevelText", &EquipmentUpgradeMenu::newLevelText);
    type.Field("_itemNameLabel", &EquipmentUpgradeMenu::_itemNameLabel);
    type.Field("_itemIcon", &EquipmentUpgradeMenu::_itemIcon);
    type.Field("_tokenCounterUi", &EquipmentUpgradeMenu::_tokenCounterUi);
    type.Field("statUpgradeHolder", &EquipmentUpgradeMenu::statUpgradeHolder);
    type.Field("statUpgradeTemplate", &EquipmentUpgradeMenu::statUpgradeTemplate);
    type.Field("_commonRarity", &EquipmentUpgradeMenu::_commonRarity);
    type.Field("_rareRarity", &EquipmentUpgradeMenu::_rareRarity);
    type.Field("_epicRarity", &EquipmentUpgradeMenu::_epicRarity);
    type.Field("_legendaryRarity", &EquipmentUpgradeMenu::_legendaryRarity);
    type.Field("gaugeAnimDelay", &EquipmentUpgradeMenu::gaugeAnimDelay, FieldFlags::Optional);
    type.Field("gaugeAnimDuration", &EquipmentUpgradeMenu::gaugeAnimDuration, FieldFlags::Optional);
    type.Field("statUpgradeDelay", &EquipmentUpgradeMenu::statUpgradeDelay, FieldFlags::Optional);
    // Registered by name, so the methods can be reached without a direct call in the code; keep
    // the strings when renaming either one.
    type.Method("EndAnim", &EquipmentUpgradeMenu::EndAnim);
    type.Method("OnCloseClick", &EquipmentUpgradeMenu::OnCloseClick);
}

}  // namespace game
