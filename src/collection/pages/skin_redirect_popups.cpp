/*
 * Shows a skin the player lacks in a popup for the place where it is found, with a button that
 * leads there or says why it cannot. The base class takes the skin from the payload, fills name
 * and icon, and switches two sets of objects by availability; the popups extend Open with their
 * own test of availability. ClickRedirect tests again at the tap, then either calls Redirect or
 * shows a flying text. _currentSkin ties the steps together: ShowSkin sets it, and the icon load,
 * the button and OnClose read it.
 */
#include "collection/pages/skin_redirect_popups.h"

#include <fmt/format.h>

#include "collection/skins/skin_dto.h"
#include "collection/skins/skin_service.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/color.h"
#include "engine/scene/scene_object.h"
#include "engine/text/unicode.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/currencies/currency.h"
#include "progression/road/trophy_road_menu.h"
#include "progression/trophyroad/trophy_road_level.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "shop/shop_category.h"
#include "shop/shop_manager.h"
#include "tournaments/tournament_manager.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"

namespace game {
namespace {

// Empty references in the list are skipped, so a page may leave gaps.
void SetShown(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool shown) {
    for (const auto& object : objects) {
        if (object) object->SetActive(shown);
    }
}

/// The trophies of the road level that pays the skin. The road's own look-up adds a second
/// "skin_" to ids that already carry it and so never finds one; the level is looked for by the
/// id itself first.
int32_t TrophiesOfSkin(const TrophyRoadManager& road, const std::string& skinId) {
    // An exact match on the reward id; the first level that pays the skin decides.
    for (const auto& level : road.Levels()) {
        if (level && level->RewardId() == skinId) return level->ToTrophies();
    }
    return road.GetTrophiesFromSkin(skinId);
}

/// The trophies a condition asks: those of the road level that opens its feature, for a
/// feature's unlock, else its own value.
int32_t ValueOf(const engine::Ref<UnlockCondition>& condition) {
    // With no condition there is nothing to ask, so the texts built from this name 0 trophies.
    if (!condition) return 0;
    if (condition->Type() == gamedata::ConditionType::FeatureUnlockValueReached) {
        // Without a running trophy road the code falls through to the condition's own value.
        if (TrophyRoadManager* road = RunningManager<TrophyRoadManager>())
            return road->GetTrophiesForFeatureUnlock(condition->featureUnlock);
    }
    return condition->Value();
}

// The pill of the trophy road's open look: go-green once the level is reached, gold before.
constexpr engine::render::Color REACHED_COLOUR = engine::render::Color::Rgb(0x4CD964);
constexpr engine::render::Color AHEAD_COLOUR = engine::render::Color::Rgb(0xFFC933);

}  // namespace

// ClickRedirect is registered by name beside the fields. The condition, both object lists and the
// messages are optional, and the code copes with each being empty.
REGISTER_TYPE(IRedirectPopup, uiflow::AUIFlowBehaviour) {
    using P = IRedirectPopup;
    type.FullName("Game.Skins.IRedirectPopup");
    type.Field("isAvailableUnlockCondition", &P::isAvailableUnlockCondition, engine::Optional);
    type.Field("enableOnAvailable", &P::enableOnAvailable, engine::Optional);
    type.Field("enableOnNotAvailable", &P::enableOnNotAvailable, engine::Optional);
    type.Field("skinName", &P::skinName);
    type.Field("skinIcon", &P::skinIcon);
    type.Field("redirectButton", &P::redirectButton);
    type.Field("_messagesHolder", &P::_messagesHolder, engine::Optional);
    type.Method("ClickRedirect", &P::ClickRedirect);
}

REGISTER_TYPE(UnlockInBlackMarketPopup, IRedirectPopup) {
    type.FullName("Game.Skins.UnlockInBlackMarketPopup");
}
REGISTER_TYPE(UnlockInSpecialOffersPopup, IRedirectPopup) {
    type.FullName("Game.Skins.UnlockInSpecialOffersPopup");
}
REGISTER_TYPE(UnlockInEventPopup, IRedirectPopup) {
    type.FullName("Game.Skins.UnlockInEventPopup");
    type.Field("_getThisInLabel", &UnlockInEventPopup::_getThisInLabel, engine::Optional);
    type.Field("eventUnlock", &UnlockInEventPopup::eventUnlock);
}
REGISTER_TYPE(UnlockInTournamentPopup, IRedirectPopup) {
    type.FullName("Game.Skins.UnlockInTournamentPopup");
}
REGISTER_TYPE(UnlockInTrophyRoadPopup, IRedirectPopup) {
    type.FullName("Game.Skins.UnlockInTrophyRoadPopup");
    type.Field("availablePill", &UnlockInTrophyRoadPopup::availablePill, engine::Optional);
    type.Field("availableLabel", &UnlockInTrophyRoadPopup::availableLabel, engine::Optional);
}

// ---- The base ------------------------------------------------------------------------------

void IRedirectPopup::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    if (redirectButton) {
        // Removed before it is added, so the button holds one handler even if it was already
        // bound; two would redirect twice on one tap.
        redirectButton->onClick.Remove(this, &IRedirectPopup::ClickRedirect);
        redirectButton->onClick.Add(this, &IRedirectPopup::ClickRedirect);
    }
}

