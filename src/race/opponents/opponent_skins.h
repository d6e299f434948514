#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class IRarityItem;
class SkinDto;

/// The skins the opponents wear, from the skin catalogue of the collection above the opponents.
/// The collection installs the one catalogue from its own source while the program starts:
///
///     QUORVANE_OPPONENT_SKINS("skin service", &SkinCatalogueForOpponents);
///
/// A second install stops the program with an error naming both. Without one no skin is known,
/// so every opponent keeps the champ's own model. Main thread only.
class OpponentSkins {
public:
    /// One skin an opponent may be drawn to wear, with what the draw reads of it.
    struct Candidate {
        std::shared_ptr<const SkinDto> skin;
        std::string id;
        int32_t weight = 0;
        /// The requirement the opponent's trophies must meet; empty for none.
        std::string requirementId;
        /// The skin's square picture, a sprite address.
        std::string icon;
        /// The skin as its rarity sees it; null for none.
        const IRarityItem* rarity = nullptr;
    };

    struct Catalogue {
        /// The skin of `id`, "skin_" put in front when it lacks it; the default skin, logged, for
        /// an id the catalogue lacks; null without a catalogue.
        std::shared_ptr<const SkinDto> (*find)(const std::string& id) = nullptr;
        /// Every skin of the catalogue, in its order.
        std::vector<Candidate> (*candidates)() = nullptr;
        /// The skin's id.
        const std::string& (*idOf)(const SkinDto& skin) = nullptr;
    };

    static void Install(std::string_view name, const Catalogue* catalogue);

    static std::shared_ptr<const SkinDto> Find(const std::string& id);
    static std::vector<Candidate> Candidates();
    /// The skin's id; empty for null.
    static std::string IdOf(const SkinDto* skin);
};

#define QUORVANE_OPPONENT_SKINS_JOIN2(a, b) a##b
#define QUORVANE_OPPONENT_SKINS_JOIN(a, b) QUORVANE_OPPONENT_SKINS_JOIN2(a, b)
/// Makes `catalogue` (a `const OpponentSkins::Catalogue*`) the one catalogue.
#define QUORVANE_OPPONENT_SKINS(name, catalogue)                                                  \
    [[maybe_unused]] static const bool QUORVANE_OPPONENT_SKINS_JOIN(qvOpponentSkins_, __LINE__) = \
        (::game::OpponentSkins::Install(name, catalogue), true)

}  // namespace game
