#pragma once

#include <string_view>

namespace game::uiflow {

class NavBarElement;

/// The bottom bar's collection button, as the collection's screens know it: which of the bar's
/// buttons it is when the bar names none (the first that answers yes), and where the bar hands
/// it as it wakes, so that the collection screens can point it at the collection page shown
/// last. The collection registers the one answer from its own source while the program starts:
///
///     QUORVANE_NAV_BAR_COLLECTION_BUTTON("collection screens", &IsButton, &TakeButton);
///
/// A second registration stops the program with an error naming both. Without one, no button is
/// the collection's and the bar hands nothing.
class NavBarCollectionButton {
public:
    using IsButton = bool (*)(const NavBarElement& element);
    /// Told the bar's collection button, or null when the bar has none.
    using Take = void (*)(NavBarElement* element);

    static void Register(std::string_view name, IsButton isButton, Take take);
    static bool Is(const NavBarElement& element);
    static void Hand(NavBarElement* element);
};

#define QUORVANE_NAV_BAR_COLLECTION_BUTTON_JOIN2(a, b) a##b
#define QUORVANE_NAV_BAR_COLLECTION_BUTTON_JOIN(a, b) QUORVANE_NAV_BAR_COLLECTION_BUTTON_JOIN2(a, b)
/// Makes `isButton` and `take` the one answer of the bar's collection button.
#define QUORVANE_NAV_BAR_COLLECTION_BUTTON(name, isButton, take)                \
    [[maybe_unused]] static const bool QUORVANE_NAV_BAR_COLLECTION_BUTTON_JOIN( \
        qvNavBarCollectionButton_, __LINE__) =                                  \
        (::game::uiflow::NavBarCollectionButton::Register(name, isButton, take), true)

}  // namespace game::uiflow
