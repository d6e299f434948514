/*
 * Holds the rows of the three AI tables as plain values, along with the configs that own them. A
 * row's members keep the spelling of the table's columns, because the registrations bind them by
 * that name, and other code reads them through the const accessors. The ladder and the hand-made
 * opponents are kept as lists in table order, duplicates included. Profiles go into a set keyed by
 * their identity instead, so that rows added later can take the place of earlier ones.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "gamedata/tables/row_set.h"

namespace game::gamedata {

/// An AI_LISTS row: one step of the opponents' ladder by trophies; the steps ascend.
struct SerializedAiListItem {
    std::string AI_LIST_ID;
    int32_t TROPHIES = 0;
    float POWER_LEVEL = 0;
    // Minimum and maximum are stored as given: the struct neither orders nor clamps the pair. The
    // same goes for the perma boost levels below.
    int32_t MIN_GADGET_LEVEL = 0;
    int32_t MAX_GADGET_LEVEL = 0;
    int32_t MIN_PERMA_BOOST_LEVEL = 0;
    int32_t MAX_PERMA_BOOST_LEVEL = 0;
    float RECOMMENDED_RATIO = 0;
    float FLAT_POWER_RATIO = 0;
    // The four weights are independent integers, and no total is kept beside them.
    int32_t COMMON_PICK_WEIGHT = 0;
    int32_t RARE_PICK_WEIGHT = 0;
    int32_t EPIC_PICK_WEIGHT = 0;
    int32_t LEGENDARY_PICK_WEIGHT = 0;
    float ONLINE_PLAYERS_RATIO = 0;

    // Text accessors return a reference into the row, so the result must not outlive the row or be
    // kept across a change to it.
    const std::string& AiListId() const { return AI_LIST_ID; }
    int32_t Trophies() const { return TROPHIES; }
    float PowerLevel() const { return POWER_LEVEL; }
    int32_t MinGadgetLevel() const { return MIN_GADGET_LEVEL; }
    int32_t MaxGadgetLevel() const { return MAX_GADGET_LEVEL; }
    int32_t MinPermaBoostLevel() const { return MIN_PERMA_BOOST_LEVEL; }
    int32_t MaxPermaBoostLevel() const { return MAX_PERMA_BOOST_LEVEL; }
    float RecommendedRatio() const { return RECOMMENDED_RATIO; }
    float FlatPowerRatio() const { return FLAT_POWER_RATIO; }
    int32_t CommonPickWeight() const { return COMMON_PICK_WEIGHT; }
    int32_t RarePickWeight() const { return RARE_PICK_WEIGHT; }
    int32_t EpicPickWeight() const { return EPIC_PICK_WEIGHT; }
    int32_t LegendaryPickWeight() const { return LEGENDARY_PICK_WEIGHT; }
    float OnlinePlayersRatio() const { return ONLINE_PLAYERS_RATIO; }
    std::string ToString() const;
};

/// An AI_PROFILES row: how the opponents of a race are made. Rows are the same row when their
/// ids are.
struct SerializedAiProfileItem {
    std::string PROFILE_ID;
    std::string PROFILE_TYPE;
    int32_t TROPHIES = 0;
    float VARIANCE_MIN = 0;
    float VARIANCE_MAX = 0;
    std::string VARIANCE_CURVE_ID;
    float POWER_OFFSET = 0;
    float RECOMMENDED_RATIO = 0;
    float BEST_RECOMMENDED_RATIO = 0;
    // The overrides are plain numbers and not optionals, so an override left out and one written
    // as 0 look the same to a reader of the row.
    int32_t OVERRIDE_MIN_GADGET_LEVEL = 0;
    int32_t OVERRIDE_MAX_GADGET_LEVEL = 0;
    int32_t OVERRIDE_MIN_PERMABOOST_LEVEL = 0;
    int32_t OVERRIDE_MAX_PERMABOOST_LEVEL = 0;
    std::string CHARACTER_NAME;
    float OVERRIDE_ONLINE_PLAYER = 0;
    std::string POWER_RESOURCE_ID;
    int32_t POWER_RESOURCE_QUANTITY = 0;
    float TROPHIES_VARIANCE_MIN = 0;
    float TROPHIES_VARIANCE_MAX = 0;

    const std::string& ProfileId() const { return PROFILE_ID; }
    const std::string& ProfileType() const { return PROFILE_TYPE; }
    int32_t Trophies() const { return TROPHIES; }
    float VarianceMin() const { return VARIANCE_MIN; }
    float VarianceMax() const { return VARIANCE_MAX; }
    const std::string& VarianceCurveId() const { return VARIANCE_CURVE_ID; }
    float PowerOffset() const { return POWER_OFFSET; }
    float RecommendedRatio() const { return RECOMMENDED_RATIO; }
    float BestRecommendedRatio() const { return BEST_RECOMMENDED_RATIO; }
    int32_t OverrideMinGadgetLevel() const { return OVERRIDE_MIN_GADGET_LEVEL; }
    int32_t OverrideMaxGadgetLevel() const { return OVERRIDE_MAX_GADGET_LEVEL; }
    int32_t OverrideMinPermaBoostLevel() const { return OVERRIDE_MIN_PERMABOOST_LEVEL; }
    int32_t OverrideMaxPermaBoostLevel() const { return OVERRIDE_MAX_PERMABOOST_LEVEL; }
    const std::string& CharacterName() const { return CHARACTER_NAME; }
    float OverrideOnlinePlayer() const { return OVERRIDE_ONLINE_PLAYER; }
    const std::string& PowerResourceID() const { return POWER_RESOURCE_ID; }
    int32_t PowerResourceQuantity() const { return POWER_RESOURCE_QUANTITY; }
    float TrophiesVarianceMin() const { return TROPHIES_VARIANCE_MIN; }
    float TrophiesVarianceMax() const { return TROPHIES_VARIANCE_MAX; }
    // The key that the row set compares. It is a tuple of references, so it copies no text but is
    // valid only while the row lives. Only PROFILE_ID counts: two rows with the same id and
    // different TROPHIES are still the same row.
    auto Identity() const { return std::tie(PROFILE_ID); }
    std::string ToString() const;
};

/// An AI_HANDMADE row: one opponent written out.
struct SerializedAiHandMadeItem {
    // Not a unique key: this struct has no Identity and its rows are kept in a list, so one
    // profile can have several rows, for example with PLAYER_ID 1 and 2.
    std::string PROFILE_ID;
    int32_t PLAYER_ID = 0;
    int32_t TROPHIES = 0;
    float RUN_LEVEL = 0;
    float SWIM_LEVEL = 0;
    float CLIMB_LEVEL = 0;
    float FLY_LEVEL = 0;
    // An integer, unlike the skin, boost pool and coach icon ids of this row, which are texts.
    int32_t GADGET_ID = 0;
    int32_t GADGET_LEVEL = 0;
    std::string SKIN_ID;
    std::string CHARACTER_NAME;
    std::string PERMA_BOOST_POOL_ID;
    std::string COACHICON_ID;

    const std::string& ProfileId() const { return PROFILE_ID; }
    int32_t PlayerId() const { return PLAYER_ID; }
    int32_t Trophies() const { return TROPHIES; }
    float RunLevel() const { return RUN_LEVEL; }
    float SwimLevel() const { return SWIM_LEVEL; }
    float ClimbLevel() const { return CLIMB_LEVEL; }
    float FlyLevel() const { return FLY_LEVEL; }
    int32_t GadgetId() const { return GADGET_ID; }
    int32_t GadgetLevel() const { return GADGET_LEVEL; }
    const std::string& SkinId() const { return SKIN_ID; }
    const std::string& CharacterName() const { return CHARACTER_NAME; }
    const std::string& PermaBoostPoolId() const { return PERMA_BOOST_POOL_ID; }
    const std::string& CoachIconId() const { return COACHICON_ID; }
    std::string ToString() const;
};

/// The ladder's steps in table order.
struct AiListConfig {
    // Made together with the config, so a config without rows has an empty list to walk and not a
    // missing one.
    SharedList<SerializedAiListItem> AiList = MakeList<SerializedAiListItem>();
};

/// The hand-made opponents in table order.
struct AiHandMadeConfig {
    SharedList<SerializedAiHandMadeItem> HandMadeProfiles = MakeList<SerializedAiHandMadeItem>();
};

/// The AI profiles, one per id; a live profile replaces the one of its id in its place.
class AiProfileConfig {
public:
    // Makes the set at once, because Profiles and AddProfiles dereference it without a check.
    AiProfileConfig() : _profiles(std::make_shared<RowSet<SerializedAiProfileItem>>()) {}
    // Explicit, so that a vector of rows does not silently turn into a config.
    explicit AiProfileConfig(const std::vector<SerializedAiProfileItem>& rows)
        : _profiles(std::make_shared<RowSet<SerializedAiProfileItem>>(rows)) {}
    // Refers to the config's own set and not to a snapshot, so profiles merged later show through
    // a reference taken earlier.
    const RowSet<SerializedAiProfileItem>& Profiles() const { return *_profiles; }
    // Merges in the order given, so the last row of an id wins. With profiles A and B held, adding
    // a new A and then C gives the new A, B, C.
    void AddProfiles(const std::vector<SerializedAiProfileItem>& rows) {
        for (const auto& row : rows) _profiles->Merge(row);
    }

private:
    // Held through a shared pointer: copies of the config share one set, and AddProfiles on one
    // copy is seen by the others.
    SharedRowSet<SerializedAiProfileItem> _profiles;
};

}  // namespace game::gamedata
