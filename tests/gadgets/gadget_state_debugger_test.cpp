/*
 * Walks the gadget debugger through each step at which its search for the player's gadget can
 * stop. Every case builds a small scene, asks for the gadget behaviour once, and compares the
 * logged warnings, the behaviour found and the window. The scene root is destroyed at the end of
 * each round so that the next debugger starts afresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "race/tools/gadget_state_debugger.h"
#include "race/tools/character_animations_tester.h"
#include "race/runtime/characters/race_character.h"
#include "support/engine_test.h"

namespace game {
namespace {

using GadgetStateDebuggerTest = engine::testing::EngineTest;

// Without a race tester the window looks for the player in the champ test scene's harness;
// a harness without a player, or a player without a gadget, leaves the window closed.
TEST_F(GadgetStateDebuggerTest, NoPlayerOrNoGadgetIsToldAndOpensNothing) {
    struct Case {
        bool withTester;
        bool withChamp;
        bool isPlayer;
        const char* logged;
    };
    // Each row gets one step further: no tester, a tester without a character, a character that is
    // not the player, and finally a player, where the search fails for lack of a gadget.
    const Case cases[] = {{false, false, false, "No player found"},
                          {true, false, false, "No player found"},
                          {true, true, false, "No player found"},
                          {true, true, true, "Set race first"}};
    for (const Case& one : cases) {
        engine::SceneObject& root = engine::SceneObject::Create("Debug");
        auto& debugger = root.AddComponent<GadgetStateDebugger>();
        engine::SceneObject& window = engine::SceneObject::Create("Window", &root.GetTransform());
        debugger.window = &window;
        if (one.withTester) {
            auto& tester = root.AddComponent<CharacterAnimationsTester>();
            debugger.tester = &tester;
            if (one.withChamp) {
                engine::SceneObject& champ = engine::SceneObject::Create("Champ");
                auto& character = champ.AddComponent<Character>();
                character.isPlayer = one.isPlayer;
                tester.character = &character;
            }
        }
        std::vector<std::string> warnings;
        // Only warnings are collected, and the whole list is compared, so a second warning fails
        // too.
        const int sink = engine::Log::AddSink([&warnings](const engine::LogEntry& entry) {
            if (entry.kind == engine::LogKind::Warning) warnings.emplace_back(entry.text);
        });
        debugger.GetPlayerGadgetBehaviour();
        // The sink refers to this round's `warnings`, so it is removed before the list goes out of
        // scope.
        engine::Log::RemoveSink(sink);
        EXPECT_EQ(warnings, std::vector<std::string>{one.logged}) << one.logged;
        EXPECT_EQ(debugger.FoundBehaviour(), nullptr);
        RunFrames(1);
        EXPECT_FALSE(window.ActiveSelf()) << one.logged;
        engine::Object::DestroyImmediate(&root);
    }
}

}  // namespace
}  // namespace game
