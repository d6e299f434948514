// The staff flag: the list's matching rules, and the verdict kept between runs.

#include "backend/staff/pellwicker_checker_service.h"
#include "backend_fixture.h"
#include "engine/storage/preferences.h"

namespace pellwick::backend::testing {
namespace {

using staff::IsOnStaffList;
using staff::IsPellwickUserStatic;

TEST(StaffList, EntriesMatchExactlyAndEmptyOnesNever) {
    struct Case {
        std::string list;
        std::vector<std::optional<std::string>> candidates;
        bool staff;
    };
    const std::vector<Case> cases = {
        {"", {"dev-1"}, false},
        {"dev-1;dev-2", {"x", "dev-2"}, true},
        {"dev-1;dev-2", {"DEV-2"}, false},                // letter case counts
        {"dev-1;", {std::string(), "x"}, false},          // a trailing ";" marks no one
        {";;", {std::string()}, false},
        {"gp-7", {"dev", std::nullopt}, false},           // a missing id never matches
        {"a;gp-7;b", {"dev", "gp-7"}, true},
        {" dev-1", {"dev-1"}, false},                     // no trimming
    };
    for (const Case& c : cases) EXPECT_EQ(IsOnStaffList(c.list, c.candidates), c.staff) << c.list;
}

class StaffTest : public BackendTest {};

TEST_F(StaffTest, TheShippedEmptyListMarksNoOneAndTheVerdictIsStored) {
    engine::Preferences::SetInt("IS_PELLWICK_USER", 1);
    IsPellwickUserStatic::ForgetCopy();
    EXPECT_TRUE(IsPellwickUserStatic::IsPellwickUser());  // the previous run's verdict

    auto& checker = engine::New<staff::PellwickerCheckerService>();
    auto run = checker.AsyncInit();
    Await(run);
    EXPECT_FALSE(IsPellwickUserStatic::IsPellwickUser());
    EXPECT_FALSE(IsPellwickUserStatic::GetCachedIsPellwicker());
    EXPECT_EQ(engine::Preferences::GetInt("IS_PELLWICK_USER", -1), 0);
    IsPellwickUserStatic::ForgetCopy();
}

}  // namespace
}  // namespace pellwick::backend::testing
