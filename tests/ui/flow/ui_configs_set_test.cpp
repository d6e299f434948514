// Screens declared by their features: the config set takes in every config of its folder, from
// each feature's assets, and an id that two configs claim is an error naming it.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "support/temp_assets.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::uiflow {
namespace {

class UIConfigsSetTest : public engine::testing::TempAssetsTest {
protected:
    void SetUp() override {
        TempAssetsTest::SetUp();
        Write("ui/resources/UIFlow/Layers/PageLayer",
              "type: Game.Uiflow.UILayer\nopenType: STACK\nlayerIndex: 100\nid: PageLayer\n");
        _sink = engine::Log::AddSink([this](const engine::LogEntry& entry) {
            if (entry.kind == engine::LogKind::Error) errors.emplace_back(entry.text);
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(_sink);
        TempAssetsTest::TearDown();
    }
    /// A screen config in a feature's own folder.
    void Config(const std::string& feature, const std::string& name, const std::string& id) {
        Write(feature + "/resources/UIFlow/Configs/" + name,
              "type: Game.Uiflow.UIConfig\n_layer: UIFlow/Layers/PageLayer\nid: " + id + "\n");
    }
    UIConfigsSet& Set(const std::string& listed = "[]") {
        Write("ui/resources/UIFlow/UIConfigsSet",
              "type: Game.Uiflow.UIConfigsSet\n_configsFolder: UIFlow/Configs\n_uiConfigs: " +
                  listed + "\n");
        auto* set = engine::Resources::Load<UIConfigsSet>("UIFlow/UIConfigsSet");
        EXPECT_TRUE(set);
        set->Init();
        return *set;
    }
    static std::vector<std::string> Names(const UIConfigsSet& set) {
        std::vector<std::string> names;
        for (const auto& config : set.AllConfigs()) names.push_back(config->Name());
        return names;
    }

    std::vector<std::string> errors;

private:
    int _sink = 0;
};

TEST_F(UIConfigsSetTest, TheSetTakesInTheConfigsThatEachFeatureDeclaresInItsFolder) {
    Config("shell", "MainPage", "MainPage");
    Config("shop", "ShopPage", "ShopPage");
    Config("gadgets", "EquipmentPage", "EquipmentPage");
    // The folder's configs by path, then the listed one, which is not taken twice.
    UIConfigsSet& set = Set("[UIFlow/Configs/ShopPage]");
    EXPECT_EQ(Names(set), (std::vector<std::string>{"EquipmentPage", "MainPage", "ShopPage"}));
    for (UIIds id : {UIIds::MainPage, UIIds::ShopPage, UIIds::EquipmentPage}) {
        UIConfig* found = nullptr;
        EXPECT_TRUE(UIFlowManager::TryGetConfig(id, found)) << NameOf(id);
    }
    set.Init();
    EXPECT_EQ(set.AllConfigs().size(), 3u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(UIConfigsSetTest, AnIdThatTwoConfigsClaimIsAnErrorNamingItAndBoth) {
    Config("shell", "MainPage", "MainPage");
    Config("social", "ProfileHome", "MainPage");
    Set();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("MainPage is declared twice"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("ProfileHome"), std::string::npos) << errors[0];
    // As before, the later config wins the id.
    UIConfig* found = nullptr;
    ASSERT_TRUE(UIFlowManager::TryGetConfig(UIIds::MainPage, found));
    EXPECT_EQ(found->Name(), "ProfileHome");
}

}  // namespace
}  // namespace game::uiflow
