/*
 * Turns named groups of piece templates into a theme's default modules, and merges several themes
 * into one. One static table ties each module flag to four group names; the import parameters
 * create an entry for each name, callers fill them through `List` and `Middle`, and
 * `GenerateModuleSetList` then builds one module per row. The resulting list can be handed to a
 * theme with `InitDefaultModule`. A merge gathers lists, flags and settings from its sources
 * before it writes to the target, then drops the target's cached state and initialises it again.
 */
#include "race/generation/theme/race_theme_tooling.h"

#include <stdexcept>

#include "engine/reflect/type_registry.h"

namespace game {

REGISTER_TYPE(RaceThemeImporter, engine::Behaviour) { type.FullName("RaceThemeImporter"); }

// The table is built on the first call and shared afterwards, so the constructor and
// `GenerateModuleSetList` work from the same names.
const std::array<RaceThemeImportParameters::ModuleGroups, kModuleStatusCount>&
RaceThemeImportParameters::Groups() {
    using S = ModuleStatus;
    // Rows are found by their flag, not by index: from index 18 on the order differs from
    // `ModuleStatusAt`, with ClimbToFly here and SmallClimbToRun there. Changes to and from flying
    // have no "To_Fly" names: RunToFly uses the "Run_End" groups and FlyToRun the "Run_Start"
    // ones.
    static const std::array<ModuleGroups, kModuleStatusCount> groups{{
        {S::Start, "START_Center", "START_L", "START_R", "START_Center_Middle"},
        {S::End, "END_Center", "END_L", "END_R", "END_Center_Middle"},
        {S::Run, "Path_Run_Center", "Side_L_Run_Center", "Side_R_Run_Center",
         "Path_Run_Center_Middle"},
        {S::Swim, "Path_Swim_Center", "Side_L_Swim_Center", "Side_R_Swim_Center",
         "Path_Swim_Center_Middle"},
        {S::Climb, "Path_Climb_Center", "Side_L_Climb_Center", "Side_R_Climb_Center",
         "Path_Climb_Center_Middle"},
        {S::Fly, "Path_Fly_Center", "Side_L_Fly_Center", "Side_R_Fly_Center",
         "Path_Fly_Center_Middle"},
        {S::SmallRun, "Path_Run_Center_Small", "Side_L_Run_Center_Small", "Side_R_Run_Center_Small",
         "Path_Run_Center_Small_Middle"},
        {S::SmallSwim, "Path_Swim_Center_Small", "Side_L_Swim_Center_Small",
         "Side_R_Swim_Center_Small", "Path_Swim_Center_Small_Middle"},
        {S::SmallClimb, "Path_Climb_Center_Small", "Side_L_Climb_Center_Small",
         "Side_R_Climb_Center_Small", "Path_Climb_Center_Small_Middle"},
        {S::SmallFly, "Path_Fly_Center_Small", "Side_L_Fly_Center_Small", "Side_R_Fly_Center_Small",
         "Path_Fly_Center_Small_Middle"},
        {S::RunToSwim, "Path_Run_To_Swim", "Side_L_Run_To_Swim", "Side_R_Run_To_Swim",
         "Path_Run_To_Swim_Middle"},
        {S::RunToClimb, "Path_Run_To_Climb", "Side_L_Run_To_Climb", "Side_R_Run_To_Climb",
         "Path_Run_To_Climb_Middle"},
        {S::RunToFly, "Path_Run_End", "Side_L_Run_End", "Side_R_Run_End", "Path_Run_End_Middle"},
        {S::SwimToRun, "Path_Swim_To_Run", "Side_L_Swim_To_Run", "Side_R_Swim_To_Run",
         "Path_Swim_To_Run_Middle"},
        {S::SwimToClimb, "Path_Swim_To_Climb", "Side_L_Swim_To_Climb", "Side_R_Swim_To_Climb",
         "Path_Swim_To_Climb_Middle"},
        {S::SwimToFly, "Path_Swim_End", "Side_L_Swim_End", "Side_R_Swim_End",
         "Path_Swim_End_Middle"},
        {S::ClimbToRun, "Path_Climb_To_Run", "Side_L_Climb_To_Run", "Side_R_Climb_To_Run",
         "Path_Climb_To_Run_Middle"},
        {S::ClimbToSwim, "Path_Climb_To_Swim", "Side_L_Climb_To_Swim", "Side_R_Climb_To_Swim",
         "Path_Climb_To_Swim_Middle"},
        {S::ClimbToFly, "Path_Climb_End", "Side_L_Climb_End", "Side_R_Climb_End",
         "Path_Climb_End_Middle"},
        {S::SmallClimbToRun, "Path_Climb_To_Run_Small", "Side_L_Climb_To_Run_Small",
         "Side_R_Climb_To_Run_Small", "Path_Climb_To_Run_Small_Middle"},
        {S::SmallClimbToSwim, "Path_Climb_To_Swim_Small", "Side_L_Climb_To_Swim_Small",
         "Side_R_Climb_To_Swim_Small", "Path_Climb_To_Swim_Small_Middle"},
        {S::SmallClimbToFly, "Path_Climb_End_Small", "Side_L_Climb_End_Small",
         "Side_R_Climb_End_Small", "Path_Climb_End_Small_Middle"},
        {S::FlyToRun, "Path_Run_Start", "Side_L_Run_Start", "Side_R_Run_Start",
         "Path_Run_Start_Middle"},
        {S::FlyToSwim, "Path_Swim_Start", "Side_L_Swim_Start", "Side_R_Swim_Start",
         "Path_Swim_Start_Middle"},
        {S::FlyToClimb, "Path_Climb_Start", "Side_L_Climb_Start", "Side_R_Climb_Start",
         "Path_Climb_Start_Middle"},
    }};
    return groups;
}

// Creates 75 empty lists and 25 empty middles, three and one per row. `GenerateModuleSetList`
// relies on this, as it dereferences its look-ups without a check.
RaceThemeImportParameters::RaceThemeImportParameters() {
    for (const ModuleGroups& row : Groups()) {
        for (std::string_view name : {row.center, row.left, row.right})
            _lists.emplace(std::string(name), std::vector<PieceTemplate>{});
        _middles.emplace(std::string(row.middle), PieceTemplate{});
    }
}

// An unknown name throws instead of adding an entry, so a misspelt group shows up at once rather
// than being left out of the modules. The reference is to the stored list, so callers fill it in
// place.
std::vector<PieceTemplate>& RaceThemeImportParameters::List(std::string_view name) {
    const auto found = _lists.find(name);
    if (found == _lists.end()) throw std::out_of_range("No template group " + std::string(name));
    return found->second;
}

// Same rule as `List`, but a group has a single middle template, so assigning to the result
// replaces it.
PieceTemplate& RaceThemeImportParameters::Middle(std::string_view name) {
    const auto found = _middles.find(name);
    if (found == _middles.end()) throw std::out_of_range("No middle template " + std::string(name));
    return found->second;
}

// Gives 25 modules in table order, including those whose groups were never filled, which get empty
// lists. The templates are copied into the modules, so the parameters stay intact and can be used
// again.
std::vector<RaceModule> RaceThemeImportParameters::GenerateModuleSetList() const {
    std::vector<RaceModule> modules;
    for (const ModuleGroups& row : Groups()) {
        modules.push_back(GenerateDefaultModuleSet(
            row.status, _lists.find(row.center)->second, _lists.find(row.left)->second,
            _lists.find(row.right)->second, _middles.find(row.middle)->second));
    }
    return modules;
}

// The templates are taken by value and moved into the module: a caller passing a named list keeps
// its own, and one that moves its list in avoids a copy.
RaceModule RaceThemeImportParameters::GenerateModuleSet(
    ModuleStatus status, ModuleGenerationMode mode, std::vector<PieceTemplate> center,
    std::vector<PieceTemplate> left, std::vector<PieceTemplate> right, PieceTemplate middle,
    int32_t weight, bool isDefault) {
    RaceModule module;
    module.status = status;
    module.generationMode = mode;
    module.center = std::move(center);
    module.left = std::move(left);
    module.right = std::move(right);
    module.middle = std::move(middle);
    module.weight = weight;
    module.isDefault = isDefault;
    module.titleColor = engine::render::Color{1, 1, 1, 1};
    return module;
}

// A default module is always in Duplicate mode, with weight 0 and the default mark; only the flag
// and the templates vary.
RaceModule RaceThemeImportParameters::GenerateDefaultModuleSet(ModuleStatus status,
                                                               std::vector<PieceTemplate> center,
                                                               std::vector<PieceTemplate> left,
                                                               std::vector<PieceTemplate> right,
                                                               PieceTemplate middle) {
    return GenerateModuleSet(status, ModuleGenerationMode::Duplicate, std::move(center),
                             std::move(left), std::move(right), std::move(middle), 0, true);
}

// Replaces the earlier defaults instead of adding to them, and touches nothing else: `Init` is not
// called here.
void RaceTheme::InitDefaultModule(std::vector<RaceModule> modules) {
    defaultModules = std::move(modules);
}

// Empties only the twelve bump and slope lists. Modules, islands, effects, sky and weights stay,
// so this alone does not give a blank theme.
void RaceTheme::ClearRaceTheme() {
    for (auto* list : {&Path_Run_Bump_In, &Side_L_Run_Bump_In, &Side_R_Run_Bump_In,
                       &Path_Run_Bump_Out, &Side_L_Run_Bump_Out, &Side_R_Run_Bump_Out,
                       &Path_Run_Slope_Up, &Side_L_Run_Slope_Up, &Side_R_Run_Slope_Up,
                       &Path_Run_Slope_Down, &Side_L_Run_Slope_Down, &Side_R_Run_Slope_Down}) {
        list->clear();
    }
}

// Lists are joined in the order of `themes`, flags hold only if they hold in every theme, and the
// sky, island settings and default weight come from the first theme. The target's own content is
// kept only if it is among `themes`.
void RaceTheme::MergeFrom(const std::vector<RaceTheme*>& themes) {
    if (themes.empty() || !themes.front())
        throw std::invalid_argument("A merge needs at least one race theme");
    // Everything is gathered before this theme changes: it may be one of the themes merged.
    using Lists = std::vector<PieceTemplate> RaceTheme::*;
    // The same array drives both the gathering and the writing back, so `lists[i]` belongs to
    // `kLists[i]` in both loops. A new template list of the theme has to be added here to be
    // merged.
    static constexpr Lists kLists[] = {
        &RaceTheme::Path_Run_Bump_In,
        &RaceTheme::Side_L_Run_Bump_In,
        &RaceTheme::Side_R_Run_Bump_In,
        &RaceTheme::Path_Run_Bump_Out,
        &RaceTheme::Side_L_Run_Bump_Out,
        &RaceTheme::Side_R_Run_Bump_Out,
        &RaceTheme::Path_Run_Slope_Up,
        &RaceTheme::Side_L_Run_Slope_Up,
        &RaceTheme::Side_R_Run_Slope_Up,
        &RaceTheme::Path_Run_Slope_Down,
        &RaceTheme::Side_L_Run_Slope_Down,
        &RaceTheme::Side_R_Run_Slope_Down,
        &RaceTheme::islands,
        &RaceTheme::endIslands,
    };
    // Takes any vector member, so it serves templates, effects and modules alike. Duplicates are
    // kept: two themes with 2 and 3 default modules give 5, the first theme's in front.
    const auto concat = [&](auto member) {
        std::remove_reference_t<decltype(this->*member)> merged;
        for (const RaceTheme* theme : themes)
            merged.insert(merged.end(), (theme->*member).begin(), (theme->*member).end());
        return merged;
    };
    // One theme with the flag off turns it off for the result: true, false, true gives false.
    const auto all = [&](bool RaceTheme::* flag) {
        bool every = true;
        for (const RaceTheme* theme : themes) every = every && theme->*flag;
        return every;
    };
    std::vector<std::vector<PieceTemplate>> lists;
    for (Lists member : kLists) lists.push_back(concat(member));
    auto fx = concat(&RaceTheme::fxElements);
    auto defaults = concat(&RaceTheme::defaultModules);
    auto additional = concat(&RaceTheme::additionalModules);
    const bool duplicate = all(&RaceTheme::duplicateCenterModulesWidth);
    const bool randomize = all(&RaceTheme::randomizeDuplicatedModules);
    const bool allowDuplicates = all(&RaceTheme::allowDuplicateIslandPicking);
    // `first` may be this very theme, so its settings are copied into locals before anything is
    // written.
    const RaceTheme& first = *themes.front();
    const auto sky = first.skyboxMaterial;
    const auto skyPrefab = first.skyboxPrefab;
    const float runSwim = first.islandRunSwimWeight, climb = first.islandClimbWeight;
    const float fly = first.islandFlyWeight, offset = first.islandOffset;
    const float multiplier = first.islandMultiplier;
    const int32_t weight = first.defaultModuleWeight;

    // The two island lists are not cleared by this call; the loop below replaces them along with
    // the other twelve.
    ClearRaceTheme();
    for (size_t i = 0; i < std::size(kLists); ++i) this->*kLists[i] = std::move(lists[i]);
    fxElements = std::move(fx);
    defaultModules = std::move(defaults);
    additionalModules = std::move(additional);
    duplicateCenterModulesWidth = duplicate;
    randomizeDuplicatedModules = randomize;
    allowDuplicateIslandPicking = allowDuplicates;
    skyboxMaterial = sky;
    skyboxPrefab = skyPrefab;
    islandRunSwimWeight = runSwim;
    islandClimbWeight = climb;
    islandFlyWeight = fly;
    islandOffset = offset;
    islandMultiplier = multiplier;
    defaultModuleWeight = weight;
    // The previous chunk and the module look-ups date from before the merge. They are dropped
    // before `Init` runs, so that nothing from the old module lists is carried over.
    _previousChunk.reset();
    _allModules.clear();
    _moduleDictionary.clear();
    // Has to come last, once the merged lists, flags and weights are in place.
    Init(true);
}

}  // namespace game
