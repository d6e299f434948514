/*
 * Turns the content rows of a chest into the panel that describes what is inside. Rows are grouped
 * per chest and kept until the game data object changes; GetChestInfoDataFromId copies one chest's
 * entry and scales it by the inventory multiplier, then SetChestInfo switches the sections on or
 * off and fills those with data. The highlight and split sections apply the league multiplier
 * themselves just before display, so data handed to SetChestInfo must not contain it yet.
 * ChestContentInfoUIPopup puts a title and a picture around the same panel.
 */
#include "rewards/chests/chest_info.h"

#include "gamedata/unlock/unlock_condition.h"

#include <algorithm>
#include <cmath>

#include "core/managers/game_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/animation/tween.h"
#include "engine/assets/resources.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/base/stable_sort.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/unicode.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/tables/trophy_road_tables.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/item_model_localization_center.h"
#include "inventory/resources/resource_league_multiplier.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "rewards/chests/chest_assets_center.h"
#include "rewards/chests/loot_odds_text.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/page/reward_cards.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::rewards {
namespace {

using uiflow::Localize;

void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// A missing term comes back from Localize as a marker text. It is turned into an empty string
// here, so the marker never reaches a label.
std::string Translated(const std::string& term) {
    std::string text = Localize::Translate(term);
    return text.find("<!-Missing Translation") == std::string::npos ? text : std::string();
}

// Takes the items by value: the league multiplier goes into this copy, and the caller's data stays
// unscaled and can be shown again without being multiplied twice.
std::vector<ItemInfo> WithLeagueQuantities(std::vector<ItemInfo> items) {
    for (ItemInfo& item : items) item.Value = ChestInfoUI::LeagueQuantity(item);
    ChestInfoHelpers::SortItemInfosPerRarity(items);
    return items;
}

}  // namespace

// ---- Data ----

void ChestInfoDataLoader::Initialize(const gamedata::ChestInfoConfig& config) {
    _chestInfoDatas.clear();
    for (const gamedata::SerializedChestInfoContentItem& row : *config.InfoContentItems) {
        // The first row of a chest creates its entry, so the rows of one chest need not stand
        // together in the table.
        ChestInfoData& data = _chestInfoDatas[row.CHEST_ID];
        const ItemInfo item{row.ITEM_ID, row.VALUE, row.TYPE};
        if (row.CONTAINER == "SingleHighlight") {
            // There is one single highlight per chest: a later row replaces an earlier one,
            // whereas the MultipleHighlight rows below add up.
            data.SingleHighlight = {item, row.TEXT};
            data.HasSingleHighlight = true;
        } else if (row.CONTAINER == "MultipleHighlight") {
            data.MultipleHighlight.ItemInfos.push_back(item);
            data.HasMultipleHighlight = true;
        } else if (row.CONTAINER == "SplitContent") {
            // Here TYPE serves as the group's title. Groups keep the order in which their titles
            // first appear: rows typed A, B, A give group A with two items, then group B with one.
            auto& groups = data.SplitContent.ContentInfoDatas;
            auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& entry) {
                return entry.ContentTitle == row.TYPE;
            });
            // The insertion can move the vector's storage, so group must be taken from the result
            // of insert before it is used below.
            if (group == groups.end()) group = groups.insert(groups.end(), {row.TYPE, {}});
            group->ItemInfos.push_back(item);
            data.HasSplitContent = true;
        } else if (row.CONTAINER == "AdditionalInfo") {
            data.AdditionalInfo = {row.ITEM_ID, row.TEXT};
            data.HasAdditionalInfo = true;
        }
    }
}

const ChestInfoDataLoader& ChestInfoDataLoader::Current() {
    // Holding the shared pointer, not just an address, keeps the old data alive, so new data can't
    // land at the same address and pass for the old.
    static std::shared_ptr<const gamedata::GameData> built;
    static ChestInfoDataLoader loader;
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (data != built) {
        built = data;
        // The loader is emptied before the null check, so once the game data is gone lookups find
        // no chest instead of stale rows. The returned reference stays valid, but its content is
        // replaced here.
        loader = {};
        if (data) loader.Initialize(data->ChestInfoConfig());
    }
    return loader;
}

