/*
 * Drives the popup in which a player picks the favourite gadget, emoji and coach icon of a
 * profile. Opening it stores the profile, draws the previews and opens a tab; the tab's behaviour
 * then supplies the list, the current favourite and the event to raise. Every selection, by click
 * or made while a tab is filled, runs through SelectEntry to the behaviour's OnSelect, which
 * raises the event and then has the popup redraw the matching preview from the stored profile.
 * List entries are borrowed from an object pool when there is one and must be given back before
 * the next list is built. The abilities grid's shifter and two social network buttons are
 * independent of the popup.
 */
#include "collection/screens/custom_profile_popup.h"

#include <algorithm>

#include "collection/coach_icons/coach_icon_inventory_manager.h"
#include "collection/emoji/emoji_data_generator.h"
#include "collection/emoji/emoji_inventory_manager.h"
#include "collection/screens/collection_navbar.h"
#include "collection/skins/skin_service.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/events/event_bus.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/pooling/object_pool_service.h"
#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/resource_kinds.h"
#include "race/runtime/characters/dynamic_character_manager.h"
#include "race/screens/perma_boost_screens.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/displayer/resource_views.h"
#include "services/core/services_manager.h"
#include "social/game/friend_list_manager.h"
#include "social/game/social_events.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/redirection/small_redirection_text.h"
#include "ui/widgets/curve_behaviours.h"
#include "ui/widgets/scroll_view_helpers.h"

