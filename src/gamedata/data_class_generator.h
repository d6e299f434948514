#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

namespace game::gamedata {

/// Base of the generators that turn the balancing document's tables into the game's models. The
/// game-data loader runs `Initialize` of each generator in its list's order, then
/// `SetDataClassReferences` of each.
class DataClassGenerator : public std::enable_shared_from_this<DataClassGenerator> {
public:
    virtual ~DataClassGenerator() = default;

    /// Puts this generator in the registry under its exact type, replacing an earlier one, and
    /// returns the one it replaced (empty when there was none).
    std::weak_ptr<DataClassGenerator> Register();
    /// Puts `replaced` back under this generator's type while the registry still holds this
    /// one, as after a start of this generator that failed.
    void PutBack(std::weak_ptr<DataClassGenerator> replaced);
    virtual void Initialize() = 0;
    virtual void SetDataClassReferences() {}

    /// The registered generator of exactly type T; null when none is registered or it is gone.
    template <class T>
    static std::shared_ptr<T> GetDataGenerator() {
        return std::dynamic_pointer_cast<T>(Find(std::type_index(typeid(T))));
    }

    /// Makes a fresh generator of a kind that the game-data loader's scene list names.
    using Maker = std::function<std::shared_ptr<DataClassGenerator>()>;
    /// Adds a kind under `name`; a second kind of the same name replaces the first.
    static void RegisterKind(std::string name, Maker maker);
    /// A fresh generator of the kind `name`, or null when no kind has that name.
    static std::shared_ptr<DataClassGenerator> MakeKind(const std::string& name);

private:
    static std::shared_ptr<DataClassGenerator> Find(std::type_index type);
};

/// Lets the game-data loader's scene list name a generator kind that needs no wiring:
/// `REGISTER_DATA_GENERATOR(TrainingDataGenerator, "TrainingDataGenerator");` in its .cpp.
#define REGISTER_DATA_GENERATOR(Type, name)                                        \
    [[maybe_unused]] static const bool qvDataGeneratorKind_##Type = [] {           \
        ::game::gamedata::DataClassGenerator::RegisterKind(name, [] {              \
            return std::static_pointer_cast<::game::gamedata::DataClassGenerator>( \
                std::make_shared<Type>());                                         \
        });                                                                        \
        return true;                                                               \
    }()

}  // namespace game::gamedata
