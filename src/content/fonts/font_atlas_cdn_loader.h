#pragma once

#include <string>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/assets/content_store.h"
#include "engine/reflect/reflect.h"
#include "services/core/service.h"

namespace engine::text {
class FontAsset;
}

namespace game {
class FontAddressablesLister;
}

namespace game::fonts {

/// Loads from downloaded content the font assets of the player's language (and whatever else
/// its label carries, such as its texts) at start-up, and remembers on the device for which
/// language the font was loaded, so that the loading screen can localise its own texts before
/// anything loads. A service of the process; main thread only.
class FontAtlasCDNLoader : public pellwick::services::Service,
                           public pellwick::services::IServiceWithDependencies,
                           public pellwick::services::IServiceTimeoutOverride {
public:
    static constexpr const char* LOG_EMITTER = "FontAtlasCDNLoader";
    static constexpr const char* FONT_ALREADY_LOADED_KEY = "CDNFontAlreadyLoaded";

    std::vector<pellwick::services::ServiceClass> GetDependencyClasses() override;
    engine::Task<pellwick::services::ServiceInitializationResponse> AsyncInit() override;
    /// Empties the settings' font for the label; the stored mark stays.
    void ResetService() override;
    int32_t InitTimeoutDelay() override { return -1; }

    /// Whether the current language's font is loaded; cheap enough for every frame.
    static bool IsCurrentFontAlreadyLoaded();
    static bool IsFontAlreadyLoaded(const std::string& code);
    /// Stores the current language code as the one whose font is loaded.
    static void MarkCurrentFontLoaded();
    /// Looks up which font asset address was registered for this file name.
    static bool TryGetFontAssetReference(std::string_view fileName,
                                         engine::AssetReference& reference);

    engine::Task<pellwick::services::ServiceInitializationResponse> InitAsync();
    /// Loads every asset of a label and hands them over; false when they do not load or hold
    /// no font at all.
    engine::Task<bool> LoadAssetsFromLabelAsync(engine::AssetLabelReference label);
    /// Picks the label's first font, imports the texts it carries; false when neither the
    /// label nor the Latin default gives a font.
    engine::Task<bool> HandleDownloadedAssets(std::vector<engine::Ref<engine::Object>> assets);
    /// The Latin default font asset, or null when it does not load.
    engine::Task<engine::text::FontAsset*> DownloadDefaultAtlas();

    /// Forgets the mark read from the device (tests).
    static void ForgetMark();

private:
    REFLECT(FontAtlasCDNLoader);

    static inline std::string _fontAlreadyLoaded;
    static inline bool _alreadyCheckPrefsForLoadedFont = false;
    static inline engine::Ref<engine::Object> _fontAddressablesLister;
};

}  // namespace game::fonts
