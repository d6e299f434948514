/*
 * Fills two perma-boost popups and tells the rest of the game, through display events on the game
 * event bus, which boost to show on the current skin. In the ability popup a list lays out pooled
 * item views by boost type. A tap travels from an item through the callback given at Init to
 * SelectPermaBoost, which refreshes texts, stats and outline and sends the events. The list's
 * Awake has to run before Init, since it builds the row lookup and the pool that Init draws from.
 * Views taken by Init go back to the pool in Disable, which the popup calls on close. The
 * single-boost popup works from the boost in its payload and asks the inventory about ownership.
 */
#include "race/screens/perma_boost_screens.h"

#include <algorithm>
#include <any>

#include <fmt/format.h>

#include "collection/skins/skin_service.h"
#include "content/assets/addressables_helper.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/pooling/component_object_pool.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/number_format.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "inventory/perma_boost_inventory.h"
#include "race/runtime/characters/character_ui_display_event.h"
#include "race/runtime/characters/dynamic_character_manager.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "ui/flow/tooltip/tooltip.h"

namespace game::permaboost {

using deterministic::PermaBoostItemData;
using deterministic::PermaBoostLeveledItemData;
using deterministic::PermaBoostTypes;
using deterministic::StatType;

REGISTER_TYPE(StatDisplay) {
    type.Field("valueSuffix", &StatDisplay::valueSuffix);
    type.Field("multiplier", &StatDisplay::multiplier);
    type.Field("nextContainer", &StatDisplay::nextContainer, engine::FieldFlags::Optional);
    type.Field("currentValue", &StatDisplay::currentValue);
    type.Field("nextValue", &StatDisplay::nextValue);
}

REGISTER_TYPE(PermaBoostItemUI, engine::Behaviour) {
    using V = PermaBoostItemUI;
    type.Field("permaBoostImage", &V::permaBoostImage);
    type.Field("permaBoostTitle", &V::permaBoostTitle);
    type.Field("permaBoostLevelContainer", &V::permaBoostLevelContainer);
    type.Field("permaBoostLevelText", &V::permaBoostLevelText);
    type.Field("selectOutline", &V::selectOutline);
    type.Field("button", &V::button);
    // Optional because Init merely hands it a term when it is there; an item without a tooltip
    // works the same.
    type.Field("tooltipButton", &V::tooltipButton, engine::FieldFlags::Optional);
}

REGISTER_TYPE(PermaBoostRow) {
    type.Field("container", &PermaBoostRow::container);
    type.Field("boostContainer", &PermaBoostRow::boostContainer);
    type.Field("permaBoostType", &PermaBoostRow::permaBoostType);
}

REGISTER_TYPE(PermaBoostsDisplayer, engine::Behaviour) {
    using D = PermaBoostsDisplayer;
    type.Field("boostItemUI", &D::boostItemUI);
    type.Field("permaBoostsParent", &D::permaBoostsParent);
    type.Field("permaBoostRows", &D::permaBoostRows);
}

REGISTER_TYPE(AbilityInfoPopup, uiflow::AUIFlowBehaviour) {
    using P = AbilityInfoPopup;
    type.Field("permaBoostsDisplayer", &P::permaBoostsDisplayer);
    // Both users test this reference: without it the popup still borrows a champ renderer but has
    // nowhere to show its texture.
    type.Field("champRawImage", &P::champRawImage, engine::FieldFlags::Optional);
    type.Field("abilityName", &P::abilityName);
    type.Field("abilityDesc", &P::abilityDesc);
    type.Field("abilityLocked", &P::abilityLocked);
    type.Field("speedBoostDisplay", &P::speedBoostDisplay);
    type.Field("distanceDisplay", &P::distanceDisplay);
}

REGISTER_TYPE(PermaBoostInfoPopup, uiflow::AUIFlowBehaviour) {
    using P = PermaBoostInfoPopup;
    type.Field("permaBoostImage", &P::permaBoostImage);
    type.Field("permaBoostImageLocked", &P::permaBoostImageLocked, engine::FieldFlags::Optional);
    type.Field("permaBoostNameText", &P::permaBoostNameText);
    type.Field("permaBoostDescText", &P::permaBoostDescText);
    type.Field("ownedObjects", &P::ownedObjects);
    type.Field("notOwnedObjects", &P::notOwnedObjects);
}

namespace {

// The order in which the list creates its views, and so what First() returns: a start boost if
// there is one, else an end boost, and so on. The order of permaBoostRows does not matter for
// this.
constexpr PermaBoostTypes kTypesInOrder[] = {PermaBoostTypes::start, PermaBoostTypes::end,
                                             PermaBoostTypes::ongoing, PermaBoostTypes::transition};

// Makes a new event for each call and drops it silently when there is no bus. `boost` may be null,
// which HidePermaBoostFx uses to ask for a display without a boost. Without a skin service the
// event's skin keeps its initial value.
void Send(CharacterUIDisplayEnum state, std::shared_ptr<PermaBoostItemData> boost) {
    events::EventBus* bus = GameEventBus();
    if (!bus) return;
    auto event = std::make_shared<CharacterUIDisplayEvent>();
    event->displayState = state;
    if (const SkinService* skins = SkinService::Instance()) event->skin = skins->CurrentSkin();
    event->permaBoostItem = std::move(boost);
    bus->DispatchEvent(event);
}

// Skips a reference that is not set, so callers can pass optional texts without testing them.
void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (engine::ui::Text* target = text.Get()) target->SetText(value);
}

}  // namespace

