/*
 * Writes small data assets as text, loads them through Resources and checks how references between
 * them resolve. A registered test type supplies the keys that the text uses, and the fixture puts
 * each asset where a "Parts/..." path finds it.
 */
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "support/temp_assets.h"

namespace engine {
namespace {

class Part : public Object {
public:
    int size = 0;
    Ref<Part> next;
    std::vector<Ref<Part>> spares;
};
REGISTER_TYPE(Part, Object) {
    type.FullName("Test.Part")
        .Field("size", &Part::size)
        .Field("next", &Part::next)
        .Field("spares", &Part::spares);
}

class ResourceRefsTest : public testing::TempAssetsTest {
protected:
    void WritePart(const std::string& name, const std::string& text) {
        Write("kit/resources/Parts/" + name, text);
    }
};

TEST_F(ResourceRefsTest, ADataAssetRefersToOthersByTheirPath) {
    WritePart("Wheel", "type: Test.Part\nsize: 2\n");
    WritePart("Axle", "type: Test.Part\nsize: 3\nnext: Parts/Wheel\nspares: [Parts/Wheel, null]\n");
    Part* axle = Resources::Load<Part>("Parts/Axle");
    ASSERT_NE(axle, nullptr);
    EXPECT_EQ(axle->next.Get(), Resources::Load<Part>("Parts/Wheel"));
    ASSERT_EQ(axle->spares.size(), 2u);
    // Both mentions of Parts/Wheel must give the same object, not two equal copies; the null entry
    // keeps its slot, so the list still has two elements.
    EXPECT_EQ(axle->spares[0].Get(), axle->next.Get());
    EXPECT_FALSE(axle->spares[1]);
}

TEST_F(ResourceRefsTest, AMissingOrCircularReferenceIsAnErrorNamingIt) {
    WritePart("Loose", "type: Test.Part\nnext: Parts/Nowhere\n");
    WritePart("Ouro", "type: Test.Part\nnext: Parts/Boros\n");
    WritePart("Boros", "type: Test.Part\nnext: Parts/Ouro\n");
    std::vector<std::string> errors;
    const int sink = Log::AddSink([&](const LogEntry& entry) {
        if (entry.kind == LogKind::Error) errors.emplace_back(entry.text);
    });
    EXPECT_EQ(Resources::Load<Part>("Parts/Loose"), nullptr);
    EXPECT_EQ(Resources::Load<Part>("Parts/Ouro"), nullptr);
    // The sink holds a reference to the local errors vector, so it must be removed before the test
    // returns.
    Log::RemoveSink(sink);
    // Loose logs one error; Ouro logs two, innermost first: Boros meets Ouro again, then Ouro
    // finds no Boros because that load failed.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("no resource 'Parts/Nowhere'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("the resource 'Parts/Ouro' refers back to itself"), std::string::npos)
        << errors[1];
    EXPECT_NE(errors[2].find("no resource 'Parts/Boros'"), std::string::npos) << errors[2];
}

}  // namespace
}  // namespace engine