namespace game {
namespace {

using rewards::ResourceDisplayer;
using social::QuorvaneSocialProfile;

// Can be null, and both callers allow for it: without a pool the entries are instantiated on
// display and destroyed on release.
pool::ObjectPoolService* Pool() {
    return pellwick::services::ServicesManager::Instance().GetService<pool::ObjectPoolService>(
        true);
}

// Makes an absent id and an empty one the same, so callers need a single test for "nothing
// chosen".
std::string Text(const std::optional<std::string>& text) { return text.value_or(""); }

// A profile's favourite of one kind as an entry of quantity 1; none when the profile has none.
template <class Kind>
ResourcePtr Favourite(const std::optional<std::string>& id) {
    // Turns away both an absent and an empty id, so the dereference below has a value to read.
    if (id.value_or("").empty()) return nullptr;
    return std::make_shared<Kind>(*id, 1);
}

// An empty requirement holds without asking the factory. A named one needs the factory, so while
// there is none it does not hold and a coach icon that is not owned stays out of the list.
bool ShowRequirementHolds(const std::string& requirementId) {
    if (requirementId.empty()) return true;
    const auto factory = gamedata::RequirementsFactory::Current();
    return factory && factory->IsValid(requirementId);
}

// Null stands for three cases alike: no manager, an empty id and an id the manager does not know.
std::shared_ptr<Equipment> GadgetOf(const std::string& stringId) {
    auto* gadgets = EquipmentManager::Instance();
    std::shared_ptr<Equipment> gadget;
    if (!gadgets || stringId.empty() || !gadgets->TryGetEquipmentByStringId(stringId, gadget))
        return nullptr;
    return gadget;
}

// Accepts a null list because OpenTab looks the lists up with operator[], which yields a null
// pointer for a tab that has no entry. Empty references inside a list are skipped.
void SetTriggers(const std::vector<engine::Ref<ATabTriggerElement>>* elements, bool active) {
    if (!elements) return;
    for (const auto& element : *elements)
        if (element) element->Trigger(active);
}

}  // namespace

// ---- Tab buttons ---------------------------------------------------------------------------

void CustomProfileTabButton::Awake() {
    // A button assigned beforehand wins; only an unset one is searched for on the same scene
    // object. The search may find nothing, which is why Trigger tests the reference again.
    if (!collectionNavbarButton)
        collectionNavbarButton = engine::Ref<CollectionNavbarButton>(
            GetSceneObject().GetComponent<CollectionNavbarButton>());
}

void CustomProfileTabButton::Trigger(bool active) {
    if (CollectionNavbarButton* button = collectionNavbarButton.Get()) button->Set(active);
}

// ---- Tab behaviours ------------------------------------------------------------------------

ACustomProfilePopupTabBehaviour::ACustomProfilePopupTabBehaviour(CustomProfilePopup& popup,
                                                                 CustomProfileTab tab,
                                                                 events::EventBus* eventBus,
                                                                 engine::ui::Button* tabButton)
    : _customProfilePopup(popup), _tab(tab), _eventBus(eventBus), _tabButton(tabButton) {
    // The popup owns the click; the behaviour's address tells the three tabs apart.
    if (tabButton)
        tabButton->onClick.Add(&popup, engine::CallbackKey(static_cast<const void*>(this)),
                               [this] { TabButtonAction(); });
}

// The click callback captures this behaviour's raw address, so it has to be removed before the
// behaviour goes. The key must be the same pair of popup and address that the constructor used, or
// the callback would stay on the button. The button itself may already be gone by then.
ACustomProfilePopupTabBehaviour::~ACustomProfilePopupTabBehaviour() {
    if (engine::ui::Button* button = _tabButton.Get())
        button->onClick.Remove(&_customProfilePopup,
                               engine::CallbackKey(static_cast<const void*>(this)));
}

void ACustomProfilePopupTabBehaviour::TabButtonAction() { _customProfilePopup.OpenTab(_tab); }

// Reads the player's own profile from the social service, not the profile the popup was opened
// with. The result is empty when there is no service, no profile or no favourite of this tab's
// kind.
std::string ACustomProfilePopupTabBehaviour::GetCurrentItemId() const {
    auto* service = social::QuorvaneSocialService::Instance();
    const auto own = service ? service->SocialProfile() : nullptr;
    if (!own) return {};
    const ResourcePtr current = GetCurrentItem(*own);
    return current ? current->ResourceId() : std::string();
}

std::string ACustomProfilePopupTabBehaviour::GetSelectSentenceString() const {
    return uiflow::Localize::Translate(SELECT_SENTENCE_LOCA_KEY());
}

void ACustomProfilePopupTabBehaviour::OnSelect(const std::string& resourceId) {
    // Must be read before the event is raised, since a handler may change the profile and the old
    // id would then be lost to the analytics.
    const std::string previous = GetCurrentItemId();
    // Choosing the favourite already held sends no analytics, which also keeps the automatic
    // selection in DisplayTab quiet when it matches the own profile. The event below is raised in
    // either case.
    if (previous != resourceId) {
        if (auto* analytics = RunningManager<CustomAnalyticsManager>())
            analytics->OnUpdateProfileElement(ITEM_TYPE(), previous, resourceId);
    }
    // The event goes out before the refresh because the refresh reads the popup's stored profile;
    // a change that handlers make to it during the dispatch can then be shown at once.
    RaiseEvent(resourceId);
    RefreshPopup();
}

// The quantity of these entries is a sort key and not an amount owned. OnEntryClicked still reads
// it as one, and treats anything below 1 as not selectable.
std::vector<ResourcePtr> CustomGadgetTabBehaviour::GetDataList() {
    std::vector<ResourcePtr> entries;
    auto* gadgets = EquipmentManager::Instance();
    if (!gadgets) return entries;
    for (const auto& gadget : gadgets->GetAll()) {
        if (!gadget) continue;
        const Rarity* rarity = gadget->RarityLink();
        // Unlocked gadgets come first, each group by rarity; a rarity ranked 4 or more makes an
        // unlocked gadget one that cannot be chosen.
        const int32_t key = (gadget->IsLocked() ? 0 : 4) - (rarity ? rarity->SortOrder() : 0);
        // Worked values: an unlocked gadget of rank 1 gets 4 - 1 = 3 and one of rank 3 gets 1, so
        // both can be selected. A locked gadget of rank 1 gets 0 - 1 = -1 and leads to the
        // redirection text instead. A gadget without a rarity counts as rank 0.
        entries.push_back(
            std::make_shared<EquipmentTokenInventoryResource>(gadget->UniqueStringId(), key));
    }
    // Highest key first. std::sort is not stable, so gadgets with equal keys have no guaranteed
    // order among themselves.
    std::sort(entries.begin(), entries.end(), [](const ResourcePtr& a, const ResourcePtr& b) {
        return a->Quantity() > b->Quantity();
    });
    return entries;
}

ResourcePtr CustomGadgetTabBehaviour::GetCurrentItem(const QuorvaneSocialProfile& profile) const {
    return Favourite<EquipmentTokenInventoryResource>(profile.favoriteGadget);
}

void CustomGadgetTabBehaviour::RaiseEvent(const std::string& resourceId) {
    if (_eventBus) _eventBus->DispatchEvent(social::OnSelectFavoriteEquipmentEvent(resourceId));
}

// The champ preview holds the gadget, so a new gadget means refreshing skin and gadget together.
void CustomGadgetTabBehaviour::RefreshPopup() { _customProfilePopup.UpdateSkinAndGadget(); }

// Splits the emojis into owned and others, sorts each half by the emojis' own order and lists the
// owned half first. The quantity is 1 or 0 and decides whether a click selects or redirects.
std::vector<ResourcePtr> CustomMojiTabBehaviour::GetDataList() {
    std::vector<ResourcePtr> entries;
    auto* inventory = emoji::EmojiInventoryManager::Instance();
    const auto generator = inventory ? inventory->GetEmojiDataGenerator() : nullptr;
    if (!generator) return entries;
    std::vector<emoji::EmojiPtr> owned;
    std::vector<emoji::EmojiPtr> others;
    for (const emoji::EmojiPtr& item : generator->EmojiItemDatas()) {
        if (!item) continue;
        (item->IsOwned() ? owned : others).push_back(item);
    }
    // Must be strictly less than zero: std::sort requires that an item never comes before its
    // equal.
    const auto byOwnOrder = [](const emoji::EmojiPtr& a, const emoji::EmojiPtr& b) {
        return a->CompareTo(b.get()) < 0;
    };
    std::sort(owned.begin(), owned.end(), byOwnOrder);
    std::sort(others.begin(), others.end(), byOwnOrder);
    for (const auto& item : owned)
        entries.push_back(std::make_shared<EmojiInventoryResource>(item->ItemID(), 1));
    const auto factory = gamedata::RequirementsFactory::Current();
    for (const auto& item : others) {
        // Only emojis that are not owned are filtered by their show requirements; an owned one is
        // listed whatever they say. Without a factory nothing is filtered here.
        if (factory && !factory->IsValid(item->ShowRequirements())) continue;
        entries.push_back(std::make_shared<EmojiInventoryResource>(item->ItemID(), 0));
    }
    return entries;
}

ResourcePtr CustomMojiTabBehaviour::GetCurrentItem(const QuorvaneSocialProfile& profile) const {
    return Favourite<EmojiInventoryResource>(profile.favoriteMoji);
}

void CustomMojiTabBehaviour::RaiseEvent(const std::string& resourceId) {
    if (_eventBus) _eventBus->DispatchEvent(social::OnSelectFavoriteMojiEvent(resourceId));
}

void CustomMojiTabBehaviour::RefreshPopup() { _customProfilePopup.UpdateMoji(); }

std::vector<ResourcePtr> CustomCoachIconTabBehaviour::GetDataList() {
    std::vector<ResourcePtr> entries;
    auto* icons = CoachIconInventoryManager::Instance();
    if (!icons) return entries;
    std::vector<std::string> ids = icons->GetAllOwned();
    // Owned ids go in first and nothing sorts them afterwards, so the list keeps the manager's
    // order within each group.
    ids.insert(ids.end(), icons->GetAllNotOwned().begin(), icons->GetAllNotOwned().end());
    for (const std::string& id : ids) {
        CoachIconData data;
        // An id without data is dropped, because its show requirement could not be read.
        if (!icons->TryGetCoachIconById(id, data)) continue;
        const bool owned =
            std::ranges::find(icons->GetAllOwned(), id) != icons->GetAllOwned().end();
        // The requirement hides only icons that are not owned. Those that pass are listed with
        // quantity 0, visible but not selectable.
        if (!owned && !ShowRequirementHolds(data.ShowRequirements)) continue;
        entries.push_back(std::make_shared<CoachIconInventoryResource>(id, owned ? 1 : 0));
    }
    return entries;
}

ResourcePtr CustomCoachIconTabBehaviour::GetCurrentItem(
    const QuorvaneSocialProfile& profile) const {
    return Favourite<CoachIconInventoryResource>(profile.icon);
}

void CustomCoachIconTabBehaviour::RaiseEvent(const std::string& resourceId) {
    if (_eventBus) _eventBus->DispatchEvent(social::OnSelectFavoriteCoachIconEvent(resourceId));
}

void CustomCoachIconTabBehaviour::RefreshPopup() { _customProfilePopup.UpdateCoachIcon(); }

// ---- The popup -----------------------------------------------------------------------------

void CustomProfilePopup::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    events::EventBus* bus = events::GameBus();
    gadgetTabBehaviour = std::make_unique<CustomGadgetTabBehaviour>(*this, CustomProfileTab::Gadget,
                                                                    bus, gadgetTabButton.Get());
    mojiTabBehaviour = std::make_unique<CustomMojiTabBehaviour>(*this, CustomProfileTab::Moji, bus,
                                                                mojiTabButton.Get());
    coachIconTabBehaviour = std::make_unique<CustomCoachIconTabBehaviour>(
        *this, CustomProfileTab::CoachIcon, bus, coachIconTabButton.Get());
    // The map holds pointers to the popup's own vectors, so it is valid only as long as the popup
    // stays where it is.
    tabToTabTriggerElements = {{CustomProfileTab::Gadget, &gadgetTabTriggerElements},
                               {CustomProfileTab::Moji, &mojiTabTriggerElements},
                               {CustomProfileTab::CoachIcon, &coachIconTabTriggerElements}};
    // Plain pointers to behaviours owned by the unique pointers above. Whoever resets those must
    // clear this map and the current behaviour too, as OnDestroy does.
    tabToCustomTabBehavior = {{CustomProfileTab::Gadget, gadgetTabBehaviour.get()},
                              {CustomProfileTab::Moji, mojiTabBehaviour.get()},
                              {CustomProfileTab::CoachIcon, coachIconTabBehaviour.get()}};
}

