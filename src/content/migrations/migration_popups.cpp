/*
 * Fills the popups that tell the player what a migration changed, and pays the rewards of the
 * 5.2.0 screens. The summary popup shows a row for each value that differs in its payload and
 * holds its quit controls back until a routine brings them out. The 5.2.0 screens draw their
 * payload on opening; on closing, their base class passes the same payload to
 * ClaimMigrationRewards, which queues the screens to reopen and then grants. Drawing and paying
 * are separate, so a missing text or prefab does not stop the claim.
 */
#include "content/migrations/migration_popups.h"

#include <optional>

#include "data/inventory/player_inventory_service.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/text/format.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "inventory/inventory_manager.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/resource_kinds.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/page/reward_manager.h"
#include "services/core/services_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using pellwick::data::inventory::PlayerInventoryService;
using uiflow::UIFlowManager;
using uiflow::UIIds;

// ---- the summary popup -----------------------------------------------------------------------

void UIMigratorItem::Init(const std::string& oldText, const std::string& newText) {
    if (oldValue) oldValue->SetText(oldText);
    if (newValue) newValue->SetText(newText);
}

// Rows come first, then the layout, then the quit delay. A payload of another type leaves both
// rows as the scene has them, but the layout and the delay still run, so the popup can be left.
void MigratorPopup::OnOpen(const uiflow::Payload& payload) {
    if (const auto* values = payload.TryAs<OpenParam>()) {
        // Only a changed value switches its row on, and nothing here switches a row off. With
        // trophies 500 and 500 and power 80 and 120, only the power row is filled.
        if (values->startingTrophies != values->currentTrophies)
            TrophyUpdate(values->startingTrophies, values->currentTrophies);
        if (values->startingPowerLevel != values->currentPowerLevel)
            PowerUpdate(values->startingPowerLevel, values->currentPowerLevel);
    }
    // Runs after the rows are switched on, because a row that appears changes what the holder has
    // to lay out.
    RebuildLayout();
    // A routine left from an earlier opening would show the controls before the new delay is over,
    // so it is stopped first. The new one is kept in the member for the next opening to stop.
    if (enableQuitButton.IsRunning()) enableQuitButton.Stop();
    ShowQuitButtons(false);
    enableQuitButton = EnableQuitButton(secondsToActivateQuitButton);
}

void MigratorPopup::TrophyUpdate(int32_t oldValue, int32_t newValue) {
    InitPatchItem(trophyItem.Get(), std::to_string(oldValue), std::to_string(newValue));
}

void MigratorPopup::PowerUpdate(int32_t oldValue, int32_t newValue) {
    InitPatchItem(powerItem.Get(), std::to_string(oldValue), std::to_string(newValue));
}

// A row missing from the scene is skipped. Otherwise it is switched on here, so callers must call
// this only for a value they want seen.
void MigratorPopup::InitPatchItem(UIMigratorItem* item, const std::string& oldText,
                                  const std::string& newText) {
    if (!item) return;
    item->GetSceneObject().SetActive(true);
    item->Init(oldText, newText);
}

void MigratorPopup::RebuildLayout() {
    engine::ui::RectTransform* holder = popupHolder.Get();
    if (!holder) return;
    // The holder is queued, then the pass is run at once so that the new size does not wait.
    // Inside a running layout pass the second step is left out, since it would start a pass within
    // a pass.
    engine::ui::CanvasSystem::QueueLayout(*holder);
    if (!engine::ui::CanvasSystem::InLayout()) engine::ui::CanvasSystem::UpdateLayout();
}

void MigratorPopup::ShowQuitButtons(bool shown) {
    for (const auto& control : quitButton) {
        if (control) control->SetActive(shown);
    }
}

engine::Routine MigratorPopup::EnableQuitButton(int32_t seconds) {
    // Even without a delay the controls come back on the routine's next step, never within the
    // opening that hid them.
    if (seconds > 0) {
        co_await engine::WaitSeconds(std::chrono::seconds(seconds));
    } else {
        co_await engine::NextFrame{};
    }
    ShowQuitButtons(true);
}

// ---- the 5.2.0 screens -----------------------------------------------------------------------

void TryAddPopupAfterRewardPage(UIIds screen) {
    // Needs two entries on the layer and takes the one at index 1. With fewer than two, nothing is
    // queued, the main page included. The main page is queued before the second screen, and that
    // screen goes back with the payload it was opened with.
    std::vector<uiflow::ConfigOpenDescriptor>* open = nullptr;
    if (!UIFlowManager::TryGetConfigsOnLayer(screen, open) || !open || open->size() < 2) return;
    RewardManager::AddUIConfigToReopen(UIIds::MainPage);
    const uiflow::ConfigOpenDescriptor& second = (*open)[1];
    if (second.config) RewardManager::AddUIConfigToReopen(*second.config, second.payload);
}

void ClaimMigrationRewards(UIIds screen, const BaseMigrationPopup5_2_0Payload& payload) {
    // The screens are queued before the grant, because the grant asks for the rewards to be shown
    // and the queue has to be ready by then.
    TryAddPopupAfterRewardPage(screen);
    GrantMigrationRewards(payload);
}

