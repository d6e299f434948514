/*
 * Keeps one process-wide table of what each C++ class offers the overlay, filled by static
 * registration objects through ExposedEntryFor and read back by engine type, where IsExposedClass
 * follows base classes to find an inherited mark.
 */
#include "devtools/editor/expose_attributes.h"

#include <unordered_map>

namespace pellwick::ingame::editor {
namespace {

// A function-local static is built on first use, so registrations that run during static
// initialisation in other source files find it ready.
std::unordered_map<std::type_index, ExposedClassEntry>& Entries() {
    static std::unordered_map<std::type_index, ExposedClassEntry> entries;
    return entries;
}

}  // namespace

ExposedClassEntry& ExposedEntryFor(std::type_index cppType) { return Entries()[cppType]; }

const ExposedClassEntry* FindExposedEntry(const engine::TypeInfo& type) {
    // Types and entries are all registered before the first frame, so the map made on the
    // first look-up stays right.
    static const std::unordered_map<const engine::TypeInfo*, const ExposedClassEntry*> byType = [] {
        std::unordered_map<const engine::TypeInfo*, const ExposedClassEntry*> made;
        for (const auto& [cppType, entry] : Entries()) {
            // An entry whose C++ type has no registration is skipped.
            if (const engine::TypeInfo* info = engine::TypeRegistry::Find(cppType))
                made[info] = &entry;
        }
        return made;
    }();
    const auto found = byType.find(&type);
    return found == byType.end() ? nullptr : found->second;
}

bool IsExposedClass(const engine::TypeInfo& type) {
    for (const engine::TypeInfo* t = &type; t; t = t->Base()) {
        const ExposedClassEntry* entry = FindExposedEntry(*t);
        if (entry && entry->exposedClass) return true;
    }
    return false;
}

}  // namespace pellwick::ingame::editor
