/*
 * Keeps two process-wide maps, one from a kind's name to its maker and one from a generator's
 * exact type to the live instance. MakeKind registers nothing itself; Register does, and PutBack
 * undoes it with the value Register returned.
 */
#include "gamedata/data_class_generator.h"

#include <unordered_map>
#include <utility>

namespace game::gamedata {
namespace {

// Registered generators are not owned here: a generator that is gone counts as missing.
std::unordered_map<std::type_index, std::weak_ptr<DataClassGenerator>>& DataGenerators() {
    static std::unordered_map<std::type_index, std::weak_ptr<DataClassGenerator>> registry;
    return registry;
}

std::unordered_map<std::string, DataClassGenerator::Maker>& Kinds() {
    // Built on first use, since REGISTER_DATA_GENERATOR adds kinds during static initialisation,
    // before a namespace-scope map here might exist.
    static std::unordered_map<std::string, DataClassGenerator::Maker> kinds;
    return kinds;
}

}  // namespace

void DataClassGenerator::RegisterKind(std::string name, Maker maker) {
    Kinds()[std::move(name)] = std::move(maker);
}

std::shared_ptr<DataClassGenerator> DataClassGenerator::MakeKind(const std::string& name) {
    const auto found = Kinds().find(name);
    return found == Kinds().end() ? nullptr : found->second();
}

std::weak_ptr<DataClassGenerator> DataClassGenerator::Register() {
    // The object must already be held by a shared_ptr, or weak_from_this stores an empty entry
    // that Find reports as null.
    std::weak_ptr<DataClassGenerator>& held = DataGenerators()[std::type_index(typeid(*this))];
    return std::exchange(held, weak_from_this());
}

void DataClassGenerator::PutBack(std::weak_ptr<DataClassGenerator> replaced) {
    const auto found = DataGenerators().find(std::type_index(typeid(*this)));
    // If B replaced A and C then replaced B, B's PutBack(A) stops here and C stays.
    if (found == DataGenerators().end() || found->second.lock().get() != this) return;
    if (replaced.expired())
        DataGenerators().erase(found);
    else
        found->second = std::move(replaced);
}

std::shared_ptr<DataClassGenerator> DataClassGenerator::Find(std::type_index type) {
    const auto found = DataGenerators().find(type);
    return found == DataGenerators().end() ? nullptr : found->second.lock();
}

}  // namespace game::gamedata
