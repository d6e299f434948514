#pragma once

#include <string>
#include <string_view>

#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/object/object.h"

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

    /// The settings asset of type `T` at folder/name, loaded on the first read and kept for the
    /// next ones. A type has one such asset. While it is missing the answer is null, and each
    /// read tries again and logs the error.
    template <class T>
    static T* Kept(std::string_view folderPath, std::string_view fileName) {
        static engine::Ref<T> kept;
        if (!kept) kept = GetConfigOrCreateInEditor<T>(folderPath, fileName);
        return kept.Get();
    }

    /// As `Kept`, but a missing asset reads as one blank `T`, made once, so that callers always
    /// find the defaults.
    template <class T>
    static T& KeptOrBlank(std::string_view folderPath, std::string_view fileName) {
        if (T* config = Kept<T>(folderPath, fileName)) return *config;
        static T* const blank = [] {
            T* made = &engine::New<T>();
            made->SetOutlivesScenes();
            return made;
        }();
        return *blank;
    }
};

}  // namespace pellwick::services
