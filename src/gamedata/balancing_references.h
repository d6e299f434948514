#pragma once

// The columns of the balancing tables whose texts name rows of other tables, as the check reads
// them.

#include <string_view>

namespace game::gamedata {

/// How the game reads an id before it looks it up. An empty text names none, unless the id is
/// `required`; a `numeric` id is a number, and 0 names none.
struct Reading {
    // Put before a text that lacks it: the skin "sunny" is "skin_sunny".
    std::string_view prefix = {};
    bool required = false;
    bool numeric = false;
};

inline constexpr Reading SKIN_PREFIXED{.prefix = "skin_"};
inline constexpr Reading REQUIRED{.required = true};
inline constexpr Reading NUMERIC{.numeric = true};

/// A column whose text names a row of another table; `target` is "section/TABLE".
struct Reference {
    std::string_view table;
    std::string_view column;
    std::string_view target;
    std::string_view targetColumn;
    // Further tables whose rows the column may name as well.
    std::string_view orTarget = {};
    std::string_view orTargetColumn = {};
    std::string_view orThirdTarget = {};
    std::string_view orThirdTargetColumn = {};
    // The game lowercases the column's text after reading it, and looks the row up by that.
    bool lowercased = false;
    Reading reading = {};
    // The row names a row of its own section only: the merge gives a live chest, offer or list
    // the live rows that name it, and leaves the game data's to the game data's.
    bool ownSection = false;
};

constexpr Reference OwnSection(Reference reference) {
    reference.ownSection = true;
    return reference;
}

constexpr Reference ReadAs(Reading reading, Reference reference) {
    reference.reading = reading;
    return reference;
}

// The restriction of the gadgets that a level of `table` allows, which the level lowercases.
constexpr Reference RestrictionOf(std::string_view table) {
    return {.table = table,
            .column = "RESTRICTION_ID",
            .target = "game_data/RESTRICTIONS",
            .targetColumn = "RESTRICTION_ID",
            .orTarget = "live_ops/RESTRICTIONS",
            .orTargetColumn = "RESTRICTION_ID",
            .lowercased = true};
}

// Each is read as the game reads it once the live operations are merged: a table of the game
// data that the merge adds the live operations' rows to names, and is named by, the rows of both
// sections (the merged table); the live operations' copy of any other is read by nothing.
inline constexpr Reference REFERENCES[] = {
    {"game_data/WIN_STREAK", "LIST_ID", "game_data/WIN_STREAK_LIST", "LIST_ID"},
    {"gadgets/GADGETS", "RARITY", "gadgets/GADGET_RARITIES", "RARITY_ID"},
    {"gadgets/GADGET", "RARITY", "gadgets/GADGET_RARITIES", "RARITY_ID"},
    // The gadget of the catalogue whose XP points a GADGET row gives by its rarity.
    ReadAs(REQUIRED, {"gadgets/GADGET", "ITEM_ID", "gadgets/GADGETS", "GADGET_ID"}),
    {"game_data/TRAINING_PACKS", "RARITY", "gadgets/GADGET_RARITIES", "RARITY_ID"},
    {"game_data/TROPHY_ROAD_LEVELS", "LEAGUE_ID", "game_data/LEAGUES", "ID"},
    // The live operations' leaderboards are merged into the game data's.
    {"game_data/TROPHY_ROAD_LEVELS", "LEADERBOARD_ID", "game_data/LEADERBOARD", "LB_ID",
     "live_ops/LEADERBOARD", "LB_ID"},
    {"game_data/LEADERBOARD_CONTENT", "LB_ID", "game_data/LEADERBOARD", "LB_ID"},
    {"game_data/WHEEL_CONTENT", "WHEEL_ID", "game_data/WHEEL", "ITEM_ID"},
    {"game_data/WHEEL_CONTENT", "REQUIREMENT", "game_data/REQUIREMENTS", "REQUIREMENT_ID",
     "news/REQUIREMENTS", "REQUIREMENT_ID"},
    OwnSection({"game_data/CHEST_CONTENT", "ITEM_ID", "game_data/CHEST", "ITEM_ID"}),
    {"game_data/GAUGE_REWARD_CONTENT", "GAUGE_ID", "game_data/GAUGE_REWARD", "GAUGE_ID"},
    // Rarities.
    {"game_data/EMOJI", "RARITY", "gadgets/GADGET_RARITIES", "RARITY_ID"},
    {"game_data/TRAINING", "RARITY", "gadgets/GADGET_RARITIES", "RARITY_ID"},
    {"skins/SKIN", "RARITY", "gadgets/GADGET_RARITIES", "RARITY_ID"},
    // Offers and perks.
    OwnSection({"game_data/SO_CONTENT", "OFFER_ID", "game_data/SO_PACKS", "OFFER_ID"}),
    {"game_data/SO_SHARED", "OFFER_ID", "game_data/SO_PACKS", "OFFER_ID"},
    // The slot an offer rotates in; an offer in none is not rolled.
    {"game_data/SO_PACKS", "OFFER_SLOT", "game_data/SO_SLOTS", "SLOT_ID"},
    {"game_data/MISSION_SEASONS", "PERK_POOL_ID", "game_data/PERKS_POOL", "PERK_POOL_ID"},
    // Gauges.
    {"live_ops/COMMUNITY_EVENTS", "REWARDS", "game_data/GAUGE_REWARD", "GAUGE_ID"},
    {"live_ops/SQUAD_EVENTS", "REWARDS", "game_data/GAUGE_REWARD", "GAUGE_ID"},
    {"game_data/MISSION_SEASONS", "MISSION_GAUGE_ID", "game_data/MISSION_GAUGE_REWARDS",
     "MISSION_GAUGE_POOL_ID"},
    // Pools and lists. A chest draws from the pools of the game data and of the live
    // operations, which are merged before anything draws.
    {"game_data/CHEST_CONTENT", "LOOT_POOL", "game_data/LOOT_POOLS", "POOL_ID",
     "live_ops/LOOT_POOLS", "POOL_ID"},
    {"game_data/TROPHY_ROAD_ROTATIONS", "RACE_POOL_ID", "game_data/RACES_POOL", "RACE_POOL_ID"},
    {"game_data/MISSION_SEASONS", "LAYOUT_POOL_ID", "game_data/MISSION_LAYOUTS_POOL",
     "LAYOUT_POOL_ID"},
    {"game_data/MISSION_LAYOUTS_POOL", "MISSION_POOL_ID", "game_data/MISSIONS_POOL",
     "MISSION_POOL_ID"},
    {"game_data/MISSION_LAYOUTS_POOL", "MISSION_REWARD_LIST_ID", "game_data/MISSION_REWARD_LIST",
     "MISSION_REWARD_LIST_ID"},
    {"game_data/MISSION_GAUGE_REWARDS", "REWARD_POOL_ID", "game_data/LOOT_POOLS", "POOL_ID"},
    {"game_data/MISSION_LAYOUT_FREE_OVERRIDE", "LOOT_POOL_ID", "game_data/LOOT_POOLS", "POOL_ID"},
    // The layout whose free track an override gives, and the cycle of trainings a list's bag
    // joins: a row naming neither is skipped without a word.
    {"game_data/MISSION_LAYOUT_FREE_OVERRIDE", "MISSION_LAYOUT_ID",
     "game_data/MISSION_LAYOUTS_POOL", "LAYOUT_ID"},
    {"game_data/TRAINING_CYCLES_LIST", "CYCLE_ID", "game_data/TRAINING_CYCLES", "ID"},
    // What a cycle's step draws: a training pack, or one of a group of packs.
    ReadAs(REQUIRED, {"game_data/TRAINING_CYCLES_LIST", "ID", "game_data/TRAINING_PACKS",
                      "CHEST_ID", "game_data/TRAINING_PACKS", "GROUP_ID"}),
    {"game_data/BM_SLOTS", "LOOT_POOL", "game_data/LOOT_POOLS", "POOL_ID"},
    // The black market's layout whose slot a row is: the slots of both sections are found by
    // the layouts' ids once merged, and a slot of no layout is never filled.
    ReadAs(REQUIRED, {"game_data/BM_SLOTS", "ITEM_ID", "game_data/BM_LAYOUTS", "ITEM_ID"}),
    {"game_data/TOURNAMENTS", "BEST_REWARD_POOL_ID", "game_data/LOOT_POOLS", "POOL_ID"},
    // The live operations' pools of modifiers are merged into the game data's before a week
    // draws from them.
    {"game_data/TROPHY_ROAD_ROTATIONS", "MODIFIER_POOL_ID", "game_data/MODIFIERS_POOL",
     "MODIFIER_POOL_ID", "live_ops/MODIFIERS_POOL", "MODIFIER_POOL_ID"},
    {"game_data/ENDLESS_ISLANDS_LEVELS", "RACE_POOL_ID", "game_data/RACES_POOL", "RACE_POOL_ID"},
    {"game_data/MASTER_THEME_CYCLE", "BIOME_POOL_ID", "game_data/BIOME_POOLS", "BIOME_POOL_ID"},
    {"game_data/ISLANDS", "GADGET_POOL_ID", "game_data/ISLANDS_GADGET_POOL", "GADGET_POOL_ID"},
    {"game_data/TOURNAMENT_DIVISIONS", "AI_GROUP_ID", "game_data/TOURNAMENT_AI_GROUP",
     "TOURNAMENT_AI_GROUP_ID"},
    {"game_data/TOURNAMENT_DIVISIONS", "LINKED_TOURNAMENT_ID", "game_data/TOURNAMENTS",
     "TOURNAMENT_ID"},
    {"game_data/TOURNAMENT_DIVISIONS", "REWARD_LEADERBOARD_ID", "game_data/LEADERBOARD", "LB_ID"},
    {"game_data/TOURNAMENT_AI_GROUP", "TOURNAMENT_AI_PROFILE_ID", "game_data/TOURNAMENT_AI_PROFILE",
     "PROFILE_ID"},
    // Who races an event's level and with what: the restriction of the gadgets it allows and the
    // list of gadgets and skins it bans. The live operations' restrictions are merged into the
    // game data's; their ban lists are not read.
    RestrictionOf("game_data/EVENTS_LEVELS"),
    RestrictionOf("game_data/DAILY_LEVELS"),
    {"game_data/EVENTS_LEVELS", "BAN_POOL_ID", "game_data/BAN_POOL", "BAN_POOL_ID"},
    {"game_data/DAILY_LEVELS", "BAN_POOL_ID", "game_data/BAN_POOL", "BAN_POOL_ID"},
    // A pool of races draws a race of the catalogue; a week's override races one, in a league,
    // with a leaderboard, as a road level does.
    {"game_data/RACES_POOL", "RACE_ID", "game_data/RACES", "RACE_ID", "game_data/CUSTOM_RACES",
     "RACE_ID"},
    {"game_data/LEVEL_ROTATION_OVERRIDES", "RACE_ID", "game_data/RACES", "RACE_ID",
     "game_data/CUSTOM_RACES", "RACE_ID"},
    {"game_data/LEVEL_ROTATION_OVERRIDES", "LEAGUE_ID", "game_data/LEAGUES", "ID"},
    {"game_data/LEVEL_ROTATION_OVERRIDES", "LEADERBOARD_ID", "game_data/LEADERBOARD", "LB_ID",
     "live_ops/LEADERBOARD", "LB_ID"},
    // The pool a loot pool falls back on when it yields nothing, looked up among the pools of
    // both sections once they are merged. A list's fallback is given only to the rows of its
    // pool in its own section.
    {"game_data/LOOT_POOLS", "FALLBACK_POOL", "game_data/LOOT_POOLS", "POOL_ID",
     "live_ops/LOOT_POOLS", "POOL_ID"},
    {"game_data/POOLS_LIST", "FALLBACK_POOL", "game_data/LOOT_POOLS", "POOL_ID",
     "live_ops/LOOT_POOLS", "POOL_ID"},
    OwnSection({"game_data/POOLS_LIST", "POOL_ID", "game_data/LOOT_POOLS", "POOL_ID"}),
    // Races. An event's level races a race of the catalogue (the generated races and those made
    // ahead of time) or draws one from a pool.
    {"game_data/EVENTS_LEVELS", "LD_ID", "game_data/RACES", "RACE_ID", "game_data/CUSTOM_RACES",
     "RACE_ID", "game_data/RACES_POOL", "RACE_POOL_ID"},
    {"game_data/DAILY_LEVELS", "LD_ID", "game_data/RACES", "RACE_ID", "game_data/CUSTOM_RACES",
     "RACE_ID", "game_data/RACES_POOL", "RACE_POOL_ID"},
    // A road level races a race of the catalogue, or draws its week's from a rotation.
    {"game_data/TROPHY_ROAD_LEVELS", "RACE_ID", "game_data/RACES", "RACE_ID",
     "game_data/CUSTOM_RACES", "RACE_ID", "game_data/TROPHY_ROAD_ROTATIONS",
     "TROPHY_ROAD_ROTATION_ID"},
    // Gadget pools. A race or a league recommends a pool of gadgets or a single gadget; an empty
    // text recommends none.
    {"game_data/ISLANDS_GADGET_POOL", "GADGET_ID", "gadgets/GADGETS", "GADGET_ID"},
    {"game_data/RECOMMENDED_GADGET_POOL", "GADGET_ID", "gadgets/GADGETS", "GADGET_ID"},
    {"gadgets/GADGET_POOLS", "ITEM_ID", "gadgets/GADGETS", "GADGET_ID"},
    {"game_data/RACES", "RECOMMENDED_GADGET_POOL_ID", "game_data/RECOMMENDED_GADGET_POOL",
     "POOL_ID", "gadgets/GADGETS", "GADGET_ID"},
    {"game_data/CUSTOM_RACES", "RECOMMENDED_GADGET_POOL_ID", "game_data/RECOMMENDED_GADGET_POOL",
     "POOL_ID", "gadgets/GADGETS", "GADGET_ID"},
    {"game_data/LEAGUES", "GADGET_POOL_ID", "game_data/RECOMMENDED_GADGET_POOL", "POOL_ID",
     "gadgets/GADGETS", "GADGET_ID"},
    // The rows of a gadget's kind and its data belong to a gadget of the catalogue: the race
    // simulation files each under its gadget, and cannot file one that names none.
    ReadAs(REQUIRED, {"gadgets/GADGET_DATA", "GADGET_ID", "gadgets/GADGETS", "GADGET_ID"}),
    ReadAs(REQUIRED, {"gadgets/GADGET_BONUS_MALUS", "GADGET_ID", "gadgets/GADGETS", "GADGET_ID"}),
    ReadAs(REQUIRED, {"gadgets/GADGET_BOOST", "GADGET_ID", "gadgets/GADGETS", "GADGET_ID"}),
    ReadAs(REQUIRED, {"gadgets/GADGET_LOADING", "GADGET_ID", "gadgets/GADGETS", "GADGET_ID"}),
    ReadAs(REQUIRED, {"gadgets/GADGET_LOAD_UNLOAD", "GADGET_ID", "gadgets/GADGETS", "GADGET_ID"}),
    ReadAs(REQUIRED,
           {"gadgets/GADGET_TERRAIN_SWITCH", "GADGET_ID", "gadgets/GADGETS", "GADGET_ID"}),
    ReadAs(REQUIRED,
           {"gadgets/GADGET_EVOLUTIVE_DISTANCE", "GADGET_ID", "gadgets/GADGETS", "GADGET_ID"}),
    ReadAs(REQUIRED, {"gadgets/GADGET_STACK", "GADGET_ID", "gadgets/GADGETS", "GADGET_ID"}),
    // Opponents. A level races generated opponents of a profile, the live operations' profiles
    // among them, or players made by hand; an empty text races the default profile. An event's
    // levels read the profile lowercased.
    {"game_data/TROPHY_ROAD_LEVELS", "AI_PROFILE_ID", "game_data/AI_PROFILES", "PROFILE_ID",
     "live_ops/AI_PROFILES", "PROFILE_ID", "game_data/AI_HANDMADE", "PROFILE_ID"},
    {"game_data/ENDLESS_ISLANDS_LEVELS", "AI_PROFILE_ID", "game_data/AI_PROFILES", "PROFILE_ID",
     "live_ops/AI_PROFILES", "PROFILE_ID", "game_data/AI_HANDMADE", "PROFILE_ID"},
    {"game_data/LEVEL_ROTATION_OVERRIDES", "AI_PROFILE_ID", "game_data/AI_PROFILES", "PROFILE_ID",
     "live_ops/AI_PROFILES", "PROFILE_ID", "game_data/AI_HANDMADE", "PROFILE_ID"},
    {"game_data/EVENTS_LEVELS", "AI_PROFILE", "game_data/AI_PROFILES", "PROFILE_ID",
     "live_ops/AI_PROFILES", "PROFILE_ID", "game_data/AI_HANDMADE", "PROFILE_ID", true},
    {"game_data/DAILY_LEVELS", "AI_PROFILE", "game_data/AI_PROFILES", "PROFILE_ID",
     "live_ops/AI_PROFILES", "PROFILE_ID", "game_data/AI_HANDMADE", "PROFILE_ID", true},
    // The skin an event's level dresses every opponent in (its kind may be left out); an empty
    // text leaves each its own.
    ReadAs(SKIN_PREFIXED, {"game_data/EVENTS_LEVELS", "FORCED_SKIN", "skins/SKIN", "SKIN_ID"}),
    ReadAs(SKIN_PREFIXED, {"game_data/DAILY_LEVELS", "FORCED_SKIN", "skins/SKIN", "SKIN_ID"}),
    // A hand-made opponent's skin (its kind may be left out), coach icon, boosts and gadget (by
    // its number; 0 races none); the coach icons of the live operations are merged in.
    ReadAs(SKIN_PREFIXED, {"game_data/AI_HANDMADE", "SKIN_ID", "skins/SKIN", "SKIN_ID"}),
    {"game_data/AI_HANDMADE", "COACHICON_ID", "game_data/COACH_ICON", "ITEM_ID",
     "live_ops/COACH_ICON", "ITEM_ID"},
    {"game_data/AI_HANDMADE", "PERMA_BOOST_POOL_ID", "game_data/PERMA_BOOSTS_AI_HANDMADE",
     "POOL_ID"},
    ReadAs(NUMERIC, {"game_data/AI_HANDMADE", "GADGET_ID", "gadgets/GADGETS", "ID"}),
    {"game_data/PERMA_BOOSTS_AI_HANDMADE", "PERMA_BOOST_ID", "game_data/PERMA_BOOSTS", "ITEM_ID"},
    {"game_data/PERMA_BOOSTS_AI_SCALING", "PERMA_BOOST_ID", "game_data/PERMA_BOOSTS", "ITEM_ID"},
    // A tournament's simulated player draws its gains from a list it cannot play without.
    ReadAs(REQUIRED, {"game_data/TOURNAMENT_AI_PROFILE", "OBTAINABLE_VALUES_LIST_ID",
                      "game_data/TOURNAMENT_AI_OBTAINABLE_VALUES", "LIST_ID"}),
};

}  // namespace game::gamedata