// The order of the word list decides, not the position in the id: if an id contains two of the
// words, the one listed first is returned. The result is the word as spelled in the list, whatever
// the case in the id.
std::string ChestInfoHelpers::FirstWordIn(const std::string& id, const char* const (&words)[4]) {
    for (const char* word : words)
        if (engine::ContainsIgnoreCase(id, word)) return word;
    return {};
}

// The index in RARITIES is the rank, so reordering that list changes the sort below. An id without
// a rarity word gets -1 and is sorted before all the ranked ones.
int ChestInfoHelpers::ItemInfoToRarityId(const ItemInfo& item) {
    for (int i = 0; i < 4; ++i)
        if (engine::ContainsIgnoreCase(item.ItemId, RARITIES[i])) return i;
    return -1;
}

void ChestInfoHelpers::SortItemInfosPerRarity(std::vector<ItemInfo>& items) {
    // Items of the same rarity compare as equal, so their table order only survives because the
    // sort is a stable one.
    engine::StableSort(items, [](const ItemInfo& a, const ItemInfo& b) {
        return ItemInfoToRarityId(a) < ItemInfoToRarityId(b);
    });
}

// ---- Quantities ----

int32_t ChestInfoUI::LiveQuantity(const std::string& itemId, int32_t value) {
    // A row without an item id has no resource to ask for a multiplier, so its value is kept.
    if (itemId.empty()) return value;
    const float multiplier = GetMultiplierFromInventoryResource(itemId);
    // Rounds up, so a fraction counts as a whole item: 5 at a multiplier of 1.5 is 7.5 and becomes
    // 8.
    return int32_t(std::ceil(multiplier * float(value)));
}

// Scales by the item's Type, not its id, and cuts the fraction off where LiveQuantity rounds up: 5
// at 1.5 becomes 7 here. The multiplier stays 1 while the game manager or the trophy road manager
// is absent, which leaves the value as it is.
int32_t ChestInfoUI::LeagueQuantity(const ItemInfo& item) {
    float multiplier = 1;
    if (GameManager* game = GameManager::Instance())
        if (auto* road = game->GetManager<TrophyRoadManager>())
            multiplier = road->GetMultiplierByType(item.Type);
    return int32_t(float(item.Value) * multiplier);
}

ChestInfoData ChestInfoUI::GetChestInfoDataFromId(const std::string& chestId) {
    const auto& datas = ChestInfoDataLoader::Current().ChestInfoDatas();
    const auto found = datas.find(chestId);
    if (found == datas.end()) return {};
    // A copy, since the entry is shared through the loader. Scaling it in place would multiply the
    // quantities again each time the chest is opened.
    ChestInfoData data = found->second;
    if (data.SingleHighlight.Item)
        data.SingleHighlight.Item->Value =
            LiveQuantity(data.SingleHighlight.Item->ItemId, data.SingleHighlight.Item->Value);
    for (ItemInfo& item : data.MultipleHighlight.ItemInfos)
        item.Value = LiveQuantity(item.ItemId, item.Value);
    for (ContentInfoData& group : data.SplitContent.ContentInfoDatas)
        for (ItemInfo& item : group.ItemInfos) item.Value = LiveQuantity(item.ItemId, item.Value);
    return data;
}

// ---- Slots and sections ----

void ChestInfoResourceDisplayer::Show(const ItemInfo& item) {
    GetSceneObject().SetActive(true);
    if (resourceDisplayer) resourceDisplayer->Set(item.ItemId, item.Value);
}

void ChestInfoResourceDisplayer::Hide() { GetSceneObject().SetActive(false); }

