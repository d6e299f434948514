/*
 * Gives tag texts compile-time names, so a mistyped tag fails to compile instead of silently
 * matching nothing. Each identifier equals its text letter for letter. Changing a text breaks the
 * match with data stored under the old one, while renaming an identifier touches only code. The
 * constants are character pointers, so compare their contents, for instance through
 * std::string_view, and not the pointers.
 */
#pragma once

namespace game::constants {

/// The names of the game's feature tags, each spelt as it is stored.
struct TAGS {
    // A real four-letter text, neither null nor empty, so a test for emptiness does not catch it.
    static constexpr const char* none = "none";
    static constexpr const char* shop = "shop";
    static constexpr const char* specialoffer = "specialoffer";
    static constexpr const char* equipment = "equipment";
    static constexpr const char* cupcenter = "cupcenter";
    static constexpr const char* uiflow = "uiflow";
    static constexpr const char* online = "online";
    static constexpr const char* pulldata = "pulldata";
    static constexpr const char* upgrade = "upgrade";
    static constexpr const char* currency = "currency";
    static constexpr const char* trophy_road = "trophy_road";
    static constexpr const char* endgame = "endgame";
    static constexpr const char* lobby = "lobby";
    static constexpr const char* notification = "notification";
    static constexpr const char* bonusreward = "bonusreward";
    // The one tag with capital letters; a lower-cased copy would not equal it.
    static constexpr const char* adjustConversionEvent = "adjustConversionEvent";
    static constexpr const char* skin = "skin";
    static constexpr const char* levelup = "levelup";
    static constexpr const char* consumable = "consumable";
    static constexpr const char* lootpoot = "lootpoot";
    static constexpr const char* chest = "chest";
    static constexpr const char* sound = "sound";
    static constexpr const char* ratingpopup = "ratingpopup";
    static constexpr const char* ads = "ads";
    static constexpr const char* tutorial_system = "tutorial_system";
};

}  // namespace game::constants
