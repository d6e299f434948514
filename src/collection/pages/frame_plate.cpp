/*
 * Drives the widgets shown with a collection frame: the plate listing its silhouettes' items, the
 * reward for revealing it, and two placeholders that hold on to a frame. State is pulled from the
 * shared inventories: nothing here subscribes to their changes, so a caller runs the update
 * methods after a reveal. A tap travels from an entry to its plate, which passes the silhouette on
 * through its own signal. Scene references are fetched again at each use, and a missing one skips
 * just the step that needs it.
 */
#include "collection/pages/frame_plate.h"

#include "collection/halloffame/silhouette_inventory.h"
#include "engine/assets/addressables.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "inventory/resources/inventory_resource.h"
#include "inventory/resources/resource_kinds.h"
#include "race/screens/perma_boost_screens.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "rewards/displayer/resource_displayer.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

namespace {

// The three settings move together because alpha alone changes only how the group looks: a hidden
// group must also stop taking input and stop covering what lies behind it. The scene object itself
// stays active.
void ShowGroup(engine::ui::CanvasGroup* group, bool shown) {
    if (!group) return;
    group->SetAlpha(shown ? 1.0f : 0.0f);
    group->SetInteractable(shown);
    group->SetBlocksRaycasts(shown);
}

}  // namespace

// ---- A plate entry ----------------------------------------------------------------------------

void FrameItemResourceDisplayer::Awake() {
    selectableElement.Init(this);
    if (engine::ui::Button* tap = button.Get())
        tap->onClick.Add(this, &FrameItemResourceDisplayer::OnPointerClick);
}

void FrameItemResourceDisplayer::OnDestroy() {
    // Mirrors the registration in Awake, so the button does not keep a callback into an entry that
    // is going away.
    if (engine::ui::Button* tap = button.Get())
        tap->onClick.Remove(this, &FrameItemResourceDisplayer::OnPointerClick);
    engine::Behaviour::OnDestroy();
}

// Binds the entry to its silhouette and draws the item. The tick and fade are not touched here, so
// a fresh entry needs UpdateSelfFromState before it reflects a silhouette that is already
// revealed.
void FrameItemResourceDisplayer::Init(std::shared_ptr<SilhouetteInventory> silhouette) {
    _silhouetteInventory = std::move(silhouette);
    rewards::ResourceDisplayer* displayer = resourceDisplayer.Get();
    if (!displayer || !_silhouetteInventory) return;
    // A silhouette without a resource clears the displayer, so nothing from an earlier Init stays
    // on it.
    if (const auto& item = _silhouetteInventory->InventoryResource())
        displayer->Set(item->ResourceId(), item->Quantity());
    else
        displayer->Clear();
}

void FrameItemResourceDisplayer::UpdateSelfFromState() {
    // An entry with no silhouette counts as not revealed and is unticked.
    Check(_silhouetteInventory && _silhouetteInventory->State() == SilhouetteState::Reveal);
}

// Reads the mark itself, not a stored flag. An entry built without a check mark therefore reports
// false even after Check(true).
bool FrameItemResourceDisplayer::IsChecked() const {
    const engine::SceneObject* mark = checkMark.Get();
    return mark && mark->ActiveSelf();
}

// The mark and the fade are independent, so an entry may have either one alone. Ticked gives alpha
// 0.37, unticked restores 1.0.
void FrameItemResourceDisplayer::Check(bool ticked) {
    if (engine::SceneObject* mark = checkMark.Get()) mark->SetActive(ticked);
    if (engine::ui::CanvasGroup* group = canvasGroup.Get())
        group->SetAlpha(ticked ? IS_CHECK_ALPHA : IS_NOT_CHECK_ALPHA);
}

void FrameItemResourceDisplayer::Select(bool value) { selectableElement.Select(value); }

// Sends the entry itself, from which the plate's OnEntryClick reads the silhouette.
void FrameItemResourceDisplayer::OnPointerClick() { onClick.Invoke(this); }