// Writes through the text references and changes nothing in the struct, hence const. Both values
// share one format, so they can be compared side by side.
void StatDisplay::Init(float current, float next) const {
    const auto format = [this](float value) {
        // The multiplier is applied before formatting, and the space belongs to the format: a
        // value of 2 with multiplier 1 and suffix "m" reads "2 m".
        return fmt::format("{} {}", engine::FormatFloat(value * multiplier, "0"), valueSuffix);
    };
    SetText(currentValue, format(current));
    SetText(nextValue, format(next));
}

// Item view.

void PermaBoostItemUI::Awake() {
    if (engine::ui::Button* tap = button.Get()) tap->onClick.Add(this, &PermaBoostItemUI::OnClick);
}

// Undoes the subscription of Awake with the same object and method pair, so that a button
// outliving this view does not call into it.
void PermaBoostItemUI::OnDestroy() {
    if (engine::ui::Button* tap = button.Get()) {
        tap->onClick.Remove(this, &PermaBoostItemUI::OnClick);
    }
}

void PermaBoostItemUI::OnClick() {
    // The delegate is empty until Init has run and may be passed empty; calling an empty
    // std::function throws.
    if (_onSelect) _onSelect(*this);
}

// Also refills a view that came back from the pool, so it clears the outline and replaces the
// stored boost before anything else. With a null boost it stops there, and texts and look stay as
// they were.
void PermaBoostItemUI::Init(std::shared_ptr<PermaBoostItemData> boost, bool forceLocked,
                            SelectDelegate onSelect) {
    _onSelect = std::move(onSelect);
    SetSelected(false);
    _boost = std::move(boost);
    // Gives null for a boost without levels. Such an item has no badge, is locked only through
    // forceLocked, and hands null to the popup when tapped.
    _leveled = std::dynamic_pointer_cast<PermaBoostLeveledItemData>(_boost);
    if (!_boost) return;
    SetText(permaBoostTitle, _boost->LocaName());
    _locked = forceLocked;
    bool badge = false;
    // Level 3 shows badge "3" and is unlocked; level 0 hides the badge and locks the item; level 3
    // with forceLocked hides the badge and stays locked.
    if (_leveled) {
        badge = !forceLocked && _leveled->CurrentLevel() > 0;
        SetText(permaBoostLevelText, std::to_string(_leveled->CurrentLevel()));
        if (_leveled->CurrentLevel() < 1) _locked = true;
    }
    if (permaBoostLevelContainer) permaBoostLevelContainer->SetActive(badge);
    if (engine::ui::Image* image = permaBoostImage.Get()) {
        // The look is applied when the picture has loaded, using the lock state of that moment.
        // The callback holds a Ref and tests it because the view may be destroyed while the load
        // is running.
        AddressablesHelper::LoadImage(*image, _boost->PrefabAssetRef(),
                                      [self = engine::Ref<PermaBoostItemUI>(this)] {
                                          if (self) self->ApplyLook();
                                      });
    }
    if (uiflow::TooltipButton* tooltip = tooltipButton.Get()) {
        tooltip->SetTermId(_boost->Row().LOC_NAME);
    }
}

