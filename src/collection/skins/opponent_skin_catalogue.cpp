// The opponents of a race draw their skins from the skin service's catalogue.
#include <stdexcept>

#include "collection/skins/skin_service.h"
#include "engine/base/log.h"
#include "race/opponents/opponent_skins.h"

namespace game {
namespace {

std::shared_ptr<const SkinDto> FindSkin(const std::string& id) {
    const SkinService* skins = SkinService::Instance();
    if (!skins) return nullptr;
    try {
        return skins->GetSkin(id);
    } catch (const std::out_of_range&) {
        // The catalogue lacks the default skin too: the opponent keeps the champ's model.
        engine::Log::Error("[FindSkin] no skin " + id + " nor a default skin in the catalogue",
                           "SkinService");
        return nullptr;
    }
}

std::vector<OpponentSkins::Candidate> AllCandidates() {
    std::vector<OpponentSkins::Candidate> candidates;
    const SkinService* skins = SkinService::Instance();
    if (!skins) return candidates;
    for (const SkinPtr& skin : skins->AllSkins()) {
        if (!skin) continue;
        candidates.push_back({skin, skin->SkinId(), skin->Weight(), skin->RequirementId(),
                              skin->SkinSquareSpriteAddress().address, skin.get()});
    }
    return candidates;
}

const std::string& IdOf(const SkinDto& skin) { return skin.SkinId(); }

const OpponentSkins::Catalogue kCatalogue{&FindSkin, &AllCandidates, &IdOf};

}  // namespace

QUORVANE_OPPONENT_SKINS("skin service", &kCatalogue);

}  // namespace game
