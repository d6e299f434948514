/*
 * Keeps one verdict in a process-wide optional backed by an integer preference; the first read
 * fills the optional and a write sets both, so later reads skip the preferences.
 */
#include "backend/staff/staff_flag.h"

#include <optional>

#include "engine/storage/preferences.h"

namespace pellwick::backend::staff {

namespace {
std::optional<bool>& Copy() {
    static std::optional<bool> isPellwickUser;
    return isPellwickUser;
}
}  // namespace

bool IsPellwickUserStatic::IsPellwickUser() {
    // Empty means not read yet, unlike a stored false.
    if (!Copy()) Copy() = GetCachedIsPellwicker();
    return *Copy();
}

void IsPellwickUserStatic::SetIsPellwickUser(bool value) {
    Copy() = value;
    engine::Preferences::SetInt(PLAYER_PREF_KEY, value ? 1 : 0);
}

bool IsPellwickUserStatic::GetCachedIsPellwicker() {
    return engine::Preferences::GetInt(PLAYER_PREF_KEY, 0) > 0;
}

void IsPellwickUserStatic::ForgetCopy() { Copy().reset(); }

}  // namespace pellwick::backend::staff