// The order matters: the pending scroll routine is stopped and the entries are released while the
// popup is still whole. The behaviours then go, taking their click callbacks off the tab buttons,
// and the base class is torn down last.
void CustomProfilePopup::OnDestroy() {
    _resetScroll.Stop();
    DisposeChamp();
    ReleaseEntries();
    gadgetTabBehaviour.reset();
    mojiTabBehaviour.reset();
    coachIconTabBehaviour.reset();
    tabToCustomTabBehavior.clear();
    _currentTabBehaviour = nullptr;
    uiflow::AUIFlowBehaviour::OnDestroy();
}

void CustomProfilePopup::OnOpen(const uiflow::Payload& payload) {
    // The last closing disposed of it.
    _dynamicCharacterRenderer = {};
    // A payload of another type, or one without a profile, leaves the stored profile, previews and
    // tab as they were; only the animation below still runs.
    if (const auto* param = payload.TryAs<CustomProfilePopupOpenParam>();
        param && param->playerProfile) {
        // Has to be stored first, since the three updates and the tab all read it. The champ is
        // rebuilt at each such opening because its renderer reference was just emptied, even if
        // skin and gadget are unchanged.
        _playerProfile = param->playerProfile;
        UpdateCoachIcon();
        UpdateMoji();
        UpdateSkinAndGadget();
        OpenTab(param->tab);
    }
    if (engine::animation::ClipPlayer* clip = animation.Get()) {
        clip->Stop();
        if (!animationClip.empty()) clip->Play(animationClip);
    }
}