std::string SingleHighlightChestInfoUI::GetHighlightTextLocalized(const ItemInfo& item) {
    // Training items have no name term of their own here; theirs is put together from the words
    // found in the id, as terrain, "TOKEN" and rarity on separate lines. A word that isn't found
    // leaves its line empty, and both line breaks remain.
    if (item.Type != ChestInfoHelpers::ITEM_TYPE_TRAINING) return Translated(item.ItemId);
    const std::string terrain =
        ChestInfoHelpers::FirstWordIn(item.ItemId, ChestInfoHelpers::TRAININGS);
    const std::string rarity =
        ChestInfoHelpers::FirstWordIn(item.ItemId, ChestInfoHelpers::RARITIES);
    return (terrain.empty() ? std::string() : Translated(terrain)) + "\n" + Translated("TOKEN") +
           "\n" + (rarity.empty() ? std::string() : Translated(rarity));
}

void SingleHighlightChestInfoUI::Set(const SingleHighlightInfoData& data) {
    Show(singleTextObject, !data.Text.empty());
    if (singleHighlightText) singleHighlightText->SetText(Translated(data.Text));
    if (!data.Item) return;
    // The data is const and still without the league multiplier, so the scaled value goes into a
    // local item.
    ItemInfo shown = *data.Item;
    shown.Value = ChestInfoUI::LeagueQuantity(shown);
    if (chestInfoResourceDisplayer) chestInfoResourceDisplayer->Show(shown);
}

void SingleHighlightChestInfoUI::SetActive(bool active) { Show(parentObject, active); }

void MultipleHighlightChestInfoUI::Init(const MultipleHighlightInfoData& data, bool shouldScroll) {
    // The old routine must end before _itemInfos and _currentIndex are replaced, or it would go on
    // scrolling over the new items. It also lets Open start a fresh one, as Open does nothing
    // while a scroll is running.
    _scroll.Stop();
    _shouldScroll = shouldScroll;
    _currentIndex = 0;
    _itemInfos = WithLeagueQuantities(data.ItemInfos);
    ShowFrom(0);
    Open();
}

void MultipleHighlightChestInfoUI::Open() {
    // A routine of a hidden object would never run: the row starts again once it is shown.
    if (!_shouldScroll || _scroll.IsRunning() || !GetSceneObject().ActiveInHierarchy()) return;
    // With as many slots as items, or more, everything is visible at once and the row stands
    // still.
    if (_itemInfos.size() > chestInfoResourceDisplayers.size()) _scroll = ScrollRoutine();
}

void MultipleHighlightChestInfoUI::ShowFrom(size_t first) {
    _shown.clear();
    const size_t count = _itemInfos.size();
    for (size_t i = 0; i < chestInfoResourceDisplayers.size(); ++i) {
        ChestInfoResourceDisplayer* slot = chestInfoResourceDisplayers[i].Get();
        if (!slot) continue;
        // Only a row with more items than slots wraps around. A shorter one hides its spare slots,
        // which also keeps an empty list away from the modulo by count below.
        const bool scrolling = count > chestInfoResourceDisplayers.size();
        if (!scrolling && i >= count) {
            slot->Hide();
            continue;
        }
        // With 5 items, 3 slots and first at 4, the slots show items 4, 0 and 1. The modulo is
        // also what allows _currentIndex to grow without ever being reset during a scroll.
        const ItemInfo& item = _itemInfos[(i + first) % count];
        slot->Show(item);
        _shown.push_back(item.ItemId);
    }
}

std::vector<std::string> MultipleHighlightChestInfoUI::ShownItemIds() const { return _shown; }

