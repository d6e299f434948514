/*
 * Greets the user by the upper-cased USER name while the race tester starts, then hides its own
 * object once raceTesterReady fires.
 */
#include "race/tools/race_tester_loading_screen.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/text.h"
#include "race/runtime/race.h"
#include "race/tools/race_test_tools.h"

namespace game {

void RaceTesterLoadingScreen::Awake() {
    engine::Clock::SetTargetFrameRate(60);
    const char* user = std::getenv("USER");
    // An unset USER gives a null pointer, which std::string must not be built from.
    std::string name = user ? user : "";
    // toupper is undefined for negative values, so a char above 127 goes through unsigned char
    // first.
    for (char& letter : name)
        letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (loadingText) loadingText->SetText("PLEASE WAIT " + name);
    RaceTester::raceTesterReady().Add(this, &RaceTesterLoadingScreen::OnRaceTesterReady);
}

// Undoes the Add in Awake, so the event keeps no handler of a destroyed screen.
void RaceTesterLoadingScreen::OnDestroy() {
    RaceTester::raceTesterReady().Remove(this, &RaceTesterLoadingScreen::OnRaceTesterReady);
}

void RaceTesterLoadingScreen::OnRaceTesterReady() { GetSceneObject().SetActive(false); }

REGISTER_TYPE(RaceTesterLoadingScreen, engine::Behaviour) {
    type.Field("loadingText", &RaceTesterLoadingScreen::loadingText, engine::Optional);
    type.Method("OnRaceTesterReady", &RaceTesterLoadingScreen::OnRaceTesterReady);
}

}  // namespace game
