#include "gamedata/data_class_generator.h"

#include <unordered_map>

namespace game::gamedata {
namespace {

// Registered generators are not owned here: a generator that is gone counts as missing.
std::unordered_map<std::type_index, std::weak_ptr<DataClassGenerator>>& Registry() {
    static std::unordered_map<std::type_index, std::weak_ptr<DataClassGenerator>> registry;
    return registry;
}

}  // namespace

void DataClassGenerator::Register() {
    Registry()[std::type_index(typeid(*this))] = weak_from_this();
}

std::shared_ptr<DataClassGenerator> DataClassGenerator::Find(std::type_index type) {
    const auto found = Registry().find(type);
    return found == Registry().end() ? nullptr : found->second.lock();
}

}  // namespace game::gamedata
