#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/remote_settings/remote_settings_service.h"
#include "core/resources/resource_asset_center.h"
#include "engine/assets/asset_checks.h"
#include "engine/assets/resources.h"
#include "engine/reflect/json.h"

namespace game::gamedata {
namespace {

using pellwick::backend::remote_settings::RemoteSettingsConfig;

// The asset check on the shipped tables, with one cell of the gadgets section changed at a time
// and the resource centre's list of icons changed with it; both are put back after each test.
class TableSpritesCheck : public ::testing::Test {
protected:
    void SetUp() override {
        _config = RemoteSettingsConfig::Instance();
        _center = engine::Resources::Load<ResourceAssetCenter>("Game/ResourceAssetCenter");
        ASSERT_NE(_config, nullptr);
        ASSERT_NE(_center, nullptr);
        _document = _config->defaultBaselineData;
        _sprites = _center->spriteByResourceId;
    }
    void TearDown() override {
        if (_config) _config->defaultBaselineData = _document;
        if (_center) _center->spriteByResourceId = _sprites;
    }

    void SetCell(const char* table, size_t row, const char* column, const std::string& value) {
        engine::JsonValue document = engine::JsonValue::Parse(_config->defaultBaselineData, "baseline");
        engine::JsonValue* rows = document.Find("gadgets")->Find(table);
        ASSERT_TRUE(rows && rows->Size() > row) << table;
        rows->Items()[row].Set(column, engine::JsonValue(value));
        _config->defaultBaselineData = document.Write();
    }

    // The faults the check names in the tables, without those of the asset files.
    static std::vector<std::string> TableFaults() {
        std::vector<std::string> faults;
        for (const std::string& fault : engine::AssetChecks::RunAll())
            if (fault.find("remote settings gadgets/") != std::string::npos) faults.push_back(fault);
        return faults;
    }

    RemoteSettingsConfig* _config = nullptr;
    ResourceAssetCenter* _center = nullptr;
    std::string _document;
    engine::OrderedMap<std::string, std::string> _sprites;
};

TEST_F(TableSpritesCheck, ATagOrIconWithoutAPictureIsNamedByItsCell) {
    // Listed by the resource centre, as the wings' tag was, yet drawn by no picture.
    _center->spriteByResourceId["wings"] = "gadgets/no_such_picture";
    SetCell("GADGETS", 0, "TAG_ID", "wings");
    SetCell("MODIFIERS", 1, "ICON", "modifier_nowhere");
    // The shipped cells name none: these two are all.
    const auto faults = TableFaults();
    ASSERT_EQ(faults.size(), 2u) << ::testing::PrintToString(faults);
    EXPECT_EQ(faults[0],
              "remote settings gadgets/GADGETS row 1 column TAG_ID: \"wings\" is shown as the "
              "sprite 'gadgets/no_such_picture', which no picture holds");
    EXPECT_EQ(faults[1],
              "remote settings gadgets/MODIFIERS row 2 column ICON: the icon \"modifier_nowhere\" "
              "has no sprite in Game/ResourceAssetCenter");
}

}  // namespace
}  // namespace game::gamedata
