/*
 * Keeps each setting in a private field with a default and hands it out through a read-only
 * accessor. There are no setters: values come from the initialisers, then from the row
 * constructor, and later change only by assigning another config over this one. Accessors for text
 * return references into the object, so they must not outlive it.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game::gamedata {

/// A GENERAL_PARAMETERS row: a loose setting by name, as text.
struct SerializedParameterItem {
    // The key is compared whole and includes the underscore, as in "_seasonLength". The value
    // stays text until the config's constructor parses it by the type of the target field.
    std::string PARAM_NAME;
    std::string VALUE;
    const std::string& Name() const { return PARAM_NAME; }
    const std::string& Value() const { return VALUE; }
};

/// How missions announce their progress during play.
enum class MissionNotificationMode : int32_t { None = 0, Always = 1, OnComplete = 2 };

/// The general parameters, typed, with their defaults. Only the game data's table counts.
class GeneralConfig {
public:
    // Gives the defaults written at the fields below, the same result as building from an empty
    // list of rows.
    GeneralConfig() = default;
    /// The first row of each name sets it; an empty or unreadable value keeps the default, and
    /// an unreadable truth value is false. Failures are logged, never thrown.
    explicit GeneralConfig(const std::vector<SerializedParameterItem>& rows);

    int32_t EmojisSlotsCount() const { return _emojisSlotsCount; }
    // The accessor's name differs from its key: the row that sets this value is
    // "_autoEmojiOvertakeStartDist".
    float AutoEmojiOvertakeMinDist() const { return _autoEmojiOvertakeStartDist; }
    float EmojisSpamCooldown() const { return _emojisSpamCooldown; }
    int64_t SeasonStartTime() const { return _seasonStartTime; }
    int64_t SeasonLength() const { return _seasonLength; }
    bool RemoveMissionsOnCompletion() const { return _removeMissionsOnCompletion; }
    // The return type is written in full because this method has the enum's name and hides it
    // inside the class.
    game::gamedata::MissionNotificationMode MissionNotificationMode() const {
        return _missionNotificationMode;
    }
    float AiGoldenNameProbability() const { return _aiGoldenNameProbability; }
    bool HideGadgetAndPower() const { return _hideGadgetAndPower; }
    float DuplicateConversionValueRatio() const { return _duplicateConversionValueRatio; }
    bool ForceInputInLobby() const { return _forceInputInLobby; }
    bool DisplayMiniTrailer() const { return _displayMiniTrailer; }
    const std::string& CurrentAbTestingRaceIdSuffix() const {
        return _currentAbTestingRaceIdSuffix;
    }
    const std::string& InterstitialsUnlockRequirement() const {
        return _interstitialsUnlockRequirement;
    }
    int32_t FreeNameChangeAmount() const { return _freeNameChangeAmount; }
    int32_t PlayerRenameCost() const { return _playerRenameCost; }
    const std::string& LiveOpsTrailerLink() const { return _liveOpsTrailerLink; }
    const std::string& CommunityPopupId() const { return _communityPopupId; }
    const std::string& CommunityGroupPopupId() const { return _communityGroupPopupId; }
    bool SubLeagueIcons() const { return _subLeagueIcons; }
    bool RaceMinimap() const { return _raceMinimap; }
    bool ShowRecommendedPower() const { return _showRecommendedPower; }
    bool ForceUsingOnlineProfile() const { return _forceUsingOnlineProfile; }
    int32_t TrophyRoadRaceToPreDownload() const { return _trophyRoadRaceToPreDownload; }
    int32_t EventLevelRaceToPreDownload() const { return _eventLevelRaceToPreDownload; }
    bool ShowLobbyGadgetButton() const { return _showLobbyGadgetButton; }
    // The row's key has the plural, "_filteringButtonsRequirementId", while the accessor has the
    // singular.
    const std::string& FilteringButtonRequirementId() const {
        return _filteringButtonsRequirementId;
    }
    int64_t PowergrindTicketRefreshTimerDuration() const {
        return _powergrindTicketRefreshTimerDuration;
    }
    bool UseSubLeaguesForOnlineProfiles() const { return _useSubLeaguesForOnlineProfiles; }
    int32_t TrainingBagRewardedMinutes() const { return _trainingBagRewardedMinutes; }
    int32_t TrainingBagAvailableRewardedPerDay() const {
        return _trainingBagAvailableRewardedPerDay;
    }

private:
    // These initialisers are what a setting falls back to when its row is absent or empty, and for
    // fields other than `bool` also when the text can't be parsed. Changing one changes the result
    // for every table that leaves that setting out.
    int32_t _emojisSlotsCount = 0;
    float _autoEmojiOvertakeStartDist = 0;
    float _emojisSpamCooldown = 0;
    // The declared type selects the parser, so these two are read as 64-bit numbers. Narrowing a
    // field here would also narrow what its row may contain.
    int64_t _seasonStartTime = 0;
    int64_t _seasonLength = 0;
    bool _removeMissionsOnCompletion = false;
    // The default is not the enum's zero value: without a row the mode is `Always`, and silence
    // has to be asked for with "None" or "0".
    game::gamedata::MissionNotificationMode _missionNotificationMode =
        game::gamedata::MissionNotificationMode::Always;
    float _aiGoldenNameProbability = 0.5f;
    bool _hideGadgetAndPower = false;
    float _duplicateConversionValueRatio = 0;
    bool _forceInputInLobby = false;
    bool _displayMiniTrailer = false;
    std::string _currentAbTestingRaceIdSuffix;
    std::string _interstitialsUnlockRequirement;
    // To get zero here, the row must say "0". An empty value leaves 2, and likewise 40 for the
    // cost below.
    int32_t _freeNameChangeAmount = 2;
    int32_t _playerRenameCost = 40;
    std::string _liveOpsTrailerLink;
    std::string _communityPopupId;
    std::string _communityGroupPopupId;
    bool _subLeagueIcons = false;
    bool _raceMinimap = false;
    bool _showRecommendedPower = false;
    bool _forceUsingOnlineProfile = false;
    int32_t _trophyRoadRaceToPreDownload = 5;
    int32_t _eventLevelRaceToPreDownload = 1;
    bool _showLobbyGadgetButton = false;
    std::string _filteringButtonsRequirementId;
    int64_t _powergrindTicketRefreshTimerDuration = 0;
    // The one flag that starts as true. An empty value leaves it on; "0" turns it off, and so does
    // text that can't be read as a truth value.
    bool _useSubLeaguesForOnlineProfiles = true;
    int32_t _trainingBagRewardedMinutes = 30;
    int32_t _trainingBagAvailableRewardedPerDay = 5;
};

}  // namespace game::gamedata
