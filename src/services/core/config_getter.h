#pragma once

#include <string>
#include <string_view>

#include "engine/assets/resources.h"
#include "engine/base/log.h"

namespace pellwick::services {

/// Loads the settings asset of a package by its folder and name.
class ConfigGetter {
public:
    /// The asset, or null with the error "Config not found at <folder>/<name>. Please create
    /// one." The caller keeps nothing, so the next read tries again.
    template <class T>
    static T* GetConfigOrCreateInEditor(std::string_view folderPath, std::string_view fileName) {
        const std::string path = std::string(folderPath) + "/" + std::string(fileName);
        if (T* config = engine::Resources::Load<T>(path)) return config;
        engine::Log::Error("Config not found at " + path + ". Please create one.");
        return nullptr;
    }
};

}  // namespace pellwick::services
