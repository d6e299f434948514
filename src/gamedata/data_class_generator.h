#pragma once

#include <memory>
#include <typeindex>

namespace game::gamedata {

/// Base of the generators that turn the balancing document's tables into the game's models. The
/// game-data loader runs `Initialize` of each generator in its list's order, then
/// `SetDataClassReferences` of each.
class DataClassGenerator : public std::enable_shared_from_this<DataClassGenerator> {
public:
    virtual ~DataClassGenerator() = default;

    /// Puts this generator in the registry under its exact type, replacing an earlier one.
    void Register();
    virtual void Initialize() = 0;
    virtual void SetDataClassReferences() {}

    /// The registered generator of exactly type T; null when none is registered or it is gone.
    template <class T>
    static std::shared_ptr<T> GetDataGenerator() {
        return std::dynamic_pointer_cast<T>(Find(std::type_index(typeid(T))));
    }

private:
    static std::shared_ptr<DataClassGenerator> Find(std::type_index type);
};

}  // namespace game::gamedata
