#pragma once

#include <string>
#include <string_view>

namespace game::uiflow {

/// The short sentence that says where a resource is found ("At 500 trophies", "In events"), for
/// screens that have no room for the redirection popup. The redirections, which hold the places,
/// register the one answer from their own source while the program starts:
///
///     QUORVANE_SMALL_REDIRECTION_TEXT("redirections", &SmallRedirectionTextOf);
///
/// A second registration stops the program with an error naming both. Without one, every
/// resource has an empty sentence.
class SmallRedirectionText {
public:
    using Answer = std::string (*)(const std::string& resourceId);

    static void Register(std::string_view name, Answer answer);
    /// The sentence for the resource; empty when nothing is known of it.
    static std::string Of(const std::string& resourceId);
};

#define QUORVANE_SMALL_REDIRECTION_TEXT_JOIN2(a, b) a##b
#define QUORVANE_SMALL_REDIRECTION_TEXT_JOIN(a, b) QUORVANE_SMALL_REDIRECTION_TEXT_JOIN2(a, b)
/// Makes `answer` (a resource id's short redirection sentence) the one answer.
#define QUORVANE_SMALL_REDIRECTION_TEXT(name, answer)                        \
    [[maybe_unused]] static const bool QUORVANE_SMALL_REDIRECTION_TEXT_JOIN( \
        qvSmallRedirectionText_, __LINE__) =                                 \
        (::game::uiflow::SmallRedirectionText::Register(name, answer), true)

}  // namespace game::uiflow