// Endless loop that moves the row on by one item per round: wait, shrink the first slot, slide the
// left padding to its target, then reset the layout and hand each slot the next item. The slots
// never change places, only the items they show. It ends when Init stops it or its owner does away
// with it.
engine::Routine MultipleHighlightChestInfoUI::ScrollRoutine() {
    for (;;) {
        co_await engine::WaitSeconds(std::chrono::duration<double>(updatePeriod));
        ChestInfoResourceDisplayer* first = chestInfoResourceDisplayers.empty()
                                                ? nullptr
                                                : chestInfoResourceDisplayers.front().Get();
        if (first)
            engine::animation::Tweens::LocalScale(first->GetTransform(), glm::vec3(0),
                                                  SCALE_DURATION);
        co_await engine::WaitSeconds(std::chrono::duration<double>(0.056));
        const double start = engine::Clock::Time();
        for (;;) {
            // Progress comes from the clock and not from a frame count, so the slide lasts equally
            // long at any frame rate. The clamp makes a late last frame land exactly on the
            // target.
            const float t =
                std::clamp(float((engine::Clock::Time() - start) / SCROLL_DURATION), 0.0f, 1.0f);
            if (horizontalLayoutGroup) {
                glm::vec4 padding = horizontalLayoutGroup->Padding();
                // The padding moves in whole units: a target of -101 at t = 0.5 is -50.5 and gives
                // -50.
                padding.x = engine::RoundHalfToEven(t * float(animationPaddingTarget));
                horizontalLayoutGroup->SetPadding(padding);
            }
            // Tested after the padding is set, so the end position is applied before the loop is
            // left.
            if (t >= 1) break;
            co_await engine::NextFrame{};
        }
        // From here to ShowFrom nothing is awaited, so the padding reset, the scales and the new
        // items take effect within one step. Were a wait put in between, the row would be seen
        // jumping back with the old items.
        if (horizontalLayoutGroup) {
            glm::vec4 padding = horizontalLayoutGroup->Padding();
            padding.x = 0;
            horizontalLayoutGroup->SetPadding(padding);
        }
        if (first) first->GetTransform().SetLocalScale(glm::vec3(1));
        if (ChestInfoResourceDisplayer* last = chestInfoResourceDisplayers.back().Get()) {
            // The last slot is about to receive the item that enters the row, so it starts at zero
            // and grows while the others are at full size.
            last->GetTransform().SetLocalScale(glm::vec3(0));
            engine::animation::Tweens::LocalScale(last->GetTransform(), glm::vec3(1),
                                                  SCALE_DURATION);
        }
        ++_currentIndex;
        ShowFrom(_currentIndex);
    }
}

void MultipleHighlightChestInfoUI::SetActive(bool active) { Show(parentObject, active); }

void SplitContentChestInfoUI::SplitContentUI::Set(const std::string& groupTitle,
                                                  const std::vector<ItemInfo>& items) {
    if (title) title->SetText(engine::ToUpper(Translated(groupTitle)));
    // The slots set the limit: items past the last slot are not shown, and slots past the last
    // item are hidden, which clears what an earlier chest left in them.
    for (size_t i = 0; i < chestInfoResourceDisplayers.size(); ++i) {
        ChestInfoResourceDisplayer* slot = chestInfoResourceDisplayers[i].Get();
        if (!slot) continue;
        if (i < items.size())
            slot->Show(items[i]);
        else
            slot->Hide();
    }
}

// Hands out each free part once per Set. The first free part with enough slots is preferred, then
// the first free part of any size, and with none free the front one, which is already in use. With
// parts of 2 and 4 slots, a group of 3 takes the second; another group of 3 then gets the first
// and shows 2 items.
SplitContentChestInfoUI::SplitContentUI& SplitContentChestInfoUI::GetSplitContentUI(
    size_t itemCount) {
    for (auto it = _availableSplitContentUis.begin(); it != _availableSplitContentUis.end(); ++it) {
        if (_splitContentUis[*it].chestInfoResourceDisplayers.size() < itemCount) continue;
        // Copied out first, because erase invalidates the iterator.
        const size_t index = *it;
        _availableSplitContentUis.erase(it);
        return _splitContentUis[index];
    }
    if (!_availableSplitContentUis.empty()) {
        const size_t index = _availableSplitContentUis.front();
        _availableSplitContentUis.erase(_availableSplitContentUis.begin());
        return _splitContentUis[index];
    }
    return _splitContentUis.front();
}