REGISTER_TYPE(FrameItemResourceDisplayer, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.FrameItemResourceDisplayer");
    type.Field("resourceDisplayer", &FrameItemResourceDisplayer::resourceDisplayer);
    // An entry works without a mark, a fade group or a button, since every use of these three
    // tests the reference first.
    type.Field("checkMark", &FrameItemResourceDisplayer::checkMark, FieldFlags::Optional);
    type.Field("canvasGroup", &FrameItemResourceDisplayer::canvasGroup, FieldFlags::Optional);
    type.Field("button", &FrameItemResourceDisplayer::button, FieldFlags::Optional);
    type.Field("selectableElement", &FrameItemResourceDisplayer::selectableElement,
               FieldFlags::Optional);
}

// ---- The plate --------------------------------------------------------------------------------

void FramePlateUI::AddItem(const std::shared_ptr<SilhouetteInventory>& silhouette) {
    // One entry per key: adding a silhouette whose key is already on the plate changes nothing,
    // and the first entry stays.
    if (!silhouette || _silhouetteInventoriesById.contains(silhouette->Key())) return;
    engine::Transform* container = itemsContainer.Get();
    if (!container || frameItemResourceDisplayerTemplate.empty()) return;
    engine::SceneObject& made =
        engine::Addressables::Instantiate(frameItemResourceDisplayerTemplate, container);
    auto* entry = made.GetComponent<FrameItemResourceDisplayer>();
    if (!entry) {
        // An instance without the entry component is destroyed, otherwise a dead object would
        // remain under the container with no key leading to it.
        engine::Object::Destroy(&made);
        return;
    }
    entry->Init(silhouette);
    // The entries' taps come back as the plate's own choice of that silhouette.
    entry->onClick.Add(this, &FramePlateUI::OnEntryClick);
    _silhouetteInventoriesById[silhouette->Key()] = entry;
}

void FramePlateUI::OnEntryClick(FrameItemResourceDisplayer* entry) {
    if (entry) OnRecapCardButtonClick(entry->Silhouette());
}

// The output is written in both outcomes: null when the key is unknown, and also when the key is
// known but its entry no longer exists. A true result therefore guarantees a usable pointer.
bool FramePlateUI::TryGetFrameItemFromId(const std::string& key,
                                         FrameItemResourceDisplayer*& item) const {
    const auto found = _silhouetteInventoriesById.find(key);
    item = found == _silhouetteInventoriesById.end() ? nullptr : found->second.Get();
    return item != nullptr;
}

void FramePlateUI::UpdateRecipeElements() {
    for (const auto& [key, entry] : _silhouetteInventoriesById) {
        // The map holds references that can outlive their entries, so destroyed ones are passed
        // over.
        if (FrameItemResourceDisplayer* live = entry.Get()) live->UpdateSelfFromState();
    }
}

// Without animation the item list is swapped for the revealed group at once. With animate set,
// only the texts change here and both containers keep their current state. The texts are filled in
// either case.
void FramePlateUI::Reveal(const FrameInventory& frame, bool animate) {
    if (!animate) {
        if (engine::SceneObject* items = frameItemsContainer.Get()) items->SetActive(false);
        ShowGroup(frameRevealedContainer.Get(), true);
    }
    if (engine::ui::Text* title = titleText.Get()) title->SetText(frame.ParsedData.LocaTitle);
    if (engine::ui::Text* description = descriptionText.Get())
        description->SetText(frame.ParsedData.LocaDesc);
}

void FramePlateUI::Unreveal() {
    if (engine::SceneObject* items = frameItemsContainer.Get()) items->SetActive(true);
    ShowGroup(frameRevealedContainer.Get(), false);
}

// The input switch is tested here and not in the entries, so taps and direct calls to this public
// method obey EnableInputs alike. Listeners receive a non-null silhouette.
void FramePlateUI::OnRecapCardButtonClick(const std::shared_ptr<SilhouetteInventory>& silhouette) {
    if (_inputIsEnable && silhouette) onFrameItemSelected.Invoke(silhouette);
}

void FramePlateUI::OnDestroy() {
    // Drops only the plate's references; the entry objects are not destroyed by this.
    _silhouetteInventoriesById.clear();
    engine::Behaviour::OnDestroy();
}

