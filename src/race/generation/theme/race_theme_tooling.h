#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "race/generation/track/race_theme.h"

namespace game {

/// Where a theme's pieces are read from when it is imported: three template groups per default
/// module (centre, left side, right side) plus one middle template, each found by its name, and
/// none filled in until an artist adds pieces.
class RaceThemeImportParameters {
public:
    /// One row per default module, in module order: its flag and the names of its groups.
    struct ModuleGroups {
        ModuleStatus status;
        std::string_view center, left, right, middle;
    };
    static const std::array<ModuleGroups, kModuleStatusCount>& Groups();

    RaceThemeImportParameters();

    /// A group by name; throws std::out_of_range for a name that is not one.
    std::vector<PieceTemplate>& List(std::string_view name);
    PieceTemplate& Middle(std::string_view name);

    /// The 25 default modules, each filled from its groups, in mode `Duplicate`, of weight 0.
    std::vector<RaceModule> GenerateModuleSetList() const;
    static RaceModule GenerateModuleSet(ModuleStatus status, ModuleGenerationMode mode,
                                        std::vector<PieceTemplate> center,
                                        std::vector<PieceTemplate> left,
                                        std::vector<PieceTemplate> right, PieceTemplate middle,
                                        int32_t weight, bool isDefault);
    static RaceModule GenerateDefaultModuleSet(ModuleStatus status,
                                               std::vector<PieceTemplate> center,
                                               std::vector<PieceTemplate> left,
                                               std::vector<PieceTemplate> right,
                                               PieceTemplate middle);

private:
    std::map<std::string, std::vector<PieceTemplate>, std::less<>> _lists;
    std::map<std::string, PieceTemplate, std::less<>> _middles;
};

/// Marks the object that theme imports are made from in tools; it does nothing in the game.
class RaceThemeImporter : public engine::Behaviour {
private:
    REFLECT(RaceThemeImporter);
};

}  // namespace game
