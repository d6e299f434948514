#include "gamedata/data_class_generator.h"

#include <unordered_map>

namespace game::gamedata {
namespace {

// Registered generators are not owned here: a generator that is gone counts as missing.
std::unordered_map<std::type_index, std::weak_ptr<DataClassGenerator>>& DataGenerators() {
    static std::unordered_map<std::type_index, std::weak_ptr<DataClassGenerator>> registry;
    return registry;
}

std::unordered_map<std::string, DataClassGenerator::Maker>& Kinds() {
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

void DataClassGenerator::Register() {
    DataGenerators()[std::type_index(typeid(*this))] = weak_from_this();
}

std::shared_ptr<DataClassGenerator> DataClassGenerator::Find(std::type_index type) {
    const auto found = DataGenerators().find(type);
    return found == DataGenerators().end() ? nullptr : found->second.lock();
}

}  // namespace game::gamedata