// Sets both states in full, since a pooled view may have shown a locked boost before. Locked means
// scale 0.9 and the faded lockedColor. The outline shrinks with the picture so that it still fits
// around it, but keeps the default colour.
void PermaBoostItemUI::ApplyLook() {
    const float scale = _locked ? 0.9f : 1;
    if (engine::ui::Image* image = permaBoostImage.Get()) {
        image->SetColor(_locked ? lockedColor : engine::render::Color{});
        image->GetTransform().SetLocalScale({scale, scale, scale});
    }
    if (engine::ui::Image* outline = selectOutline.Get()) {
        outline->SetColor(engine::render::Color{});
        outline->GetTransform().SetLocalScale({scale, scale, scale});
    }
}

void PermaBoostItemUI::SetSelected(bool selected) {
    if (engine::ui::Image* outline = selectOutline.Get()) {
        outline->GetSceneObject().SetActive(selected);
    }
}

// List.

void PermaBoostsDisplayer::Awake() {
    // The map stores pointers into permaBoostRows, so that vector must not grow, shrink or be
    // reassigned after this. If two rows name the same type, the later one wins.
    for (const PermaBoostRow& row : permaBoostRows) _rows[row.permaBoostType] = &row;
    // Without a model there is no pool, and Init then stops after hiding the rows.
    if (engine::SceneObject* model = boostItemUI.Get()) {
        _pool = std::make_unique<pool::ComponentObjectPool<PermaBoostItemUI>>(
            *model, permaBoostsParent.Get(), true, 16, 100);
    }
}

void PermaBoostsDisplayer::OnDestroy() { _pool.reset(); }

// Hides every row first and shows again those that have boosts, so a type the player has nothing
// for leaves no empty row.
void PermaBoostsDisplayer::Init(PermaBoostItemUI::SelectDelegate onSelect) {
    _onSelect = std::move(onSelect);
    for (const PermaBoostRow& row : permaBoostRows) {
        if (row.container) row.container->SetActive(false);
    }
    // Fetched again on each Init, so the list follows what the player's inventory holds at that
    // moment.
    _inventory = PlayerPermaBoostInventory();
    if (!_inventory || !_pool) return;
    for (const PermaBoostTypes type : kTypesInOrder) {
        const auto boosts = _inventory->GetPermaBoostInventoryItemsFromType(type);
        const auto row = _rows.find(type);
        // A type that has no row on this screen is passed over, and its boosts get no view.
        if (row == _rows.end()) continue;
        if (!boosts.empty() && row->second->container) row->second->container->SetActive(true);
        for (const auto& boost : boosts) {
            PermaBoostItemUI& view = _pool->Get(row->second->boostContainer.Get());
            view.GetSceneObject().SetName(boost.PermaBoostItem->ItemID());
            view.Init(boost.PermaBoostItem, false, _onSelect);
            // This record is what Disable releases, Select walks through and First reads; a view
            // left out of it would not return to the pool.
            _views.emplace_back(&view);
        }
    }
}

// Compares item ids rather than pointers, because the popup may select a boost object it got from
// the inventory itself, distinct from the one the view holds.
void PermaBoostsDisplayer::Select(const PermaBoostItemData& boost) {
    for (const auto& view : _views) {
        if (!view) continue;
        view->SetSelected(view->Boost() && view->Boost()->ItemID() == boost.ItemID());
    }
}

// Null when the list is empty, and also when the first view has been destroyed since.
PermaBoostItemUI* PermaBoostsDisplayer::First() const {
    return _views.empty() ? nullptr : _views.front().Get();
}

// Releases before clearing, as _views is the sole record of what was taken. Clearing makes a
// second call harmless and lets the next Init start from an empty list.
void PermaBoostsDisplayer::Disable() {
    if (_pool) {
        for (const auto& view : _views) {
            if (view) _pool->Release(*view);
        }
    }
    _views.clear();
}

// Ability popup.

