#pragma once

#include <string_view>
#include <vector>

#include "engine/object/object.h"

namespace game {

class VIZORManager;

/// The plain managers: made in code at every start of the main scene rather than listed in it.
/// The feature that owns one registers it beside the class, in its own source,
///
///     QUORVANE_PLAIN_MANAGER(InventoryPatchManager);
///
/// and `CreationOrder` places it: the game manager makes them in that order, which is also their
/// start order among managers of equal priority. A registered name the order does not list, or
/// one registered twice, stops the program with an error naming it. Registration happens while
/// the program starts; making happens on the game's thread.
class PlainManagers {
public:
    using Make = VIZORManager& (*)();

    /// The class names of the plain managers, in creation order, whether built yet or not.
    static const std::vector<std::string_view>& CreationOrder();
    static void Register(std::string_view name, Make make);
    /// A new manager of each registered name, in creation order.
    static std::vector<VIZORManager*> MakeAll();
};

template <class T>
VIZORManager& MakePlainManager() {
    return engine::New<T>();
}

#define QUORVANE_PLAIN_MANAGER(Type)                                                         \
    [[maybe_unused]] static const bool qvPlainManager_##Type =                               \
        (::game::PlainManagers::Register(#Type, &::game::MakePlainManager<Type>), true)

}  // namespace game