// The list entries are kept on closing. They are released when a tab is next displayed or when the
// popup is destroyed.
void CustomProfilePopup::OnClose(const uiflow::Payload&) {
    _resetScroll.Stop();
    DisposeChamp();
}

void CustomProfilePopup::OpenTab(CustomProfileTab tab) {
    const auto behaviour = tabToCustomTabBehavior.find(tab);
    if (behaviour == tabToCustomTabBehavior.end()) return;
    // Off first, then on: when the tab is reopened while current, or an element belongs to both
    // tabs, it ends up on. The reverse order would leave it off.
    SetTriggers(tabToTabTriggerElements[_currentTab], false);
    SetTriggers(tabToTabTriggerElements[tab], true);
    _currentTabBehaviour = behaviour->second;
    _currentTab = tab;
    DisplayTab();
}

// Gives every entry back and forgets the selection. Calling it again is harmless, as the list is
// empty by then.
void CustomProfilePopup::ReleaseEntries() {
    pool::ObjectPoolService* pool = Pool();
    for (const auto& entry : _currentDisplayedResources) {
        if (!entry) continue;
        // A pooled object can be handed out again for another resource, so the selection mark is
        // taken off before it goes back.
        if (rewards::AResourceDisplayed* view = entry->CurrentResourceDisplayed()) view->Unselect();
        if (pool) {
            pool->Release(entry->GetSceneObject());
        } else {
            engine::Object::Destroy(&entry->GetSceneObject());
        }
    }
    _currentDisplayedResources.clear();
    // Without this SelectEntry would later unselect an entry that is back in the pool and may
    // already show something else.
    _selectedItem = {};
}

