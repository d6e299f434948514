#include "engine/app/read_only_pages.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/loop.h"
#include "engine/async/workers.h"
#include "support/engine_test.h"

namespace engine {
namespace {

// The code and constant data start-up used stop counting against the program, and what runs
// again maps back in.
TEST(ReadOnlyPages, UnmappingLetsGoOfResidentPagesAndWhatRunsAgainMapsBackIn) {
    const size_t before = ReadOnlyPages::ResidentBytes();
    ASSERT_GT(before, size_t(1) << 20) << "this test program's code is resident as it runs";
    // A file of constant data, mapped and read as a library's tables are.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("read_only_data_" + std::to_string(::getpid()));
    std::string data(1 << 16, ' ');
    for (size_t i = 0; i < data.size(); ++i) data[i] = char('a' + i % 26);
    std::ofstream(file, std::ios::binary) << data;
    const int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    void* mapped = ::mmap(nullptr, data.size(), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    std::filesystem::remove(file);
    ASSERT_NE(mapped, MAP_FAILED);
    const std::string_view constants(static_cast<const char*>(mapped), data.size());
    ASSERT_EQ(constants, data);
    const UnmappedPages done = ReadOnlyPages::Unmap();
    EXPECT_GT(done.mappings, 0u);
    EXPECT_GT(done.bytes, before / 2);
    // Reading the kernel's table again runs the library code that the unmapping let go of.
    const size_t after = ReadOnlyPages::ResidentBytes();
    EXPECT_GT(after, 0u);
    EXPECT_LT(after, before / 2);
    std::vector<std::string> words{"still", "runs"};
    EXPECT_EQ(words.front() + " " + words.back(), "still runs");
    EXPECT_EQ(constants, data) << "the data reads back from the file, whose mapping outlived it";
    ::munmap(mapped, data.size());
}

// Reads a byte of every page of the process's code, so that all of it is resident however much
// an earlier test let go.
void MapAllCode() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0;
        char permissions[8] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %7s", &from, &to, permissions) != 3) continue;
        if (std::string(permissions) != "r-xp" || line.find(" /") == std::string::npos) continue;
        for (unsigned long page = from; page < to; page += 4096)
            (void)*reinterpret_cast<const volatile unsigned char*>(page);
    }
}

class ReadOnlyPagesInTheLoop : public testing::EngineTest {};

// After a loading the frame that gives the heap's free memory back lets go of the code too, on
// a worker that the frame does not wait for.
TEST_F(ReadOnlyPagesInTheLoop, AFrameThatReturnsFreeMemoryUnmapsTheCodeOnAWorker) {
    MapAllCode();
    const size_t before = ReadOnlyPages::ResidentBytes();
    RunFrames(1);
    EXPECT_GT(ReadOnlyPages::ResidentBytes(), before / 2) << "a plain frame keeps the code mapped";
    const int working = Workers::InFlight();
    Loop::ReturnFreeMemory();
    RunFrames(1);
    EXPECT_GT(Workers::InFlight(), working) << "the unmapping did not go to a worker";
    RunUntilLanded();
    EXPECT_LT(ReadOnlyPages::ResidentBytes(), before / 2);
}

// A code page written to (a debugger's breakpoint) is the process's own copy: unmapping it would
// bring back the file's bytes in its place, so such a mapping is left alone.
TEST(ReadOnlyPages, AMappingWithAPrivateCopyKeepsIt) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("read_only_pages_" + std::to_string(::getpid()));
    std::ofstream(file, std::ios::binary) << std::string(4096, '\x90');
    const int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    void* page = ::mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE, fd, 0);
    ::close(fd);
    std::filesystem::remove(file);
    if (page == MAP_FAILED) GTEST_SKIP() << "this system maps no file as code here";
    auto* bytes = static_cast<volatile unsigned char*>(page);
    ASSERT_EQ(::mprotect(page, 4096, PROT_READ | PROT_WRITE), 0);
    bytes[0] = 0xCC;
    ASSERT_EQ(::mprotect(page, 4096, PROT_READ | PROT_EXEC), 0);
    ReadOnlyPages::Unmap();
    EXPECT_EQ(bytes[0], 0xCC) << "the private copy was let go and the file's byte came back";
    EXPECT_EQ(bytes[1], 0x90);
    ::munmap(page, 4096);
}

}  // namespace
}  // namespace engine
