// The lobby's gadgets: the list to pick from, the pick and its panel, and upgrades.
#include <memory>
#include <string>

#include "core/events/event_bus_scriptable.h"
#include "core/gameevents/current_game_event.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "events/core/game_event.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/screens/equipment_description_lobby_ui.h"
#include "gadgets/screens/equipment_slot_ui.h"
#include "progression/trophyroad/trophy_road_level.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "shell/lobby/lobby_equipment_handler.h"
#include "shell/lobby/lobby_menu.h"
#include "shell/lobby/lobby_menu_parts.h"

namespace game {

using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;
using namespace lobbymenu;

// Fills the gadget part of the lobby in one of two states. With no unlocked gadget, or no handler
// to build the list, everything about gadgets is hidden and the race can start without one.
// Otherwise the handler builds the cards for the race, and its result decides what shows and
// whether start is open.
void LobbyMenu::DisplayEquipmentsList(const std::shared_ptr<ARace>& race, bool updateLastPick) {
    if (_unlockedGadgets == 0 || !_lobbyEquipmentHandler) {
        if (_recommandedEquipmentsListHolder) {
            if (auto* parent = _recommandedEquipmentsListHolder->GetTransform().Parent())
                parent->GetSceneObject().SetActive(false);
        }
        SetShown(selectedButtonsHolder, false);
        SetShown(_noGadgetAvailableSceneObject, false);
        // Without a gadget there is no list for the terrain filters to sort.
        SetShown(filterHolder, false);
        // Start must open here: with no card on screen, OnPickEquipment has nothing to react to,
        // so a closed button would leave the player stuck.
        SetStartAvailable(true);
        if (gadgetButtons) gadgetButtons->SetAlpha(0);
        return;
    }
    if (gadgetButtons) gadgetButtons->SetAlpha(1);
    SetShown(selectedButtonsHolder, true);
    if (_recommandedEquipmentsListHolder) {
        if (auto* parent = _recommandedEquipmentsListHolder->GetTransform().Parent())
            parent->GetSceneObject().SetActive(true);
    }
    const auto result = _lobbyEquipmentHandler->InitEquipments(race, nullptr, updateLastPick);
    // The two flags are independent. If there are gadgets to display but none can be played in
    // this race, the list shows and the start button still stays unavailable.
    SetShown(_noGadgetAvailableSceneObject, !result.areGadgetToDisplay);
    SetShown(_equipmentListHolderSceneObject, result.areGadgetToDisplay);
    SetStartAvailable(result.areGadgetAvailableToPlay);
}

// Sets the first pick once the lobby opens. Without forced input the gadget already equipped is
// picked, or none if there is no manager. With forced input the pick is cleared, so the player has
// to choose.
void LobbyMenu::PickDefaultGadget() {
    EquipmentManager* gadgets = EquipmentManager::Instance();
    if (!ForceInputInLobby()) {
        OnPickNewItem(gadgets ? gadgets->CurrentEquipment() : nullptr);
        return;
    }
    OnPickNewItem(nullptr);
    // With three unlocked gadgets start is closed until OnPickEquipment gets an allowed card; with
    // zero there is nothing to choose, so it opens at once.
    SetStartAvailable(_unlockedGadgets == 0);
}

void LobbyMenu::ShowCurrentGadgetPanel(bool shown) {
    if (!_currentEquipmentInfoHolderCanvas) return;
    // All three change together because alpha alone would leave an invisible panel that still
    // takes clicks.
    _currentEquipmentInfoHolderCanvas->SetAlpha(shown ? 1.f : 0.f);
    _currentEquipmentInfoHolderCanvas->SetInteractable(shown);
    _currentEquipmentInfoHolderCanvas->SetBlocksRaycasts(shown);
}

void LobbyMenu::ShowPlaceholderPanel() {
    if (!_noEquipmentInfoHolder) return;
    // The equip sequence resizes this holder to the gadget panel's size, so the default size has
    // to be put back before the placeholder shows again.
    _noEquipmentInfoHolder->SetSizeDelta(_defaultSizeDeltaNoEquipmentInfoHolder);
    _noEquipmentInfoHolder->GetSceneObject().SetActive(true);
}

void LobbyMenu::UpdateUpgradeOffer() {
    EquipmentManager* gadgets = EquipmentManager::Instance();
    const auto& selected = gadgets ? gadgets->selectedEquipment : nullptr;
    if (!_equipmentDescriptionLobbyUi || !gadgets) return;
    // The selected gadget takes precedence, and the equipped one is used when nothing is selected.
    const auto gadget = selected ? selected : gadgets->CurrentEquipment();
    _equipmentDescriptionLobbyUi->SetIsUpgradable(gadget && gadgets->IsUpgradable(*gadget) &&
                                                  !gadget->IsMaxLevel());
}

void LobbyMenu::SelectCardsOf(const std::shared_ptr<Equipment>& gadget) {
    if (!_lobbyEquipmentHandler) return;
    for (const auto& holder : _lobbyEquipmentHandler->LobbyEquipmentHolders()) {
        EquipmentSlotUI* card = holder ? holder->EquipmentUi() : nullptr;
        // The null check matters: without it, a null gadget would match a card that holds no
        // equipment and select it. Passing null therefore deselects every card.
        if (card) card->Select(gadget && card->CurrentEquipment() == gadget);
    }
}

// Null clears the pick and brings back the placeholder. A gadget becomes the selection, then the
// description, the champ's event, the cards and the upgrade offer are updated in that order.
void LobbyMenu::OnPickNewItem(std::shared_ptr<Equipment> gadget) {
    EquipmentManager* gadgets = EquipmentManager::Instance();
    if (!gadget) {
        if (gadgets) gadgets->UnEquipNoListeners();
        OnUnEquip();
        // Kill the sequence before hiding the panel. Left running, it would raise the panel's
        // alpha again, make it interactable at its end and overwrite the restored placeholder
        // size.
        _equipGadgetSequence.Kill();
        ShowCurrentGadgetPanel(false);
        ShowPlaceholderPanel();
        if (_noEquipmentTextCanvas) _noEquipmentTextCanvas->SetAlpha(1);
        if (gadgets) gadgets->selectedEquipment = nullptr;
        return;
    }
    // Read before selectedEquipment is overwritten below. Tested afterwards, a first pick would
    // look like a switch and the panel would never unfold.
    const bool hadSelection = gadgets && gadgets->selectedEquipment;
    if (hadSelection) {
        PlaySwitchGadgetSequence();
    } else {
        PlayEquipGadgetSequence();
    }
    if (gadgets) gadgets->selectedEquipment = gadget;
    _currentEquipment = gadgets ? gadgets->CurrentEquipment() : gadget;
    if (!_currentEquipment) return;
    if (_equipmentDescriptionLobbyUi) _equipmentDescriptionLobbyUi->SetEquipment(_currentEquipment);
    if (_eventBusScriptable)
        _eventBusScriptable->GetEventBus().DispatchEvent(
            CharacterUpdateEvent(gadget, IdleType::IDLE), false);
    SelectCardsOf(_currentEquipment);
    UpdateUpgradeOffer();
}

void LobbyMenu::OnPickEquipment(EquipmentSlotUI& card) { SetStartAvailable(card.IsAllowed); }

void LobbyMenu::OnUnEquip() {
    if (EquipmentManager* gadgets = EquipmentManager::Instance())
        gadgets->selectedEquipment = nullptr;
    // The thinking pose needs both a forced choice and a real one: with two gadgets unlocked the
    // champ thinks, with one it idles.
    const IdleType idle =
        ForceInputInLobby() && _unlockedGadgets > 1 ? IdleType::THINK : IdleType::IDLE;
    if (_eventBusScriptable)
        _eventBusScriptable->GetEventBus().DispatchEvent(CharacterUpdateEvent(nullptr, idle),
                                                         false);
    SelectCardsOf(nullptr);
}

// Unfolds the placeholder into the gadget panel. From 0 to 0.2 s the holder grows to the panel's
// size while its text is hidden at once; at 0.2 s it gets a punch, and from 0.2 to 0.35 s the
// panel fades in. Clicks are accepted only on completion.
void LobbyMenu::PlayEquipGadgetSequence() {
    if (!_noEquipmentInfoHolder || !_currentEquipmentInfoHolder) return;
    ShowCurrentGadgetPanel(false);
    _noEquipmentInfoHolder->GetSceneObject().SetActive(true);
    using engine::animation::Ease;
    using engine::animation::Tweens;
    // Stops an earlier run before the size is read, so two sequences never write to the same
    // holder and the new one starts from its present size.
    _equipGadgetSequence.Kill();
    engine::Ref<engine::ui::RectTransform> holder(_noEquipmentInfoHolder.Get());
    engine::Ref<engine::ui::CanvasGroup> panel(_currentEquipmentInfoHolderCanvas.Get());
    engine::Ref<engine::ui::CanvasGroup> text(_noEquipmentTextCanvas.Get());
    const glm::vec2 from = holder->SizeDelta();
    const glm::vec2 to = _currentEquipmentInfoHolder->SizeDelta();
    auto sequence = engine::animation::Sequence::Create(*this);
    sequence.Append(Tweens::Float([] { return 0.f; },
                                  [holder, from, to](float t) {
                                      // Interpolates from the starting size: for a width going
                                      // from 100 to 300, an eased t of 0.5 gives 200. The
                                      // reference is checked on every step, as in the other
                                      // callbacks here.
                                      if (holder) holder->SetSizeDelta(from + (to - from) * t);
                                  },
                                  1.f, 0.2f)
                        .SetEase(Ease::OutCubic));
    sequence.Append(Tweens::Float([] { return 0.f; },
                                  [panel](float alpha) {
                                      if (panel) panel->SetAlpha(alpha);
                                  },
                                  1.f, 0.15f));
    if (text) {
        sequence.InsertCallback(0.f, engine::Callback<void()>(this, "fade text", [text] {
                                    if (text) text->SetAlpha(0);
                                }));
    }
    sequence.InsertCallback(
        0.2f, engine::Callback<void()>(this, "punch", [holder] {
            if (holder)
                engine::animation::Sequence::Create(*holder).Append(
                    Tweens::PunchScale(holder->GetTransform(), glm::vec3(0.05f), 0.2f, 10, 1));
        }));
    sequence.OnComplete(engine::Callback<void()>(this, "interactable", [panel] {
        if (panel) {
            panel->SetInteractable(true);
            panel->SetBlocksRaycasts(true);
        }
    }));
    _equipGadgetSequence = sequence;
}

void LobbyMenu::PlaySwitchGadgetSequence() {
    if (!_noEquipmentInfoHolder) return;
    // Clears punches still running on the holder, so quick switches don't pile up scale changes.
    // The equip sequence is created on the lobby instead and is stopped through
    // _equipGadgetSequence.
    engine::animation::Sequence::KillAll(*_noEquipmentInfoHolder, true);
    engine::animation::Sequence::Create(*_noEquipmentInfoHolder)
        .Append(engine::animation::Tweens::PunchScale(_noEquipmentInfoHolder->GetTransform(),
                                                      glm::vec3(0.05f), 0.2f, 10, 1));
}

// Refreshes the lobby after an upgrade. It does nothing unless a gadget is selected and the
// upgraded one has a card in the list; if several cards hold it, the last one is updated.
void LobbyMenu::OnUpgradeEquipment(std::shared_ptr<Equipment> gadget) {
    EquipmentManager* gadgets = EquipmentManager::Instance();
    if (!gadgets || !gadgets->selectedEquipment || !gadget || !_lobbyEquipmentHandler) return;
    EquipmentSlotUI* shown = nullptr;
    for (const auto& holder : _lobbyEquipmentHandler->LobbyEquipmentHolders()) {
        EquipmentSlotUI* card = holder ? holder->EquipmentUi() : nullptr;
        if (card && card->CurrentEquipment() == gadget) shown = card;
    }
    if (!shown) return;
    shown->UpdateEquipmentInfos();
    shown->ToggleTokenCounter(false);
    UpdateUpgradeOffer();
    RaceManager* races = Races();
    std::shared_ptr<ARace> race;
    if (!races || !races->TryGetRaceFromId(races->GetCurrentRaceId(), race) || !race) return;
    // The biome comes from the trophy road level, but an event lobby replaces it with that of the
    // current event level, or with an empty id when there is no level.
    std::string biome = _currentTrophyRoadLevel ? _currentTrophyRoadLevel->BiomeId() : "";
    if (InEventLobby()) {
        const auto level = events::CurrentGameEvent::CurrentLevel();
        biome = level ? RaceManager::BiomeIdOf(*level) : std::string();
    }
    FillLobbyInfoGeneral(race, biome, false);
    // Comes after the refill, which may change the cards, so that the equipped gadget's card ends
    // up selected.
    SelectCardsOf(gadgets->CurrentEquipment());
}

void LobbyMenu::OnUpgradeClose(const Payload&) {
    // Closing the upgrade reopens the selected gadget's popup, but only while this lobby's own
    // page is open.
    if (UIFlowManager::IsOpened(uiId)) OnUpgradeEquipmentButtonClicked();
}

void LobbyMenu::OnGadgetButtonClick() {
    UIFlowManager::OpenElement(UIIds::LobbyEquipmentPage, Payload::Of(_currentOpenType));
}

void LobbyMenu::OnUpgradeEquipmentButtonClicked() {
    EquipmentManager* gadgets = EquipmentManager::Instance();
    if (gadgets && gadgets->selectedEquipment)
        UIFlowManager::OpenElement(UIIds::RedirectionPopup,
                                   Payload::Share(gadgets->selectedEquipment));
}

}  // namespace game
