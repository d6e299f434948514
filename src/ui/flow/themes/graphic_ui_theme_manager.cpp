/*
 * Keeps one process-wide register of themes and finds entries in it by normalised name. The first
 * manager to start seeds the register with its own list, and each start then appends the themes
 * found under that manager's label. Both steps store the normalised name on the theme, which lets
 * the static look-ups normalise just the wanted name. The register belongs to no manager, so it
 * survives one being destroyed; ResetStatics empties it for a fresh start.
 */
#include "ui/flow/themes/graphic_ui_theme_manager.h"

#include <stdexcept>

#include "engine/assets/addressables.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "ui/flow/themes/graphic_ui_theme.h"

namespace game::uiflow {
namespace {

struct Registry {
    bool isSet = false;
    std::vector<engine::Ref<GraphicUITheme>> themes;
    // The manager whose list the register started from: the label's themes join its list too.
    engine::Ref<GraphicUIThemeManager> first;
};

Registry& TheRegistry() {
    // Allocated once and never deleted, so no theme reference is released during static
    // destruction at exit.
    static Registry& registry = *new Registry;
    return registry;
}

std::vector<engine::Ref<GraphicUITheme>>& RegisteredThemes() { return TheRegistry().themes; }

constexpr const char* EMPTY_LIST = "You should have at least one theme in the theme list";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

GraphicUITheme* FirstLive(const std::vector<engine::Ref<GraphicUITheme>>& list) {
    return list.empty() ? nullptr : list.front().Get();
}

}  // namespace

std::string GraphicUIThemeManager::NormalizeName(std::string_view name) {
    std::string lowered = engine::ToLower(name);
    // Two marks move inwards past the white space, so "  Gold " ends as "gold". For a name of
    // blanks alone they meet and the result is empty.
    size_t begin = 0, end = lowered.size();
    while (begin < end && IsSpace(lowered[begin])) ++begin;
    while (end > begin && IsSpace(lowered[end - 1])) --end;
    return lowered.substr(begin, end - begin);
}

const std::vector<engine::Ref<GraphicUITheme>>& GraphicUIThemeManager::Themes() {
    return RegisteredThemes();
}

GraphicUITheme* GraphicUIThemeManager::GetThemeFromName(std::string_view themeName,
                                                        GraphicUITheme* fallback) {
    // Tested before normalising: a name of blanks alone is not caught here and is searched for
    // like any other.
    if (themeName.empty()) return fallback;
    const std::string wanted = NormalizeName(themeName);
    const auto& list = RegisteredThemes();
    for (const engine::Ref<GraphicUITheme>& theme : list) {
        // A direct comparison works because registered themes had their cached name normalised on
        // entry. Entries whose asset is gone are skipped, and the first match in register order
        // wins.
        if (theme && theme->CachedName() == wanted) return theme.Get();
    }
    if (fallback) return fallback;
    if (list.empty()) throw std::logic_error(EMPTY_LIST);
    return FirstLive(list);
}

bool GraphicUIThemeManager::TryGetThemeFromName(std::string_view themeName,
                                                GraphicUITheme*& theme) {
    const auto& list = RegisteredThemes();
    // Set before the search so that both ways of missing leave the first theme in it, or null for
    // an empty register.
    theme = FirstLive(list);
    if (themeName.empty()) return false;
    const std::string wanted = NormalizeName(themeName);
    for (const engine::Ref<GraphicUITheme>& candidate : list) {
        if (candidate && candidate->CachedName() == wanted) {
            theme = candidate.Get();
            return true;
        }
    }
    return false;
}

GraphicUITheme* GraphicUIThemeManager::GetThemeFromNameNotStatic(std::string_view themeName) {
    const std::string wanted = NormalizeName(themeName);
    for (const engine::Ref<GraphicUITheme>& theme : themes) {
        // Normalises the theme's name as well: a manager that did not seed the register may list
        // themes whose names were never normalised.
        if (theme && NormalizeName(theme->CachedName()) == wanted) return theme.Get();
    }
    if (themes.empty()) throw std::logic_error(EMPTY_LIST);
    return FirstLive(themes);
}

void GraphicUIThemeManager::TestTheme() {
    std::string_view names = _testThemeName;
    while (true) {
        const size_t comma = names.find(',');
        // With no comma left, the length is npos and substr takes the rest. For "gold, Blue" the
        // look-ups are "gold" and " Blue", whose blank NormalizeName trims.
        GetThemeFromNameNotStatic(names.substr(0, comma));
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
}

void GraphicUIThemeManager::RemoveMissings() {
    // Runs from the back, so an erase shifts only entries already checked.
    for (size_t i = themes.size(); i-- > 0;) {
        if (!themes[i]) themes.erase(themes.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void GraphicUIThemeManager::ResetStatics() {
    Registry& registry = TheRegistry();
    registry.isSet = false;
    registry.themes.clear();
    registry.first = {};
}

void GraphicUIThemeManager::OnStart() { Initialize(); }

engine::Routine GraphicUIThemeManager::Initialize() {
    // Listed themes go in first, so they can be found while the label's load is still running.
    SetGraphicThemes();
    co_await LoadAllThemes();
    SetIsStarted(true);
}

void GraphicUIThemeManager::SetGraphicThemes() {
    Registry& registry = TheRegistry();
    // Later managers stop here: their lists stay their own, yet their label's themes are still
    // appended afterwards.
    if (registry.isSet) return;
    // The register outlives this manager (a main-scene reload makes a new one): it keeps a list
    // of its own, begun from this one's.
    registry.themes = themes;
    registry.first = engine::Ref<GraphicUIThemeManager>(this);
    for (const engine::Ref<GraphicUITheme>& theme : themes) {
        if (theme) theme->SetCachedName(NormalizeName(theme->CachedName()));
    }
    registry.isSet = true;
}

engine::Routine GraphicUIThemeManager::LoadAllThemes() {
    const engine::Addressables::Locations locations =
        co_await engine::Addressables::LoadResourceLocationsAsync(graphicThemesLabel);
    if (!locations.succeeded || locations.paths.empty()) co_return;
    const engine::Addressables::LoadedAssets loaded =
        co_await engine::Addressables::LoadAssetsAsync(graphicThemesLabel,
                                                       &engine::TypeOf<GraphicUITheme>());
    if (!loaded.succeeded) {
        engine::Log::Error("Could not load graphic themes: " + loaded.error,
                           "GraphicUIThemeManager");
        co_return;
    }
    Registry& registry = TheRegistry();
    // Just the manager that seeded the register grows its own list too. After ResetStatics this is
    // false until a manager seeds it again.
    const bool first = registry.first.Get() == this;
    for (engine::Object* asset : loaded.result) {
        auto* theme = dynamic_cast<GraphicUITheme*>(asset);
        if (!theme) continue;
        theme->SetCachedName(NormalizeName(theme->CachedName()));
        // Goes behind what is there, with no test for repeats; look-ups stop at the earliest entry
        // of a name.
        registry.themes.emplace_back(theme);
        if (first) themes.emplace_back(theme);
    }
}

REGISTER_TYPE(GraphicUIThemeManager, AMonoManager) {
    using T = GraphicUIThemeManager;
    type.FullName("Game.Uiflow.GraphicUIThemeManager");
    type.Field("themes", &T::themes);
    type.Field("graphicThemesLabel", &T::graphicThemesLabel);
    type.Field("_testThemeName", &T::_testThemeName);
    type.Method("TestTheme", &T::TestTheme);
    type.Method("RemoveMissings", &T::RemoveMissings);
}

}  // namespace game::uiflow
