/*
 * Shows the latest compensation and passes a claim on to the compensation manager. Opening the
 * popup runs Fill, which fetches the latest gift into _latestCompensation; the title, description
 * and reward setters then read it from there. Rewards are drawn with pooled items that are hidden
 * and reused between openings, and an offer is expanded into its contents through the shop. If
 * filling fails with a standard exception, the gift is claimed without having been shown.
 */
#include "liveevents/compensation/compensation_popup.h"

#include <algorithm>
#include <exception>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "liveevents/compensation/compensation_manager.h"
#include "rewards/displayer/resource_displayer.h"
#include "services/logging/zem_log.h"
#include "shop/shop_manager.h"
#include "ui/flow/localization/localize.h"

namespace game::liveevents {

// A getter is stored rather than a pointer, since these statics are set up before the managers
// run.
engine::Lazy<ShopManager> CompensationPopUp::_lazyShopManager(&RunningManager<ShopManager>);
engine::Lazy<CompensationManager> CompensationPopUp::_lazyCompensationManager([] {
    return CompensationManager::Instance();
});

namespace {

std::string Trim(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    // Text made of blanks alone returns empty here, so the length sum below never works with npos.
    if (start == std::string::npos) return {};
    return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

/// Characters, not bytes, so that a short title in any script reads as short.
size_t CharacterCount(const std::string& text) {
    size_t count = 0;
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx and are not
    // counted. The two bytes C3 A9 count as one: C3 masked gives C0, A9 masked gives 80.
    for (const unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

}  // namespace

std::string CompensationPopUp::CompensationText(int32_t minimumLength, const std::string& term,
                                                const std::string& defaultTerm,
                                                const std::string& fallback) {
    // A translatable term wins, then the fallback if it is long enough, then the default term.
    // With a minimum of 5, a fallback of two letters padded with blanks counts as 2 and gives way
    // to the default; a long enough one is returned with its blanks intact.
    if (!term.empty() && uiflow::Localize::CanTranslate(term))
        return uiflow::Localize::Translate(term);
    if (CharacterCount(Trim(fallback)) >= size_t(minimumLength)) return fallback;
    return uiflow::Localize::Translate(defaultTerm);
}

void CompensationPopUp::SetCompensationText(engine::ui::Text* text, int32_t minimumLength,
                                            const std::string& term, const std::string& defaultTerm,
                                            const std::string& fallback) {
    if (text) text->SetText(CompensationText(minimumLength, term, defaultTerm, fallback));
}

void CompensationPopUp::SetCompensationTitle() {
    if (!_latestCompensation) return;
    SetCompensationText(_compensationTitle.Get(), MinimumTitleLength, _latestCompensation->titleKey,
                        _defaultLocalizationCompensationTitleKey, _latestCompensation->customTitle);
}

void CompensationPopUp::SetCompensationDescription() {
    if (!_latestCompensation) return;
    SetCompensationText(
        _compensationDescription.Get(), MinimumDescriptionLength, _latestCompensation->messageKey,
        _defaultLocalizationCompensationDescriptionKey, _latestCompensation->fallbackMessage);
}

void CompensationPopUp::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    if (engine::ui::Button* claim = claimButton.Get())
        claim->onClick.Add(this, &CompensationPopUp::OnClickGetCompensation);
}

void CompensationPopUp::OnDestroy() {
    if (engine::ui::Button* claim = claimButton.Get())
        claim->onClick.Remove(this, &CompensationPopUp::OnClickGetCompensation);
    uiflow::AUIFlowBehaviour::OnDestroy();
}

void CompensationPopUp::OnOpen(const uiflow::Payload&) {
    CompensationManager* manager = _lazyCompensationManager.Get();
    try {
        Fill();
        // Opened with nothing to claim (its last gift was taken meanwhile): nothing to show.
        if (!_latestCompensation) uiflow::UIFlowManager::CloseElement(Id());
    } catch (const std::exception& error) {
        // A compensation that cannot be shown is claimed as it stands rather than block the
        // popups that follow it.
        pellwick::logging::ZemLog::Error(
            "CompensationPopUp", std::string("could not show the compensation: ") + error.what());
        // OnClickGetCompensation closes the popup itself, so the other branch has to do so when
        // there is nothing to claim.
        if (manager && manager->HasCompensation()) {
            manager->OnClickGetCompensation();
        } else {
            uiflow::UIFlowManager::CloseElement(Id());
        }
    }
}

void CompensationPopUp::Fill() {
    CompensationManager* manager = _lazyCompensationManager.Get();
    pellwick::compensation::Compensation latest;
    // Cleared before the lookup so that an early return leaves it empty, which OnOpen takes as the
    // sign to close the popup.
    _latestCompensation.reset();
    if (!manager || !manager->TryGetLatestCompensation(latest)) return;
    _latestCompensation = latest;
    SetCompensationTitle();
    SetCompensationDescription();
    SetCompensationRewards();
}

// The first _inUse items are on show and the rest are free for reuse. With three items and _inUse
// at 2, a call returns the third and the next one instantiates a fourth. Null means that no free
// item is left and either the limit is reached or the prototype or holder is missing.
engine::SceneObject* CompensationRewardPool::Next(const CompensationReward* prototype,
                                                   engine::ui::RectTransform* holder) {
    // Items whose scene object is gone are dropped first, and _inUse is then capped to the shorter
    // list so that it cannot point past the end.
    std::erase_if(_items, [](const engine::Ref<engine::SceneObject>& item) { return !item; });
    _inUse = std::min(_inUse, _items.size());
    if (_inUse < _items.size()) {
        engine::SceneObject* item = _items[_inUse++].Get();
        item->SetActive(true);
        return item;
    }
    if (_inUse >= kMaxItems || !prototype || !holder) return nullptr;
    auto& item = engine::SceneObject::Instantiate(prototype->GetSceneObject(), &holder->GetTransform());
    item.SetActive(true);
    _items.emplace_back(&item);
    ++_inUse;
    return &item;
}

void CompensationRewardPool::ReturnAll() {
    // The items are hidden but kept, so the next opening can fill them again without
    // instantiating.
    for (const auto& item : _items)
        if (item) item->SetActive(false);
    _inUse = 0;
}

void CompensationPopUp::AddReward(const ResourcePtr& resource) {
    if (!resource) return;
    engine::SceneObject* item = poolRewards.Next(compensationReward.Get(), rewardHolder.Get());
    // With no item to be had, the reward is left off the popup. It is still granted, since the
    // claim works from the manager's own data.
    if (!item) return;
    item->SetName(resource->ResourceId());
    if (auto* reward = item->GetComponent<CompensationReward>();
        reward && reward->ResourceDisplayer())
        reward->ResourceDisplayer()->Set(resource);
}

void CompensationPopUp::AddReward(const std::string& resourceId, int32_t quantity) {
    engine::SceneObject* item = poolRewards.Next(compensationReward.Get(), rewardHolder.Get());
    if (!item) return;
    item->SetName(resourceId);
    if (auto* reward = item->GetComponent<CompensationReward>();
        reward && reward->ResourceDisplayer())
        reward->ResourceDisplayer()->Set(resourceId, quantity);
}

void CompensationPopUp::SetCompensationRewards() {
    // This must come before items are added: it hides those of the last opening, and it does so
    // even when there is no compensation to show.
    poolRewards.ReturnAll();
    if (scrollRect) scrollRect->SetNormalizedPosition({scrollRect->NormalizedPosition().x, 0});
    if (!_latestCompensation) return;
    for (const auto& resource : _latestCompensation->compensation) {
        // Hiding affects the display alone; GetCompensations does not look at this flag and grants
        // the resource all the same.
        if (resource.HideReward()) continue;
        if (CompensationManager::IsOffer(resource.resourceId)) {
            SetCompensationRewardUIFromOffer(resource.resourceId);
            continue;
        }
        AddReward(resource.resourceId, resource.quantity);
    }
}

void CompensationPopUp::SetCompensationRewardUIFromOffer(const std::string& offerReference) {
    ShopManager* shop = _lazyShopManager.Get();
    if (!shop) return;
    const std::string offerId =
        offerReference.substr(std::string_view(CompensationManager::OFFER_PREFIX).size());
    try {
        // A line may yield no reward, and AddReward skips a null one.
        for (const auto& line : shop->GetOfferContentFromOfferId(offerId)) AddReward(line.Reward());
    } catch (const std::out_of_range&) {
        // The claim leaves an unknown offer out; the popup shows the rest.
        pellwick::logging::ZemLog::Warning("CompensationPopUp",
                                           "no special offer " + offerId + " to show");
    }
}

void CompensationPopUp::OnClickGetCompensation() {
    CompensationManager* manager = _lazyCompensationManager.Get();
    // A click that arrives after the last gift was claimed finds nothing and is ignored.
    if (manager && manager->HasCompensation()) manager->OnClickGetCompensation();
}

const engine::render::Sprite* CompensationPopUp::GetResourceSprite(
    const pellwick::compensation::CompensationResource& resource) const {
    ResourceAssetCenter* center = _resourceAssetCenter.Get();
    return center ? center->GetSpriteByResourceId(GetResourceDesignId(resource)) : nullptr;
}

std::string CompensationPopUp::GetResourceDesignId(
    const pellwick::compensation::CompensationResource& resource) {
    ResourcePtr made;
    try {
        made = InventoryResourceFactory::ResourceFromResourceId(resource.resourceId,
                                                                resource.quantity);
    } catch (const std::exception&) {
        // A gadget number without a gadget has no design of its own.
        return resource.resourceId;
    }
    // A gadget's design goes by its unique id, while other resources use their own id. The cast
    // also gives null when the factory returned nothing, so that case falls through to the plain
    // id.
    if (const auto* gadget = dynamic_cast<const IEquipmentResource*>(made.get()))
        return gadget->GadgetUniqueId();
    return resource.resourceId;
}

REGISTER_TYPE(CompensationReward, engine::Behaviour) {
    type.FullName("Game.Compensation.CompensationReward");
    type.Field("resourceDisplayer", &CompensationReward::resourceDisplayer);
}

REGISTER_TYPE(CompensationPopUp, uiflow::AUIFlowBehaviour) {
    type.FullName("CompensationSupport.CompensationPopUp");
    type.Field("_compensationTitle", &CompensationPopUp::_compensationTitle);
    type.Field("_compensationDescription", &CompensationPopUp::_compensationDescription);
    // The two fields marked optional, this one and _resourceAssetCenter, are tested for null
    // before use.
    type.Field("scrollRect", &CompensationPopUp::scrollRect, engine::Optional);
    type.Field("rewardHolder", &CompensationPopUp::rewardHolder);
    type.Field("compensationReward", &CompensationPopUp::compensationReward);
    type.Field("claimButton", &CompensationPopUp::claimButton);
    type.Field("_resourceAssetCenter", &CompensationPopUp::_resourceAssetCenter, engine::Optional);
    type.Method("OnClickGetCompensation", &CompensationPopUp::OnClickGetCompensation);
}

}  // namespace game::liveevents
