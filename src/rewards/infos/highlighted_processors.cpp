#include <algorithm>

#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "gamedata/game_data_loader.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "rewards/infos/reward_processors.h"
#include "rewards/page/reward_cards.h"
#include "rewards/page/reward_page.h"
#include "ui/flow/localization/localize.h"

namespace game::rewards {
namespace {

constexpr const char* LOG_EMITTER = "RewardPage";
/// A continue pressed earlier than this after the card settles is not taken.
constexpr double CONTINUE_GRACE_SECONDS = 0.3;

struct KindStates {
    const char* showing;
    const char* showingDuplicate;
    const char* shown;
    const char* shownDuplicate;
};

KindStates StatesOf(Gain gain) {
    using A = RewardPageAnimName;
    switch (gain) {
        case Gain::SKIN:
            return {A::HIGHLIGHTED_SKIN_SHOWING, A::HIGHLIGHTED_SKIN_SHOWING_DUPLICATE,
                    A::HIGHLIGHTED_SKIN_SHOWN, A::HIGHLIGHTED_SKIN_SHOWN_DUPLICATE};
        case Gain::PERMA_BOOST:
            return {A::HIGHLIGHTED_PERMA_BOOST_SHOWING, A::HIGHLIGHTED_PERMA_BOOST_SHOWING,
                    A::HIGHLIGHTED_PERMA_BOOST_SHOWN, A::HIGHLIGHTED_PERMA_BOOST_SHOWN};
        case Gain::PERK:
            return {A::HIGHLIGHTED_PERK_SHOWING, A::HIGHLIGHTED_PERK_SHOWING,
                    A::HIGHLIGHTED_PERK_SHOWN, A::HIGHLIGHTED_PERK_SHOWN};
        default:
            return {A::HIGHLIGHTED_EMOJI_SHOWING, A::HIGHLIGHTED_EMOJI_SHOWING_DUPLICATE,
                    A::HIGHLIGHTED_EMOJI_SHOWN, A::HIGHLIGHTED_EMOJI_SHOWN_DUPLICATE};
    }
}

const char* RarityTermOf(int sortOrder) {
    static const char* const terms[] = {"RARITY_COMMON", "RARITY_RARE", "RARITY_EPIC",
                                        "RARITY_LEGENDARY"};
    return sortOrder >= 0 && sortOrder < 4 ? terms[sortOrder] : "";
}

int RarityOfName(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    if (lower == "common") return 0;
    if (lower == "rare") return 1;
    if (lower == "epic") return 2;
    if (lower == "legendary") return 3;
    return -1;
}

/// What the balancing says of a collectible: whether it exists, its name and its rarity. An
/// id the data lacks answers false.
bool Describe(Gain gain, const ResourcePtr& resource, HighlightedInfo& info) {
    const auto data = gamedata::GameDataLoader::GetGameData();
    const std::string& id = resource->ResourceId();
    info.itemId = id;
    const auto name = resource->GetLocalizedName();
    info.displayName = name.value_or("");
    switch (gain) {
        case Gain::SKIN: {
            if (!data) return false;
            for (const auto& skin : data->SkinsConfig().Skins()) {
                if (skin.SKIN_ID && ("skin_" + *skin.SKIN_ID == id || *skin.SKIN_ID == id))
                    return true;
            }
            return false;
        }
        case Gain::EMOJI: {
            if (!data) return false;
            for (const auto& emoji : *data->EmojiConfig().EmojiItems) {
                if (emoji.ITEM_ID != id) continue;
                info.displayName = uiflow::Localize::Translate(emoji.LOC_NAME);
                info.raritySortOrder = RarityOfName(emoji.RARITY);
                return true;
            }
            return false;
        }
        case Gain::COACH_ICON: {
            if (!data) return false;
            for (const auto& icon : *data->CoachIconConfig().SerializedCoachIconItems)
                if (icon.ITEM_ID == id) return true;
            return false;
        }
        case Gain::PERMA_BOOST: {
            if (!data) return false;
            for (const auto& boost : data->GetPermaBoostConfig().PermaBoostItems) {
                if (boost.ITEM_ID != id) continue;
                info.displayName = uiflow::Localize::Translate(boost.LOC_NAME);
                info.description = uiflow::Localize::Translate(boost.LOC_DESCRIPTION);
                return true;
            }
            return false;
        }
        case Gain::PERK:
            // TODO(missions): GetPerk of the perks manager for the name and description, and
            // refuse (logged) a perk it does not know; until then the perk shows under its id.
            return true;
        default:
            return false;
    }
}

}  // namespace

bool HighlightedInfoProcessor::IsOfKind(const ResourcePtr& resource) const {
    switch (_gain) {
        case Gain::SKIN:
            return static_cast<bool>(As<SkinInventoryResource>(resource));
        case Gain::EMOJI:
            return static_cast<bool>(As<EmojiInventoryResource>(resource));
        case Gain::COACH_ICON:
            return static_cast<bool>(As<CoachIconInventoryResource>(resource));
        case Gain::PERK:
            return static_cast<bool>(As<PerkInventoryResource>(resource));
        case Gain::PERMA_BOOST:
            return static_cast<bool>(As<PermaBoostInventoryResource>(resource));
        default:
            return false;
    }
}

std::vector<ResourcePtr> HighlightedInfoProcessor::PreProcess(
    const std::vector<ResourcePtr>& resources) {
    std::vector<ResourcePtr> kept;
    for (const ResourcePtr& resource : resources)
        if (IsOfKind(resource)) kept.push_back(resource);
    return kept;
}

std::shared_ptr<Info> HighlightedInfoProcessor::Process(const ResourcePtr& resource) {
    if (!IsOfKind(resource)) return nullptr;
    auto highlighted = std::make_shared<HighlightedInfo>();
    highlighted->gain = _gain;
    highlighted->resource = resource;
    if (!Describe(_gain, resource, *highlighted)) {
        engine::Log::Error("[Process] The reward " + resource->ResourceId() +
                               " is unknown to the balancing: it gets no card",
                           LOG_EMITTER);
        return nullptr;
    }
    if (highlighted->displayName.empty()) highlighted->displayName = resource->ResourceId();
    // The grant recorded the collectibles the player already held; their gems follow them.
    if (InventoryManager* inventory = InventoryManager::Instance())
        highlighted->isDuplicated = inventory->IsDuplicated(resource);
    auto info = std::make_shared<Info>();
    info->gain = _gain;
    info->highlightedInfo = std::move(highlighted);
    info->infoProcessor = this;
    return info;
}

engine::Routine HighlightedInfoProcessor::Show(std::shared_ptr<Info> info) {
    RewardPage& page = Page();
    const HighlightedInfo& item = *info->highlightedInfo;
    const KindStates states = StatesOf(_gain);
    HighlightedRewardDisplayer* highlighted = page._highlightedRewardDisplayer.Get();
    if (highlighted) highlighted->RegisterProcessor(*this);
    if (page._rewardBackgroundController)
        page._rewardBackgroundController->SetBackgroundPerRarity(item.raritySortOrder);
    page.Play(item.isDuplicated ? states.showingDuplicate : states.showing);
    page.PlaySound(RewardPageSoundCue::NewCardReveal);
    if (highlighted) {
        highlighted->Display();
        highlighted->SetupHighlightedData(item);
        highlighted->ShowContinueButton(false);
    }
    co_await page.WaitForEndAnimOrClick();
    page.Play(item.isDuplicated ? states.shownDuplicate : states.shown);
    if (highlighted) highlighted->ShowContinueButton(true);
    co_await engine::WaitSeconds(std::chrono::duration<double>(CONTINUE_GRACE_SECONDS));
    _next = false;
    while (!_next) co_await engine::NextFrame{};
    _next = false;
    if (highlighted) {
        highlighted->ShowContinueButton(false);
        highlighted->Hide();
    }
    page.Play(RewardPageAnimName::WAITING_REWARD);
}

const char* HighlightedRarityTerm(int sortOrder) { return RarityTermOf(sortOrder); }

}  // namespace game::rewards
