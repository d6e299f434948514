#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "gamedata/tables/chest_tables.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace game::gamedata {
class ItemModelLocalizationCenter;
}

namespace game::rewards {

class RandomWheel;
}  // namespace game::rewards
namespace game {
class RewardRarity;
}
namespace game::rewards {

/// One layout of the odds popup: its root, picture, title and text.
struct LootInfoUI {
    engine::Ref<engine::SceneObject> lootUIRoot;
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> description;
};

/// The odds of a random reward, as the law asks them to be shown: a chest's draws with the
/// share of each kind of reward, written in the chest row's LEGAL field, or every reward of a
/// fortune wheel with its share of the wheel's weight.
class LegalChestInfoUI : public uiflow::AUIFlowBehaviour {
public:
    static constexpr char LINE_SEPARATOR = '/';
    static constexpr char PARAMETER_SEPARATOR = ':';
    static constexpr const char* CHEST_INFO_DESC_TUTO_BAG_KEY = "CHEST_INFO_DESC_TUTO_BAG";
    static constexpr const char* CHEST_INFO_DESC_KEY = "CHEST_INFO_DESC";
    static constexpr const char* NB_DRAW_KEY = "NB_DRAW";
    static constexpr const char* ADDITIONAL_DRAW_KEY = "ADDITIONAL_DRAW";
    static constexpr const char* WHEEL_INTRO_KEY = "WHEEL_LOOT_INTRO";

    struct ChestOpenParam {
        gamedata::ChestData chestData;
    };
    struct WheelOpenParam {
        std::string title;
        std::shared_ptr<RandomWheel> randomWheel;
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopUpInfosLoot; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    void Set(const gamedata::ChestData& chestData);
    void Set(const RandomWheel& wheel, const std::string& title);

    /// "Chest holds...", a blank line, then one "- " line per draw line of LEGAL.
    static std::string GenerateLocalizedLegalDescription(const gamedata::SerializedChest& chest);
    static std::string GetLegalDescContent(std::string_view line);
    static std::string GetIntroText(std::string_view word);
    static std::string HandleRewardAndPercent(std::string_view word);
    static std::string GenerateLocalizedLegalWheelDescription(const RandomWheel& wheel);
    /// A share in [0, 1] as the popup writes it: 0.125 gives "12.5".
    static std::string FormatShare(float share);

    LootInfoUI _chestLootInfoUI;
    LootInfoUI _wheelLootInfoUI;
    engine::Ref<engine::SceneObject> vanityChest;
    engine::Ref<engine::ui::Image> vanityChestImage;
    engine::Ref<engine::SceneObject> chestFX;

private:
    REFLECT(LegalChestInfoUI);
};

/// The fixed odds of a new and of a duplicate gadget by rarity, beside the picture and name of
/// the chest of the rarity that its button names. Opened again only after `Close`.
class ChestInfoPopup : public engine::Behaviour {
public:
    /// New gadget Common, Rare, Epic, Legendary, then duplicate gadget in the same order.
    static constexpr float LOOT_CHANCES[8] = {0.71f,   0.11f,   0.05f,  0.01f,
                                              0.0972f, 0.0156f, 0.006f, 0.0012f};

    /// Shows the chest of the rarity at `rarityIndex`, counted from 1.
    void Open(int32_t rarityIndex);
    void Close() { _isOpen = false; }
    bool IsOpen() const { return _isOpen; }
    /// A share as a percentage with two decimals: 0.71 gives "71.00 %".
    static std::string GetPercentileFormat(float share);
    static std::string LootChancesText();

    std::vector<engine::Ref<RewardRarity>> _chestRarities;
    /// One per rarity, in the order of `_chestRarities`.
    std::vector<engine::Ref<engine::SceneObject>> _descriptions;
    engine::Ref<engine::ui::Text> _chestName;
    engine::Ref<engine::ui::Image> _chestSprite;
    engine::Ref<engine::ui::Text> _lootChances;

private:
    REFLECT(ChestInfoPopup);

    bool _isOpen = false;
};

}  // namespace game::rewards