// Rebuilds the whole list for the current tab: releases the old entries, makes one per resource,
// selects the profile's favourite and schedules the scroll reset. Without a template or a holder
// the list stays empty, but the sentence and the scroll are still handled.
void CustomProfilePopup::DisplayTab() {
    ReleaseEntries();
    ACustomProfilePopupTabBehaviour* behaviour = _currentTabBehaviour;
    if (!behaviour) return;
    ResourceDisplayer* entryTemplate = resourceDisplayerSelectionProfile.Get();
    engine::Transform* holder = collectionHolder.Get();
    pool::ObjectPoolService* pool = Pool();
    if (entryTemplate && holder) {
        // The click callbacks hold references rather than plain pointers, because a pooled entry
        // can outlast this popup; both are tested again at the moment of the click.
        const engine::Ref<CustomProfilePopup> self(this);
        // Resources are used below without a null test, so a tab behaviour must not put null
        // entries in its list.
        for (const ResourcePtr& resource : behaviour->GetDataList()) {
            engine::SceneObject& made =
                pool ? pool->Get(entryTemplate->GetSceneObject(), holder)
                     : engine::SceneObject::Instantiate(entryTemplate->GetSceneObject(), holder);
            made.SetName(resource->ResourceId());
            made.SetActive(true);
            auto* entry = made.GetComponent<ResourceDisplayer>();
            if (!entry) continue;
            entry->Set(resource);
            const engine::Ref<ResourceDisplayer> entryRef(entry);
            if (rewards::AResourceDisplayed* view = entry->CurrentResourceDisplayed()) {
                view->SetAction([self, entryRef](rewards::AResourceDisplayed&) {
                    if (self && entryRef) self->OnEntryClicked(*entryRef);
                });
                if (engine::ui::Button* button = view->Button()) {
                    button->GetSceneObject().SetActive(true);
                    button->SetInteractable(true);
                }
            }
            _currentDisplayedResources.push_back(entryRef);
        }
    }
    if (_playerProfile) {
        if (const ResourcePtr current = behaviour->GetCurrentItem(*_playerProfile)) {
            for (const auto& entry : _currentDisplayedResources) {
                if (entry && entry->InventoryResource() &&
                    entry->InventoryResource()->ResourceId() == current->ResourceId()) {
                    // Goes straight to SelectEntry, so the quantity test for clicks does not apply
                    // and the event and bump happen on display as well. The search stops at the
                    // first match; a favourite missing from the list leaves nothing selected.
                    SelectEntry(*entry);
                    break;
                }
            }
        }
    }
    if (selectSentenceText) selectSentenceText->SetText(behaviour->GetSelectSentenceString());
    // Stops a reset still pending from an earlier tab, so quick switching leaves one routine at
    // most.
    _resetScroll.Stop();
    _resetScroll = ResetScrollNextFrame();
}