void IRedirectPopup::OnDestroy() {
    if (redirectButton) redirectButton->onClick.Remove(this, &IRedirectPopup::ClickRedirect);
    uiflow::AUIFlowBehaviour::OnDestroy();
}

// Accepts a payload that holds a shared pointer to a constant skin, as the collection sends it.
// With any other payload, or a null pointer, the popup keeps its earlier content.
void IRedirectPopup::OnOpen(const uiflow::Payload& payload) {
    if (auto* skin = payload.TryAs<std::shared_ptr<const SkinDto>>(); skin && *skin) Open(*skin);
}

// Releases the sprite that ShowSkin asked for. _currentSkin itself stays set until another skin is
// shown.
void IRedirectPopup::OnClose(const uiflow::Payload&) {
    if (!_currentSkin) return;
    if (SkinService* skins = SkinService::Instance()) skins->UnloadSprite(_currentSkin->SkinId());
}

// A popup without a condition counts as locked, not as open.
bool IRedirectPopup::IsAvailable() const {
    return isAvailableUnlockCondition && isAvailableUnlockCondition->IsUnlocked();
}

void IRedirectPopup::ShowSkin(const std::shared_ptr<const SkinDto>& skin, bool upperCase) {
    // Set before LoadIcon starts, which compares its result with this skin.
    _currentSkin = skin;
    if (engine::ui::Text* name = skinName.Get()) {
        const std::string text = skin->LocalizedDisplayLongName().Value();
        name->SetText(upperCase ? engine::ToUpper(text) : text);
    }
    // Not awaited: the name shows at once and the icon follows when its sprite has loaded.
    LoadIcon(skin->SkinId());
}

// The common opening, with the name in capitals and the objects switched by the unlock condition.
// The popups that call it switch them again by their own test, so the later call decides what is
// seen.
void IRedirectPopup::Open(std::shared_ptr<const SkinDto> skin) {
    if (!skin) return;
    ShowSkin(skin, true);
    ToggleEnables(IsAvailable());
}

// Takes the id by value, so that the routine owns it across the wait. If skin A is opened and then
// B, A's late sprite finds B's id and is dropped. A failed load leaves the icon as it was.
engine::Task<void> IRedirectPopup::LoadIcon(std::string skinId) {
    SkinService* skins = SkinService::Instance();
    if (!skins) co_return;
    const std::optional<std::string> sprite = co_await skins->GetSprite(skinId);
    // The popup may have been opened with another skin meanwhile.
    if (!sprite || !_currentSkin || _currentSkin->SkinId() != skinId) co_return;
    if (engine::ui::Image* icon = skinIcon.Get()) icon->SetSprite(*sprite);
}

// The two lists are opposites: one is shown exactly when the other is hidden.
void IRedirectPopup::ToggleEnables(bool available) {
    SetShown(enableOnAvailable, available);
    SetShown(enableOnNotAvailable, !available);
}

// Shows the message at the index and hides the others. With three messages, index 1 leaves the
// middle one; an index outside the list hides them all.
void IRedirectPopup::ToggleMessage(int32_t index) {
    for (size_t i = 0; i < _messagesHolder.size(); ++i) {
        if (_messagesHolder[i]) _messagesHolder[i]->SetActive(static_cast<int32_t>(i) == index);
    }
}

