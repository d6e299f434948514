#pragma once

#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "gamedata/requirements/requirement.h"
#include "gamedata/tables/trophy_road_tables.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}

namespace game {

/// A home background that applies under its requirements, with its colour theme.
struct DynamicHomeBackground {
    /// The template's address; its last part is the background's name.
    std::string background;
    gamedata::RequirementList requirements;
    std::string theme;
};

/// The name a background's template goes by: the last part of its address.
std::string BackgroundName(const std::string& address);

/// Keeps the home backgrounds that the game data's conditions name and answers which one, and
/// which colour theme, apply now: the first row, in table order, whose requirements all hold,
/// else the defaults. The list is read once at start; the choice is made at each question.
class DynamicHomeBackgroundManager : public AMonoManager {
public:
    const std::string& GetCurrentHomeBackground() const;
    const std::string& GetCurrentTheme() const;
    const std::vector<DynamicHomeBackground>& Backgrounds() const {
        return _dynamicHomeBackgrounds;
    }

    /// Builds the list from the rows of HOME_BACKGROUND_CONDITIONS: a row without requirement,
    /// naming no available template or naming the default template is skipped; a theme that
    /// the register of graphic themes does not know is the default theme.
    void Build(const std::vector<gamedata::SerializedHomeBackgroundConditionItem>& rows);

    std::string defaultHomeBackground;
    std::string homeDefaultTheme;
    std::vector<std::string> availableHomeBackgrounds;

protected:
    void OnStart() override;

private:
    REFLECT(DynamicHomeBackgroundManager);
    const DynamicHomeBackground* Current() const;

    std::vector<DynamicHomeBackground> _dynamicHomeBackgrounds;
};

/// Swaps the home page's background each time the page opens, when another one applies.
class HomeBackgroundController : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::MainPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    engine::SceneObject* CurrentBackground() const { return _currentHomeBackground.Get(); }

    engine::Ref<engine::SceneObject> _currentHomeBackground;

private:
    REFLECT(HomeBackgroundController);
};

}  // namespace game
