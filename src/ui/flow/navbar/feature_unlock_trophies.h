#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game::uiflow {

/// The trophies at which a feature of the game unlocks, which a locked button of the bottom bar
/// tells in its lock message. The trophy road, which holds the unlocks, registers the one answer
/// from its own source while the program starts:
///
///     QUORVANE_FEATURE_UNLOCK_TROPHIES("trophy road", &TrophiesForFeatureUnlock);
///
/// A second registration stops the program with an error naming both. Without one, every
/// feature unlocks at 0 trophies.
class FeatureUnlockTrophies {
public:
    using Count = int32_t (*)(const std::string& feature);

    static void Register(std::string_view name, Count count);
    /// The trophies the feature of that name unlocks at; 0 without an answer.
    static int32_t Of(const std::string& feature);
};

#define QUORVANE_FEATURE_UNLOCK_TROPHIES_JOIN2(a, b) a##b
#define QUORVANE_FEATURE_UNLOCK_TROPHIES_JOIN(a, b) QUORVANE_FEATURE_UNLOCK_TROPHIES_JOIN2(a, b)
/// Makes `count` (the trophies of a feature's unlock, by the feature's name) the one answer.
#define QUORVANE_FEATURE_UNLOCK_TROPHIES(name, count)                         \
    [[maybe_unused]] static const bool QUORVANE_FEATURE_UNLOCK_TROPHIES_JOIN( \
        qvFeatureUnlockTrophies_, __LINE__) =                                 \
        (::game::uiflow::FeatureUnlockTrophies::Register(name, count), true)

}  // namespace game::uiflow