void SplitContentChestInfoUI::Set(const SplitContentInfoData& data) {
    // Every part is free again at the start, so a repeated Set doesn't depend on how the previous
    // chest was laid out.
    _availableSplitContentUis.clear();
    for (size_t i = 0; i < _splitContentUis.size(); ++i) _availableSplitContentUis.push_back(i);
    const auto& groups = data.ContentInfoDatas;
    if (_parentObject) {
        glm::vec2 size = _parentObject->SizeDelta();
        // Two groups or fewer use _baseSize, three or more _bigSize. Only the height changes.
        size.y = float(groups.size() < 3 ? _baseSize : _bigSize);
        _parentObject->SetSizeDelta(size);
    }
    // GetSplitContentUI takes front() as its last resort, so it needs at least one part.
    if (_splitContentUis.empty()) return;
    for (size_t i = 0; i < groups.size(); ++i) {
        SplitContentUI& part = GetSplitContentUI(groups[i].ItemInfos.size());
        // Each group uses up one part, so from this index on the part returned is one already
        // filled. Skipping the group keeps it from overwriting that content.
        if (i >= _splitContentUis.size()) continue;
        part.Set(groups[i].ContentTitle, WithLeagueQuantities(groups[i].ItemInfos));
        Show(part.parentObject, true);
    }
    // What is still listed was not given to any group, and may be visible from an earlier chest.
    for (size_t index : _availableSplitContentUis)
        Show(_splitContentUis[index].parentObject, false);
}

void SplitContentChestInfoUI::SetActive(bool active) {
    if (_parentObject) _parentObject->GetSceneObject().SetActive(active);
}

void AdditionalTextChestInfoUI::Set(const AdditionalInfoData& data) {
    if (_additionalInfoText) _additionalInfoText->SetText(Translated(data.Text));
    if (!_image || data.ItemId.empty()) return;
    const std::string sprite = RewardSpriteName(resourceIdFormatter.FormatResourceId(data.ItemId));
    // "kit/star" counts as not found, like an empty name. In both cases the error is logged and
    // the image keeps the sprite it had.
    if (sprite.empty() || sprite == "kit/star")
        engine::Log::Error("Couldn't find sprite for " + data.ItemId, "AdditionalTextChestInfoUI");
    else
        _image->SetSprite(sprite);
}

// Unlike the overload above, this one shows the text as given, without translating it, and sets
// the sprite without checking the name.
void AdditionalTextChestInfoUI::Set(const std::string& imageId, const std::string& text) {
    if (_additionalInfoText) _additionalInfoText->SetText(text);
    if (_image) _image->SetSprite(RewardSpriteName(resourceIdFormatter.FormatResourceId(imageId)));
}

void AdditionalTextChestInfoUI::SetActive(bool active) { Show(_parentObject, active); }

// ---- Panel ----

void ChestInfoUI::Awake() {
    if (_infoButton) _infoButton->onClick.Add(this, &ChestInfoUI::OpenLegalChestInfo);
}

void ChestInfoUI::SetChestInfoFromId(const std::string& chestId) {
    SetChestInfo(GetChestInfoDataFromId(chestId), chestId);
}

