/*
 * Chooses the home page's background and colour theme from conditions in the game data, and puts
 * the chosen background into the page. The manager turns the table's rows into a list once at
 * start and tests the requirements again at each question, so the answer can change between two
 * openings of the page. The controller asks it on each opening and replaces its background object
 * only when the name differs.
 */
#include "shell/home/home_background.h"

#include <algorithm>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/assets/asset_database.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"

namespace game {

// For example "backgrounds/winter" gives "winter"; an address without a slash is returned whole.
std::string BackgroundName(const std::string& address) {
    const size_t slash = address.find_last_of('/');
    return slash == std::string::npos ? address : address.substr(slash + 1);
}

void DynamicHomeBackgroundManager::OnStart() {
    if (auto data = gamedata::GameDataLoader::GetGameData()) {
        Build(*data->HomeBackgroundConditionConfig().HomeBackgroundConditions);
    }
    // Set even when there is no game data: the list is then empty and the defaults answer.
    SetIsStarted(true);
}

void DynamicHomeBackgroundManager::Build(
    const std::vector<gamedata::SerializedHomeBackgroundConditionItem>& rows) {
    // Build starts from nothing, so it can be run again; pointers and references handed out from
    // the old list are no longer valid afterwards.
    _dynamicHomeBackgrounds.clear();
    const auto factory = gamedata::RequirementsFactory::Current();
    const std::string defaultName = BackgroundName(defaultHomeBackground);
    for (const auto& row : rows) {
        if (row.REQUIREMENT_ID.empty()) continue;
        // Rows give a bare name while the available list holds addresses, hence the comparison by
        // last part. If two addresses end in the same name, the first is taken.
        const auto found =
            std::find_if(availableHomeBackgrounds.begin(), availableHomeBackgrounds.end(),
                         [&](const std::string& address) {
                             return BackgroundName(address) == row.BACKGROUND_ID;
                         });
        if (found == availableHomeBackgrounds.end()) continue;
        if (BackgroundName(*found) == defaultName) continue;
        uiflow::GraphicUITheme* theme = nullptr;
        // Only the answer whether the theme exists is used; the entry keeps the theme's name, not
        // the pointer.
        const bool knownTheme = uiflow::GraphicUIThemeManager::TryGetThemeFromName(row.THEME, theme);
        gamedata::RequirementList requirements;
        if (factory) requirements = factory->GetRequirement(row.REQUIREMENT_ID);
        _dynamicHomeBackgrounds.push_back(
            {*found, std::move(requirements), knownTheme ? row.THEME : homeDefaultTheme});
    }
}

// Earlier rows win: if the second and third both hold, the second is returned. Without a factory
// nothing can be tested and the first entry is taken. Null means that the defaults apply.
const DynamicHomeBackground* DynamicHomeBackgroundManager::Current() const {
    const auto factory = gamedata::RequirementsFactory::Current();
    for (const DynamicHomeBackground& entry : _dynamicHomeBackgrounds) {
        if (!factory || factory->IsValid(entry.requirements)) return &entry;
    }
    return nullptr;
}

// The reference points into the list or at the default field, so a caller that keeps the value
// past a Build needs a copy.
const std::string& DynamicHomeBackgroundManager::GetCurrentHomeBackground() const {
    const DynamicHomeBackground* current = Current();
    return current ? current->background : defaultHomeBackground;
}

const std::string& DynamicHomeBackgroundManager::GetCurrentTheme() const {
    const DynamicHomeBackground* current = Current();
    return current ? current->theme : homeDefaultTheme;
}

void HomeBackgroundController::OnOpen(const uiflow::Payload&) {
    auto* manager = RunningManager<DynamicHomeBackgroundManager>();
    if (!manager) return;
    const std::string& wanted = manager->GetCurrentHomeBackground();
    if (wanted.empty()) return;
    const std::string name = BackgroundName(wanted);
    // Works because the new object is given the bare name below; reopening the page with the same
    // choice keeps the object in place.
    if (_currentHomeBackground && _currentHomeBackground->Name() == name) return;
    // The old background goes only after all the checks, so a missing manager or an empty address
    // leaves it standing.
    if (_currentHomeBackground) engine::Object::Destroy(_currentHomeBackground.Get());
    engine::SceneObject& made = engine::AssetDatabase::Instantiate(wanted, &GetTransform());
    made.SetName(name);
    made.GetTransform().SetLocalPosition({0, 0, 0});
    // Behind the page's own content.
    made.GetTransform().SetAsFirstSibling();
    _currentHomeBackground = &made;
}

REGISTER_TYPE(DynamicHomeBackgroundManager, AMonoManager) {
    type.FullName("Game.DynamicHomeBackgroundManager");
    type.Field("defaultHomeBackground", &DynamicHomeBackgroundManager::defaultHomeBackground);
    type.Field("homeDefaultTheme", &DynamicHomeBackgroundManager::homeDefaultTheme);
    type.Field("availableHomeBackgrounds", &DynamicHomeBackgroundManager::availableHomeBackgrounds);
}

REGISTER_TYPE(HomeBackgroundController, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.HomeBackgroundController");
    type.Field("_currentHomeBackground", &HomeBackgroundController::_currentHomeBackground,
               engine::Optional);
}

}  // namespace game
