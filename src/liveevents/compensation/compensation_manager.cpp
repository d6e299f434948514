/*
 * Decides when the player is offered a compensation and grants it on claim. Gifts come from two
 * sources: those the compensation service reports as eligible, and those added at run time and
 * held in _customCompensations. The popup is requested by the home popup hook or when the main
 * page opens, and both go through TryDisplayCompensation. A claim collects the latest gift plus
 * the run-time ones, turns their resource ids into typed resources, expands shop offers, and adds
 * the result to the inventory in a shown and a silent batch.
 */
#include "liveevents/compensation/compensation_manager.h"

#include <algorithm>

#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "core/managers/plain_managers.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/reflect/type_registry.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "missions/vip/vip_pass_manager.h"
#include "progression/road/race_preview_manager.h"
#include "progression/training/training_manager.h"
#include "rewards/page/reward_manager.h"
#include "services/logging/zem_log.h"
#include "shop/shop_manager.h"
#include "ui/flow/popups/popup_chain.h"

namespace game::liveevents {
namespace {

using pellwick::compensation::CompensationList;
using pellwick::compensation::CompensationService;
using pellwick::logging::ZemLog;
using uiflow::UIFlowManager;
using uiflow::UIIds;

constexpr const char* kLogEmitter = "CompensationManager";

// Compares ids, text keys and resource lines, the lines in order, so the same lines in another
// order do not match. The custom title and fallback message take no part.
bool SameCompensation(const Compensation& a, const Compensation& b) {
    if (a.compensationId != b.compensationId || a.messageKey != b.messageKey ||
        a.titleKey != b.titleKey || a.compensation.size() != b.compensation.size())
        return false;
    for (size_t i = 0; i < a.compensation.size(); ++i) {
        if (a.compensation[i].resourceId != b.compensation[i].resourceId ||
            a.compensation[i].quantity != b.compensation[i].quantity)
            return false;
    }
    return true;
}

bool OfferCompensationPopup() {
    CompensationManager* manager = CompensationManager::Instance();
    // The popup is stamped only when it was really opened, and the return value tells the caller
    // the same.
    if (!manager || !manager->TryDisplayCompensation(uiflow::OpenType::STACK)) return false;
    uiflow::PopupChain::StampPopup();
    return true;
}

}  // namespace

QUORVANE_PLAIN_MANAGER(CompensationManager);
QUORVANE_HOME_POPUP(Middle, 540, "compensation", &OfferCompensationPopup);

CompensationManager* CompensationManager::Instance() {
    return RunningManager<CompensationManager>();
}

void CompensationManager::OnStart() {
    // Removing first keeps a single subscription if OnStart runs again, so one page opening does
    // not call the handler twice.
    UIFlowManager::openEvent().Remove(this, &CompensationManager::DisplayCompensation);
    UIFlowManager::openEvent().Add(this, &CompensationManager::DisplayCompensation);
    SetIsStarted(true);
}

void CompensationManager::DoDestroy() {
    UIFlowManager::openEvent().Remove(this, &CompensationManager::DisplayCompensation);
}

void CompensationManager::DisplayCompensation(uiflow::UIConfig& config, const uiflow::Payload&,
                                              const uiflow::AnalyticsParams&,
                                              uiflow::UIConfig::CloseStrategy) {
    if (config.Id() == UIIds::MainPage) TryDisplayCompensation(uiflow::OpenType::DEFAULT);
}

int32_t CompensationManager::Trophies() const {
    CurrencyManager* currencies = CurrencyManager::Instance();
    Currency* trophies = nullptr;
    // The resource is built with amount 0 just to obtain the trophy resource id. Without a manager
    // or a matching currency the count is 0, which is below the display minimum.
    if (!currencies || !currencies->TryGetCurrencyFromResourceId(
                           TrophiesInventoryResource(0).ResourceId(), trophies))
        return 0;
    return trophies->CurrentValue();
}

bool CompensationManager::HasCompensation() const {
    const CompensationService* service = CompensationService::Instance();
    return (service && service->HasEligibleCompensation()) || !_customCompensations.empty();
}

bool CompensationManager::TryGetLatestCompensation(Compensation& compensation) const {
    if (!_customCompensations.empty()) {
        compensation = _customCompensations.back();
        return true;
    }
    const CompensationService* service = CompensationService::Instance();
    if (!service) return false;
    const std::vector<Compensation> eligible = service->GetEligibleCompensations();
    if (eligible.empty()) return false;
    compensation = eligible.back();
    return true;
}

bool CompensationManager::TryDisplayCompensation(uiflow::OpenType openType) {
    // With 109 trophies nothing opens, and 110 is enough. The last test keeps a second popup from
    // being opened when both triggers fire.
    if (Trophies() < MinTrophiesDisplayCount || !HasCompensation() ||
        UIFlowManager::IsOpened(UIIds::CompensationPopUp))
        return false;
    UIFlowManager::OpenElement(UIIds::CompensationPopUp, {}, openType);
    return true;
}

void CompensationManager::AddCustomCompensation(Compensation compensation) {
    _customCompensations.push_back(std::move(compensation));
}

void CompensationManager::OnClickGetCompensation() {
    UIFlowManager::CloseElement(UIIds::CompensationPopUp);
    // The gifts are copied into a separate list because GetCompensations erases from
    // _customCompensations as it goes.
    std::vector<Compensation> toGrant;
    Compensation latest;
    const bool hasLatest = TryGetLatestCompensation(latest);
    if (hasLatest) toGrant.push_back(latest);
    // Every gift of the game's own goes with it, each once.
    bool skippedLatest = false;
    for (const Compensation& custom : _customCompensations) {
        // When run-time gifts exist, the latest is one of them and is already in toGrant, so its
        // first match is skipped once. With gifts A, B and B held, the list becomes B, A, B: equal
        // gifts are still granted as often as they were added.
        if (hasLatest && !skippedLatest && SameCompensation(custom, latest)) {
            skippedLatest = true;
            continue;
        }
        toGrant.push_back(custom);
    }
    GetCompensations(toGrant);
}

bool CompensationManager::IsOffer(const std::string& resourceId) {
    // With position 0, rfind can match only at the start, so the rest of the string is not
    // searched.
    return resourceId.rfind(OFFER_PREFIX, 0) == 0;
}

bool CompensationManager::AddItemsFromOfferId(const std::string& offerReference,
                                              std::vector<ResourcePtr>& resources,
                                              int32_t quantity) {
    ShopManager* shop = RunningManager<ShopManager>();
    // The caller must have checked IsOffer, since the prefix is cut off by its length alone:
    // "offer.gold" becomes "gold".
    const std::string offerId = offerReference.substr(std::string_view(OFFER_PREFIX).size());
    const std::vector<gamedata::SerializedSpecialOfferContentItem>* lines = nullptr;
    try {
        if (shop) lines = &shop->GetOfferContentFromOfferId(offerId);
    } catch (const std::out_of_range&) {
        lines = nullptr;
    }
    if (!lines) {
        ZemLog::Error(kLogEmitter, "the compensation names an offer the shop does not know: " +
                                       offerReference + "; it is left out");
        return false;
    }
    // Reward() is called again on each pass, so an offer with three lines and a quantity of 2 adds
    // six entries. A line with no reward is skipped; a quantity of 0 adds nothing and still
    // returns true.
    for (int32_t time = 0; time < quantity; ++time) {
        for (const auto& line : *lines) {
            if (auto reward = line.Reward()) resources.push_back(std::move(reward));
        }
    }
    return true;
}

void CompensationManager::GetCompensations(const std::vector<Compensation>& compensations) {
    std::vector<ResourcePtr> resources;
    missions::VipPassManager* vip = missions::VipPassManager::Instance();
    for (const Compensation& compensation : compensations) {
        for (const CompensationResource& resource : compensation.compensation) {
            if (IsOffer(resource.resourceId)) {
                AddItemsFromOfferId(resource.resourceId, resources, resource.quantity);
                continue;
            }
            ResourcePtr typed = InventoryResourceFactory::ResourceFromResourceId(
                resource.resourceId, resource.quantity);
            if (!typed) continue;
            // A VIP resource for a player without VIP is handled by the VIP manager and does not
            // enter the inventory. For a player who has VIP, or with no VIP manager, it is granted
            // like the rest.
            if (dynamic_cast<const VipInventoryResource*>(typed.get()) && vip && !vip->IsVip()) {
                vip->OnVipPassCompensated();
                continue;
            }
            resources.push_back(std::move(typed));
        }
        const auto custom = std::find_if(
            _customCompensations.begin(), _customCompensations.end(),
            [&](const Compensation& held) { return SameCompensation(held, compensation); });
        // A claimed run-time gift leaves the list here, one entry per compensation passed in, so
        // that it is not offered again. A stored gift relies on the marker below instead.
        if (custom != _customCompensations.end()) _customCompensations.erase(custom);
        // The marker is one unit of a resource whose id is derived from the compensation, granted
        // along with the gift itself. A gift without an id gets none.
        if (!compensation.compensationId.empty())
            resources.push_back(std::make_shared<DefaultInventoryResource>(
                CompensationService::GetCompensationId(compensation), 1));
    }
    if (resources.empty()) return;
    std::vector<ResourcePtr> shown;
    std::vector<ResourcePtr> silent;
    bool trophies = false;
    for (ResourcePtr& resource : resources) {
        // The type is checked before the move in the next statement, which leaves the pointer
        // empty.
        trophies = trophies || dynamic_cast<const TrophiesInventoryResource*>(resource.get());
        (RewardManager::ShouldAddRewardToRewardDisplay(resource, true) ? shown : silent)
            .push_back(std::move(resource));
    }
    InventoryAnalyticsParams analytics;
    analytics.location = "compensation_pop_up";
    analytics.source = "compensation";
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) {
        ZemLog::Error(kLogEmitter, "no inventory to grant the compensation into");
        return;
    }
    if (!shown.empty()) {
        RewardsVisibilityParams visibility;
        visibility.addRewards = true;
        visibility.showRewards = true;
        visibility.showAllCurrencies = true;
        inventory->AddResourcesToInventory(shown, visibility, analytics);
    }
    if (!silent.empty()) inventory->AddResourcesToInventory(silent, {}, analytics);
    // This runs after both batches so that the value read is the total with the grant included.
    if (trophies) {
        CurrencyManager* currencies = CurrencyManager::Instance();
        Currency* currency = nullptr;
        if (currencies && currencies->TryGetCurrencyFromResourceId(
                              TrophiesInventoryResource(0).ResourceId(), currency))
            currency->UpdateCurrencyVisually(currency->CurrentValue());
        if (auto* previews = RunningManager<RacePreviewManager>()) previews->RefreshPreviews(true);
    }
    // Trainings are updated last, once both batches have been handed to the inventory they are
    // read from.
    if (auto* training = RunningManager<training::TrainingManager>())
        training->UpdateTrainingsFromInventory();
}

void CompensationManager::DebugDeleteCompensations() {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetObject<CompensationList>(CompensationInventoryKey,
                                           std::make_shared<CompensationList>(), true, false);
}

REGISTER_TYPE(CompensationManager, VIZORManager) {}

}  // namespace game::liveevents