void ChestInfoUI::SetChestInfo(const ChestInfoData& data, const std::string& chestId) {
    // All sections are switched before any is filled: Init starts its scroll only if its object is
    // active in the hierarchy, so filling a hidden section first would leave the row standing.
    if (auto* part = _singleHighlightChestInfoUi.Get()) part->SetActive(data.HasSingleHighlight);
    if (auto* part = _multipleHighlightChestInfoUi.Get())
        part->SetActive(data.HasMultipleHighlight);
    if (auto* part = _splitContentChestInfoUi.Get()) part->SetActive(data.HasSplitContent);
    if (auto* part = _additionalTextChestInfoUi.Get()) part->SetActive(data.HasAdditionalInfo);
    if (_infoButton) {
        // A panel without a condition always shows the button; otherwise the condition is asked
        // again each time a chest is set.
        gamedata::UnlockCondition* condition = _infoButtonCondition.Get();
        _infoButton->GetSceneObject().SetActive(!condition || condition->IsUnlocked());
    }
    if (data.HasSingleHighlight && _singleHighlightChestInfoUi)
        _singleHighlightChestInfoUi->Set(data.SingleHighlight);
    if (data.HasMultipleHighlight && _multipleHighlightChestInfoUi)
        _multipleHighlightChestInfoUi->Init(data.MultipleHighlight, true);
    if (data.HasSplitContent && _splitContentChestInfoUi)
        _splitContentChestInfoUi->Set(data.SplitContent);
    if (data.HasAdditionalInfo && _additionalTextChestInfoUi)
        _additionalTextChestInfoUi->Set(data.AdditionalInfo);
    if (const auto game = gamedata::GameDataLoader::GetGameData()) {
        gamedata::ChestData chest;
        if (game->ChestConfig().TryGetChestData(chestId, chest)) _chestData = chest;
    }
}

void ChestInfoUI::OpenLegalChestInfo() {
    // Until a chest found in the chest table has been set there is nothing to show, and a click
    // does nothing.
    if (!_chestData) return;
    uiflow::UIFlowManager::OpenElement(
        uiflow::UIIds::PopUpInfosLoot,
        uiflow::Payload::Of(LegalChestInfoUI::ChestOpenParam{*_chestData}),
        uiflow::OpenType::DEFAULT);
}

void ChestContentInfoUIPopup::OnOpen(const uiflow::Payload& payload) {
    // A payload of another type yields null, and the popup is then left as it is.
    if (const auto* param = payload.TryAs<OpenParam>()) OpenInfo(*param);
}

void ChestContentInfoUIPopup::OpenInfo(const OpenParam& param) {
    if (_chestImage) _chestImage->SetSprite(ChestAssetsCenter::GetChestSpriteById(param.rewardId));
    if (_title) {
        gamedata::ItemModelLocalizationCenter* names = _itemModelLocalizationCenter.Get();
        // The center assigned to the popup comes first; the shared resource is loaded only when
        // none is assigned.
        if (!names)
            names = engine::Resources::Load<gamedata::ItemModelLocalizationCenter>(
                "Game/ItemModelLocalizationCenter");
        // The item model's name is used only if both the center and a model are there. Otherwise
        // the reward id is looked up as a chest id, which gives an empty title for an id the table
        // lacks.
        _title->SetText(names && param.itemModel
                            ? names->GetLocalizedItemModelName(*param.itemModel)
                            : ChestAssetsCenter::GetChestNameById(param.rewardId));
    }
    if (_chestInfoUI) _chestInfoUI->SetChestInfoFromId(param.rewardId);
}

// ---- Registration ----

REGISTER_TYPE(ChestInfoResourceDisplayer, engine::Behaviour) {
    type.FullName("Game.Rewards.ChestInfoResourceDisplayer");
    type.Field("resourceDisplayer", &ChestInfoResourceDisplayer::resourceDisplayer);
}

REGISTER_TYPE(SingleHighlightChestInfoUI, engine::Behaviour) {
    type.FullName("Game.Rewards.SingleHighlightChestInfoUI");
    type.Field("singleHighlightText", &SingleHighlightChestInfoUI::singleHighlightText);
    type.Field("singleTextObject", &SingleHighlightChestInfoUI::singleTextObject, engine::Optional);
    type.Field("chestInfoResourceDisplayer",
               &SingleHighlightChestInfoUI::chestInfoResourceDisplayer);
    type.Field("parentObject", &SingleHighlightChestInfoUI::parentObject);
}

