/*
 * Registers text names for the screen ids, the layer ids and the open modes in the reflection
 * registry, and turns ids back into text. The three registration blocks supply pairs of name and
 * value; both NameOf overloads go through one template that looks the value up in that registry
 * and falls back to its number. A new enumerator therefore needs a line in its block before NameOf
 * can give its name. OpenType is registered too, but gets no NameOf overload here.
 */
#include "ui/flow/ui_ids.h"

#include "engine/reflect/type_registry.h"

namespace game::uiflow {

namespace {
// Serves enums that have a registration block, because the name comes from the type's registry
// entry and C++ itself keeps no enumerator names at run time. The cast to int64_t lets one lookup
// serve different enums.
template <class E>
std::string EnumText(E value) {
    const std::string_view name = engine::TypeOf<E>().EnumNameOf(static_cast<int64_t>(value));
    // An empty name counts as "not registered". UIIds::Gold gives "Gold", while a value of 9999
    // with no entry would give "9999", so the result is never empty. The name is copied into a
    // std::string, so the caller owns it and need not care how long the view stays valid.
    return name.empty() ? std::to_string(static_cast<int64_t>(value)) : std::string(name);
}
}  // namespace

// The enum's type picks the overload, so a raw integer must be cast to the right enum first. The
// text alone does not tell which enum it came from: both have an entry called "None".
std::string NameOf(UIIds id) { return EnumText(id); }
std::string NameOf(UILayerIds id) { return EnumText(id); }

// Text and enumerator are spelled alike on each line, and the numbers stay with the enum's
// declaration, so moving a line renumbers nothing. The compiler checks only the enumerator: a
// typing error there stops the build, but one in the string builds and gives a wrong name at run
// time.
REGISTER_TYPE(UIIds) {
    // None has an entry like the other ids, so NameOf gives "None" for it and not an empty string.
    // Code that looks for this case should compare the enumerator instead of testing for empty
    // text.
    type.Value("None", UIIds::None);
    type.Value("MainPage", UIIds::MainPage);
    type.Value("NavBar", UIIds::NavBar);
    type.Value("Currencies", UIIds::Currencies);
    // A value of its own beside Currencies, not a second name for the same entry. Code that has to
    // cover both must name both.
    type.Value("NewCurrencies", UIIds::NewCurrencies);
    type.Value("Gold", UIIds::Gold);
    type.Value("Tickets", UIIds::Tickets);
    type.Value("Gems", UIIds::Gems);
    type.Value("SkinCollection", UIIds::SkinCollection);
    type.Value("UnlockInSpecialOffersPopup", UIIds::UnlockInSpecialOffersPopup);
    type.Value("UnlockInBlackMarketPopup", UIIds::UnlockInBlackMarketPopup);
    type.Value("UnlockInEventPopup", UIIds::UnlockInEventPopup);
    type.Value("UnlockInTournamentPopup", UIIds::UnlockInTournamentPopup);
    type.Value("UnlockInTrophyRoadPopup", UIIds::UnlockInTrophyRoadPopup);
    type.Value("LoadingUIElement", UIIds::LoadingUIElement);
    type.Value("EquipmentPage", UIIds::EquipmentPage);
    type.Value("EquipmentUpgradePopup", UIIds::EquipmentUpgradePopup);
    type.Value("TrophyRoadPage", UIIds::TrophyRoadPage);
    type.Value("ShopPage", UIIds::ShopPage);
    type.Value("SpecialOfferPopup", UIIds::SpecialOfferPopup);
    // The position and case of the word vary between ids: PopupSettings starts with it,
    // EquipmentUpgradePopup ends with it and PopUpInfosLoot has a capital U. A prefix or suffix
    // test on the text would miss some popups, so compare enumerators, and copy the spelling
    // exactly when adding a line.
    type.Value("PopupSettings", UIIds::PopupSettings);
    type.Value("EventsPage", UIIds::EventsPage);
    type.Value("SubEventPage", UIIds::SubEventPage);
    type.Value("PopupEntryEvent", UIIds::PopupEntryEvent);
    type.Value("PopupNewEvent", UIIds::PopupNewEvent);
    type.Value("PopupNewLiveEvent", UIIds::PopupNewLiveEvent);
    type.Value("PopupNotEnoughCoin", UIIds::PopupNotEnoughCoin);
    type.Value("PopupNotEnoughGemTickets", UIIds::PopupNotEnoughGemTickets);
    type.Value("PopupBuyChest", UIIds::PopupBuyChest);
    type.Value("RewardPage", UIIds::RewardPage);
    type.Value("PopupPurchaseChest", UIIds::PopupPurchaseChest);
    type.Value("PopupPurchase", UIIds::PopupPurchase);
    type.Value("PopUpInfosLoot", UIIds::PopUpInfosLoot);
    type.Value("RecapPopup", UIIds::RecapPopup);
    type.Value("LevelUpPopup", UIIds::LevelUpPopup);
    type.Value("PopupTraining_Upgrade", UIIds::PopupTraining_Upgrade);
    type.Value("LobbyPage", UIIds::LobbyPage);
    type.Value("FindingPlayer", UIIds::FindingPlayer);
    type.Value("InGamePage", UIIds::InGamePage);
    // This text is also the start of PopupNotEnoughGemTickets and PopupNotEnoughGemEventVariant,
    // so a search for it must match the whole name.
    type.Value("PopupNotEnoughGem", UIIds::PopupNotEnoughGem);
    type.Value("WaitingPopup", UIIds::WaitingPopup);
    type.Value("PopupLanguageSettings", UIIds::PopupLanguageSettings);
    type.Value("PopUpNotRecommendedGadget", UIIds::PopUpNotRecommendedGadget);
    type.Value("PopUpNeedMorePower", UIIds::PopUpNeedMorePower);
    type.Value("Tooltip", UIIds::Tooltip);
    type.Value("PopUpPartners", UIIds::PopUpPartners);
    type.Value("LobbyEquipmentPage", UIIds::LobbyEquipmentPage);
    type.Value("InGameLeaderboard", UIIds::InGameLeaderboard);
    type.Value("PopupTournamentStart", UIIds::PopupTournamentStart);
    type.Value("PopupTournamentInProgress", UIIds::PopupTournamentInProgress);
    type.Value("HomeCrownsPopUp", UIIds::HomeCrownsPopUp);
    type.Value("PopupTournamentEnd", UIIds::PopupTournamentEnd);
    type.Value("PopupNotEnoughGemEventVariant", UIIds::PopupNotEnoughGemEventVariant);
    type.Value("CompensationPopUp", UIIds::CompensationPopUp);
    type.Value("PopUpSpecialOfferInfos", UIIds::PopUpSpecialOfferInfos);
    type.Value("PopupLoadingIssue", UIIds::PopupLoadingIssue);
    type.Value("PopupDownloadConfirmation", UIIds::PopupDownloadConfirmation);
    type.Value("PopupRating", UIIds::PopupRating);
    type.Value("PopupNotEnjoyingTheGame", UIIds::PopupNotEnjoyingTheGame);
    type.Value("PopupQuit", UIIds::PopupQuit);
    type.Value("PopUpMigrator", UIIds::PopUpMigrator);
    type.Value("EndGameView", UIIds::EndGameView);
    // Differs from TrophyRoadPage and TrophyRoadWidget only in its ending; the three are separate
    // entries and cannot stand in for one another.
    type.Value("TrophyRoadPopUp", UIIds::TrophyRoadPopUp);
    type.Value("BronzeLeaguePopUp", UIIds::BronzeLeaguePopUp);
    type.Value("ProgressionPopUp", UIIds::ProgressionPopUp);
    type.Value("EventProgressionPopup", UIIds::EventProgressionPopup);
    type.Value("PopupChestContentInfoUI", UIIds::PopupChestContentInfoUI);
    type.Value("TrophyRoadWidget", UIIds::TrophyRoadWidget);
    type.Value("WeeklyThemeWheelPopup", UIIds::WeeklyThemeWheelPopup);
    type.Value("TrophyRoadNewLeaguePopUp", UIIds::TrophyRoadNewLeaguePopUp);
    type.Value("LeagueInfoPopup", UIIds::LeagueInfoPopup);
    type.Value("LobbyPageEvents", UIIds::LobbyPageEvents);
    type.Value("WebViewPopup", UIIds::WebViewPopup);
    type.Value("EventInfoPopup", UIIds::EventInfoPopup);
    type.Value("RedirectionPopup", UIIds::RedirectionPopup);
    type.Value("CollectionSetPage", UIIds::CollectionSetPage);
    type.Value("PopupWaitingForDorvel", UIIds::PopupWaitingForDorvel);
    type.Value("CollectionNavbar", UIIds::CollectionNavbar);
    type.Value("EmojiCollection", UIIds::EmojiCollection);
    type.Value("SocialTeasingPage", UIIds::SocialTeasingPage);
    type.Value("Xp", UIIds::Xp);
    // The _New ids stand beside the ones without the suffix: PopupTournamentInProgress,
    // PopupTournamentStart and PopupTournamentEnd keep their entries above. Logic that tests for
    // one form does not cover the other unless it names both.
    type.Value("PopupTournamentInProgress_New", UIIds::PopupTournamentInProgress_New);
    type.Value("TournamentRulesPopup", UIIds::TournamentRulesPopup);
    type.Value("PopupTournamentEnd_New", UIIds::PopupTournamentEnd_New);
    type.Value("PopupTournament_DivisionList", UIIds::PopupTournament_DivisionList);
    type.Value("PopupTournamentStart_New", UIIds::PopupTournamentStart_New);
    type.Value("TournamentDivisionsPage", UIIds::TournamentDivisionsPage);
    type.Value("IncreaseCurrencyPopup", UIIds::IncreaseCurrencyPopup);
    type.Value("XpPatchPopup", UIIds::XpPatchPopup);
    type.Value("PermaBoostInfoPopup", UIIds::PermaBoostInfoPopup);
    type.Value("XpRoadInfoPopup", UIIds::XpRoadInfoPopup);
    type.Value("XpRoadPage", UIIds::XpRoadPage);
    type.Value("VaultPopup", UIIds::VaultPopup);
    // The year is part of the id, and ChristmasEventPage further down is a different entry.
    // Renaming either means changing the enumerator and the string together, or NameOf would
    // report the old text.
    type.Value("LobbyPageChristmasEvent2023", UIIds::LobbyPageChristmasEvent2023);
    type.Value("SquadEventPage", UIIds::SquadEventPage);
    type.Value("SocialPage", UIIds::SocialPage);
    type.Value("TrophyCupInfoPopup", UIIds::TrophyCupInfoPopup);
    type.Value("DioramaPage", UIIds::DioramaPage);
    type.Value("TemporaryCurrencyGadgetAscent", UIIds::TemporaryCurrencyGadgetAscent);
    type.Value("InventoryPatchPopUp", UIIds::InventoryPatchPopUp);
    type.Value("TicketsOverPopup", UIIds::TicketsOverPopup);
    type.Value("AbilityInfoPopup", UIIds::AbilityInfoPopup);
    type.Value("PopupSquadOffersList", UIIds::PopupSquadOffersList);
    type.Value("FriendlistRulesPopup", UIIds::FriendlistRulesPopup);
    type.Value("MiniTrailerPage", UIIds::MiniTrailerPage);
    type.Value("PlayerProfilePopup", UIIds::PlayerProfilePopup);
    type.Value("PopupCommunityGroup", UIIds::PopupCommunityGroup);
    type.Value("NewFriendPopup", UIIds::NewFriendPopup);
    type.Value("CustomNamePopup", UIIds::CustomNamePopup);
    type.Value("XpOverPopup", UIIds::XpOverPopup);
    type.Value("MountainQuestPage", UIIds::MountainQuestPage);
    type.Value("CommunityEventPage", UIIds::CommunityEventPage);
    type.Value("SafeRewardsPopup", UIIds::SafeRewardsPopup);
    type.Value("TemporaryCurrencyOverPopup", UIIds::TemporaryCurrencyOverPopup);
    type.Value("PowerGrindRulesPopup", UIIds::PowerGrindRulesPopup);
    type.Value("ChampionLeagueCupsPage", UIIds::ChampionLeagueCupsPage);
    type.Value("PowerGrindTicketPopup", UIIds::PowerGrindTicketPopup);
    type.Value("TemporaryCurrency", UIIds::TemporaryCurrency);
    type.Value("EndlessCycleRulesPopup", UIIds::EndlessCycleRulesPopup);
    type.Value("PerkChoiceProgressionPopUp", UIIds::PerkChoiceProgressionPopUp);
    type.Value("PopupSquadLeaderBoard", UIIds::PopupSquadLeaderBoard);
    type.Value("ConfirmationPopup", UIIds::ConfirmationPopup);
    type.Value("MissionPassNewSeasonPopup", UIIds::MissionPassNewSeasonPopup);
    type.Value("PopupSquadStayInTouch", UIIds::PopupSquadStayInTouch);
    type.Value("PopupXpRoadRules", UIIds::PopupXpRoadRules);
    type.Value("PopupRedirectionCurrencies", UIIds::PopupRedirectionCurrencies);
    type.Value("PopUpCustomProfile", UIIds::PopUpCustomProfile);
    type.Value("VipPassInfoPopUp", UIIds::VipPassInfoPopUp);
    // The underscores belong to the name, as an enumerator cannot contain dots, and the text
    // repeats them. PatchPopup5_2_0 has the same ending but is another id.
    type.Value("PatchRewards5_2_0", UIIds::PatchRewards5_2_0);
    type.Value("BattlePassInfoPopup", UIIds::BattlePassInfoPopup);
    type.Value("GemsOverPopup", UIIds::GemsOverPopup);
    type.Value("PopupHofFtueRules", UIIds::PopupHofFtueRules);
    type.Value("PowerGrindEventLobbyPage", UIIds::PowerGrindEventLobbyPage);
    type.Value("PatchPopup5_2_0", UIIds::PatchPopup5_2_0);
    type.Value("GoldOverPopup", UIIds::GoldOverPopup);
    type.Value("PopupPursuitOfVictory", UIIds::PopupPursuitOfVictory);
    type.Value("PopupFriendInvite", UIIds::PopupFriendInvite);
    type.Value("PopupNewSquadEvent", UIIds::PopupNewSquadEvent);
    type.Value("VipPassOfferPopUp", UIIds::VipPassOfferPopUp);
    type.Value("PowerGrindTicketUiFlowElement", UIIds::PowerGrindTicketUiFlowElement);
    type.Value("CommunityCompensationPopUp", UIIds::CommunityCompensationPopUp);
    // The locked form has its own id and is not a state of SquadEventPage, so a comparison with
    // one does not match the other.
    type.Value("SquadEventPageLocked", UIIds::SquadEventPageLocked);
    type.Value("PopupSquadInvites", UIIds::PopupSquadInvites);
    type.Value("PopupSquadFriends", UIIds::PopupSquadFriends);
    type.Value("SocialPreHalloweenEvent", UIIds::SocialPreHalloweenEvent);
    type.Value("SocialPostHalloweenEvent", UIIds::SocialPostHalloweenEvent);
    type.Value("PopupEndSquadEvent", UIIds::PopupEndSquadEvent);
    type.Value("MissionCenterPage", UIIds::MissionCenterPage);
    type.Value("SubMenuSettings", UIIds::SubMenuSettings);
    type.Value("CurrencyConversionPopup", UIIds::CurrencyConversionPopup);
    type.Value("PopupWeeklyThemeRules", UIIds::PopupWeeklyThemeRules);
    type.Value("ChristmasEventPage", UIIds::ChristmasEventPage);
    type.Value("GalleryPage", UIIds::GalleryPage);
    type.Value("PopupCommunity", UIIds::PopupCommunity);
    // One of three ids that begin with TemporaryCurrency and go on differently or not at all: the
    // bare name, the GadgetAscent one and this one. Here too only a match on the whole text is
    // exact.
    type.Value("TemporaryCurrencyUiFlowElement", UIIds::TemporaryCurrencyUiFlowElement);
    type.Value("PopupRedirectionGadgetAscentTickets", UIIds::PopupRedirectionGadgetAscentTickets);
    type.Value("LobbyPerkSelectionPage", UIIds::LobbyPerkSelectionPage);
    type.Value("PopupLiveEventRules", UIIds::PopupLiveEventRules);
    type.Value("TrophyRoadNewLeaguePopUp_Champion", UIIds::TrophyRoadNewLeaguePopUp_Champion);
    type.Value("CurrenciesOverPopups", UIIds::CurrenciesOverPopups);
    type.Value("PopUpSquadEventInfosRules", UIIds::PopUpSquadEventInfosRules);
    type.Value("InGamePowerGrindPage", UIIds::InGamePowerGrindPage);
    type.Value("PopupSquadOfferSending", UIIds::PopupSquadOfferSending);
    type.Value("PopupSquadOfferClaiming", UIIds::PopupSquadOfferClaiming);
    type.Value("PopupSquadEventFtueRules", UIIds::PopupSquadEventFtueRules);
    type.Value("FriendlistCenterPage", UIIds::FriendlistCenterPage);
    // Easily confused with TemporaryCurrencyOverPopup above: one is plural, the other singular,
    // and both are valid enumerators. The compiler accepts either, so a mix-up shows only at run
    // time.
    type.Value("TemporaryCurrenciesOverPopup", UIIds::TemporaryCurrenciesOverPopup);
    type.Value("InvitePlayerPopup", UIIds::InvitePlayerPopup);
    type.Value("InGamePowerGrindEndPopup", UIIds::InGamePowerGrindEndPopup);
    type.Value("PopupTestLocalization", UIIds::PopupTestLocalization);
    type.Value("HofFTUEPopup", UIIds::HofFTUEPopup);
    // Keep one line for each enumerator when extending the list. Nothing in this block reports a
    // forgotten one; its only sign would be NameOf returning digits.
    type.Value("PopupLiveOpsAddressableLoader", UIIds::PopupLiveOpsAddressableLoader);
}

// These lines give the layers their names and nothing more: their order here does not say which
// layer is drawn above another, so moving a line is no way to change the stacking.
REGISTER_TYPE(UILayerIds) {
    type.Value("None", UILayerIds::None);
    type.Value("CurrenciesLayer", UILayerIds::CurrenciesLayer);
    type.Value("LoadingLayer", UILayerIds::LoadingLayer);
    type.Value("NavBarLayer", UILayerIds::NavBarLayer);
    type.Value("PageLayer", UILayerIds::PageLayer);
    type.Value("PopupsLayer", UILayerIds::PopupsLayer);
    type.Value("WaitingLayer", UILayerIds::WaitingLayer);
    type.Value("TooltipsLayer", UILayerIds::TooltipsLayer);
    // Separate from CurrenciesLayer, and close in spelling to the screen id CurrenciesOverPopups.
    // The enums are different types, so the compiler catches a swap between layer and screen, but
    // not one between the two layers.
    type.Value("CurrenciesOverPopupLayer", UILayerIds::CurrenciesOverPopupLayer);
    // Popups are spread over two layer values, this one and PopupsLayer, so code that acts on
    // popups by layer has to consider both.
    type.Value("LiveOpsPopupsLayer", UILayerIds::LiveOpsPopupsLayer);
}

// The names are upper case, unlike those of the other two enums, and the strings keep that case.
// The block only names the modes; it does not define what opening a screen in each mode does.
REGISTER_TYPE(OpenType) {
    type.Value("STACK", OpenType::STACK);
    type.Value("ENQUEUE", OpenType::ENQUEUE);
    type.Value("REPLACE", OpenType::REPLACE);
    type.Value("DEFAULT", OpenType::DEFAULT);
}

}  // namespace game::uiflow
