#pragma once

#include <string_view>

namespace game {

/// Whether a tutorial step is playing now, for the features below the tutorial that must keep
/// out of its way (the XP road does not open over one). The tutorial registers the one answer
/// from its own source while the program starts:
///
///     QUORVANE_TUTORIAL_RUNNING("tutorial", &IsATutorialStepPlaying);
///
/// A second registration stops the program with an error naming both. Without one, no tutorial
/// ever runs.
class TutorialRunning {
public:
    using Query = bool (*)();

    static void Register(std::string_view name, Query query);
    static bool Now();
};

#define QUORVANE_TUTORIAL_RUNNING_JOIN2(a, b) a##b
#define QUORVANE_TUTORIAL_RUNNING_JOIN(a, b) QUORVANE_TUTORIAL_RUNNING_JOIN2(a, b)
/// Makes `query` (is a tutorial step playing now) the one answer.
#define QUORVANE_TUTORIAL_RUNNING(name, query)                                             \
    [[maybe_unused]] static const bool QUORVANE_TUTORIAL_RUNNING_JOIN(qvTutorialRunning_, \
                                                                      __LINE__) =         \
        (::game::TutorialRunning::Register(name, query), true)

}  // namespace game