REGISTER_TYPE(MultipleHighlightChestInfoUI, engine::Behaviour) {
    type.FullName("Game.Rewards.MultipleHighlightChestInfoUI");
    type.Field("animationPaddingTarget", &MultipleHighlightChestInfoUI::animationPaddingTarget,
               engine::Optional);
    type.Field("updatePeriod", &MultipleHighlightChestInfoUI::updatePeriod, engine::Optional);
    type.Field("chestInfoResourceDisplayers",
               &MultipleHighlightChestInfoUI::chestInfoResourceDisplayers);
    type.Field("parentObject", &MultipleHighlightChestInfoUI::parentObject);
    type.Field("horizontalLayoutGroup", &MultipleHighlightChestInfoUI::horizontalLayoutGroup,
               engine::Optional);
}

// Registered without a base type: the parts are plain values stored directly in _splitContentUis,
// not behaviours of their own.
REGISTER_TYPE(SplitContentChestInfoUI::SplitContentUI) {
    type.FullName("Game.Rewards.SplitContentUI");
    type.Field("title", &SplitContentChestInfoUI::SplitContentUI::title);
    type.Field("parentObject", &SplitContentChestInfoUI::SplitContentUI::parentObject);
    type.Field("chestInfoResourceDisplayers",
               &SplitContentChestInfoUI::SplitContentUI::chestInfoResourceDisplayers);
}

REGISTER_TYPE(SplitContentChestInfoUI, engine::Behaviour) {
    type.FullName("Game.Rewards.SplitContentChestInfoUI");
    type.Field("_splitContentUis", &SplitContentChestInfoUI::_splitContentUis);
    type.Field("_parentObject", &SplitContentChestInfoUI::_parentObject);
    type.Field("_baseSize", &SplitContentChestInfoUI::_baseSize, engine::Optional);
    type.Field("_bigSize", &SplitContentChestInfoUI::_bigSize, engine::Optional);
}

REGISTER_TYPE(AdditionalTextChestInfoUI, engine::Behaviour) {
    type.FullName("Game.Rewards.AdditionalTextChestInfoUI");
    type.Field("_additionalInfoText", &AdditionalTextChestInfoUI::_additionalInfoText);
    type.Field("_image", &AdditionalTextChestInfoUI::_image, engine::Optional);
    type.Field("_parentObject", &AdditionalTextChestInfoUI::_parentObject);
}

// Each section is optional, so a panel may carry just some of them; SetChestInfo tests every one
// before using it.
REGISTER_TYPE(ChestInfoUI, engine::Behaviour) {
    type.FullName("Game.Rewards.ChestInfoUI");
    type.Field("_singleHighlightChestInfoUi", &ChestInfoUI::_singleHighlightChestInfoUi,
               engine::Optional);
    type.Field("_multipleHighlightChestInfoUi", &ChestInfoUI::_multipleHighlightChestInfoUi,
               engine::Optional);
    type.Field("_splitContentChestInfoUi", &ChestInfoUI::_splitContentChestInfoUi,
               engine::Optional);
    type.Field("_additionalTextChestInfoUi", &ChestInfoUI::_additionalTextChestInfoUi,
               engine::Optional);
    type.Field("_infoButton", &ChestInfoUI::_infoButton, engine::Optional);
    type.Field("_infoButtonCondition", &ChestInfoUI::_infoButtonCondition, engine::Optional);
}

REGISTER_TYPE(ChestContentInfoUIPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Rewards.ChestContentInfoUIPopup");
    type.Field("_title", &ChestContentInfoUIPopup::_title);
    type.Field("_chestInfoUI", &ChestContentInfoUIPopup::_chestInfoUI);
    type.Field("_chestImage", &ChestContentInfoUIPopup::_chestImage, engine::Optional);
    // Can stay unassigned, since OpenInfo then loads the center from the resources.
    type.Field("_itemModelLocalizationCenter",
               &ChestContentInfoUIPopup::_itemModelLocalizationCenter, engine::Optional);
}

REGISTER_TYPE(ChestEvent, engine::Object) { type.FullName("Game.Rewards.ChestEvent"); }

}  // namespace game::rewards