// With no event bus the message is dropped silently.
void IRedirectPopup::ShowFlyingText(const std::string& message, const std::string& style) {
    if (events::EventBus* bus = events::GameBus())
        bus->DispatchEvent(FlyingTextEvent(message, style));
}

// Closes this popup before the target opens, so that it does not stay over the page it leads to.
void IRedirectPopup::Redirect(uiflow::UIIds target, uiflow::Payload payload) {
    uiflow::UIFlowManager::CloseElement(Id());
    uiflow::UIFlowManager::OpenElement(target, std::move(payload), uiflow::OpenType::DEFAULT);
}

// ---- The black market and the special offers -------------------------------------------

void UnlockInBlackMarketPopup::Open(std::shared_ptr<const SkinDto> skin) {
    if (!skin) return;
    IRedirectPopup::Open(skin);
    const ShopManager* shop = RunningManager<ShopManager>();
    const bool available = shop && shop->IsSkinAvailableInBlackMarket(skin->SkinId());
    // Replaces what the base set from the unlock condition: here the skin's presence in the market
    // decides. With no shop running it counts as absent.
    ToggleEnables(available);
    // Message 0 is for a skin on offer, message 1 for one that is not.
    ToggleMessage(available ? 0 : 1);
}

// Three outcomes in order: the shop still locked, the skin on sale, or no deal. The lock comes
// first, so a player below the trophies is told the number to reach and not that the skin is
// missing.
void UnlockInBlackMarketPopup::ClickRedirect() {
    if (!IsAvailable()) {
        ShowFlyingText(uiflow::Localize::TranslateSingleXParam(
            "REACH_TROPHIES_SHOP", std::to_string(ValueOf(isAvailableUnlockCondition))));
        return;
    }
    // Asked again and not remembered from Open, since the offer may have ended while the popup was
    // showing.
    const ShopManager* shop = RunningManager<ShopManager>();
    if (_currentSkin && shop && shop->IsSkinAvailableInBlackMarket(_currentSkin->SkinId())) {
        Redirect(uiflow::UIIds::ShopPage, uiflow::Payload::Of(ShopCategory::BlackMarket));
        return;
    }
    ShowFlyingText(uiflow::Localize::Translate("SKIN_NO_DEAL"));
}

// Works as the black market popup does, but asks for special offers and leads to the top of the
// shop.
void UnlockInSpecialOffersPopup::Open(std::shared_ptr<const SkinDto> skin) {
    if (!skin) return;
    IRedirectPopup::Open(skin);
    const ShopManager* shop = RunningManager<ShopManager>();
    const bool available = shop && shop->IsSkinAvailableInSpecialOffer(skin->SkinId());
    ToggleEnables(available);
    ToggleMessage(available ? 0 : 1);
}

void UnlockInSpecialOffersPopup::ClickRedirect() {
    if (!IsAvailable()) {
        ShowFlyingText(uiflow::Localize::TranslateSingleXParam(
            "REACH_TROPHIES_SHOP", std::to_string(ValueOf(isAvailableUnlockCondition))));
        return;
    }
    // The offer is looked up anew at the tap, for it may have run out since the popup opened.
    const ShopManager* shop = RunningManager<ShopManager>();
    if (_currentSkin && shop && shop->IsSkinAvailableInSpecialOffer(_currentSkin->SkinId())) {
        Redirect(uiflow::UIIds::ShopPage, uiflow::Payload::Of(ShopCategory::Top));
        return;
    }
    ShowFlyingText(uiflow::Localize::Translate("OFFER_NOT_AVAILABLE"));
}

// ---- The events ----------------------------------------------------------------------------

void UnlockInEventPopup::Open(std::shared_ptr<const SkinDto> skin) {
    if (!skin) return;
    IRedirectPopup::Open(skin);
    // Goes by eventUnlock and overrides what the base set from isAvailableUnlockCondition. An
    // unset eventUnlock counts as locked.
    ToggleEnables(eventUnlock && eventUnlock->IsUnlocked());
    if (engine::ui::Text* label = _getThisInLabel.Get())
        label->SetText(uiflow::Localize::Translate("Get_this_skin_in_special_events"));
}

// Opens the events page as a whole, with no skin in the payload.
void UnlockInEventPopup::ClickRedirect() {
    if (!eventUnlock || !eventUnlock->IsUnlocked()) {
        // The trophies this condition asks, which open the events in this game's data.
        ShowFlyingText(uiflow::Localize::TranslateSingleXParam(
            "REACH_TROPHIES_EVENTS", std::to_string(ValueOf(eventUnlock))));
        return;
    }
    Redirect(uiflow::UIIds::EventsPage);
}