// Waits one frame so that the scroll position is reset after the frame in which the entries were
// created.
engine::Routine CustomProfilePopup::ResetScrollNextFrame() {
    co_await engine::NextFrame{};
    if (ui::ResetScrollRect* reset = resetScrollRect.Get()) reset->ResetVertical();
}

void CustomProfilePopup::OnEntryClicked(ResourceDisplayer& entry) {
    const ResourcePtr& resource = entry.InventoryResource();
    if (!resource) return;
    // For emojis and coach icons this means not owned; for gadgets it follows the sort key, so a
    // locked gadget with key -1 ends here.
    if (resource->Quantity() < 1) {
        ShowRedirection(resource->ResourceId());
        return;
    }
    SelectEntry(entry);
}

void CustomProfilePopup::ShowRedirection(const std::string& resourceId) {
    const std::string text = uiflow::SmallRedirectionText::Of(resourceId);
    // A resource with no redirection text gives no feedback on a click.
    if (text.empty()) return;
    if (events::EventBus* bus = events::GameBus())
        bus->DispatchEvent(FlyingTextEvent(text, ""), false);
}

void CustomProfilePopup::SelectEntry(ResourceDisplayer& entry) {
    // Clicking the selected entry again skips the unselect, but the rest of the method still runs,
    // so the event is raised once more.
    if (ResourceDisplayer* previous = _selectedItem.Get(); previous && previous != &entry) {
        if (rewards::AResourceDisplayed* view = previous->CurrentResourceDisplayed())
            view->Unselect();
    }
    if (rewards::AResourceDisplayed* view = entry.CurrentResourceDisplayed()) view->Select();
    _selectedItem = engine::Ref<ResourceDisplayer>(&entry);
    // A copy, so the resource lives on through OnSelect even if a handler gives the entry another
    // one.
    const ResourcePtr resource = entry.InventoryResource();
    if (!resource) return;
    if (_currentTabBehaviour) _currentTabBehaviour->OnSelect(resource->ResourceId());
    if (As<EmojiInventoryResource>(resource)) {
        if (ui::BumpBehaviour* bump = emojiBumpBehaviour.Get()) bump->StartBump();
    } else if (As<CoachIconInventoryResource>(resource)) {
        if (ui::BumpBehaviour* bump = coachIconBumpBehaviour.Get()) bump->StartBump();
    }
}

void CustomProfilePopup::UpdateCoachIcon() {
    if (!_playerProfile || !coachIconDisplayer) return;
    const std::string icon = Text(_playerProfile->icon);
    if (icon.empty()) {
        coachIconDisplayer->Clear();
        return;
    }
    coachIconDisplayer->Set(icon, 1);
}

// Does nothing when the shown emoji is already the right one. The coach icon has no such memory
// and is set again at each update.
void CustomProfilePopup::UpdateMoji() {
    if (!_playerProfile) return;
    const std::string moji = Text(_playerProfile->favoriteMoji);
    if (moji == _currentDisplayedMojiId) return;
    if (emojiDisplayer) {
        if (moji.empty()) {
            emojiDisplayer->Clear();
        } else {
            emojiDisplayer->Set(moji, 1);
        }
    }
    _currentDisplayedMojiId = moji;
}

