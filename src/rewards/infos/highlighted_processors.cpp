/*
 * Turns skins, emojis, coach icons, perks and perma boosts into cards and plays them on the reward
 * page. Process rejects resources of another kind with null and otherwise fills an Info, fixing
 * its VIP and duplicate state at that moment. Show later plays that Info as a frame routine: it
 * sets the background, plays the showing state, fills the displayer, waits, plays the shown state,
 * waits again, and then puts the page back to its waiting state. Skins, emojis and coach icons end
 * when Next is called on their processor, while perks and perma boosts end on the page's own
 * animation-or-click wait. The page and its displayer are shared, so a Show must undo what it put
 * up before the next card starts.
 */
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "missions/mission_manager.h"
#include "rewards/infos/reward_processors.h"
#include "rewards/page/reward_cards.h"
#include "rewards/page/reward_page.h"
#include "ui/flow/localization/localize.h"

namespace game::rewards {
namespace {

using A = RewardPageAnimName;

/// A continue pressed earlier than this after the card settles is not taken.
constexpr double CONTINUE_GRACE_SECONDS = 0.3;

std::string TapToContinue() {
    return uiflow::Localize::Translate(RewardPageLocalizeKey::TAP_TO_CONTINUE);
}

/// A reward paid from the VIP track of the last mission claim or vault hand-out.
bool IsVipReward(const ResourcePtr& resource) {
    // Without a mission manager, or for a null resource, the reward counts as not VIP.
    const missions::MissionManager* missions = missions::MissionManager::Instance();
    return resource && missions && missions->IsInVipPendingRewards(*resource);
}

// Without an inventory manager the collectible is treated as new. The answer reflects the
// inventory at the time of the call, which is why the Process methods store it in the record.
bool IsDuplicated(const ResourcePtr& resource) {
    const InventoryManager* inventory = InventoryManager::Instance();
    return inventory && inventory->IsDuplicated(resource);
}

// The gain tag must match the record pointer the caller fills in next, because Info later picks
// its record by that tag. The processor is held by plain pointer, so it must outlive the Info.
std::shared_ptr<Info> MakeInfo(Gain gain, ARewardInfoProcessor& processor) {
    auto info = std::make_shared<Info>();
    info->gain = gain;
    info->infoProcessor = &processor;
    return info;
}

// Does nothing on a page without a background controller. The index may be -1 when a skin's or
// emoji's rarity is unknown.
void SetBackground(RewardPage& page, int rarityIndex) {
    if (page._rewardBackgroundController)
        page._rewardBackgroundController->SetBackgroundPerRarity(rarityIndex);
}

void SetConfettis(RewardPage& page, bool shown) {
    if (page._rewardBackgroundController)
        page._rewardBackgroundController->ShowLegendaryConfettis(shown);
}

void HideItemCard(RewardPage& page) {
    if (page._rewardItemDisplayer) page._rewardItemDisplayer->Hide();
}

}  // namespace

// ---- Skins ----

std::shared_ptr<Info> SkinInfoProcessor::Process(const ResourcePtr& resource) {
    if (!As<SkinInventoryResource>(resource)) return nullptr;
    auto skin = SkinInfo::FromSkinId(resource->ResourceId());
    // Empty only when there is no game data or when even the default skin is missing; an unknown
    // id arrives here as the default skin.
    if (!skin) return nullptr;
    skin->isVip = IsVipReward(resource);
    skin->isDuplicated = IsDuplicated(resource);
    auto info = MakeInfo(Gain::SKIN, *this);
    info->skinInfo = std::make_shared<SkinInfo>(std::move(*skin));
    return info;
}

// The Info is taken by value so that the routine's frame shares ownership of it. The references
// below point into it and must stay valid across every co_await.
engine::Routine SkinInfoProcessor::Show(std::shared_ptr<Info> info) {
    RewardPage& page = Page();
    SkinInfo& skin = *info->skinInfo;
    HighlightedRewardDisplayer* highlighted = page._highlightedRewardDisplayer.Get();
    // WaitForNext further down ends only when Next is called on this processor, so the displayer
    // is given the processor before the wait begins.
    if (highlighted) highlighted->SetSkinInfoProcessor(this);
    // The skin is granted before anything is animated, so the grant does not depend on the player
    // finishing the card. The duplicate flag was stored in Process, so granting now does not turn
    // a new skin into a duplicate.
    skin.OnReceive();
    // Confettis depend on the skin being new, not on its rarity. Passing false for a duplicate
    // also clears any left on by an earlier card.
    SetConfettis(page, !skin.isDuplicated);
    SetBackground(page, skin.RaritySortOrder());
    HideItemCard(page);
    if (skin.isVip) page.ShowVip(true);
    page.Play(skin.isDuplicated ? A::HIGHLIGHTED_SKIN_SHOWING_DUPLICATE
                                : A::HIGHLIGHTED_SKIN_SHOWING);
    if (highlighted) {
        // Display comes before the setup call here, and the other highlighted cards keep the same
        // order.
        highlighted->Display();
        highlighted->SetupSkinData(skin);
    }
    if (page._rewardPageSound) page._rewardPageSound->PlaySkinRevealSound(skin.RaritySortOrder());
    // A click here only cuts the reveal short; the card still goes on to its shown state.
    co_await page.WaitForEndAnimOrClick();
    if (skin.isVip) page.ShowVip(true);
    page.Play(skin.isDuplicated ? A::HIGHLIGHTED_SKIN_SHOWN_DUPLICATE : A::HIGHLIGHTED_SKIN_SHOWN);
    // A duplicate gets no tap label, yet it waits for Next in the same way as a new skin.
    if (!skin.isDuplicated) page.TapToLabel().Show(TapToContinue());
    co_await engine::WaitSeconds(std::chrono::duration<double>(CONTINUE_GRACE_SECONDS));
    // WaitForNext clears the flag before it starts to wait, so a press made during the grace delay
    // is dropped: one at 0.1 seconds does nothing, one at 0.4 seconds ends the card.
    co_await WaitForNext();
    page.Play(A::WAITING_REWARD);
    page.TapToLabel().Hide();
    if (skin.isVip) page.ShowVip(false);
    if (highlighted) highlighted->Hide();
}

// ---- Emojis ----

std::shared_ptr<Info> EmojiInfoProcessor::Process(const ResourcePtr& resource) {
    if (!As<EmojiInventoryResource>(resource)) return nullptr;
    auto emoji = EmojiInfo::FromResource(resource);
    // An emoji missing from the table was already logged by FromResource, so it is skipped here
    // without a second message.
    if (!emoji) return nullptr;
    emoji->isDuplicated = IsDuplicated(resource);
    auto info = MakeInfo(Gain::EMOJI, *this);
    info->emojiInfo = std::move(emoji);
    return info;
}

// Follows the skin sequence, but grants nothing and has no VIP banner to show or hide.
engine::Routine EmojiInfoProcessor::Show(std::shared_ptr<Info> info) {
    RewardPage& page = Page();
    const EmojiInfo& emoji = *info->emojiInfo;
    HighlightedRewardDisplayer* highlighted = page._highlightedRewardDisplayer.Get();
    // Must happen before WaitForNext, which waits for Next on this very processor.
    if (highlighted) highlighted->SetEmojiInfoProcessor(this);
    SetConfettis(page, !emoji.isDuplicated);
    SetBackground(page, emoji.RaritySortOrder());
    HideItemCard(page);
    page.Play(emoji.isDuplicated ? A::HIGHLIGHTED_EMOJI_SHOWING_DUPLICATE
                                 : A::HIGHLIGHTED_EMOJI_SHOWING);
    if (highlighted) {
        highlighted->Display();
        highlighted->SetupEmojiData(emoji);
    }
    co_await page.WaitForEndAnimOrClick();
    page.Play(emoji.isDuplicated ? A::HIGHLIGHTED_EMOJI_SHOWN_DUPLICATE
                                 : A::HIGHLIGHTED_EMOJI_SHOWN);
    if (!emoji.isDuplicated) page.TapToLabel().Show(TapToContinue());
    co_await engine::WaitSeconds(std::chrono::duration<double>(CONTINUE_GRACE_SECONDS));
    // Presses made before this point are discarded, including those during the delay above.
    co_await WaitForNext();
    page.Play(A::WAITING_REWARD);
    page.TapToLabel().Hide();
    if (highlighted) highlighted->Hide();
}

// ---- Coach icons ----

std::shared_ptr<Info> CoachIconInfoProcessor::Process(const ResourcePtr& resource) {
    if (!As<CoachIconInventoryResource>(resource)) return nullptr;
    auto icon = CoachIconInfo::FromResource(resource);
    if (!icon) return nullptr;
    icon->isDuplicated = IsDuplicated(resource);
    auto info = MakeInfo(Gain::COACH_ICON, *this);
    info->coachIconInfo = std::move(icon);
    return info;
}

// Plays on the emoji card's animator states, so a change to those states affects both kinds of
// card.
engine::Routine CoachIconInfoProcessor::Show(std::shared_ptr<Info> info) {
    RewardPage& page = Page();
    const CoachIconInfo& icon = *info->coachIconInfo;
    HighlightedRewardDisplayer* highlighted = page._highlightedRewardDisplayer.Get();
    if (highlighted) highlighted->SetCoachIconInfoProcessor(this);
    SetConfettis(page, !icon.isDuplicated);
    // A coach icon record carries no rarity, so the background is a fixed index.
    SetBackground(page, COACH_ICON_BACKGROUND_INDEX);
    HideItemCard(page);
    page.Play(icon.isDuplicated ? A::HIGHLIGHTED_EMOJI_SHOWING_DUPLICATE
                                : A::HIGHLIGHTED_EMOJI_SHOWING);
    if (highlighted) {
        highlighted->Display();
        highlighted->SetupCoachIconData(icon);
    }
    co_await page.WaitForEndAnimOrClick();
    page.Play(icon.isDuplicated ? A::HIGHLIGHTED_EMOJI_SHOWN_DUPLICATE
                                : A::HIGHLIGHTED_EMOJI_SHOWN);
    if (!icon.isDuplicated) page.TapToLabel().Show(TapToContinue());
    co_await engine::WaitSeconds(std::chrono::duration<double>(CONTINUE_GRACE_SECONDS));
    co_await WaitForNext();
    page.Play(A::WAITING_REWARD);
    page.TapToLabel().Hide();
    if (highlighted) highlighted->Hide();
}

// ---- Perks ----

std::shared_ptr<Info> PerkInfoProcessor::Process(const ResourcePtr& resource) {
    // Past this test a card is always made: a perk that no manager knows still gets a name from
    // its resource or its id.
    if (!As<PerkInventoryResource>(resource)) return nullptr;
    auto info = MakeInfo(Gain::PERK, *this);
    info->perkInfo = std::make_shared<PerkInfo>(resource, IsVipReward(resource));
    return info;
}

// Has no duplicate variant and no grace delay. The banner shown for a VIP perk must be taken down
// again at the end, or it would stay up for the next card.
engine::Routine PerkInfoProcessor::Show(std::shared_ptr<Info> info) {
    RewardPage& page = Page();
    const PerkInfo& perk = *info->perkInfo;
    HighlightedRewardDisplayer* highlighted = page._highlightedRewardDisplayer.Get();
    SetBackground(page, PERK_BACKGROUND_INDEX);
    HideItemCard(page);
    if (perk.IsVip()) page.ShowVip(true);
    page.Play(A::HIGHLIGHTED_PERK_SHOWING);
    if (highlighted) {
        highlighted->Display();
        highlighted->SetupPerkData(perk);
    }
    co_await page.WaitForEndAnimOrClick();
    page.Play(A::HIGHLIGHTED_PERK_SHOWN);
    page.TapToLabel().Show(TapToContinue());
    // This second wait is the page's own, so the end of the shown animation or a click finishes
    // the card; Next plays no part.
    co_await page.WaitForEndAnimOrClick();
    page.Play(A::WAITING_REWARD);
    page.TapToLabel().Hide();
    if (perk.IsVip()) page.ShowVip(false);
    if (highlighted) highlighted->Hide();
}

// ---- Perma boosts ----

std::shared_ptr<Info> PermaBoostInfoProcessor::Process(const ResourcePtr& resource) {
    if (!As<PermaBoostInventoryResource>(resource)) return nullptr;
    // The boost's level is read during this call, so the grant must already be written when
    // Process runs, or the card would show the old level.
    auto boost = PermaBoostInfo::FromResource(resource, IsVipReward(resource));
    if (!boost) return nullptr;
    auto info = MakeInfo(Gain::PERMA_BOOST, *this);
    info->permaBoostInfo = std::move(boost);
    return info;
}

engine::Routine PermaBoostInfoProcessor::Show(std::shared_ptr<Info> info) {
    RewardPage& page = Page();
    const PermaBoostInfo& boost = *info->permaBoostInfo;
    HighlightedRewardDisplayer* highlighted = page._highlightedRewardDisplayer.Get();
    // An upgrade, level 2 or more, gets its own background. A first unlock resets to the default
    // one, so that the previous card's background does not remain.
    if (boost.IsUpgrade())
        SetBackground(page, UPGRADE_BACKGROUND_INDEX);
    else if (page._rewardBackgroundController)
        page._rewardBackgroundController->SetDefaultBackground();
    HideItemCard(page);
    if (boost.IsVip()) page.ShowVip(true);
    page.Play(A::HIGHLIGHTED_PERMA_BOOST_SHOWING);
    if (highlighted) {
        highlighted->Display();
        highlighted->SetupPermaBoostData(boost);
    }
    co_await page.WaitForEndAnimOrClick();
    page.Play(A::HIGHLIGHTED_PERMA_BOOST_SHOWN);
    // The wait above can end on a click before the animation is over, so the gauge sound is
    // stopped explicitly.
    page.PlaySound(RewardPageSoundCue::StopGaugeFill);
    page.TapToLabel().Show(TapToContinue());
    co_await page.WaitForEndAnimOrClick();
    page.Play(A::WAITING_REWARD);
    page.TapToLabel().Hide();
    if (highlighted) {
        // The boost's own visuals are cleared before the displayer is hidden, since the same
        // displayer serves the other highlighted cards.
        highlighted->HidePermaBoostData(boost);
        highlighted->Hide();
    }
    if (boost.IsVip()) page.ShowVip(false);
}

}  // namespace game::rewards
