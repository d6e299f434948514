/*
 * Keeps one look-up function for the whole program; Translate reads it on each call, so a
 * replacement takes effect at once.
 */
#include "core/utilities/terms.h"

namespace game {
namespace {

Terms::LookUp& Installed() {
    static Terms::LookUp lookUp = nullptr;
    return lookUp;
}

}  // namespace

std::string Terms::Translate(std::string_view term) {
    return Installed() ? Installed()(term) : std::string();
}

void Terms::SetLookUp(LookUp lookUp) { Installed() = lookUp; }

}  // namespace game
