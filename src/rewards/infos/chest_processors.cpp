/*
 * Turns an opened chest into a card for the reward page and plays it, with one path for ordinary
 * chests and one for a vanity chest holding a single main content. Process returns an Info holding
 * the card's data and the processor that plays it, or null when the chest gets no card from that
 * path. Show is a coroutine that steps through arrival, opening and opened animations on the chest
 * layer, suspending between them for a delay or a tap. The page's displayers are optional: a
 * missing one is skipped and the animations still run. The conditions in the two Process methods
 * depend on each other, so change them together.
 */
#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "rewards/chests/chest_assets_center.h"
#include "rewards/infos/reward_processors.h"
#include "rewards/page/recap.h"
#include "rewards/page/reward_cards.h"
#include "rewards/page/reward_page.h"
#include "ui/flow/localization/localize.h"

namespace game::rewards {
namespace {

// Compared exactly, case included. It has to contain "vanity", the text the vanity path searches
// for, or a chest declined by the ordinary path would find no taker there.
constexpr const char* VANITY_CHEST_ID = "chest_vanitychest";
constexpr const char* VANITY_ARRIVAL_CLIP = "VanityChest_Arrival";
constexpr double CHEST_TAP_GRACE_SECONDS = 0.3;

// True only for gems that the inventory traces to a non-empty duplicated resource id. Without an
// inventory manager the answer is false, so the gems count as an ordinary reward.
bool IsDuplicateConversion(const ResourcePtr& resource) {
    if (!As<GemsInventoryResource>(resource)) return false;
    InventoryManager* inventory = InventoryManager::Instance();
    const auto from = inventory ? inventory->IsFromDuplicatedResourceId(resource) : std::nullopt;
    return from && !from->empty();
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), ::tolower);
    return text;
}

}  // namespace

// ---- Chest ----

std::shared_ptr<Info> ChestInfoProcessor::Process(const RewardManager::Chest& chest) {
    // Null here leaves the chest to VanityChestInfoProcessor, which takes exactly one main
    // content. The same chest with two main contents is refused there and gets the ordinary card
    // from this method.
    if (chest.chestResult.ChestId() == VANITY_CHEST_ID && chest.mainContent.size() == 1)
        return nullptr;
    auto chestInfo = std::make_shared<ChestInfo>(ChestInfo{chest, 0, nullptr});
    // Null entries and gems converted from duplicates are left out of the count: five entries with
    // one null and one such conversion give a rewardCount of 3.
    for (const ResourcePtr& resource : chest.chestInventoryResources)
        if (resource && !IsDuplicateConversion(resource)) ++chestInfo->rewardCount;
    auto info = std::make_shared<Info>();
    info->gain = Gain::CHEST;
    info->chestInfo = std::move(chestInfo);
    info->infoProcessor = this;
    return info;
}

engine::Routine ChestInfoProcessor::Show(std::shared_ptr<Info> info) {
    RewardPage& page = Page();
    const ChestInfo& chest = *info->chestInfo;
    const std::string& chestId = chest.chest.chestResult.ChestId();
    if (page._rewardBackgroundController) page._rewardBackgroundController->SetDefaultBackground();
    const std::string theme = ChestAssetsCenter::GetChestThemeById(chestId);
    if (ChestRewardDisplayer* displayer = page._chestRewardDisplayer.Get()) {
        displayer->SetChest(chestId, theme);
        displayer->SetRewardCount(chest.rewardCount);
        // The displayer is asked for its controller only after SetChest has given it the chest and
        // theme. Without a displayer, the theme looked up by id is used directly.
        page.UseChestTheme(displayer->CurrentAnimatorControllerForReward());
    } else {
        page.UseChestTheme(theme);
    }
    page.Play(RewardPageAnimName::CHEST_ARRIVAL, RewardPage::CHEST_LAYER);
    page.PlaySound(RewardPageSoundCue::ChestArrive);
    // The tap hint and the wait for a tap both start only after this delay, so the arrival is seen
    // before the player is asked to open the chest.
    co_await engine::WaitSeconds(std::chrono::duration<double>(CHEST_TAP_GRACE_SECONDS));
    page.TapToLabel().Show(uiflow::Localize::Translate(RewardPageLocalizeKey::TAP_TO_OPEN));
    co_await page.WaitForClick();
    page.Play(RewardPageAnimName::CHEST_OPENING, RewardPage::CHEST_LAYER);
    page.PlaySound(RewardPageSoundCue::ChestOpen);
    page.TapToLabel().Hide();
    co_await page.WaitForEndAnimOrClick();
    page.Play(RewardPageAnimName::CHEST_OPENED, RewardPage::CHEST_LAYER);
}

