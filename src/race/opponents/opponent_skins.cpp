/*
 * Answers each question from the one installed catalogue, looked up anew on every call; without a
 * catalogue, or with the needed function pointer null, the answer is null or empty.
 */
#include "race/opponents/opponent_skins.h"

#include "core/helpers/one_answer.h"

namespace game {
namespace {

// Install runs during static initialisation, so the holder is built on first call instead of at
// namespace scope.
OneAnswer<const OpponentSkins::Catalogue*>& TheCatalogue() {
    static OneAnswer<const OpponentSkins::Catalogue*> catalogue("the opponents' skin catalogue");
    return catalogue;
}

}  // namespace

void OpponentSkins::Install(std::string_view name, const Catalogue* catalogue) {
    TheCatalogue().Install(name, catalogue);
}

std::shared_ptr<const SkinDto> OpponentSkins::Find(const std::string& id) {
    const Catalogue* catalogue = TheCatalogue().Get();
    return catalogue && catalogue->find ? catalogue->find(id) : nullptr;
}

std::vector<OpponentSkins::Candidate> OpponentSkins::Candidates() {
    const Catalogue* catalogue = TheCatalogue().Get();
    return catalogue && catalogue->candidates ? catalogue->candidates() : std::vector<Candidate>();
}

std::string OpponentSkins::IdOf(const SkinDto* skin) {
    const Catalogue* catalogue = TheCatalogue().Get();
    // idOf takes a reference, so a null skin must be turned away before the dereference below.
    if (!skin || !catalogue || !catalogue->idOf) return {};
    return catalogue->idOf(*skin);
}

}  // namespace game
