#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "gamedata/tables/chest_tables.h"
#include "inventory/resources/inventory_resource.h"
#include "rewards/widgets/reward_display_helpers.h"
#include "rewards/page/reward_manager.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class HorizontalLayoutGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game::gamedata {
struct ChestInfoConfig;
class ItemModelLocalizationCenter;
class UnlockCondition;
}  // namespace game::gamedata

namespace game::rewards {

class ResourceDisplayer;

/// One item a chest can give, as its info panel lists it.
struct ItemInfo {
    std::string ItemId;
    int32_t Value = 0;
    std::string Type;
};

struct SingleHighlightInfoData {
    std::optional<ItemInfo> Item;
    std::string Text;
};
struct MultipleHighlightInfoData {
    std::vector<ItemInfo> ItemInfos;
};
struct ContentInfoData {
    std::string ContentTitle;
    std::vector<ItemInfo> ItemInfos;
};
struct SplitContentInfoData {
    std::vector<ContentInfoData> ContentInfoDatas;
};
struct AdditionalInfoData {
    std::string ItemId;
    std::string Text;
};

/// What a chest's info panel shows, in up to four sections. Copies are deep.
struct ChestInfoData {
    SingleHighlightInfoData SingleHighlight;
    MultipleHighlightInfoData MultipleHighlight;
    SplitContentInfoData SplitContent;
    AdditionalInfoData AdditionalInfo;
    bool HasSingleHighlight = false;
    bool HasMultipleHighlight = false;
    bool HasSplitContent = false;
    bool HasAdditionalInfo = false;
};

/// The chests' info panels, built from the chest-info table of the loaded balancing; built
/// again whenever another document has loaded.
class ChestInfoDataLoader {
public:
    void Initialize(const gamedata::ChestInfoConfig& config);
    const engine::OrderedMap<std::string, ChestInfoData>& ChestInfoDatas() const {
        return _chestInfoDatas;
    }
    /// The loader of the loaded balancing.
    static const ChestInfoDataLoader& Current();

private:
    engine::OrderedMap<std::string, ChestInfoData> _chestInfoDatas;
};

/// Rarity and terrain words of item ids.
class ChestInfoHelpers {
public:
    static constexpr const char* ITEM_TYPE_TRAINING = "Training";
    static constexpr const char* RARITY_COMMON = "Common";
    static constexpr const char* RARITY_RARE = "Rare";
    static constexpr const char* RARITY_EPIC = "Epic";
    static constexpr const char* RARITY_LEGENDARY = "Legendary";
    static constexpr const char* TRAINING_FLY = "Fly";
    static constexpr const char* TRAINING_RUN = "Run";
    static constexpr const char* TRAINING_CLIMB = "Climb";
    static constexpr const char* TRAINING_SWIM = "Swim";
    /// In rank order: an id's rank is the first of these it holds.
    static constexpr const char* RARITIES[4] = {RARITY_COMMON, RARITY_RARE, RARITY_EPIC,
                                                RARITY_LEGENDARY};
    /// In the order an id is searched for its terrain.
    static constexpr const char* TRAININGS[4] = {TRAINING_FLY, TRAINING_RUN, TRAINING_CLIMB,
                                                 TRAINING_SWIM};

    /// 0 to 3 for the first rarity word the id holds, in any case; -1 for none.
    static int ItemInfoToRarityId(const ItemInfo& item);
    static void SortItemInfosPerRarity(std::vector<ItemInfo>& items);
    /// The first of `words` that `id` holds, in any case; empty for none.
    static std::string FirstWordIn(const std::string& id, const char* const (&words)[4]);
};

/// One slot of the panel: a resource displayer.
class ChestInfoResourceDisplayer : public engine::Behaviour {
public:
    void Show(const ItemInfo& item);
    void Hide();

    engine::Ref<ResourceDisplayer> resourceDisplayer;

private:
    REFLECT(ChestInfoResourceDisplayer);
};

/// The one item a chest is known for, with its text.
class SingleHighlightChestInfoUI : public engine::Behaviour {
public:
    static constexpr const char* LOG_EMITTER = "SingleHighlightChestInfoUI";

    void Set(const SingleHighlightInfoData& data);
    void SetActive(bool active);
    static std::string GetHighlightTextLocalized(const ItemInfo& item);

    engine::Ref<engine::ui::Text> singleHighlightText;
    engine::Ref<engine::SceneObject> singleTextObject;
    engine::Ref<ChestInfoResourceDisplayer> chestInfoResourceDisplayer;
    engine::Ref<engine::SceneObject> parentObject;

private:
    REFLECT(SingleHighlightChestInfoUI);
};

/// A row of highlighted items that scrolls one slot at a time when it holds more items than slots.
class MultipleHighlightChestInfoUI : public engine::Behaviour {
public:
    static constexpr float SCALE_DURATION = 0.08f;
    static constexpr float SCROLL_DURATION = 0.13f;

    void Init(const MultipleHighlightInfoData& data, bool shouldScroll);
    /// Starts the row's scrolling when it has more items than slots and was asked to scroll;
    /// the row also starts by itself each time it is shown, and stops when it is hidden.
    void Open();
    void SetActive(bool active);
    bool IsScrolling() const { return _scroll.IsRunning(); }
    /// The item each slot shows, in slot order.
    std::vector<std::string> ShownItemIds() const;