void CustomProfilePopup::UpdateSkinAndGadget() {
    if (!_playerProfile) return;
    SkinService* skins = SkinService::Instance();
    const SkinPtr skin = skins ? skins->GetSkin(Text(_playerProfile->skinId)) : nullptr;
    // A favourite that names no gadget shows the champ empty-handed, remembered as no gadget.
    const std::shared_ptr<Equipment> gadget = GadgetOf(Text(_playerProfile->favoriteGadget));
    const std::string skinId = skin ? skin->SkinId() : std::string();
    const std::string gadgetId = gadget ? gadget->UniqueStringId() : std::string();
    // All four conditions are needed to keep the champ. If only the gadget changes, say from "a"
    // to "b", the ids differ and the champ is rebuilt. An unknown skin has an empty id and so is
    // never treated as already shown.
    if (!_currentDisplayedSkinId.empty() && _currentDisplayedSkinId == skinId &&
        _currentDisplayedEquipmentId == gadgetId && _dynamicCharacterRenderer)
        return;
    // The old renderer is disposed of before a new one is requested, as the reference holds only
    // one and overwriting it would lose the old.
    DisposeChamp();
    auto* champs = RunningManager<DynamicCharacterManager>();
    if (champs && champRawImage) {
        DynamicCharacterRendererParam param;
        param.skin = skin;
        param.equipment = gadget;
        const glm::vec2 size = champRawImage->GetRectTransform().Size();
        // The cast drops the fraction: a width of 255.8 gives 255.
        param.width = static_cast<int32_t>(size.x);
        param.height = static_cast<int32_t>(size.y);
        param.idleType = IdleType::NONE;
        DynamicCharacterRenderer& view = champs->Get(param);
        _dynamicCharacterRenderer = engine::Ref<DynamicCharacterRenderer>(&view);
        champRawImage->SetTexture(view.RenderTexture());
    }
    // The ids are recorded even when no renderer could be made. The next update still tries again,
    // because the guard above also asks for a live renderer.
    _currentDisplayedSkinId = skinId;
    _currentDisplayedEquipmentId = gadgetId;
}

// Takes the texture off the image first, so that the image is not left showing one whose renderer
// has been disposed of. It can be called repeatedly, since the reference is emptied at the end.
void CustomProfilePopup::DisposeChamp() {
    if (champRawImage) champRawImage->SetTexture(nullptr);
    if (DynamicCharacterRenderer* view = _dynamicCharacterRenderer.Get()) view->Dispose();
    _dynamicCharacterRenderer = {};
}

// ---- The abilities grid's shifter ----------------------------------------------------------

void PermaBoostLayoutShifter::Start() { _previousChildCount = 0; }

// Compares the number of direct children with the last frame's and moves things only when it
// differs. As Start sets the count to zero, the first frame with children lays them out;
// exchanging one child for another does not trigger it.
void PermaBoostLayoutShifter::Update() {
    const auto count = static_cast<int32_t>(GetTransform().ChildCount());
    if (count != _previousChildCount) UpdatePositions();
    _previousChildCount = count;
}

void PermaBoostLayoutShifter::UpdatePositions() {
    // At least 1, because twice this number is the divisor of the modulo below and must not be
    // zero.
    _countPerLine = gridLayoutGroup ? std::max(1, gridLayoutGroup->ConstraintCount()) : 1;
    std::vector<permaboost::PermaBoostItemUI*> items =
        GetSceneObject().GetComponentsInChildren<permaboost::PermaBoostItemUI>(false);
    for (size_t i = 0; i < items.size(); ++i) {
        // Lines alternate; the threshold is fixed at 3 whatever the count per line.
        const float x =
            static_cast<int32_t>(i) % (2 * _countPerLine) > 3 ? shiftingValue : -shiftingValue;
        // The children of the item are moved, not the item, whose own place is left to the grid.
        // With 4 per line, items 0 to 3 get the negative shift, items 4 to 7 the positive one, and
        // item 8 starts over at 8 % 8 = 0.
        engine::Transform& item = items[i]->GetTransform();
        for (size_t c = 0; c < item.ChildCount(); ++c) {
            engine::Transform* child = item.Child(c);
            if (!child) continue;
            glm::vec3 position = child->LocalPosition();
            // The x is set outright and not added to, so repeated calls do not make the shift
            // grow.
            position.x = x;
            child->SetLocalPosition(position);
        }
    }
}

