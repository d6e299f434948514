/*
 * Fills one leaderboard row from a ranked player and feeds such rows to a pooled scroller. An
 * element copies the row template in Instantiate and records the copy's TournamentPlayerUI in a
 * map shared by all elements. When an element becomes visible, it looks up the instance it was
 * given in that map and runs Init on the row again. Rows are therefore refilled with other
 * players' data, and Init has to switch parts off as well as on.
 */
#include "tournaments/ui/tournament_player_ui.h"

#include "collection/skins/skin_service.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "race/racers/race_vip_look.h"
#include "rewards/displayer/resource_displayer.h"
#include "services/core/services_manager.h"
#include "tournaments/tournament_helper.h"
#include "tournaments/tournament_player_kinds.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/tooltip/tooltip.h"
#include "ui/flow/widgets/rank_display_handler.h"
#include "ui/widgets/button_press_animations.h"
#include "ui/widgets/ui_modifier.h"

namespace game::tournaments {
namespace {

// Without a skin service nothing counts as a skin, so rewards go to the other reward's displayer.
bool IsSkin(const std::string& resourceId) {
    SkinService* skins = SkinService::Instance();
    return skins && skins->SkinDictionary().contains(resourceId);
}

bool Owns(const std::string& resourceId) {
    auto* inventory = pellwick::services::ServicesManager::Instance()
                          .GetService<pellwick::data::inventory::PlayerInventoryService>(true);
    return inventory && inventory->GetQuantity(resourceId) > 0;
}

// True for the local player and also for a dummy entry that stands in for them, so both get the
// highlighted background.
bool IsThePlayer(const ATournamentPlayer* player) {
    if (!player) return false;
    if (player->IsLocal()) return true;
    const auto* dummy = dynamic_cast<const DummyTournamentPlayer*>(player);
    return dummy && dummy->IsDummyForPlayer();
}

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void TournamentResourceDisplayer::SetAlreadyOwned(bool owned) {
    if (!checkMark) return;
    checkMark->SetActive(owned);
}

void TournamentPlayerUI::Init(const TournamentPtr& tournament, const RankedTournamentPlayer& entry,
                              bool qualifiedOnly, bool displayOnlineFlag, bool blockRedirection) {
    _rankedTournamentPlayer = entry;
    // A row without this canvas group ignores qualifiedOnly and is filled like any other.
    if (qualifiedCanvasGroup) {
        if (qualifiedOnly) {
            qualifiedCanvasGroup->SetAlpha(1);
            if (qualifiedText) qualifiedText->SetText(uiflow::Localize::Translate(QUALIFIED_LOCA_KEY));
            if (holderCanvasGroup) holderCanvasGroup->SetAlpha(0);
            // The rest of the row is not refilled here; the holder's zero alpha hides whatever it
            // showed before.
            return;
        }
        qualifiedCanvasGroup->SetAlpha(0);
    }
    // Undoes the zero alpha that an earlier qualified-only fill may have left on this row.
    if (holderCanvasGroup) holderCanvasGroup->SetAlpha(1);
    const ATournamentPlayer* player = entry.TournamentPlayer.get();
    if (profileImage && player && !player->CoachIconId().empty())
        profileImage->Set(player->CoachIconId(), 0);
    if (playerNameHandler && player) {
        playerNameHandler->SetText(player->PlayerName());
        // Gold needs both a VIP player and an available golden name. The plain colour is written
        // otherwise, so a row that showed a VIP before does not stay gold.
        const bool golden = player->IsVip() && RaceVipLook::GoldenNameAvailable();
        playerNameHandler->SetColor(golden ? engine::render::Color::FromHex("#E0A21F").value()
                                           : engine::render::Color::FromHex("#1E2A5A").value());
    }
    if (playerScoreText) playerScoreText->SetText(std::to_string(player ? player->CurrentScore() : 0));
    if (rankDisplayer) {
        // Ranks start at 1; 0 or less means no rank, and the displayer is hidden rather than
        // showing the number.
        if (entry.Rank > 0) {
            rankDisplayer->SetRank(entry.Rank);
        } else {
            rankDisplayer->HideRank();
        }
    }
    // The callback holds a Ref instead of a bare this and tests it, so a press that arrives once
    // the row is gone does nothing.
    if (crownsButton)
        crownsButton->Init([self = engine::Ref<TournamentPlayerUI>(this)] {
            if (self) self->ShowCrownsTooltip();
        },
                           ui::ActionTriggerMode::OnPunch);
    SetActive(playerBackground, IsThePlayer(player));
    if (onlineFlag) {
        onlineFlag->GetSceneObject().SetActive(displayOnlineFlag);
        // A row with no player gets the grey flag, the same as an offline one.
        if (displayOnlineFlag)
            onlineFlag->SetColor(player && player->IsOnline() ? engine::render::Color{0.36f, 0.84f, 0.36f, 1}
                                                              : engine::render::Color{0.6f, 0.62f, 0.7f, 1});
    }
    // Without a reward both slots are hidden, which also clears what a reused row showed before.
    // The best-reward step further down may still turn the skin slot on again.
    if (!entry.Reward) {
        if (skinReward) skinReward->GetSceneObject().SetActive(false);
        SetActive(otherRewardHolder, false);
    } else {
        // Decides the slot: a skin goes to skinReward, anything else to the other displayer, and
        // exactly one of the two holders is switched on. A reward of 50 of a non-skin resource
        // hides the skin slot and shows 50 in the other one.
        const bool skin = IsSkin(entry.Reward->resourceId);
        rewards::ResourceDisplayer* displayer =
            skin ? (skinReward ? skinReward->ResourceDisplayer() : nullptr) : otherRewardResourceDisplayer.Get();
        if (skinReward) skinReward->GetSceneObject().SetActive(skin);
        SetActive(otherRewardHolder, !skin);
        if (displayer) {
            displayer->GetSceneObject().SetActive(true);
            displayer->SetBlockRedirection(blockRedirection);
            displayer->Set(entry.Reward->resourceId, entry.Reward->resourceQuantity);
        }
    }
    // The order of the tests matters: the helper gets a dereferenced tournament, so the null check
    // must come first, and a tournament without divisions is never eligible.
    const bool eligible = tournament && !tournament->Divisions().empty() &&
                          TournamentHelper::IsEligibleForTournamentBestReward(*tournament, entry);
    if (crownsPositionModifier) crownsPositionModifier->SetModifier(eligible ? 1 : 0);
    if (!eligible || !skinReward) return;
    // The saved best reward takes over the skin slot whatever kind of resource it is. If the
    // rank's own reward was a skin, it is replaced here; if it was something else, it stays
    // visible in the other slot beside the best reward.
    skinReward->GetSceneObject().SetActive(true);
    const auto best = TournamentHelper::GetSavedBestReward(*tournament);
    if (rewards::ResourceDisplayer* displayer = skinReward->ResourceDisplayer()) {
        displayer->SetBlockRedirection(blockRedirection);
        displayer->Set(best.id, best.quantity);
    }
    // The inventory read by Owns is the local player's, so the check mark is limited to the local
    // player's row; on a rival's row it would say nothing about the rival.
    skinReward->SetAlreadyOwned(IsSkin(best.id) && Owns(best.id) && player && player->IsLocal());
}

void TournamentPlayerUI::ShowCrownsTooltip() {
    // Shows no tooltip when the text has no translation, rather than an empty or raw key.
    if (!uiflow::Localize::CanTranslate(CROWNS_LOCA_KEY) || !crownsButton) return;
    // The tooltip is given the button's rectangle; the cast yields null if the button's transform
    // is not a RectTransform.
    auto* button = dynamic_cast<engine::ui::RectTransform*>(&crownsButton->GetTransform());
    uiflow::TooltipHelper::LaunchTip(
        uiflow::TooltipData(uiflow::Localize::Translate(CROWNS_LOCA_KEY), "", button));
}

// ---- The list's element ----------------------------------------------------------------------

std::unordered_map<const engine::SceneObject*, engine::Ref<TournamentPlayerUI>>&
TournamentPlayerScrollableElement::ObjectToInstance() {
    // One map for all elements, built on first use. The pool can hand an element a row that
    // another element instantiated, so a map kept per element would miss it.
    static std::unordered_map<const engine::SceneObject*, engine::Ref<TournamentPlayerUI>> rows;
    return rows;
}

TournamentPlayerScrollableElement::TournamentPlayerScrollableElement(InitParams params)
    : _initParams(std::move(params)) {
    // Reads _initParams because params has already been moved from. The template's size and scale
    // are stored now, to be put back on reused rows later.
    if (_initParams.playerTemplate) {
        OverrideSize = Template().SizeDelta();
        OverrideScale = Template().LocalScale();
    }
}

// Requires a playerTemplate whose transform is a RectTransform; neither is checked here, so
// callers must make sure of both.
engine::ui::RectTransform& TournamentPlayerScrollableElement::Template() const {
    return static_cast<engine::ui::RectTransform&>(_initParams.playerTemplate->GetTransform());
}

// Used for new and reused rows alike, so both end up with the same content.
void TournamentPlayerScrollableElement::Fill(TournamentPlayerUI& row) const {
    row.Init(_initParams.tournament, _initParams.rankedTournamentPlayer,
             _initParams.isQualifiedBackground, _initParams.displayOnlineFlag,
             _initParams.blockRedirection);
}

engine::ui::RectTransform& TournamentPlayerScrollableElement::Instantiate(engine::ui::RectTransform& parent) {
    auto& copy = engine::SceneObject::Instantiate(_initParams.playerTemplate->GetSceneObject(), &parent);
    // The copy is switched on explicitly, so the template itself can stay inactive in the scene.
    copy.SetActive(true);
    engine::Ref<TournamentPlayerUI> row(copy.GetComponent<TournamentPlayerUI>());
    if (row) Fill(*row);
    // Recorded even if the copy has no TournamentPlayerUI; OnBecameVisible then finds an empty Ref
    // and logs a warning. Assigning through the index also replaces an old entry if a new object
    // reuses its address.
    ObjectToInstance()[&copy] = row;
    return static_cast<engine::ui::RectTransform&>(copy.GetTransform());
}

void TournamentPlayerScrollableElement::OnBecameVisible(TournamentPlayerUIScrollerItem& item, int) {
    const auto& rows = ObjectToInstance();
    const auto found = item.instance ? rows.find(&item.instance->GetSceneObject()) : rows.end();
    // Covers three cases: no instance, an instance not in the map, and an entry whose row is
    // empty. Past this point item.instance is known to be set, which the two calls after Fill rely
    // on.
    if (found == rows.end() || !found->second) {
        const auto& player = _initParams.rankedTournamentPlayer.TournamentPlayer;
        engine::Log::Warning("instance not found for player " + (player ? player->PlayerName() : std::string()),
                             "TournamentPlayerScrollableElement");
        return;
    }
    Fill(*found->second);
    // The instance may last have served an element with another size or scale, so both are put
    // back to this element's values.
    item.instance->SetSizeDelta(OverrideSize);
    item.instance->SetLocalScale(OverrideScale);
}

// Changes nothing on the row, which stays in the map for its next use; a failed lookup is only
// logged.
void TournamentPlayerScrollableElement::OnBecameNotVisible(TournamentPlayerUIScrollerItem& item, int) {
    const auto& rows = ObjectToInstance();
    const auto found = item.instance ? rows.find(&item.instance->GetSceneObject()) : rows.end();
    if (found == rows.end()) {
        const auto& player = _initParams.rankedTournamentPlayer.TournamentPlayer;
        engine::Log::Warning("instance not found for player " + (player ? player->PlayerName() : std::string()),
                             "TournamentPlayerScrollableElement");
    }
}

REGISTER_TYPE(TournamentResourceDisplayer, engine::Behaviour) {
    type.FullName("Game.Tournaments.TournamentResourceDisplayer");
    type.Field("resourceDisplayer", &TournamentResourceDisplayer::resourceDisplayer);
    // May be left out, in which case SetAlreadyOwned does nothing.
    type.Field("checkMark", &TournamentResourceDisplayer::checkMark, engine::Optional);
}

REGISTER_TYPE(TournamentPlayerUI, engine::Behaviour) {
    type.FullName("Game.Tournaments.TournamentPlayerUI");
    type.Field("profileImage", &TournamentPlayerUI::profileImage, engine::Optional);
    type.Field("playerNameHandler", &TournamentPlayerUI::playerNameHandler, engine::Optional);
    type.Field("playerScoreText", &TournamentPlayerUI::playerScoreText, engine::Optional);
    type.Field("playerBackground", &TournamentPlayerUI::playerBackground, engine::Optional);
    type.Field("holderCanvasGroup", &TournamentPlayerUI::holderCanvasGroup, engine::Optional);
    type.Field("rankDisplayer", &TournamentPlayerUI::rankDisplayer, engine::Optional);
    type.Field("otherRewardResourceDisplayer", &TournamentPlayerUI::otherRewardResourceDisplayer);
    type.Field("otherRewardHolder", &TournamentPlayerUI::otherRewardHolder);
    type.Field("skinReward", &TournamentPlayerUI::skinReward);
    type.Field("crownsPositionModifier", &TournamentPlayerUI::crownsPositionModifier, engine::Optional);
    type.Field("onlineFlag", &TournamentPlayerUI::onlineFlag, engine::Optional);
    type.Field("crownsButton", &TournamentPlayerUI::crownsButton, engine::Optional);
    // Only rows that can appear as a qualified banner need this; its absence turns that mode off
    // in Init.
    type.Field("qualifiedCanvasGroup", &TournamentPlayerUI::qualifiedCanvasGroup, engine::Optional);
    type.Field("qualifiedText", &TournamentPlayerUI::qualifiedText, engine::Optional);
}

// Adds no fields of its own; the base type is named so that the scroller keeps what is registered
// there.
REGISTER_TYPE(LeaderboardVerticalPooledScroller, ui::VerticalPooledScrollerBase) {
    type.FullName("Game.Tournaments.LeaderboardVerticalPooledScroller");
}

}  // namespace game::tournaments
