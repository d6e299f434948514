#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/managers/manager.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game::uiflow {

class GraphicUITheme;

/// The game's register of graphic themes, found by name: the themes listed on the first
/// manager that starts, then every theme of its label, appended at each start. Names compare
/// lower-cased and trimmed, so "Gold " finds the theme "gold". Started once the label's themes
/// are in, or their load has failed. Main thread only.
///
/// Code picks a theme from its data and hands it to an applier:
///
///     applier->ApplyTheme(GraphicUIThemeManager::GetThemeFromName("Background_" + league));
class GraphicUIThemeManager : public AMonoManager {
public:
    /// The theme of that name. An empty name answers `fallback` as it is, even null; an unknown
    /// one answers `fallback`, or else the first registered theme. With no theme registered at
    /// all it throws `std::logic_error`.
    static GraphicUITheme* GetThemeFromName(std::string_view themeName,
                                            GraphicUITheme* fallback = nullptr);
    /// True with the theme of that name; false otherwise, `theme` then holding the first
    /// registered theme (null without one), which callers should not take for a match.
    static bool TryGetThemeFromName(std::string_view themeName, GraphicUITheme*& theme);
    /// Lower-cased, then trimmed of white space at both ends.
    static std::string NormalizeName(std::string_view name);
    /// The register, in the order themes came in.
    static const std::vector<engine::Ref<GraphicUITheme>>& Themes();

    /// The theme of that name among this manager's own list, else its first; throws like
    /// `GetThemeFromName` when the list is empty.
    GraphicUITheme* GetThemeFromNameNotStatic(std::string_view themeName);
    /// Resolves each comma-separated name of `_testThemeName` (a developer action).
    void TestTheme();
    /// Drops the listed themes whose assets are gone (a developer action).
    void RemoveMissings();

    /// Forgets the register (tests and a new run).
    static void ResetStatics();

    std::vector<engine::Ref<GraphicUITheme>> themes;
    std::string graphicThemesLabel = "GraphicThemes";
    std::string _testThemeName;

protected:
    void OnStart() override;

private:
    REFLECT(GraphicUIThemeManager);

    engine::Routine Initialize();
    engine::Routine LoadAllThemes();
    void SetGraphicThemes();
};

}  // namespace game::uiflow