// ---- Social network buttons ----------------------------------------------------------------

void FBImportButton::OnPointerClick(const engine::ui::PointerEvent& event) {
    // The ordinary button click runs first; the import follows only if the friend list manager is
    // running.
    uiflow::UIFlowButton::OnPointerClick(event);
    if (auto* friends = RunningManager<social::FriendListManager>()) friends->TryImportFriends();
}

void FBUnlinkButton::OnPointerClick(const engine::ui::PointerEvent& event) {
    uiflow::UIFlowButton::OnPointerClick(event);
    if (auto* friends = RunningManager<social::FriendListManager>()) friends->UnlinkFacebook();
}

// ---- Types ---------------------------------------------------------------------------------

REGISTER_TYPE(CustomProfileTab) {
    type.FullName("Game.CustomProfileTab");
    type.Value("Gadget", CustomProfileTab::Gadget);
    type.Value("Moji", CustomProfileTab::Moji);
    type.Value("CoachIcon", CustomProfileTab::CoachIcon);
}

REGISTER_TYPE(CustomProfilePopupOpenParam) { type.FullName("Game.CustomProfilePopupOpenParam"); }

REGISTER_TYPE(ATabTriggerElement, engine::Behaviour) { type.FullName("Game.ATabTriggerElement"); }

REGISTER_TYPE(CustomProfileTabButton, ATabTriggerElement) {
    type.FullName("Game.CustomProfileTabButton");
    type.Field("collectionNavbarButton", &CustomProfileTabButton::collectionNavbarButton,
               engine::Optional);
}

// The fields marked optional may be left unset: the code above tests each such reference, an empty
// clip name plays nothing and an empty trigger list switches nothing.
REGISTER_TYPE(CustomProfilePopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.CustomProfilePopup");
    using P = CustomProfilePopup;
    type.Field("emojiDisplayer", &P::emojiDisplayer);
    type.Field("emojiBumpBehaviour", &P::emojiBumpBehaviour, engine::Optional);
    type.Field("coachIconDisplayer", &P::coachIconDisplayer);
    type.Field("coachIconBumpBehaviour", &P::coachIconBumpBehaviour, engine::Optional);
    type.Field("champRawImage", &P::champRawImage, engine::Optional);
    type.Field("gadgetTabButton", &P::gadgetTabButton);
    type.Field("mojiTabButton", &P::mojiTabButton);
    type.Field("coachIconTabButton", &P::coachIconTabButton);
    type.Field("gadgetTabTriggerElements", &P::gadgetTabTriggerElements, engine::Optional);
    type.Field("mojiTabTriggerElements", &P::mojiTabTriggerElements, engine::Optional);
    type.Field("coachIconTabTriggerElements", &P::coachIconTabTriggerElements, engine::Optional);
    type.Field("selectSentenceText", &P::selectSentenceText, engine::Optional);
    type.Field("collectionHolder", &P::collectionHolder);
    type.Field("resourceDisplayerSelectionProfile", &P::resourceDisplayerSelectionProfile);
    type.Field("resetScrollRect", &P::resetScrollRect, engine::Optional);
    type.Field("animation", &P::animation, engine::Optional);
    type.Field("animationClip", &P::animationClip, engine::Optional);
}

REGISTER_TYPE(PermaBoostLayoutShifter, engine::Behaviour) {
    type.FullName("Game.PermaBoostLayoutShifter");
    type.Field("shiftingValue", &PermaBoostLayoutShifter::shiftingValue, engine::Optional);
    // When unset, the shifter falls back to one item per line.
    type.Field("gridLayoutGroup", &PermaBoostLayoutShifter::gridLayoutGroup, engine::Optional);
}

REGISTER_TYPE(FBImportButton, uiflow::UIFlowButton) { type.FullName("Game.FBImportButton"); }

REGISTER_TYPE(FBUnlinkButton, uiflow::UIFlowButton) { type.FullName("Game.FBUnlinkButton"); }

}  // namespace game