void GrantMigrationRewards(const BaseMigrationPopup5_2_0Payload& payload) {
    auto* held = pellwick::services::ServicesManager::Instance().GetService<PlayerInventoryService>(true);
    // The rewards, the steps' flags and their cleared claims reach the disk in one write, so
    // that a kill inside it never pays twice nor loses the claim.
    std::optional<PlayerInventoryService::WriteHold> hold;
    // The optional keeps the hold alive until the function returns, past the grant and the loop
    // over the steps. It stays empty when the service or its main controller is absent, and the
    // changes are then made without a hold.
    if (held && held->MainController()) hold.emplace(held->HoldWrites());
    if (InventoryManager* inventory = InventoryManager::Instance()) {
        std::vector<ResourcePtr> rewards = payload.rewards;
        RewardsVisibilityParams visibility;
        visibility.addRewards = true;
        visibility.showRewards = true;
        inventory->AddResourcesToInventory(rewards, visibility, {});
    }
    // Completes each step named by the payload, so one screen can finish several. Setting the
    // pending quantity to zero clears the claim stored under the prefix and the step's name.
    for (const auto& migrator : payload.migrators) {
        if (!migrator) continue;
        migrator->SetMigrated(true);
        if (held)
            held->SetQuantity(UserDataSequenceMigrator5_2_0::PENDING_MIGRATION_PREFIX + migrator->Name(),
                              0, true);
    }
}

void PatchPopup5_2_0::UpdateUI() {
    if (oldPowerText) oldPowerText->SetText(engine::FormatFloat(Payload.oldPower));
    // The gems text is filled only when the first reward is gems: 50 gems give "x50". With no
    // reward, or another kind in front, the scene's text stays.
    if (!Payload.rewards.empty() && Payload.rewards.front() &&
        dynamic_cast<const GemsInventoryResource*>(Payload.rewards.front().get()) && newGemsText)
        newGemsText->SetText("x" + std::to_string(Payload.rewards.front()->Quantity()));
    // Stops at the shorter of the two lists, so four stats with three texts fill three, and spare
    // texts keep what they show.
    for (size_t i = 0; i < newPowerTextList.size() && i < Payload.newStats.size(); ++i) {
        if (newPowerTextList[i]) newPowerTextList[i]->SetText(std::to_string(Payload.newStats[i]));
    }
    // Each text looks for the count of its own rarity and stops at the first match. A rarity the
    // payload does not list leaves its text unchanged.
    for (const RarityText& entry : rarityToGearText) {
        if (!entry.key || !entry.value) continue;
        for (const auto& [rarity, quantity] : Payload.gearsRaritiesQuantities) {
            if (rarity == entry.key->rarity) {
                entry.value->SetText(std::to_string(quantity));
                break;
            }
        }
    }
}

void PatchRewardPopup5_2_0::DoOpen() {
    // Without the parent or the card prefab nothing is drawn, yet the rewards are still claimed on
    // closing, since the claim reads the payload and not the cards.
    if (!rewardsParent || !rewardPrefab) return;
    for (size_t i = 0; i < Payload.rewards.size(); ++i) {
        // A plus goes in front of each card but the first, so three rewards give card, plus, card,
        // plus, card. Without a plus prefab the cards simply follow one another.
        if (i > 0 && plusPrefab) {
            engine::SceneObject& plus =
                engine::SceneObject::Instantiate(*plusPrefab, &rewardsParent->GetTransform());
            plus.SetActive(true);
        }
        engine::SceneObject& card =
            engine::SceneObject::Instantiate(*rewardPrefab, &rewardsParent->GetTransform());
        card.SetActive(true);
        if (auto* displayer = card.GetComponentInChildren<rewards::ResourceDisplayer>(true))
            displayer->Set(Payload.rewards[i]);
    }
}

REGISTER_TYPE(UIMigratorItem, engine::Behaviour) {
    type.FullName("Game.Migrators.UI.UIMigratorItem");
    type.Field("oldValue", &UIMigratorItem::oldValue);
    type.Field("newValue", &UIMigratorItem::newValue);
}

REGISTER_TYPE(MigratorPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Migrators.UI.MigratorPopup");
    type.Field("powerItem", &MigratorPopup::powerItem);
    type.Field("trophyItem", &MigratorPopup::trophyItem);
    type.Field("popupHolder", &MigratorPopup::popupHolder);
    type.Field("secondsToActivateQuitButton", &MigratorPopup::secondsToActivateQuitButton,
               engine::Optional);
    type.Field("quitButton", &MigratorPopup::quitButton, engine::Optional);
}

REGISTER_TYPE(PatchPopup5_2_0::RarityText) {
    type.FullName("Game.Migrators.UI.PatchPopup5_2_0.RarityText")
        .Field("key", &PatchPopup5_2_0::RarityText::key)
        .Field("value", &PatchPopup5_2_0::RarityText::value);
}

REGISTER_TYPE(PatchPopup5_2_0, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Migrators.UI.PatchPopup5_2_0");
    // The member is declared in the base template, so its address has the base's type. The cast
    // turns it into a pointer to a member of this class, like the other fields registered here.
    type.Field("id", static_cast<uiflow::UIIds PatchPopup5_2_0::*>(&PatchPopup5_2_0::id));
    type.Field("oldPowerText", &PatchPopup5_2_0::oldPowerText);
    type.Field("newPowerTextList", &PatchPopup5_2_0::newPowerTextList, engine::Optional);
    type.Field("newGemsText", &PatchPopup5_2_0::newGemsText);
    type.Field("rarityToGearText", &PatchPopup5_2_0::rarityToGearText, engine::Optional);
}

REGISTER_TYPE(PatchRewardPopup5_2_0, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Migrators.UI.PatchRewardPopup5_2_0");
    type.Field("id", static_cast<uiflow::UIIds PatchRewardPopup5_2_0::*>(&PatchRewardPopup5_2_0::id));
    type.Field("rewardsParent", &PatchRewardPopup5_2_0::rewardsParent);
    type.Field("rewardPrefab", &PatchRewardPopup5_2_0::rewardPrefab);
    type.Field("plusPrefab", &PatchRewardPopup5_2_0::plusPrefab, engine::Optional);
}

}  // namespace game
