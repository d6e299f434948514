#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "content/migrations/user_data_migrator.h"
#include "engine/async/routine.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/ui_flow_behaviours.h"
#include "ui/flow/ui_ids.h"

namespace engine {
class SceneObject;
namespace ui {
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class InventoryManager;
class Rarity;

/// One row of the summary popup: a value before and after the migrations.
class UIMigratorItem : public engine::Behaviour {
public:
    void Init(const std::string& oldText, const std::string& newText);
    engine::ui::Text* OldValue() const { return oldValue.Get(); }
    engine::ui::Text* NewValue() const { return newValue.Get(); }

    engine::Ref<engine::ui::Text> oldValue;
    engine::Ref<engine::ui::Text> newValue;

private:
    REFLECT(UIMigratorItem);
};

/// What the summary popup compares: the trophies and the power before and after the
/// migrations of this start.
struct MigratorPopupOpenParam {
    int32_t startingTrophies = 0;
    int32_t currentTrophies = 0;
    int32_t startingPowerLevel = 0;
    int32_t currentPowerLevel = 0;
};

/// The summary popup of a start that migrated the save: a row for each of the trophies and the
/// power that changed, and the quit controls after a short delay.
class MigratorPopup : public uiflow::AUIFlowBehaviour {
public:
    using OpenParam = MigratorPopupOpenParam;

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopUpMigrator; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    void TrophyUpdate(int32_t oldValue, int32_t newValue);
    void PowerUpdate(int32_t oldValue, int32_t newValue);
    void RebuildLayout();
    engine::Routine EnableQuitButton(int32_t seconds);

    engine::Ref<UIMigratorItem> powerItem;
    engine::Ref<UIMigratorItem> trophyItem;
    engine::Ref<engine::ui::RectTransform> popupHolder;
    int32_t secondsToActivateQuitButton = 0;
    std::vector<engine::Ref<engine::SceneObject>> quitButton;
    engine::Routine enableQuitButton;

private:
    REFLECT(MigratorPopup);

    void InitPatchItem(UIMigratorItem* item, const std::string& oldText,
                       const std::string& newText);
    void ShowQuitButtons(bool shown);
};

/// A screen of the 5.2.0 update: opened with the payload of one of its popup steps, it grants
/// the payload's rewards and completes those steps when it closes.
template <class T>
class MigrationPopup5_2_0 : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return id; }
    void OnOpen(const uiflow::Payload& payload) override {
        if (TryParsePayload(payload)) DoOpen();
    }
    void OnClose(const uiflow::Payload&) override {
        ClaimRewards();
        DoClose();
    }
    bool TryParsePayload(const uiflow::Payload& payload) {
        const T* read = payload.TryAs<T>();
        _hasPayload = read != nullptr;
        Payload = read ? *read : T{};
        return _hasPayload;
    }
    void ClaimRewards() {
        if (!_hasPayload) return;
        _hasPayload = false;
        ClaimMigrationRewards(Id(), Payload);
    }

    uiflow::UIIds id = uiflow::UIIds::None;
    T Payload;

protected:
    virtual void DoOpen() = 0;
    virtual void DoClose() = 0;

private:
    bool _hasPayload = false;
};

/// The claim of a 5.2.0 screen: the main page and the screen behind it come back after the
/// reward page, the rewards are granted and shown, and each step of the payload is completed,
/// all in one write of the inventory.
void ClaimMigrationRewards(uiflow::UIIds screen, const BaseMigrationPopup5_2_0Payload& payload);
/// The rest of the claim: the grant, the steps' flags and their cleared claims.
void GrantMigrationRewards(const BaseMigrationPopup5_2_0Payload& payload);
/// The first part of the claim: reopens, after the reward page, the main page and the second
/// screen open on the screen's layer, when there is one.
void TryAddPopupAfterRewardPage(uiflow::UIIds screen);

/// The old power, the new terrain stats and the gems given for the old gears.
class PatchPopup5_2_0 : public MigrationPopup5_2_0<MigrationPopup5_2_0Payload> {
public:
    void UpdateUI();

    engine::Ref<engine::ui::Text> oldPowerText;
    std::vector<engine::Ref<engine::ui::Text>> newPowerTextList;
    engine::Ref<engine::ui::Text> newGemsText;
    /// A rarity and the text of its gear count.
    struct RarityText {
        engine::Ref<Rarity> key;
        engine::Ref<engine::ui::Text> value;
    };
    std::vector<RarityText> rarityToGearText;

protected:
    void DoOpen() override { UpdateUI(); }
    void DoClose() override {}

private:
    REFLECT(PatchPopup5_2_0);
};

/// A row of reward cards with plus signs between them.
class PatchRewardPopup5_2_0 : public MigrationPopup5_2_0<PatchRewardMigrationPopup5_2_0Payload> {
public:
    engine::Ref<engine::SceneObject> rewardsParent;
    engine::Ref<engine::SceneObject> rewardPrefab;
    engine::Ref<engine::SceneObject> plusPrefab;

protected:
    void DoOpen() override;
    void DoClose() override {}

private:
    REFLECT(PatchRewardPopup5_2_0);
};

}  // namespace game