// ---- The tournaments -----------------------------------------------------------------------

void UnlockInTournamentPopup::Open(std::shared_ptr<const SkinDto> skin) {
    if (!skin) return;
    // Skips the base opening: the name keeps its own case, and the objects are switched once, by
    // whether any tournament is there. ShowSkin still sets _currentSkin, so OnClose releases the
    // sprite as usual.
    ShowSkin(skin, false);
    const tournaments::TournamentManager* tournaments =
        RunningManager<tournaments::TournamentManager>();
    ToggleEnables(tournaments && !tournaments->Tournaments().empty());
}

void UnlockInTournamentPopup::ClickRedirect() {
    TrophyRoadManager* road = RunningManager<TrophyRoadManager>();
    // With no trophy road running, both numbers are 0 and the trophy check passes, leaving the
    // decision to the list of tournaments.
    const int32_t needed = road ? road->GetTrophiesForFeatureUnlock(FEATURE_NAME) : 0;
    const Currency* trophies = road ? road->Trophies() : nullptr;
    const int32_t best = trophies ? trophies->MaxCurrencyReached() : 0;
    // Compares the best ever reached, not the present count, so trophies lost later do not lock
    // the tournaments again. If 500 are needed, a best of 499 is refused and 500 passes.
    if (best < needed) {
        ShowFlyingText(uiflow::Localize::TranslateSingleXParam("REACH_TROPHIES_TOURNAMENT",
                                                               std::to_string(needed)));
        return;
    }
    const tournaments::TournamentManager* tournaments =
        RunningManager<tournaments::TournamentManager>();
    if (tournaments && !tournaments->Tournaments().empty()) {
        Redirect(uiflow::UIIds::MainPage);
        return;
    }
    ShowFlyingText(uiflow::Localize::Translate("NO_TOURNAMENT"));
}

// ---- The trophy road -----------------------------------------------------------------------

void UnlockInTrophyRoadPopup::Open(std::shared_ptr<const SkinDto> skin) {
    if (!skin) return;
    IRedirectPopup::Open(skin);
    engine::ui::Text* label = availableLabel.Get();
    const TrophyRoadManager* road = RunningManager<TrophyRoadManager>();
    // Label and pill are filled together: without the label or the road, the pill keeps its colour
    // too.
    if (!label || !road) return;
    // The road pays a level once the best trophies ever reached pass it.
    const int32_t needed = TrophiesOfSkin(*road, skin->SkinId());
    const Currency* trophies = road->Trophies();
    const int32_t best = trophies ? trophies->MaxCurrencyReached() : 0;
    // Reaching the number exactly is enough: for a level at 300, a best of 300 gives the available
    // text and the green pill, while 299 gives the text with the 300 to reach and the gold one.
    const bool reached = best >= needed;
    label->SetText(reached ? uiflow::Localize::Translate("SKIN_REDIRECT_AVAILABLE")
                           : uiflow::Localize::TranslateSingleXParam("SKIN_ROAD_REACH_TROPHIES",
                                                                     std::to_string(needed)));
    if (engine::ui::Image* pill = availablePill.Get())
        pill->SetColor(reached ? REACHED_COLOUR : AHEAD_COLOUR);
}

// The condition here is the one that opens the road itself, not the skin's level. Once it holds,
// the road opens even if that level is still ahead.
void UnlockInTrophyRoadPopup::ClickRedirect() {
    if (!IsAvailable()) {
        ShowFlyingText(fmt::format("Reach {0} trophies to unlock the Trophy Road",
                                   ValueOf(isAvailableUnlockCondition)));
        return;
    }
    const TrophyRoadManager* road = RunningManager<TrophyRoadManager>();
    // The number travels in the payload, so the road can open at the skin's level. It is 0 when
    // there is no road or no skin.
    const int32_t trophies =
        road && _currentSkin ? TrophiesOfSkin(*road, _currentSkin->SkinId()) : 0;
    Redirect(uiflow::UIIds::TrophyRoadPage,
             uiflow::Payload::Of(TrophyRoadMenu::LeagueOpenParam{trophies}));
}

}  // namespace game
