/*
 * Checks that a save replaces a file whole or not at all, and that damaged files are reported and
 * put aside. `WriteAtomic` goes through four steps: open, write, sync and rename. A process-wide
 * fault hook, called with the step and the file's path, lets a test fail a step or stop a writer
 * there. Failures are provoked within the process, and kills in a forked child whose remains the
 * parent then inspects.
 */
#include "engine/storage/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "engine/base/log.h"
#include "storage_test_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

int Mode(const fs::path& path) {
    struct stat info{};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // The mask drops the file type and keeps the nine permission bits, for example 0600.
    return int(info.st_mode & 0777);
}

TEST(Files, WritesOwnerOnlyFilesAndFoldersAndListsOnlyFinishedFiles) {
    TempFolder temp;
    const fs::path file = temp.Path() / "saves" / "deep" / "progress.json";
    Files::WriteAtomic(file, "first");
    // The second write meets an existing file, so it covers replacing as well as creating.
    Files::WriteAtomic(file, "second");
    EXPECT_EQ(Files::Read(file), "second");
    EXPECT_EQ(Mode(file), 0600);
    EXPECT_EQ(Mode(temp.Path() / "saves"), 0700);
    EXPECT_EQ(Mode(temp.Path() / "saves" / "deep"), 0700);

    // What a kill in the middle of a write leaves behind is neither listed nor kept.
    Files::WriteAtomic(temp.Path() / "saves" / "deep" / "a.txt", "");
    // Written whole under a temporary's name: the suffix alone must keep it out of the list and
    // mark it for removal.
    Files::WriteAtomic(temp.Path() / "saves" / "deep" / "b.txt.77-3.qv-partial", "half");
    fs::create_directory(temp.Path() / "saves" / "deep" / "sub");
    EXPECT_EQ(Files::List(temp.Path() / "saves" / "deep"),
              (std::vector<std::string>{"a.txt", "progress.json"}));
    // Called on the top folder, yet the leftover two levels down must go.
    Files::RemoveLeftovers(temp.Path());
    EXPECT_FALSE(fs::exists(temp.Path() / "saves" / "deep" / "b.txt.77-3.qv-partial"));
    EXPECT_TRUE(fs::exists(file));

    EXPECT_TRUE(Files::Delete(file));
    // The answer tells whether there was a file to delete; a missing one is no error.
    EXPECT_FALSE(Files::Delete(file));
    EXPECT_EQ(Files::Read(file), std::nullopt);
    EXPECT_TRUE(Files::List(temp.Path() / "missing").empty());
}

TEST(Files, AWriteThatFailsAtAnyStepLeavesTheOldFileWhole) {
    struct Case {
        const char* name;
        std::optional<FileStep> step;  // none: the disk is full
        const char* expected;
    };
    const Case cases[] = {
        {"open", FileStep::Open, "cannot open"},
        {"write", FileStep::Write, "cannot write"},
        {"sync", FileStep::Sync, "cannot sync"},
        {"rename", FileStep::Rename, "cannot replace"},
        {"disk full", std::nullopt, "No space left on device"},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        const fs::path file = temp.Path() / "inventory.json";
        // Old and new text differ in length and letter, so a file cut short or mixed from both
        // could not equal `old`.
        const std::string old(100'000, 'o');
        Files::WriteAtomic(file, old);
        std::vector<fs::path> asked;
        if (c.step) {
            // The hook's answer is an errno value: `EIO` fails the step, 0 lets it go ahead.
            Files::SetFaultHook([&](FileStep step, const fs::path& path) {
                asked.push_back(path);
                return step == *c.step ? EIO : 0;
            });
        } else {
            Files::SetDiskFull(true);
        }
        try {
            Files::WriteAtomic(file, std::string(200'000, 'n'));
            ADD_FAILURE() << c.name << ": the write succeeded";
        } catch (const FileError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos)
                << c.name << ": " << error.what();
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos)
                << error.what();
        }
        // The hook refers to this round's locals and would fail the later write too, so it is
        // taken out before the checks.
        Files::SetFaultHook(nullptr);
        Files::SetDiskFull(false);
        // The seam is asked about the file being saved, step by step, up to the one that fails.
        if (c.step) EXPECT_EQ(asked, std::vector<fs::path>(size_t(*c.step) + 1, file)) << c.name;
        EXPECT_EQ(Files::Read(file), old) << c.name;
        EXPECT_EQ(fs::directory_iterator(temp.Path())->path().filename(), "inventory.json")
            << c.name;
        // Exactly one entry remains, so the failed write has removed its own temporary.
        EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1)
            << c.name;
        // A failed save must not stand in the way of the next one.
        Files::WriteAtomic(file, "after");
        EXPECT_EQ(Files::Read(file), "after") << c.name;
    }
}

/// The temporaries of writes that a killed writer left in the folder, with their sizes.
std::vector<uintmax_t> Leftovers(const fs::path& folder) {
    std::vector<uintmax_t> sizes;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().ends_with(Files::PartialSuffix))
            sizes.push_back(entry.file_size());
    }
    return sizes;
}

