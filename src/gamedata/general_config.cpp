/*
 * Turns rows of setting names and text values into the typed fields of the config object. The
 * constructor asks for one field at a time; `Bind` finds that field's row, and the field's C++
 * type picks the reader that parses the text. The readers take the field by reference and, apart
 * from the one for truth values, write to it only after a successful parse, which is how a default
 * outlives bad input. Failures go to the log and the remaining fields are still read.
 */
#include "gamedata/general_config.h"

#include <fmt/format.h>

#include <optional>
#include <variant>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/number_parse.h"

namespace game::gamedata {

REGISTER_TYPE(SerializedParameterItem) {
    type.Field("PARAM_NAME", &SerializedParameterItem::PARAM_NAME);
    type.Field("VALUE", &SerializedParameterItem::VALUE);
}

REGISTER_TYPE(MissionNotificationMode) {
    type.Value("None", MissionNotificationMode::None)
        .Value("Always", MissionNotificationMode::Always);
    type.Value("OnComplete", MissionNotificationMode::OnComplete);
}

namespace {

constexpr const char* kEmitter = "GeneralConfig";

// Compares whole names, case included, from the front, so the first of two equal names wins. The
// pointer leads into `rows` and holds only while that vector is unchanged; null means no such row.
const SerializedParameterItem* FirstNamed(const std::vector<SerializedParameterItem>& rows,
                                          std::string_view name) {
    for (const auto& row : rows) {
        if (row.PARAM_NAME == name) return &row;
    }
    return nullptr;
}

void ParseFailed(const std::string& value, std::string_view typeName) {
    engine::Log::Error(fmt::format("failed to parse {} into type {}", value, typeName), kEmitter);
}

// `out` is touched in the success branch only, so with a field that starts at 40, an unreadable
// text logs an error and leaves 40.
void Read(const std::string& value, int32_t& out) {
    if (const auto parsed = engine::TryParseNumber<int32_t>(value))
        out = *parsed;
    else
        ParseFailed(value, engine::TypeOf<int32_t>().FullName());
}

void Read(const std::string& value, int64_t& out) {
    if (const auto parsed = engine::TryParseNumber<int64_t>(value))
        out = *parsed;
    else
        ParseFailed(value, engine::TypeOf<int64_t>().FullName());
}

void Read(const std::string& value, float& out) {
    // Unlike the integer readers, this one passes `Groups::Allowed` to the parser, so the same
    // text may be accepted for a float and refused for an integer.
    if (const auto parsed = engine::TryParseNumber<float>(value, engine::Groups::Allowed))
        out = *parsed;
    else
        ParseFailed(value, engine::TypeOf<float>().FullName());
}

void Read(const std::string& value, std::string& out) { out = value; }

// Names are tried first and must match exactly; a number comes second, so "OnComplete" and "2"
// both give `OnComplete`. Text that is neither leaves the mode as it was.
void Read(const std::string& value, MissionNotificationMode& out) {
    static const std::pair<const char*, MissionNotificationMode> kNames[] = {
        {"None", MissionNotificationMode::None},
        {"Always", MissionNotificationMode::Always},
        {"OnComplete", MissionNotificationMode::OnComplete},
    };
    for (const auto& [name, mode] : kNames) {
        if (value == name) {
            out = mode;
            return;
        }
    }
    if (const auto number = engine::TryParseNumber<int32_t>(value)) {
        out = static_cast<MissionNotificationMode>(*number);
        return;
    }
    ParseFailed(value, engine::TypeOf<MissionNotificationMode>().FullName());
}

// A number decides first: "0" is false, "1" and "-3" are true. Only text that is not a number goes
// on to `ParseBool`. When both refuse it, the field is set to false even if its default was true,
// unlike in the `Read` overloads. `name` is needed for the log message only.
void ReadBool(const std::string& value, bool& out, std::string_view name) {
    if (const auto number = engine::TryParseNumber<int64_t>(value)) {
        out = *number != 0;
        return;
    }
    if (const auto truth = engine::ParseBool(value)) {
        out = *truth;
        return;
    }
    engine::Log::Error("[GeneralConfig.ChangeType] parse failed for value " + value);
    engine::Log::Error(
        fmt::format("[{0}] Cannot parse value \"{1}\" of type \"{2}\" from field \"{3}\"", kEmitter,
                    value, engine::TypeOf<bool>().FullName(), name),
        kEmitter);
    out = false;
}

// The branch must be `if constexpr`: no `Read` overload takes a `bool&`, and `ReadBool` takes
// nothing else, so an ordinary `if` would not compile for any field type.
template <class T>
void Bind(const std::vector<SerializedParameterItem>& rows, std::string_view name, T& field) {
    const SerializedParameterItem* row = FirstNamed(rows, name);
    // A missing row and an empty value are treated alike, without a log entry. An empty first row
    // also hides later ones: "_playerRenameCost" given as "" and then as "60" keeps the default
    // 40.
    if (!row || row->VALUE.empty()) return;
    if constexpr (std::is_same_v<T, bool>)
        ReadBool(row->VALUE, field, name);
    else
        Read(row->VALUE, field);
}

}  // namespace

// The member initialisers have run before this body, so each call starts from a default. The calls
// are independent and their order has no effect. A new setting needs a member and a line here; a
// row whose name no line asks for is ignored silently. The names are the table's keys, leading
// underscore included, so renaming a member must not change its string.
GeneralConfig::GeneralConfig(const std::vector<SerializedParameterItem>& rows) {
    Bind(rows, "_emojisSlotsCount", _emojisSlotsCount);
    Bind(rows, "_autoEmojiOvertakeStartDist", _autoEmojiOvertakeStartDist);
    Bind(rows, "_emojisSpamCooldown", _emojisSpamCooldown);
    Bind(rows, "_seasonStartTime", _seasonStartTime);
    Bind(rows, "_seasonLength", _seasonLength);
    Bind(rows, "_removeMissionsOnCompletion", _removeMissionsOnCompletion);
    Bind(rows, "_missionNotificationMode", _missionNotificationMode);
    Bind(rows, "_aiGoldenNameProbability", _aiGoldenNameProbability);
    Bind(rows, "_hideGadgetAndPower", _hideGadgetAndPower);
    Bind(rows, "_duplicateConversionValueRatio", _duplicateConversionValueRatio);
    Bind(rows, "_forceInputInLobby", _forceInputInLobby);
    Bind(rows, "_displayMiniTrailer", _displayMiniTrailer);
    Bind(rows, "_currentAbTestingRaceIdSuffix", _currentAbTestingRaceIdSuffix);
    Bind(rows, "_interstitialsUnlockRequirement", _interstitialsUnlockRequirement);
    Bind(rows, "_freeNameChangeAmount", _freeNameChangeAmount);
    Bind(rows, "_playerRenameCost", _playerRenameCost);
    Bind(rows, "_liveOpsTrailerLink", _liveOpsTrailerLink);
    Bind(rows, "_communityPopupId", _communityPopupId);
    Bind(rows, "_communityGroupPopupId", _communityGroupPopupId);
    Bind(rows, "_subLeagueIcons", _subLeagueIcons);
    Bind(rows, "_raceMinimap", _raceMinimap);
    Bind(rows, "_showRecommendedPower", _showRecommendedPower);
    Bind(rows, "_forceUsingOnlineProfile", _forceUsingOnlineProfile);
    Bind(rows, "_trophyRoadRaceToPreDownload", _trophyRoadRaceToPreDownload);
    Bind(rows, "_eventLevelRaceToPreDownload", _eventLevelRaceToPreDownload);
    Bind(rows, "_showLobbyGadgetButton", _showLobbyGadgetButton);
    Bind(rows, "_filteringButtonsRequirementId", _filteringButtonsRequirementId);
    Bind(rows, "_powergrindTicketRefreshTimerDuration", _powergrindTicketRefreshTimerDuration);
    Bind(rows, "_useSubLeaguesForOnlineProfiles", _useSubLeaguesForOnlineProfiles);
    Bind(rows, "_trainingBagRewardedMinutes", _trainingBagRewardedMinutes);
    Bind(rows, "_trainingBagAvailableRewardedPerDay", _trainingBagAvailableRewardedPerDay);
}

}  // namespace game::gamedata