void AbilityInfoPopup::Awake() {
    AUIFlowBehaviour::Awake();
    // One delegate serves both opening and closing, so the two analytics events carry the same
    // extra parameters.
    const uiflow::AddAnalyticsDelegate extra{this, &AbilityInfoPopup::GetAdditionalAnalytics};
    uiflow::UIFlowManager::AddCustomAnalyticsMethod(uiflow::UIFlowManager::State::Open, Id(),
                                                    extra);
    uiflow::UIFlowManager::AddCustomAnalyticsMethod(uiflow::UIFlowManager::State::Close, Id(),
                                                    extra);
}

void AbilityInfoPopup::OnDestroy() {
    // Built again from the same object and method as in Awake, so that it matches the registered
    // one. Each state added there needs its removal here, or the flow manager keeps a delegate to
    // a destroyed popup.
    const uiflow::AddAnalyticsDelegate extra{this, &AbilityInfoPopup::GetAdditionalAnalytics};
    uiflow::UIFlowManager::RemoveCustomAnalyticsMethod(uiflow::UIFlowManager::State::Open, Id(),
                                                       extra);
    uiflow::UIFlowManager::RemoveCustomAnalyticsMethod(uiflow::UIFlowManager::State::Close, Id(),
                                                       extra);
    // Covers a popup destroyed while still open; after a normal close there is no renderer left
    // and the call does nothing more than clear the image.
    ReturnChampRenderer();
    AUIFlowBehaviour::OnDestroy();
}

// Sets up the champ view first, then the list, then the selection, because selecting outlines a
// view that the list must already have created. Without a list the champ is shown and nothing is
// selected.
void AbilityInfoPopup::OnOpen(const uiflow::Payload& payload) {
    if (auto* champs = RunningManager<DynamicCharacterManager>()) {
        // Gives back a renderer still held from an earlier opening, so the popup does not hold two
        // at once.
        ReturnChampRenderer();
        DynamicCharacterRendererParam param;
        if (const SkinService* skins = SkinService::Instance()) param.skin = skins->CurrentSkin();
        DynamicCharacterRenderer& view = champs->Get(param);
        _champRenderer = &view;
        if (engine::ui::RawImage* image = champRawImage.Get())
            image->SetTexture(view.RenderTexture());
    }
    PermaBoostsDisplayer* list = permaBoostsDisplayer.Get();
    if (!list) return;
    // The lambda keeps a plain pointer to this popup, and the list copies it into each item view,
    // so the popup has to outlive their taps.
    list->Init([this](PermaBoostItemUI& item) { OnItemSelected(item); });
    // The payload type is shared with the single-boost popup. A payload of another type, or one
    // without a boost, falls through to the first item of the list.
    const auto* param = payload.TryAs<PermaBoostInfoPopup::OpenParam>();
    if (param && param->permaBootItemData) {
        const auto inventory = PlayerPermaBoostInventory();
        // Swaps the given boost for the player's own leveled data, so level, lock and stats are
        // the player's. Without an inventory this selects nothing.
        SelectPermaBoost(
            inventory ? inventory->GetPlayerPermaBoostLeveledItemData(*param->permaBootItemData)
                      : nullptr);
        return;
    }
    PermaBoostItemUI* first = list->First();
    SelectPermaBoost(first ? first->permaBoostLeveledItemData() : nullptr);
}

void AbilityInfoPopup::OnItemSelected(PermaBoostItemUI& item) {
    SelectPermaBoost(item.permaBoostLeveledItemData());
}

// Clears the previous boost's display before replacing the selection. A null boost ends here:
// _selected is empty and the texts keep their last content.
void AbilityInfoPopup::SelectPermaBoost(std::shared_ptr<PermaBoostLeveledItemData> boost) {
    HidePermaBoostFx();
    _selected = std::move(boost);
    if (!_selected) return;
    SetText(abilityName, _selected->LocaName());
    SetText(abilityDesc, _selected->LocaDesc());
    if (abilityLocked) abilityLocked->SetActive(_selected->IsLocked());
    // The second figure previews one level up: a boost at level 2 is set against its level 3
    // stats, and one at level 0 against level 1.
    const int32_t next = _selected->CurrentLevel() + 1;
    speedBoostDisplay.Init(_selected->SpeedBoostRatio(),
                           _selected->GetStatAt(StatType::SPEED_BOOST, next));
    distanceDisplay.Init(_selected->Distance(), _selected->GetStatAt(StatType::DISTANCE, next));
    if (PermaBoostsDisplayer* list = permaBoostsDisplayer.Get()) list->Select(*_selected);
    ShowPermaBoost(_selected);
}