TEST(Files, AKilledWriterLeavesEachFileWhollyOldOrWhollyNew) {
    TempFolder temp;
    const fs::path file = temp.Path() / "progress.json";
    constexpr size_t size = 3'000'000;
    constexpr rlim_t cut = 1'000'000;
    // Each version is one repeated letter: version 0 is all 'a', version 2 all 'c'. A file mixed
    // from two versions would match neither.
    auto version = [](int n) { return std::string(size, char('a' + n % 26)); };
    // Each round kills the writer at one point of its `write`-th write: the child tells the
    // test through a pipe that it got there, and waits there to be killed. In the bytes, the
    // system itself stops it, as a file size limit kills a process that writes past it.
    struct Round {
        const char* name;
        // Counted from 1 within the child; version 0 is written by the parent before the fork.
        int write;
        FileStep at;
        std::optional<uintmax_t> leftover;  // the temporary's size; none when there is none
        bool inTheBytes = false;
    };
    const Round rounds[] = {
        {"before the first temporary is made", 1, FileStep::Open, std::nullopt},
        {"between two writes", 3, FileStep::Open, std::nullopt},
        {"with the temporary still empty", 2, FileStep::Write, 0},
        {"in the middle of the bytes", 2, FileStep::Write, cut, true},
        {"before the sync", 1, FileStep::Sync, size},
        {"before the temporary replaces the file", 2, FileStep::Rename, size},
    };
    for (const Round& round : rounds) {
        Files::WriteAtomic(file, version(0));
        int reached[2];
        ASSERT_EQ(::pipe(reached), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(reached[0]);
            ::prctl(PR_SET_DUMPABLE, 0);  // no core file for the size limit's kill
            int writes = 0;
            Files::SetFaultHook([&](FileStep step, const fs::path&) {
                // Each write passes `Open` once, so counting there numbers the writes.
                if (step == FileStep::Open) ++writes;
                if (writes != round.write || step != round.at) return 0;
                // The limit is set just before the real write goes ahead. That write stops after
                // 1,000,000 of its 3,000,000 bytes, and the system then kills the child with
                // SIGXFSZ.
                if (round.inTheBytes) {
                    const rlimit limit{cut, cut};
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                }
                const char mark = 'x';
                (void)!::write(reached[1], &mark, 1);
                while (!round.inTheBytes) ::pause();
                return 0;
            });
            // The loop has no end, so the child never returns into the test; it leaves by being
            // killed.
            for (int n = 1;; ++n) Files::WriteAtomic(file, version(n));
        }
        ::close(reached[1]);
        char mark = 0;
        // The parent has closed its own write end, so if the child dies early the read answers 0
        // instead of waiting forever.
        const ssize_t got = ::read(reached[0], &mark, 1);
        ::close(reached[0]);
        // For the size limit the test sends no kill, as it could arrive before the system's own
        // signal and leave fewer bytes.
        if (!round.inTheBytes) ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Checked after `waitpid`, so a failed assertion leaves no child behind.
        ASSERT_EQ(got, 1) << round.name << ": the writer never got there";
        ASSERT_TRUE(WIFSIGNALED(status)) << round.name;
        EXPECT_EQ(WTERMSIG(status), round.inTheBytes ? SIGXFSZ : SIGKILL) << round.name;

        // The kill came where the round meant it to: the temporary is as far as it got.
        const std::vector<uintmax_t> leftovers = Leftovers(temp.Path());
        if (round.leftover) {
            EXPECT_EQ(leftovers, std::vector<uintmax_t>{*round.leftover}) << round.name;
        } else {
            EXPECT_TRUE(leftovers.empty()) << round.name;
        }
        // The file is the last version written whole, and the temporary is no file of the
        // folder.
        const std::string text = Files::Read(file).value_or("");
        // A kill during write 3 must leave version 2. Comparing inside `EXPECT_TRUE` keeps a
        // failure from printing millions of characters.
        EXPECT_TRUE(text == version(round.write - 1))
            << round.name << ": " << text.size() << " bytes, from '" << text.substr(0, 1) << "'";
        EXPECT_EQ(Files::List(temp.Path()), std::vector<std::string>{"progress.json"})
            << round.name;
        Files::RemoveLeftovers(temp.Path());
        EXPECT_TRUE(Leftovers(temp.Path()).empty()) << round.name;
    }
}

TEST(Files, AnUnreadableFileIsReportedByNameAndKeptAside) {
    TempFolder temp;
    const fs::path file = temp.Path() / "settings.json";
    fs::create_directory(file);  // a folder where a file should be: unreadable even to root
    try {
        Files::Read(file);
        ADD_FAILURE() << "a folder was read as a file";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }

    const fs::path broken = temp.Path() / "inventory.json";
    Files::WriteAtomic(broken, "{\"gems\":");
    std::vector<std::string> errors;
    const int sink = Log::AddSink([&](const LogEntry& entry) {
        if (entry.kind == LogKind::Error) errors.emplace_back(entry.text);
    });
    const fs::path first = Files::KeepAside(broken, "unexpected end of text");
    // The first call moved the file away, so it is written again to put the same name aside twice.
    Files::WriteAtomic(broken, "{\"gems\":");
    const fs::path second = Files::KeepAside(broken, "unexpected end of text");
    Log::RemoveSink(sink);

    EXPECT_FALSE(fs::exists(broken));
    // With equal names, the second copy would have replaced the first.
    EXPECT_NE(first, second);
    for (const fs::path& aside : {first, second}) {
        EXPECT_EQ(aside.parent_path(), temp.Path() / Files::AsideFolder);
        EXPECT_TRUE(aside.filename().string().starts_with("inventory.json.")) << aside;
        EXPECT_EQ(Files::Read(aside), "{\"gems\":");
    }
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(broken.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("unexpected end of text"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(first.string()), std::string::npos) << errors[0];
    // The aside folder lies inside this one, but as a folder it is not listed.
    EXPECT_EQ(Files::List(temp.Path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace engine
