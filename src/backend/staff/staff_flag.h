#pragma once

namespace pellwick::backend::staff {

/// The staff verdict, kept in memory and in the preferences for code that runs before the
/// checker or outside the services.
class IsPellwickUserStatic {
public:
    static constexpr const char* PLAYER_PREF_KEY = "IS_PELLWICK_USER";
    static bool IsPellwickUser();
    static void SetIsPellwickUser(bool value);
    /// The stored verdict, read from the preferences each time.
    static bool GetCachedIsPellwicker();
    /// Forgets the in-memory copy (tests).
    static void ForgetCopy();
};

}  // namespace pellwick::backend::staff