    int32_t animationPaddingTarget = -200;
    /// Seconds between two scroll steps.
    float updatePeriod = 1.5f;
    std::vector<engine::Ref<ChestInfoResourceDisplayer>> chestInfoResourceDisplayers;
    engine::Ref<engine::SceneObject> parentObject;
    engine::Ref<engine::ui::HorizontalLayoutGroup> horizontalLayoutGroup;

protected:
    void OnEnable() override { Open(); }

private:
    REFLECT(MultipleHighlightChestInfoUI);
    engine::Routine ScrollRoutine();
    void ShowFrom(size_t first);

    engine::Routine _scroll;
    bool _shouldScroll = false;
    std::vector<ItemInfo> _itemInfos;
    std::vector<std::string> _shown;
    size_t _currentIndex = 0;
};

/// Groups of items under their titles.
class SplitContentChestInfoUI : public engine::Behaviour {
public:
    struct SplitContentUI {
        engine::Ref<engine::ui::Text> title;
        engine::Ref<engine::SceneObject> parentObject;
        std::vector<engine::Ref<ChestInfoResourceDisplayer>> chestInfoResourceDisplayers;

        void Set(const std::string& groupTitle, const std::vector<ItemInfo>& items);
    };

    void Set(const SplitContentInfoData& data);
    void SetActive(bool active);

    std::vector<SplitContentUI> _splitContentUis;
    engine::Ref<engine::ui::RectTransform> _parentObject;
    int32_t _baseSize = 215;
    int32_t _bigSize = 315;

private:
    REFLECT(SplitContentChestInfoUI);
    SplitContentUI& GetSplitContentUI(size_t itemCount);

    std::vector<size_t> _availableSplitContentUis;
};

/// A last line with an icon.
class AdditionalTextChestInfoUI : public engine::Behaviour {
public:
    void Set(const AdditionalInfoData& data);
    void Set(const std::string& imageId, const std::string& text);
    void SetActive(bool active);

    engine::Ref<engine::ui::Text> _additionalInfoText;
    engine::Ref<engine::ui::Image> _image;
    engine::Ref<engine::SceneObject> _parentObject;
    /// Names the icon's sprite from the line's item id (small tokens where asked).
    ResourceIdFormatter resourceIdFormatter;

private:
    REFLECT(AdditionalTextChestInfoUI);
};

/// What a chest can give, in up to four sections, and the button to its odds.
class ChestInfoUI : public engine::Behaviour {
public:
    void SetChestInfoFromId(const std::string& chestId);
    void SetChestInfo(const ChestInfoData& data, const std::string& chestId);
    /// The chest's panel with the live and league multipliers applied; empty for a chest
    /// without rows.
    static ChestInfoData GetChestInfoDataFromId(const std::string& chestId);
    /// The quantity a panel shows for an item: the live multiplier rounded up, then the
    /// league's multiplier of its type, toward zero.
    static int32_t LiveQuantity(const std::string& itemId, int32_t value);
    static int32_t LeagueQuantity(const ItemInfo& item);
    void OpenLegalChestInfo();
    MultipleHighlightChestInfoUI* MultipleHighlightChestInfoUi() const {
        return _multipleHighlightChestInfoUi.Get();
    }

    engine::Ref<SingleHighlightChestInfoUI> _singleHighlightChestInfoUi;
    engine::Ref<MultipleHighlightChestInfoUI> _multipleHighlightChestInfoUi;
    engine::Ref<SplitContentChestInfoUI> _splitContentChestInfoUi;
    engine::Ref<AdditionalTextChestInfoUI> _additionalTextChestInfoUi;
    engine::Ref<engine::ui::Button> _infoButton;
    /// The info button shows while this holds; always without one.
    engine::Ref<gamedata::UnlockCondition> _infoButtonCondition;

protected:
    void Awake() override;

private:
    REFLECT(ChestInfoUI);
    std::optional<gamedata::ChestData> _chestData;
};

/// The panel of one chest in a popup, with the chest's picture and name.
class ChestContentInfoUIPopup : public uiflow::AUIFlowBehaviour {
public:
    struct OpenParam {
        std::string rewardId;
        ResourcePtr itemModel;
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupChestContentInfoUI; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}
    void OpenInfo(const OpenParam& param);

    engine::Ref<engine::ui::Text> _title;
    engine::Ref<ChestInfoUI> _chestInfoUI;
    engine::Ref<engine::ui::Image> _chestImage;
    /// Names the chest; the game's shared centre when not set.
    engine::Ref<gamedata::ItemModelLocalizationCenter> _itemModelLocalizationCenter;

private:
    REFLECT(ChestContentInfoUIPopup);
};

/// An event that carries an opened chest, kept as a data asset so that screens can share it.
class ChestEvent : public engine::Object {
public:
    using Handler = engine::Signal<const RewardManager::Chest&>::Handler;

    void AddListener(Handler handler) { _chestEvent.Add(std::move(handler)); }
    void RemoveListener(const Handler& handler) { _chestEvent.Remove(handler); }
    void Invoke(const RewardManager::Chest& chest) { _chestEvent.Invoke(chest); }

private:
    REFLECT(ChestEvent);
    engine::Signal<const RewardManager::Chest&> _chestEvent;
};

}  // namespace game::rewards
