#pragma once

#include <string>
#include <string_view>

namespace game {

/// The game's terms in the player's language, for the core's own texts (durations, places). The
/// UI flow's localisation installs its look-up as the program starts; without it a term reads as
/// empty text, as an untranslated term does. Main thread only.
class Terms {
public:
    using LookUp = std::string (*)(std::string_view term);

    static std::string Translate(std::string_view term);
    static void SetLookUp(LookUp lookUp);
};

}  // namespace game
