/*
 * Checks where the data folder lies by default, what opening it does to its contents, and who may
 * hold it. `DataFolder` keeps one open folder for the whole process, so a test that opens it
 * closes it again. The lock is tried against a real second process, forked and then killed.
 * Environment changes are undone by a scoped helper.
 */
#include "engine/storage/data_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/storage/files.h"
#include "engine/storage/preferences.h"
#include "storage_test_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

/// Sets an environment variable for the length of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The old value is copied before `setenv` runs, as the text `getenv` points to may change
        // with it. A variable that was unset stays `nullopt` and is unset again at the end, not
        // left empty.
        if (const char* old = std::getenv(name)) _old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { _old ? ::setenv(_name, _old->c_str(), 1) : ::unsetenv(_name); }

private:
    // Held as a bare pointer, so the name must outlive the object; the tests pass literals.
    const char* _name;
    std::optional<std::string> _old;
};

TEST(DataFolder, LivesUnderTheUserDataHome) {
    {
        ScopedEnv data("XDG_DATA_HOME", "/srv/players/ada/data");
        EXPECT_EQ(DataFolder::DefaultPath(), "/srv/players/ada/data/quorvane");
    }
    // A null value makes `ScopedEnv` unset the variable, which is a different case from the empty
    // text.
    const std::pair<const char*, const char*> fallbacks[] = {
        {nullptr, "unset"}, {"", "empty"}, {"rel/data", "relative"}};
    for (const auto& [value, name] : fallbacks) {
        ScopedEnv data("XDG_DATA_HOME", value);
        ScopedEnv home("HOME", "/home/ada");
        EXPECT_EQ(DataFolder::DefaultPath(), "/home/ada/.local/share/quorvane") << name;
    }
}

TEST(DataFolder, OpensOwnerOnlyAndClearsWhatInterruptedWritesLeft) {
    TempFolder temp;
    const fs::path folder = temp.Path() / "quorvane";
    fs::create_directories(folder / "DataCacheLocal");
    // Opened to everyone first, so the 0700 found below must come from `Open`.
    fs::permissions(folder, fs::perms::all);
    Files::WriteAtomic(folder / "DataCacheLocal" / "inventory.12-0.qv-partial", "half");
    Files::WriteAtomic(folder / DataFolder::PreferencesFile, "{\"coins\":{\"i\":12}}");

    DataFolder::Open(folder);
    struct stat info{};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(DataFolder::Path(), folder);
    EXPECT_FALSE(fs::exists(folder / "DataCacheLocal" / "inventory.12-0.qv-partial"));
    // Nothing here loads the preferences by hand: `Open` has already read the file written above.
    EXPECT_EQ(Preferences::GetInt("coins"), 12);
    DataFolder::Close();
    EXPECT_FALSE(DataFolder::IsOpen());
    EXPECT_THROW(DataFolder::Path(), std::logic_error);
}

TEST(DataFolder, ASecondCopyIsLockedOutUntilTheFirstIsKilled) {
    TempFolder temp;
    // The child writes a byte once it holds the folder. Without that wait, the test could open the
    // folder first and lock out the child.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        DataFolder::Open(temp.Path());
        const char byte = 1;
        (void)!::write(ready[1], &byte, 1);
        // The child must never leave this block, or it would run the rest of the test as a second
        // copy.
        for (;;) ::pause();
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);

    for (const bool lockFileDeleted : {false, true}) {
        // In the second pass the lock file's name is gone, yet the running holder must still shut
        // others out.
        if (lockFileDeleted) fs::remove(temp.Path() / DataFolder::LockFile);
        try {
            DataFolder::Open(temp.Path());
            ADD_FAILURE() << "a second copy took the data folder, lock file deleted: "
                          << lockFileDeleted;
        } catch (const DataFolderError& error) {
            EXPECT_NE(std::string(error.what()).find("another copy of the game is running"),
                      std::string::npos);
            EXPECT_NE(std::string(error.what()).find(temp.Path().string()), std::string::npos)
                << error.what();
        }
        EXPECT_FALSE(DataFolder::IsOpen());
    }

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // The holder was killed without closing anything and has been reaped, so its lock must have
    // ended with its process.
    EXPECT_NO_THROW(DataFolder::Open(temp.Path()));
    EXPECT_TRUE(DataFolder::IsOpen());
    DataFolder::Close();
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(DataFolder, ReportsAFolderThatCannotBeMade) {
    TempFolder temp;
    // A plain file stands where a parent folder is needed, which makes creation fail even for
    // root.
    Files::WriteAtomic(temp.Path() / "file", "x");
    EXPECT_THROW(DataFolder::Open(temp.Path() / "file" / "quorvane"), DataFolderError);
    EXPECT_FALSE(DataFolder::IsOpen());
}

}  // namespace
}  // namespace engine