REGISTER_TYPE(FramePlateUI, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.FramePlateUI");
    type.Field("itemsContainer", &FramePlateUI::itemsContainer);
    // This is an address for Addressables, not a scene reference. While it is empty, AddItem adds
    // nothing.
    type.Field("frameItemResourceDisplayerTemplate", &FramePlateUI::frameItemResourceDisplayerTemplate);
    type.Field("frameItemsContainer", &FramePlateUI::frameItemsContainer);
    type.Field("frameRevealedContainer", &FramePlateUI::frameRevealedContainer);
    type.Field("titleText", &FramePlateUI::titleText, FieldFlags::Optional);
    type.Field("descriptionText", &FramePlateUI::descriptionText, FieldFlags::Optional);
}

// ---- The frame reward -------------------------------------------------------------------------

void FrameRewardResourceDisplayer::Init(std::shared_ptr<FrameInventory> frame) {
    _frameData = std::move(frame);
    // The reward is kept apart from the frame because the tap handler and the focus variant read
    // it too. It is null when there is no frame.
    _inventoryResource = _frameData ? _frameData->ParsedData.Reward : nullptr;
    UpdateFrameReward();
    // Init may run again for another frame. The flag keeps the handler registered once, otherwise
    // one tap would run it several times.
    if (engine::ui::Button* tap = button.Get(); tap && !_listening) {
        tap->onClick.Add(this, &FrameRewardResourceDisplayer::OpenRewardInfoPopup);
        _listening = true;
    }
}

std::string FrameRewardResourceDisplayer::RewardLookupId(const IInventoryResource& resource) {
    // Compares the exact dynamic type, so a class derived from the training pack would not get the
    // prefix. A pack with id "basic" is looked up as "chest_basic", while another resource with
    // that id stays "basic". Only the lookup uses this id; the displayer is given the resource
    // itself.
    const bool pack = typeid(resource) == typeid(TrainingPackInventoryResource);
    return pack ? "chest_" + resource.ResourceId() : resource.ResourceId();
}

void FrameRewardResourceDisplayer::UpdateFrameReward() {
    rewards::ResourceDisplayer* displayer = resourceDisplayer.Get();
    if (!displayer) return;
    // A revealed frame has already given its reward, so the displayer is emptied before the reward
    // is even looked at.
    if (_frameData && _frameData->Revealed()) {
        displayer->Clear();
        return;
    }
    if (!_inventoryResource) return;
    std::vector<std::string> parts;
    // A reward whose lookup id cannot be split is not drawn, and the displayer keeps what it had.
    if (!gamedata::LootPoolItemSelector::TryGetSplitedRewardId(RewardLookupId(*_inventoryResource),
                                                               parts))
        return;
    // Written for both outcomes, so a displayer that showed a perma boost before is unblocked when
    // it gets another kind of reward.
    displayer->SetBlockRedirection(!parts.empty() && parts.front() == "permaboost");
    displayer->Set(_inventoryResource);
}

bool FrameRewardResourceDisplayer::Shown() const {
    const engine::SceneObject* whole = holder.Get();
    return whole && whole->ActiveSelf();
}

// Hides the whole holder once the frame is revealed. With no frame set, the holder is shown.
void FrameRewardResourceDisplayer::UpdateSelfFromState() {
    if (engine::SceneObject* whole = holder.Get())
        whole->SetActive(!(_frameData && _frameData->Revealed()));
}

void FrameRewardResourceDisplayer::EnableRewardInput(bool value) {
    if (engine::ui::Button* tap = button.Get()) tap->SetInteractable(value);
}

bool FrameRewardResourceDisplayer::TryGetPermaBoostRewardItem(
    const std::string& rewardId, std::shared_ptr<deterministic::PermaBoostItemData>& item) {
    // Cleared first because the caller passes in a member that may still hold the item of an
    // earlier tap.
    item.reset();
    const auto generator =
        gamedata::DataClassGenerator::GetDataGenerator<deterministic::PermaBoostDataGenerator>();
    if (!generator) return false;
    // The id is tried as it stands, then without its prefix. For "permaboost_shield" the second
    // try drops the 11 characters of the prefix and looks up "shield". An id that does not begin
    // with the prefix gets no second try.
    if (!generator->TryGetPermaBoostById(rewardId, item)) {
        // The tables name a boost without the resource kind in front.
        const std::string prefix = "permaboost_";
        if (rewardId.rfind(prefix, 0) != 0 ||
            !generator->TryGetPermaBoostById(rewardId.substr(prefix.size()), item))
            return false;
    }
    return true;
}