void AbilityInfoPopup::ShowPermaBoost(const std::shared_ptr<PermaBoostLeveledItemData>& boost) {
    Send(CharacterUIDisplayEnum::DISPLAY, boost);
}

// The order matters: the last event is a DISPLAY without a boost, so listeners end up showing the
// champ alone rather than hidden.
void AbilityInfoPopup::HidePermaBoostFx() {
    Send(CharacterUIDisplayEnum::HIDE, nullptr);
    Send(CharacterUIDisplayEnum::DISPLAY, nullptr);
}

// Sends the hiding events while the renderer is still held, then gives up the renderer and the
// pooled views.
void AbilityInfoPopup::OnClose(const uiflow::Payload&) {
    HidePermaBoostFx();
    ReturnChampRenderer();
    if (PermaBoostsDisplayer* list = permaBoostsDisplayer.Get()) list->Disable();
}

// Takes the texture off the image before disposing of the renderer it came from. Clearing the
// reference lets OnOpen, OnClose and OnDestroy all call this without disposing twice.
void AbilityInfoPopup::ReturnChampRenderer() {
    if (engine::ui::RawImage* image = champRawImage.Get()) image->SetTexture(nullptr);
    if (DynamicCharacterRenderer* view = _champRenderer.Get()) view->Dispose();
    _champRenderer = {};
}

uiflow::AnalyticsParams AbilityInfoPopup::GetAdditionalAnalytics(const uiflow::Payload&) {
    std::string text;
    int32_t count = 0;
    if (const auto inventory = PlayerPermaBoostInventory()) {
        // Ongoing and transition boosts are left out of both the text and the count.
        for (const PermaBoostTypes type : {PermaBoostTypes::start, PermaBoostTypes::end}) {
            for (const auto& item : inventory->GetPermaBoostInventoryItemsFromType(type)) {
                const auto leveled =
                    std::dynamic_pointer_cast<PermaBoostLeveledItemData>(item.PermaBoostItem);
                if (!leveled || leveled->IsLocked()) continue;
                text += fmt::format("{}_{};", leveled->ItemID(), leveled->CurrentLevel());
                ++count;
            }
        }
    }
    // Drops the last separator: "a_2;b_1;" becomes "a_2;b_1". The test is needed because pop_back
    // on an empty string is undefined.
    if (!text.empty()) text.pop_back();
    auto parameters = std::make_shared<uiflow::AnalyticsMap>();
    (*parameters)[PERMA_BOOSTS] = text;
    (*parameters)[TOTAL_PERMA_BOOSTS_COUNT] = count;
    return parameters;
}

// Single-boost popup.

void PermaBoostInfoPopup::OnOpen(const uiflow::Payload& payload) {
    // Without a boost in the payload nothing is touched and no display event is sent.
    const auto* param = payload.TryAs<OpenParam>();
    if (!param || !param->permaBootItemData) return;
    _boost = param->permaBootItemData;
    Send(CharacterUIDisplayEnum::DISPLAY, _boost);
    if (engine::ui::Image* image = permaBoostImage.Get()) {
        AddressablesHelper::LoadImage(*image, _boost->PrefabAssetRef());
    }
    if (engine::ui::Image* locked = permaBoostImageLocked.Get()) {
        const auto sprite = _boost->Sprite();
        locked->SetSprite(sprite ? sprite->Address() : std::string());
    }
    SetText(permaBoostNameText, _boost->LocaName());
    SetText(permaBoostDescText, _boost->LocaDesc());
    const auto inventory = PlayerPermaBoostInventory();
    // A missing inventory counts as not owned, so the two object lists below still end up in
    // opposite states.
    const bool owned = inventory && inventory->Own(_boost->ItemID());
    for (const auto& object : ownedObjects) {
        if (object) object->SetActive(owned);
    }
    for (const auto& object : notOwnedObjects) {
        if (object) object->SetActive(!owned);
    }
}

void PermaBoostInfoPopup::OnClose(const uiflow::Payload&) {
    // Sends the boost along with HIDE, unlike the ability popup, whose HIDE carries none.
    Send(CharacterUIDisplayEnum::HIDE, _boost);
}

}  // namespace game::permaboost