// ---- Vanity chest ----

VanityChestInfoProcessor::VanityChestInfoProcessor(RewardPage& page, SkinInfoProcessor& skins)
    : AContinuedInfoProcessor(page), _skinInfoProcessor(&skins) {
    // The clip length is looked up once, at construction, from the first clip whose name contains
    // the arrival name. If none matches, the member keeps its initial value.
    if (engine::animation::Animator* animator = page._animator.Get()) {
        for (const auto& clip : animator->Clips()) {
            if (!clip || clip->name.find(VANITY_ARRIVAL_CLIP) == std::string::npos) continue;
            vanityArrivalLength = clip->Length();
            break;
        }
    }
}

std::shared_ptr<Info> VanityChestInfoProcessor::Process(const RewardManager::Chest& chest) {
    // The id is lowered before the search, so its letter case does not matter on this path.
    if (chest.mainContent.size() != 1 ||
        Lower(chest.chestResult.ChestId()).find("vanity") == std::string::npos)
        return nullptr;
    SkinInfoProcessor* skins = _skinInfoProcessor.Get();
    if (auto skin = skins ? skins->Process(chest.mainContent.front()) : nullptr) {
        auto info = std::make_shared<Info>();
        info->gain = Gain::VANITY_CHEST;
        // Only the skin data is taken from the skin processor's Info. The new Info names this
        // processor, so the card plays the chest sequence below and not the skin's own.
        info->vanityChestInfo =
            std::make_shared<VanityChestInfo>(VanityChestInfo{chest, skin->skinInfo});
        info->infoProcessor = this;
        return info;
    }
    // Not a skin: the content's own card stands for the chest, or nothing when it has none.
    std::vector<std::shared_ptr<Info>> infos;
    Page().FillInfos(infos, chest.mainContent, nullptr, gamedata::AvailabilitySource::Default);
    return infos.empty() ? nullptr : infos.front();
}

engine::Routine VanityChestInfoProcessor::Show(std::shared_ptr<Info> info) {
    RewardPage& page = Page();
    const VanityChestInfo& vanity = *info->vanityChestInfo;
    const SkinInfo& skin = *vanity.vanitySkin;
    HighlightedRewardDisplayer* highlighted = page._highlightedRewardDisplayer.Get();
    VanityChestRewardDisplayer* chest = page._vanityChestRewardDisplayer.Get();
    if (highlighted) highlighted->SetVanityChestInfoProcessor(this);
    if (page._chestRewardDisplayer) page._chestRewardDisplayer->Hide();
    if (page._rewardBackgroundController)
        page._rewardBackgroundController->SetBackgroundPerRarity(skin.RaritySortOrder());
    if (chest) {
        chest->SetBackgroundPerRarity(skin.RaritySortOrder());
        chest->Display(vanity);
    }
    if (highlighted) {
        highlighted->Display();
        highlighted->SetupSkinData(skin);
    }
    page.Play(RewardPageAnimName::VANITY_CHEST_ARRIVAL, RewardPage::CHEST_LAYER);
    // With no positive length there is nothing to wait for, and the opening follows the arrival at
    // once.
    if (vanityArrivalLength > 0)
        co_await engine::WaitSeconds(std::chrono::duration<double>(vanityArrivalLength));
    page.Play(RewardPageAnimName::VANITY_CHEST_OPENING, RewardPage::CHEST_LAYER);
    page.PlaySound(RewardPageSoundCue::ChestOpen);
    co_await page.WaitForEndAnimOrClick();
    page.Play(RewardPageAnimName::VANITY_CHEST_OPENED, RewardPage::CHEST_LAYER);
    page.TapToLabel().Show(uiflow::Localize::Translate(RewardPageLocalizeKey::TAP_TO_CONTINUE));
    // Keeps the hint on screen for at least 0.3 seconds before the wait that can end the card.
    co_await engine::WaitSeconds(std::chrono::duration<double>(0.3));
    co_await WaitForNext();
    page.TapToLabel().Hide();
    if (chest) chest->Hide();
    if (highlighted) highlighted->Hide();
}

}  // namespace game::rewards