void FrameRewardResourceDisplayer::OpenRewardInfoPopup() {
    if (!_inventoryResource) return;
    if (!TryGetPermaBoostRewardItem(_inventoryResource->ResourceId(), _rewardItemData)) return;
    if (_rewardItemData) {
        uiflow::UIFlowManager::OpenElement(
            uiflow::UIIds::AbilityInfoPopup,
            uiflow::Payload::Of(permaboost::PermaBoostInfoPopup::OpenParam{_rewardItemData}));
        return;
    }
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::RedirectionPopup,
                                       uiflow::Payload::Share(_inventoryResource));
}

void FrameRewardResourceDisplayer::OnDestroy() {
    // Removes the handler only if Init added it, as a displayer can be destroyed without ever
    // having been given a frame.
    if (engine::ui::Button* tap = button.Get(); tap && _listening)
        tap->onClick.Remove(this, &FrameRewardResourceDisplayer::OpenRewardInfoPopup);
    _listening = false;
    engine::Behaviour::OnDestroy();
}

REGISTER_TYPE(FrameRewardResourceDisplayer, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.FrameRewardResourceDisplayer");
    type.Field("resourceDisplayer", &FrameRewardResourceDisplayer::resourceDisplayer);
    type.Field("holder", &FrameRewardResourceDisplayer::holder, FieldFlags::Optional);
    type.Field("button", &FrameRewardResourceDisplayer::button, FieldFlags::Optional);
}

void FrameRewardFocusResourceDisplayer::Init(std::shared_ptr<FrameInventory> frame) {
    // The base has to run first: it sets the reward that the lines below examine.
    FrameRewardResourceDisplayer::Init(std::move(frame));
    const bool boost = _inventoryResource &&
                       dynamic_cast<const PermaBoostInventoryResource*>(_inventoryResource.get());
    // The flag also guards the dereference, as it is false for a null reward. Any other reward
    // blanks the text and hides its container, which matters when Init runs again after a perma
    // boost.
    if (engine::ui::Text* text = rewardFocusText.Get())
        text->SetText(boost ? _inventoryResource->GetLocalizedName().value_or("") : std::string());
    if (engine::SceneObject* container = rewardFocusTextContainer.Get()) container->SetActive(boost);
}

REGISTER_TYPE(FrameRewardFocusResourceDisplayer, FrameRewardResourceDisplayer) {
    using engine::FieldFlags;
    type.FullName("Game.HallOfFame.FrameRewardFocusResourceDisplayer");
    type.Field("rewardFocusTextContainer", &FrameRewardFocusResourceDisplayer::rewardFocusTextContainer,
               FieldFlags::Optional);
    type.Field("rewardFocusText", &FrameRewardFocusResourceDisplayer::rewardFocusText,
               FieldFlags::Optional);
}

// ---- Placeholders -----------------------------------------------------------------------------

void DioramaTrophiesLockedUI::Init(std::shared_ptr<FrameInventory> frame, int32_t trophies) {
    _frame = std::move(frame);
    // Counts below 1 leave the label blank instead of printing "0" or a negative number; 250
    // prints "250".
    if (engine::ui::Text* text = lockedText.Get())
        text->SetText(trophies >= 1 ? std::to_string(trophies) : std::string());
}

REGISTER_TYPE(DioramaTrophiesLockedUI, engine::Behaviour) {
    type.FullName("Game.HallOfFame.DioramaTrophiesLockedUI");
    type.Field("lockedText", &DioramaTrophiesLockedUI::lockedText);
}

REGISTER_TYPE(DioramaComingSoonUI, engine::Behaviour) {
    type.FullName("Game.HallOfFame.DioramaComingSoonUI");
}

}  // namespace game
