// The whole game as a player walks it, at 540 x 960 in software GL (SDL's offscreen driver):
// a first start (a new player on a device of its own) and a later start to a home page that
// answers taps, each in a process of its own, then, by real taps, the home page, the lobby,
// a race, its leaderboard, the result, the gadget collection, the trophy road and the shop. For
// each screen, once it has settled: the 99th percentile of its frames (and of the game thread's
// share of them) beside the frame that the same renderer only clears, the processor time of the
// whole process a frame (the software renderer's threads with the game's), the share of frames
// drawn, of frames drawn whole and of the screen's pixels drawn again (a frame may draw only
// what changed), the heap allocations the game's thread makes per frame (counted by this
// program's own operator new) and the share of frames that made any; the same figures for the
// screen held still (frames in which no time passes on the game's clocks), beside the same empty
// frame; and the resident memory at the title, on the home page, at the race's peak, back home
// after it and after a second race at the walk's end, with where it lies (the heap, the rest of
// the anonymous memory, the mapped files). The race's and the leaderboard's frames are then
// timed once more stage by stage (the game thread's gathering and comparing of views, then each
// part of the drawing, waited for one at a time), which says where their time goes. The frame in
// which the player finishes, which opens the race's leaderboard, is told apart: its time, the
// game thread's share of it and its allocations. Each repetition is a new player's game in a
// process of its own, as a player's is.
//
// Beside the race's measured frames, it counts the allocations of every frame of the race from its
// start to the moment it finishes, since what allocates there is rare and a few seconds of
// it prove little. With QUORVANE_BENCH_ALLOCATION_STACKS set, the bench also tells where the
// allocations of the measured frames (and of the whole race) come from: each call stack that
// allocated, with its count per frame, and those of the finish frame from the finish on. With
// QUORVANE_BENCH_KEPT_BLOCKS set, it follows every thread's heap blocks, of operator new and of
// malloc, from the home page to the home page after the race, and prints the call stacks of the
// blocks still held then: what the race left behind, beside the heap's own count. Its value, when
// a number, is the least size in bytes of the blocks followed: following only large blocks
// leaves the game's pace nearly as it is. With QUORVANE_BENCH_KEPT_FROM_START set as well, the
// blocks are followed from before the game boots, and those held are told at the home page and
// in the race too: what the start and the race hold, by call stack (and, with
// QUORVANE_BENCH_KEPT_DUMP naming a file, every such stack is added to it, addresses as file and
// offset, for a symbolizer), and at the home page after each race. Without it, the blocks are
// then followed afresh from the home page after the race to the home page after the second
// race, and those held told: what each race adds. Beside each memory figure, the bench tells
// the cameras on and the GL textures of a megapixel or more that the driver holds. With
// QUORVANE_BENCH_PEAK_SMAPS naming a file, the kernel's table of the process's mappings at the
// race's peak is copied there, every mapping with its resident pages.
#include <GLES3/gl31.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "../support/frame_name.h"
#include "../support/run_apart.h"
#include "../support/whole_game.h"
#include "app/game_app.h"
#include "driver/pointer.h"
#include "driver/script.h"
#include "engine/base/log.h"
#include "engine/render/draw_timing.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/texture_atlas.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_event.h"
#include "later_start.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_ids.h"

// ---- Counting the game thread's allocations ------------------------------------------------

namespace {
thread_local bool countsAllocations = false;
thread_local uint64_t allocationCount = 0;

// The allocations of the race's frames from its start on, told apart by the engine's frame count.
struct RaceTally {
    bool armed = false;  // from the race's start to its finish
    bool on = false;  // armed, and inside a frame of the game: the bench's own work is not counted
    int64_t firstFrame = 0;
    int64_t lastFrame = 0;
    uint64_t allocations = 0;
    int allocatingFrames = 0;
    int64_t lastAllocatingFrame = -1;
};
thread_local RaceTally raceTally;

// The allocations of the frame of the game running now, whatever the bench counts besides.
thread_local bool inGameFrame = false;
thread_local uint64_t frameAllocations = 0;
// From the player's finish to the end of that frame: the allocations' stacks are kept apart.
thread_local bool inFinish = false;

/// Counts the race's allocations, and the frame's own, while a frame of the game runs.
struct GameFrameTally {
    GameFrameTally() {
        raceTally.on = raceTally.armed;
        inGameFrame = true;
        frameAllocations = 0;
    }
    ~GameFrameTally() {
        raceTally.on = false;
        inGameFrame = false;
        inFinish = false;
    }
};

void TallyRaceAllocation() {
    const int64_t frame = engine::Clock::FrameCount();
    ++raceTally.allocations;
    if (frame != raceTally.lastAllocatingFrame) {
        raceTally.lastAllocatingFrame = frame;
        ++raceTally.allocatingFrames;
    }
}

// The call stacks of counted allocations, kept in fixed room so that keeping them allocates
// nothing: a stack is told by its return addresses.
constexpr int kStackDepth = 20;
struct AllocationStack {
    std::array<void*, kStackDepth> frames{};
    int depth = 0;
    uint64_t count = 0;
    int64_t liveBytes = 0;  // of the allocations followed, those not freed yet
};
constexpr size_t kStackRoom = size_t(1) << 18;
// A full table would be walked whole by every new stack: past this many probes, a stack is not
// kept.
constexpr size_t kStackProbes = 512;
std::array<AllocationStack, kStackRoom> allocationStacks;
// The stacks of the finish frame's allocations, from the player's finish on.
constexpr size_t kFinishStackRoom = size_t(1) << 14;
std::array<AllocationStack, kFinishStackRoom> finishStacks;
std::atomic<bool> keepsStacks{false};
thread_local bool inStackWalk = false;

// The caller's return addresses, taken without a lock: the unwinder takes the loader's, which a
// thread loading a library holds while it allocates.
struct TakenStack {
    std::array<void*, kStackDepth + 3> frames{};
    int depth = 0;  // 0: none taken (the unwinder itself allocating)
};
TakenStack TakeStack() {
    TakenStack taken;
    if (inStackWalk) return taken;
    inStackWalk = true;
    taken.depth = ::backtrace(taken.frames.data(), int(taken.frames.size()));
    inStackWalk = false;
    return taken;
}

// The slot of a taken stack in `table`, counted once more; `skipped` frames are the bench's own.
AllocationStack* CountStack(const TakenStack& taken, int skipped,
                            std::span<AllocationStack> table = allocationStacks) {
    if (taken.depth == 0) return nullptr;
    const int kept = std::clamp(taken.depth - skipped, 0, kStackDepth);
    const auto first = taken.frames.begin() + skipped;
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < kept; ++i) hash = (hash ^ uint64_t(first[i])) * 1099511628211ull;
    for (size_t probe = 0; probe < kStackProbes; ++probe) {
        AllocationStack& slot = table[(hash + probe) % table.size()];
        if (slot.depth == 0) {
            slot.depth = std::max(kept, 1);
            std::copy_n(first, kept, slot.frames.begin());
        } else if (slot.depth != std::max(kept, 1) ||
                   !std::equal(slot.frames.begin(), slot.frames.begin() + kept, first)) {
            continue;
        }
        ++slot.count;
        return &slot;
    }
    return nullptr;
}

// The first two frames are this function and the allocator.
AllocationStack* KeepStack() {
    return CountStack(TakeStack(), 2,
                      inFinish ? std::span<AllocationStack>(finishStacks) : allocationStacks);
}

// The game thread's allocations followed until they are freed: what a stretch of the game made
// and kept. A fixed table of blocks, so that following them allocates nothing.
struct FollowedBlock {
    void* block = nullptr;  // null: never used; kFreed: freed since
    size_t size = 0;
    AllocationStack* stack = nullptr;
};
constexpr size_t kFollowedRoom = size_t(1) << 22;
FollowedBlock* followed = nullptr;
std::atomic<bool> followsBlocks{false};
// Blocks followed from before the game boots, and told at the home page and in the race too.
bool followsFromStart = false;
void* const kFreed = reinterpret_cast<void*>(uintptr_t(1));

size_t BlockSlot(const void* block) {
    return (uintptr_t(block) >> 4) * 11400714819323198485ull >> 42;
}

// One thread at a time follows or lets go of a block.
std::atomic_flag followedLock = ATOMIC_FLAG_INIT;
struct FollowedGuard {
    FollowedGuard() {
        while (followedLock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~FollowedGuard() { followedLock.clear(std::memory_order_release); }
};

std::atomic<uint64_t> unfollowedBlocks{0};

void Follow(void* block, size_t size) {
    // This function, the malloc entry point and its helper.
    const TakenStack taken = TakeStack();
    const FollowedGuard guard;
    AllocationStack* stack = CountStack(taken, 3);
    if (!stack) {
        ++unfollowedBlocks;
        return;
    }
    for (size_t probe = 0, at = BlockSlot(block); probe < 64;
         ++probe, at = (at + 1) % kFollowedRoom) {
        FollowedBlock& slot = followed[at];
        if (slot.block != nullptr && slot.block != kFreed) continue;
        slot = {block, size, stack};
        stack->liveBytes += int64_t(size);
        return;
    }
    ++unfollowedBlocks;
}

void Unfollow(void* block) {
    const FollowedGuard guard;
    for (size_t probe = 0, at = BlockSlot(block); probe < 64;
         ++probe, at = (at + 1) % kFollowedRoom) {
        FollowedBlock& slot = followed[at];
        if (slot.block == nullptr) return;
        if (slot.block != block) continue;
        slot.stack->liveBytes -= int64_t(slot.size);
        slot.block = kFreed;
        return;
    }
}

void Release(void* block) noexcept { std::free(block); }

void* Allocate(std::size_t size) {
    if (raceTally.on) TallyRaceAllocation();
    if (inGameFrame) ++frameAllocations;
    if (countsAllocations || raceTally.on || inFinish) {
        ++allocationCount;
        if (keepsStacks) KeepStack();
    }
    // Followed, when it is, by the malloc below.
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    if (raceTally.on) TallyRaceAllocation();
    if (inGameFrame) ++frameAllocations;
    if (countsAllocations || raceTally.on || inFinish) {
        ++allocationCount;
        if (keepsStacks) KeepStack();
    }
    const auto align = static_cast<std::size_t>(alignment);
    if (void* block = std::aligned_alloc(align, (size + align - 1) / align * align)) return block;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }

// ---- Following every block of the C heap -----------------------------------------------------
// The C libraries under the game (the GL driver, fonts, the database) take memory with malloc,
// not operator new: the heap is followed there, so that what a stretch kept is seen whoever took
// it. glibc's own entry points do the work.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);

namespace {
size_t followedAtLeast = 0;
void* Followed(void* block, size_t size) {
    if (block && followsBlocks && !inStackWalk && size >= followedAtLeast) Follow(block, size);
    return block;
}
void Unfollowed(void* block) {
    if (block && followsBlocks && !inStackWalk) Unfollow(block);
}
}  // namespace

void* malloc(size_t size) { return Followed(__libc_malloc(size), size); }
void* calloc(size_t count, size_t size) {
    return Followed(__libc_calloc(count, size), count * size);
}
void* realloc(void* block, size_t size) {
    Unfollowed(block);
    return Followed(__libc_realloc(block, size), size);
}
void free(void* block) {
    Unfollowed(block);
    __libc_free(block);
}
void* memalign(size_t alignment, size_t size) {
    return Followed(__libc_memalign(alignment, size), size);
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) {
    void* block = memalign(alignment, size);
    if (!block && size) return ENOMEM;
    *out = block;
    return 0;
}
}

extern "C" void __sanitizer_symbolize_pc(void* pc, const char* format, char* out, size_t size)
    __attribute__((weak));

namespace {

// Names a frame by the sanitizer's symbolizer where the program has one (a dev build: the
// function and its line, with what was inlined there), else as every bench does.
std::string FrameName(void* pc) {
    if (__sanitizer_symbolize_pc) {
        // A return address points after its call: one byte back lies in the calling line.
        // One line for each function inlined there, innermost first, each ended by a zero.
        char text[2048] = {};
        __sanitizer_symbolize_pc(static_cast<char*>(pc) - 1, "%f %S", text, sizeof text - 1);
        std::string lines;
        for (const char* line = text; *line; line += std::strlen(line) + 1) {
            if (!lines.empty()) lines += "\n     ";
            lines += line;
        }
        if (!lines.empty() && lines.find("<null>") == std::string::npos) return lines;
    }
    return benchsupport::FrameName(pc);
}

/// Prints the stacks of `table` that allocated during `frames` frames, most first, and forgets
/// them.
void PrintAllocationStacks(const std::string& screen, int frames,
                           std::span<AllocationStack> table = allocationStacks) {
    std::vector<AllocationStack*> stacks;
    for (AllocationStack& slot : table)
        if (slot.count > 0) stacks.push_back(&slot);
    std::sort(stacks.begin(), stacks.end(), [](const AllocationStack* a, const AllocationStack* b) {
        return a->count > b->count;
    });
    std::printf("\n== allocations on the %s, by call stack\n", screen.c_str());
    for (const AllocationStack* stack : stacks) {
        std::printf("-- %.2f a frame (%llu in all)\n", double(stack->count) / frames,
                    static_cast<unsigned long long>(stack->count));
        for (int i = 0; i < stack->depth; ++i)
            std::printf("     %s\n", FrameName(stack->frames[size_t(i)]).c_str());
    }
    std::fill(table.begin(), table.end(), AllocationStack{});
}

/// Appends every stack still holding bytes to `path`, one a line: the stretch, the bytes, then
/// each return address as its file and offset, for a symbolizer to read in one go.
void DumpKeptStacks(const char* path, const char* stretch,
                    const std::vector<AllocationStack*>& stacks) {
    FILE* out = std::fopen(path, "a");
    if (!out) return;
    for (const AllocationStack* stack : stacks) {
        std::fprintf(out, "%s\t%lld", stretch, static_cast<long long>(stack->liveBytes));
        for (int f = 0; f < stack->depth; ++f) {
            Dl_info info{};
            void* const call = static_cast<char*>(stack->frames[size_t(f)]) - 1;
            if (::dladdr(call, &info) && info.dli_fname && info.dli_fbase) {
                std::fprintf(out, "\t%s+0x%zx", info.dli_fname,
                             static_cast<size_t>(static_cast<char*>(call) -
                                                 static_cast<char*>(info.dli_fbase)));
            } else {
                std::fprintf(out, "\t?+%p", call);
            }
        }
        std::fprintf(out, "\n");
    }
    std::fclose(out);
}

/// Prints the call stacks whose followed allocations are still held, most bytes first; with
/// `goOn`, the blocks are followed on afterwards.
void PrintKeptBlocks(const char* stretch, bool goOn = false) {
    followsBlocks = false;
    std::vector<AllocationStack*> stacks;
    for (AllocationStack& slot : allocationStacks)
        if (slot.liveBytes > 0) stacks.push_back(&slot);
    std::sort(stacks.begin(), stacks.end(), [](const AllocationStack* a, const AllocationStack* b) {
        return a->liveBytes > b->liveBytes;
    });
    int64_t total = 0;
    for (const AllocationStack* stack : stacks) total += stack->liveBytes;
    if (unfollowedBlocks > 0)
        std::printf("\n(%llu blocks were not followed: their tables were full)\n",
                    static_cast<unsigned long long>(unfollowedBlocks.load()));
    std::printf("\n== kept from %s: %.1f MB in all, by call stack\n", stretch,
                double(total) / 1048576);
    if (const char* dump = std::getenv("QUORVANE_BENCH_KEPT_DUMP"))
        DumpKeptStacks(dump, stretch, stacks);
    for (size_t i = 0; i < stacks.size() && i < 40; ++i) {
        std::printf("-- %.2f MB\n", double(stacks[i]->liveBytes) / 1048576);
        for (int f = 0; f < stacks[i]->depth; ++f)
            std::printf("     %s\n", FrameName(stacks[i]->frames[size_t(f)]).c_str());
    }
    followsBlocks = goOn;
}

/// Forgets the blocks followed so far, and follows on from here: what a later stretch keeps is
/// then told apart from what the stretches before it kept.
void FollowAfresh() {
    followsBlocks = false;
    {
        const FollowedGuard guard;
        std::fill_n(followed, kFollowedRoom, FollowedBlock{});
        for (AllocationStack& slot : allocationStacks) slot.liveBytes = 0;
    }
    followsBlocks = true;
}

using benchsupport::Frame;
using benchsupport::Ms;
using benchsupport::Percentile;
using game::uiflow::UIFlowManager;
using game::uiflow::UIIds;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSettleFrames = 120;
constexpr int kStartSettleFrames = 600;
constexpr int kMeasuredFrames = 300;
constexpr int kStillSettleFrames = 30;
constexpr int kStillFrames = 150;

// The figures of a stretch of frames.
struct Stretch {
    double p99Ms = 0;
    double threadP99Ms = 0;
    double processorMs = 0;  // the whole process's processor time a frame, renderer's included
    double drawnShare = 0;
    double drawnArea = 0;   // the share of the screen's pixels drawn again, over all its frames
    double wholeShare = 0;  // the share of frames drawn whole
    double allocationsPerFrame = 0;
    double allocatingShare = 0;  // the share of frames that allocated at all
};

// The screen's figures as it runs, and as it stands still.
struct ScreenFigures : Stretch {
    std::string name;
    // The screen held still: frames in which no time passes on the game's clocks, scaled or
    // not, so that nothing they move moves (what follows the wall clock, as a web request's
    // time-out, still runs, and draws if it changes the screen).
    Stretch still;
    std::string cameras;  // the paths of the cameras on, as the screen's frames were measured
    std::string split;    // where the time of its frames goes, stage by stage
    bool reached = false;
};

// One frame of the game as the bench stepped it.
struct StepFigures {
    double wallMs = 0;
    double threadMs = 0;  // the game thread's processor time
    uint64_t allocations = 0;
    // Its span on the steady clock (the system's monotonic clock), to find it in a profile.
    int64_t beganNs = 0;
    int64_t endedNs = 0;
};

struct Walk {
    std::vector<ScreenFigures> screens;
    // The frame in which the player crossed the line, which opens the race's leaderboard.
    std::optional<StepFigures> finishFrame;
    double emptyP99Ms = 0;
    double laterStartMs = 0;      // from the launch to a home page whose "PLAY" a tap reaches
    double laterStartMainMs = 0;  // from the launch to the end of the loading steps
    double laterStartCpuMs = 0;   // the later start's processor time, all its threads'
    int laterStartFrames = 0;     // its frames to the home page, and the time inside them
    double laterStartFramesMs = 0;
    std::string laterStartCover;  // what stood over its home page when "PLAY" was not reached
    std::vector<benchsupport::LaterStart> laterStarts;  // each made, the first above
    // A new player's first start, in a process and user folders of its own, measured as the
    // later start is.
    benchsupport::LaterStart firstStart;
    double titleMb = 0;
    double homeMb = 0;
    double racePeakMb = 0;
    double afterRaceMb = 0;
    // The heap's own count of the bytes it holds for the program, beside the resident figures:
    // what the program keeps, apart from pages the heap has not given back.
    double homeHeapMb = 0;
    double afterRaceHeapMb = 0;
    // Back home after a second race, at the walk's end: what a race keeps is made once.
    double afterSecondRaceMb = 0;
    double afterSecondRaceHeapMb = 0;
    // Where the resident memory lies at each of those moments; the race's at its peak.
    std::vector<std::pair<std::string, benchsupport::ResidentParts>> parts;
    // The shared atlas's pages at each of those moments, whose pixels the GL driver holds.
    std::vector<std::string> atlasPages;
    // The cameras on at each of those moments, and the GL textures the driver holds.
    std::vector<std::string> cameras;
    // The race from its start to its finish.
    int64_t raceFrames = 0;
    uint64_t raceAllocations = 0;
    int raceAllocatingFrames = 0;
    std::string failure;
};

class Player {
public:
    explicit Player(app::GameApp& game) : _game(game), _last(Clock::now()) {}

    void Step() {
        StepFigures figures;
        figures.beganNs = Clock::now().time_since_epoch().count();
        {
            const GameFrameTally tally;
            figures.wallMs = Frame(_game, _last, &figures.threadMs);
        }
        figures.endedNs = Clock::now().time_since_epoch().count();
        figures.allocations = frameAllocations;
        _lastStep = figures;
    }
    /// The figures of the last frame that `Step` ran.
    const StepFigures& LastStep() const { return _lastStep; }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) Step();
    }
    /// `count` frames, and as long as a player's game takes to draw them at 60 a second: the
    /// bench's frames, unpaced, run several times faster on a quiet machine, and a screen's
    /// opening moves would otherwise still run in the frames measured after it.
    void Settle(int count) {
        const auto began = Clock::now();
        Steps(count);
        while (Clock::now() - began < std::chrono::duration<double>(count / 60.0)) Step();
    }

    /// Frames until `done` holds, for at most `seconds` of real time.
    bool Until(const std::function<bool()>& done, double seconds = 90) {
        const auto began = Clock::now();
        while (!done()) {
            if (Clock::now() - began > std::chrono::duration<double>(seconds)) return false;
            Step();
        }
        return true;
    }

    /// A tap where a finger would find the text, as the scenario driver taps: false when no
    /// such text is reachable now.
    bool Tap(const std::string& text) {
        const driver::Aim aim = driver::Pointer::Find({true, text, false}, driver::PointerUse::Tap);
        if (!aim.reachable) return false;
        using Kind = engine::ui::InputEvent::Kind;
        for (const Kind kind : {Kind::PointerMove, Kind::PointerDown, Kind::PointerUp}) {
            engine::ui::InputEvent event;
            event.kind = kind;
            event.position = aim.point;
            engine::ui::EventSystem::Dispatch(event);
            Step();
        }
        return true;
    }
    bool Reachable(const std::string& text) const {
        return driver::Pointer::Find({true, text, false}, driver::PointerUse::Tap).reachable;
    }
    bool TapWhenReachable(const std::string& text, double seconds = 60) {
        return Until([&] { return Reachable(text); }, seconds) && Tap(text);
    }

    /// The screen's frames once it has settled: no input, nothing opened or closed by the walk;
    /// then the same screen held still.
    ScreenFigures Measure(std::string name, const std::function<void()>& eachFrame = {},
                          int settleFrames = kSettleFrames) {
        Settle(settleFrames);
        ScreenFigures figures;
        static_cast<Stretch&>(figures) = Frames(kMeasuredFrames, eachFrame);
        figures.name = std::move(name);
        // The race's stacks are told once, for the whole race.
        if (keepsStacks && !raceTally.armed) PrintAllocationStacks(figures.name, kMeasuredFrames);
        engine::render::Camera::Live().ForEach([&](engine::render::Camera& camera) {
            if (!figures.cameras.empty()) figures.cameras += ", ";
            figures.cameras += camera.GetSceneObject().Path();
        });
        // The frames that draw the last move come first.
        Frames(kStillSettleFrames, {}, /*still=*/true);
        figures.still = Frames(kStillFrames, eachFrame, /*still=*/true);
        if (keepsStacks && !raceTally.armed)
            PrintAllocationStacks(figures.name + " held still", kStillFrames);
        figures.reached = true;
        return figures;
    }

    /// The screen's frames once more, each stage of their drawing waited for and timed apart
    /// (so slower than the frames measured): the mean milliseconds a frame of each stage.
    std::string Split(int frames = 120) {
        using engine::render::DrawTiming;
        DrawTiming::SetOn(true);
        double wall = 0;
        const double processor = DrawTiming::ProcessorMs();
        for (int i = 0; i < frames; ++i) {
            const GameFrameTally tally;
            wall += Frame(_game, _last);
        }
        const double processorMs = (DrawTiming::ProcessorMs() - processor) / frames;
        DrawTiming::SetOn(false);
        char text[96];
        std::snprintf(text, sizeof text, "frame %.2f (process %.2f):", wall / frames, processorMs);
        std::string split = text;
        for (int i = 0; i < int(DrawTiming::Stage::Count); ++i) {
            const auto stage = DrawTiming::Stage(i);
            if (DrawTiming::Total(stage) <= 0) continue;
            std::snprintf(text, sizeof text, " %s %.2f (%.2f, %.2f)",
                          std::string(DrawTiming::Name(stage)).c_str(),
                          DrawTiming::Total(stage) / frames,
                          DrawTiming::ProcessorTotal(stage) / frames,
                          DrawTiming::ThreadTotal(stage) / frames);
            split += text;
        }
        return split;
    }

private:
    // `still`: each frame passes no time on the game's clocks, scaled or not.
    Stretch Frames(int count, const std::function<void()>& eachFrame, bool still = false) {
        std::vector<double> wall;
        std::vector<double> thread;
        wall.reserve(size_t(count));
        thread.reserve(size_t(count));
        const uint64_t drawnBefore = engine::render::FramePresenter::PresentedCount();
        const double areaBefore = engine::render::FramePresenter::PresentedArea();
        uint64_t allocations = 0;
        int allocating = 0;
        int whole = 0;
        const double processorBefore = engine::render::DrawTiming::ProcessorMs();
        for (int i = 0; i < count; ++i) {
            double threadMs = 0;
            allocationCount = 0;
            countsAllocations = true;
            const double area = engine::render::FramePresenter::PresentedArea();
            double ms = 0;
            {
                const GameFrameTally tally;
                ms = still ? StillFrame(&threadMs) : Frame(_game, _last, &threadMs);
            }
            wall.push_back(ms);
            countsAllocations = false;
            if (engine::render::FramePresenter::PresentedArea() - area > 0.999) ++whole;
            allocations += allocationCount;
            if (allocationCount > 0) ++allocating;
            thread.push_back(threadMs);
            if (eachFrame) eachFrame();
        }
        if (still) _last = Clock::now();
        Stretch stretch;
        stretch.p99Ms = Percentile(wall, 0.99);
        stretch.threadP99Ms = Percentile(thread, 0.99);
        stretch.drawnShare =
            double(engine::render::FramePresenter::PresentedCount() - drawnBefore) / count;
        stretch.drawnArea = (engine::render::FramePresenter::PresentedArea() - areaBefore) / count;
        stretch.allocationsPerFrame = double(allocations) / count;
        stretch.allocatingShare = double(allocating) / count;
        stretch.wholeShare = double(whole) / count;
        stretch.processorMs = (engine::render::DrawTiming::ProcessorMs() - processorBefore) / count;
        return stretch;
    }

    double StillFrame(double* threadMs) {
        const auto began = Clock::now();
        const double cpu = benchsupport::ThreadCpuMs();
        _game.Step(0);
        *threadMs = benchsupport::ThreadCpuMs() - cpu;
        return Ms(Clock::now() - began);
    }

    app::GameApp& _game;
    Clock::time_point _last;
    StepFigures _lastStep;
};

bool Opened(UIIds id) { return UIFlowManager::IsOpened(id); }

/// The shared atlas's pages, as "2 pages, 32 MB (2048, 2048)".
std::string AtlasPages() {
    engine::render::TextureAtlas& atlas = engine::render::TextureAtlas::Shared();
    double mb = 0;
    std::string sizes;
    for (size_t i = 0; i < atlas.PageCount(); ++i) {
        const engine::render::Texture& page = atlas.Page(i);
        mb += double(page.Width()) * page.Height() * 4 / (1024.0 * 1024.0);
        sizes += (i ? ", " : "") + std::to_string(page.Width()) + " as GL texture " +
                 std::to_string(page.gpuName);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%zu pages, %.0f MB (", atlas.PageCount(), mb);
    return text + sizes + ")";
}

/// The GL textures of a megapixel or more that the driver holds, as "3: 2048x2048": what the
/// game let go but the GL still keeps shows here. Binds texture unit 0's texture as it asks.
std::string LargeGlTextures() {
    std::string large;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    for (GLuint name = 1; name < 4096; ++name) {
        if (!glIsTexture(name)) continue;
        glBindTexture(GL_TEXTURE_2D, name);
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        if (int64_t(width) * height < (int64_t(1) << 20)) continue;
        large += (large.empty() ? "" : ", ") + std::to_string(name) + ": " + std::to_string(width) +
                 "x" + std::to_string(height);
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    return large.empty() ? "none" : large;
}

/// The paths of the cameras on, with the size of the texture each draws into, then the large
/// GL textures.
std::string LiveCameras() {
    std::string paths;
    engine::render::Camera::Live().ForEach([&](engine::render::Camera& camera) {
        if (!paths.empty()) paths += ", ";
        paths += camera.GetSceneObject().Path();
        if (camera.HasTarget())
            paths += " (" + std::to_string(camera.targetWidth) + "x" +
                     std::to_string(camera.targetHeight) + ")";
    });
    return (paths.empty() ? "none" : paths) +
           "; GL textures of a megapixel or more: " + LargeGlTextures();
}

double HeapInUseMb() {
    const struct mallinfo2 info = ::mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

app::GameOptions Options(const fs::path& saves, const localserver::Server& server) {
    app::GameOptions options;
    options.dataDir = (saves / "game").string();
    options.serverUrl = server.Address();
    // The opponents are drawn at random: one seed races the same field every run.
    options.seed = 4;
    return options;
}

void WalkTheRoad(app::GameApp& game, Player& player, Walk& walk) {
    const auto fail = [&](std::string why) { walk.failure = std::move(why); };
    // The first home page waits for what the start wrote to reach the cloud save.
    walk.screens.push_back(player.Measure("home page", {}, kStartSettleFrames));
    walk.homeMb = benchsupport::ResidentMb();
    walk.homeHeapMb = HeapInUseMb();
    walk.parts.emplace_back("home", benchsupport::MeasureResidentParts());
    walk.atlasPages.push_back(AtlasPages());
    walk.cameras.push_back(LiveCameras());
    if (followed && followsFromStart) {
        PrintKeptBlocks("the start to the home page", /*goOn=*/true);
    } else if (followed) {
        followsBlocks = true;
    }
    walk.emptyP99Ms = benchsupport::EmptyFrameP99(game.WindowRenderer());

    if (!player.Tap("PLAY") || !player.Until([] { return Opened(UIIds::LobbyPage); }))
        return fail("the lobby did not open");
    walk.screens.push_back(player.Measure("lobby"));

    bool started = false;
    bool finished = false;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.text.find("race started:") != std::string::npos) started = true;
        if (entry.text.find("race finished:") != std::string::npos) {
            finished = true;
            // What the finish opens is built from here to the end of the frame.
            inFinish = true;
            // What the finish makes (the end of race, the leaderboard) is not the race's.
            if (raceTally.armed) {
                raceTally.armed = raceTally.on = false;
                raceTally.lastFrame = engine::Clock::FrameCount();
            }
        }
    });
    benchsupport::ResidentParts peakParts;
    std::string peakAtlas;
    std::string peakCameras;
    const auto peak = [&] {
        const double now = benchsupport::ResidentMb();
        if (now <= walk.racePeakMb) return;
        walk.racePeakMb = now;
        peakParts = benchsupport::MeasureResidentParts();
        peakAtlas = AtlasPages();
        peakCameras = LiveCameras();
        // Every mapping at the peak, for a closer look at what is resident.
        if (const char* file = std::getenv("QUORVANE_BENCH_PEAK_SMAPS"))
            std::ofstream(file) << std::ifstream("/proc/self/smaps").rdbuf();
    };
    if (!player.TapWhenReachable("START") ||
        !player.Until([] { return Opened(UIIds::InGamePage); }, 60)) {
        engine::Log::RemoveSink(sink);
        return fail("the race did not start");
    }
    // The race is measured from its start on: the countdown before it builds the run.
    if (!player.Until(
            [&] {
                peak();
                return started;
            },
            60)) {
        engine::Log::RemoveSink(sink);
        return fail("the race did not start");
    }
    raceTally = RaceTally{.armed = true, .firstFrame = engine::Clock::FrameCount()};
    walk.screens.push_back(player.Measure("race", peak));
    if (followed && followsFromStart) PrintKeptBlocks("the start to the race", /*goOn=*/true);
    walk.screens.back().split = player.Split();
    // The race's measured frames end well before the finish; a race that ended among them tells
    // no finish frame.
    const bool finishedBefore = finished;
    const bool ended = player.Until(
        [&] {
            peak();
            if (finished && !finishedBefore && !walk.finishFrame)
                walk.finishFrame = player.LastStep();
            return finished && Opened(UIIds::InGameLeaderboard);
        },
        180);
    if (raceTally.armed) {
        raceTally.armed = false;
        raceTally.lastFrame = engine::Clock::FrameCount();
    }
    walk.raceFrames = raceTally.lastFrame - raceTally.firstFrame;
    walk.raceAllocations = raceTally.allocations;
    walk.raceAllocatingFrames = raceTally.allocatingFrames;
    if (keepsStacks)
        PrintAllocationStacks("race, from its start to its finish", int(walk.raceFrames));
    if (keepsStacks)
        PrintAllocationStacks("finish frame, from the player's finish on", 1, finishStacks);
    engine::Log::RemoveSink(sink);
    if (!ended) return fail("no leaderboard after the race");
    walk.parts.emplace_back("race peak", peakParts);
    walk.atlasPages.push_back(peakAtlas);
    walk.cameras.push_back(peakCameras);
    walk.screens.push_back(player.Measure("leaderboard"));
    walk.screens.back().split = player.Split();

    if (!player.TapWhenReachable("Continue") ||
        !player.Until([&] { return player.Reachable("Race over!") || Opened(UIIds::EndGameView); }))
        return fail("no result after the leaderboard");
    walk.screens.push_back(player.Measure("result"));

    // The result's popups, then the home page.
    const bool home = player.Until(
        [&] {
            if (Opened(UIIds::MainPage) && player.Reachable("PLAY")) return true;
            player.Tap("Continue");
            return false;
        },
        120);
    if (!home) return fail("the home page did not come back after the race");
    player.Steps(kSettleFrames * 2);
    walk.afterRaceMb = benchsupport::ResidentMb();
    walk.afterRaceHeapMb = HeapInUseMb();
    walk.parts.emplace_back("home after the race", benchsupport::MeasureResidentParts());
    walk.atlasPages.push_back(AtlasPages());
    walk.cameras.push_back(LiveCameras());
    if (followed && followsFromStart) {
        PrintKeptBlocks("the start to the home page after the race", /*goOn=*/true);
    } else if (followed) {
        PrintKeptBlocks("the lobby, the race and its result");
        FollowAfresh();
    }

    const std::pair<const char*, const char*> pages[] = {
        {"Gadgets", "collection"}, {"Roads", "trophy road"}, {"Shop", "shop"}};
    const UIIds ids[] = {UIIds::EquipmentPage, UIIds::TrophyRoadPage, UIIds::ShopPage};
    for (size_t i = 0; i < std::size(pages); ++i) {
        const auto [button, name] = pages[i];
        if (!player.TapWhenReachable(button, 30) || !player.Until([&] { return Opened(ids[i]); }))
            return fail(std::string("the ") + name + " did not open");
        walk.screens.push_back(player.Measure(name));
    }

    if (!player.TapWhenReachable("Home", 30) || !player.TapWhenReachable("PLAY") ||
        !player.Until([] { return Opened(UIIds::LobbyPage); }))
        return fail("the lobby of the second race did not open");
    if (!player.TapWhenReachable("START") ||
        !player.Until([] { return Opened(UIIds::InGameLeaderboard); }, 240))
        return fail("the second race did not end");
    const bool homeAgain = player.Until(
        [&] {
            if (Opened(UIIds::MainPage) && player.Reachable("PLAY")) return true;
            if (!player.Tap("Continue")) player.Tap("Tap to continue");
            return false;
        },
        120);
    if (!homeAgain) return fail("the home page did not come back after the second race");
    player.Steps(kSettleFrames * 2);
    walk.afterSecondRaceMb = benchsupport::ResidentMb();
    walk.afterSecondRaceHeapMb = HeapInUseMb();
    walk.parts.emplace_back("home after the second race", benchsupport::MeasureResidentParts());
    walk.atlasPages.push_back(AtlasPages());
    walk.cameras.push_back(LiveCameras());
    if (followed && followsFromStart) {
        PrintKeptBlocks("the start to the home page after the second race");
    } else if (followed) {
        PrintKeptBlocks("the home page after the race to the home page after another");
    }
}

Walk RunOnce(const fs::path& saves) {
    Walk walk;
    const auto server = benchsupport::StartOwnServer(saves / "server");
    // A new player's first start, and the walk.
    {
        if (followed && followsFromStart) followsBlocks = true;
        app::GameApp game(Options(saves, *server));
        if (!game.Boot()) {
            walk.failure = "the game did not boot";
            return walk;
        }
        Player player(game);
        player.Step();
        walk.titleMb = benchsupport::ResidentMb();
        walk.parts.emplace_back("title", benchsupport::MeasureResidentParts());
        walk.atlasPages.push_back(AtlasPages());
        walk.cameras.push_back(LiveCameras());
        if (player.Until([&] { return player.Reachable("PLAY"); }, 120)) {
            WalkTheRoad(game, player, walk);
        } else {
            walk.failure = "the first start did not reach the home page";
        }
        game.Quit();
    }
    walk.firstStart = benchsupport::MeasureFirstStart(saves, server->Address());
    // A later start of the same player, in a process of its own as a player's is. With
    // QUORVANE_BENCH_LATER_STARTS set to a count, that many are made one after another on the same
    // saves, each told, and the first gives the table's figures.
    const char* repeat = std::getenv("QUORVANE_BENCH_LATER_STARTS");
    const int starts = std::clamp(repeat ? std::atoi(repeat) : 1, 1, 50);
    for (int start = 0; start < starts; ++start)
        walk.laterStarts.push_back(benchsupport::MeasureLaterStart(saves, server->Address()));
    const benchsupport::LaterStart& later = walk.laterStarts.front();
    walk.laterStartMs = later.playMs;
    walk.laterStartMainMs = later.mainMs;
    walk.laterStartCpuMs = later.cpuMs;
    walk.laterStartFrames = later.frames;
    walk.laterStartFramesMs = later.framesMs;
    walk.laterStartCover = later.failure.empty() ? later.cover : later.failure;
    return walk;
}

// Each screen held still, no time passing on the game's clocks, beside the empty frame.
void PrintStillTable(const Walk& walk) {
    std::printf("%-12s %10s %10s %10s %10s %8s %12s %12s   (held still: no game time passes)\n",
                "screen", "p99 ms", "thread ms", "process ms", "vs empty", "drawn", "allocs/frame",
                "allocating");
    for (const ScreenFigures& screen : walk.screens) {
        const Stretch& still = screen.still;
        std::printf("%-12s %10.2f %10.2f %10.2f %9.1fx %7.0f%% %12.1f %11.0f%%\n",
                    screen.name.c_str(), still.p99Ms, still.threadP99Ms, still.processorMs,
                    walk.emptyP99Ms > 0 ? still.p99Ms / walk.emptyP99Ms : 0.0,
                    still.drawnShare * 100, still.allocationsPerFrame, still.allocatingShare * 100);
    }
    std::printf("\n");
}

void PrintTable(const Walk& walk) {
    std::printf("\n%-12s %10s %10s %10s %10s %8s %8s %8s %12s %12s\n", "screen", "p99 ms",
                "thread ms", "process ms", "vs empty", "drawn", "whole", "area", "allocs/frame",
                "allocating");
    for (const ScreenFigures& screen : walk.screens) {
        std::printf("%-12s %10.2f %10.2f %10.2f %9.1fx %7.0f%% %7.0f%% %7.0f%% %12.1f %11.0f%%\n",
                    screen.name.c_str(), screen.p99Ms, screen.threadP99Ms, screen.processorMs,
                    walk.emptyP99Ms > 0 ? screen.p99Ms / walk.emptyP99Ms : 0.0,
                    screen.drawnShare * 100, screen.wholeShare * 100, screen.drawnArea * 100,
                    screen.allocationsPerFrame, screen.allocatingShare * 100);
    }
    for (const ScreenFigures& screen : walk.screens) {
        std::printf("cameras on the %s: %s\n", screen.name.c_str(),
                    screen.cameras.empty() ? "none" : screen.cameras.c_str());
    }
    for (const ScreenFigures& screen : walk.screens) {
        if (!screen.split.empty())
            std::printf("the %s's ms a frame, wall (process, game thread), stage by stage: %s\n",
                        screen.name.c_str(), screen.split.c_str());
    }
    std::printf(
        "the race from its start to its finish: %lld frames, %llu allocations (%.3f a "
        "frame), %d frames allocating (%.1f%%)\n",
        static_cast<long long>(walk.raceFrames),
        static_cast<unsigned long long>(walk.raceAllocations),
        walk.raceFrames > 0 ? double(walk.raceAllocations) / double(walk.raceFrames) : 0.0,
        walk.raceAllocatingFrames,
        walk.raceFrames > 0 ? 100.0 * walk.raceAllocatingFrames / double(walk.raceFrames) : 0.0);
    if (walk.finishFrame) {
        std::printf(
            "the frame of the player's finish: %.2f ms, %.2f ms of it on the game thread, "
            "%llu allocations (from %lld ns to %lld ns of the monotonic clock)\n",
            walk.finishFrame->wallMs, walk.finishFrame->threadMs,
            static_cast<unsigned long long>(walk.finishFrame->allocations),
            static_cast<long long>(walk.finishFrame->beganNs),
            static_cast<long long>(walk.finishFrame->endedNs));
    } else {
        std::printf("the frame of the player's finish was not measured\n");
    }
    std::printf(
        "empty frame p99 %.2f ms; later start %.0f ms to a home page that answers taps "
        "(0: not reached), %.0f ms to the end of loading, %.0f ms of processor time, "
        "%d frames (%.0f ms inside them)\n",
        walk.emptyP99Ms, walk.laterStartMs, walk.laterStartMainMs, walk.laterStartCpuMs,
        walk.laterStartFrames, walk.laterStartFramesMs);
    if (const benchsupport::LaterStart& first = walk.firstStart; first.failure.empty()) {
        std::printf(
            "first start: %.0f ms to a home page that answers taps (0: not reached), %.0f "
            "to the end of loading, %.0f booting before the first frame, %.0f ms of "
            "processor time, %d frames (%.0f ms inside them); its costliest frames, wall "
            "ms (game thread): %s%s%s\n",
            first.playMs, first.mainMs, first.bootMs, first.cpuMs, first.frames, first.framesMs,
            first.largest.c_str(), first.cover.empty() ? "" : "; over it: ", first.cover.c_str());
    } else {
        std::printf("first start not measured: %s\n", first.failure.c_str());
    }
    for (size_t at = 0; at < walk.laterStarts.size(); ++at) {
        const benchsupport::LaterStart& start = walk.laterStarts[at];
        std::printf(
            "later start %zu: %.0f ms to a home page that answers taps, %.0f to the end of "
            "loading, %.0f booting before the first frame, %.0f ms of processor time, %d "
            "frames (%.0f ms inside them); its costliest frames, wall ms (game thread): "
            "%s\n",
            at + 1, start.playMs, start.mainMs, start.bootMs, start.cpuMs, start.frames,
            start.framesMs, start.largest.c_str());
    }
    std::printf(
        "resident MB: title %.0f, home %.0f, race peak %.0f, home after the race %.0f, "
        "after a second race %.0f\n",
        walk.titleMb, walk.homeMb, walk.racePeakMb, walk.afterRaceMb, walk.afterSecondRaceMb);
    std::printf("heap in use MB: home %.0f, home after the race %.0f, after a second race %.0f\n",
                walk.homeHeapMb, walk.afterRaceHeapMb, walk.afterSecondRaceHeapMb);
    for (size_t at = 0; at < walk.parts.size(); ++at) {
        const auto& [moment, parts] = walk.parts[at];
        std::vector<std::pair<double, std::string>> files;
        for (const auto& [file, mb] : parts.byFile) files.emplace_back(mb, file);
        std::sort(files.rbegin(), files.rend());
        std::printf(
            "resident MB at the %s: anonymous %.0f (the heap holds %.0f in use), files %.0f"
            " (",
            moment.c_str(), parts.anonymousMb, parts.heapInUseMb, parts.filesMb);
        for (size_t i = 0; i < files.size() && (i < 4 || files[i].first >= 1); ++i)
            std::printf("%s%s %.0f", i ? ", " : "", files[i].second.c_str(), files[i].first);
        std::printf("); atlas %s; cameras on: %s\n",
                    at < walk.atlasPages.size() ? walk.atlasPages[at].c_str() : "?",
                    at < walk.cameras.size() ? walk.cameras[at].c_str() : "?");
    }
    if (!walk.laterStartCover.empty())
        std::printf("the later start did not reach a home page that answers taps: %s\n",
                    walk.laterStartCover.c_str());
    if (!walk.failure.empty()) std::printf("the walk stopped: %s\n", walk.failure.c_str());
    std::printf("\n");
    PrintStillTable(walk);
}

std::string CounterName(std::string screen, const char* what) {
    for (char& c : screen)
        if (c == ' ') c = '_';
    return screen + "_" + what;
}

// The walk's figures by name, as the bench reports them.
std::vector<std::pair<std::string, double>> Counters(const Walk& walk) {
    std::vector<std::pair<std::string, double>> counters;
    const auto add = [&](std::string name, double value) {
        counters.emplace_back(std::move(name), value);
    };
    for (const ScreenFigures& screen : walk.screens) {
        add(CounterName(screen.name, "p99_ms"), screen.p99Ms);
        add(CounterName(screen.name, "process_ms"), screen.processorMs);
        add(CounterName(screen.name, "drawn_share"), screen.drawnShare);
        add(CounterName(screen.name, "drawn_area"), screen.drawnArea);
        add(CounterName(screen.name, "whole_share"), screen.wholeShare);
        add(CounterName(screen.name, "allocs_per_frame"), screen.allocationsPerFrame);
        add(CounterName(screen.name, "allocating_share"), screen.allocatingShare);
        add(CounterName(screen.name, "still_p99_ms"), screen.still.p99Ms);
        add(CounterName(screen.name, "still_drawn_share"), screen.still.drawnShare);
        add(CounterName(screen.name, "still_allocs_per_frame"), screen.still.allocationsPerFrame);
    }
    if (walk.finishFrame) {
        add("finish_frame_ms", walk.finishFrame->wallMs);
        add("finish_frame_thread_ms", walk.finishFrame->threadMs);
        add("finish_frame_allocations", double(walk.finishFrame->allocations));
    }
    add("race_whole_frames", double(walk.raceFrames));
    add("race_whole_allocations", double(walk.raceAllocations));
    add("race_whole_allocating_frames", walk.raceAllocatingFrames);
    add("empty_frame_p99_ms", walk.emptyP99Ms);
    add("first_start_ms", walk.firstStart.playMs);
    add("first_start_main_ms", walk.firstStart.mainMs);
    add("later_start_ms", walk.laterStartMs);
    add("later_start_main_ms", walk.laterStartMainMs);
    add("later_start_cpu_ms", walk.laterStartCpuMs);
    add("later_start_frames", walk.laterStartFrames);
    add("title_mb", walk.titleMb);
    add("home_mb", walk.homeMb);
    add("race_peak_mb", walk.racePeakMb);
    add("after_race_mb", walk.afterRaceMb);
    add("home_heap_mb", walk.homeHeapMb);
    add("after_race_heap_mb", walk.afterRaceHeapMb);
    add("after_second_race_mb", walk.afterSecondRaceMb);
    add("after_second_race_heap_mb", walk.afterSecondRaceHeapMb);
    return counters;
}

void WholeGameRoad(benchmark::State& state) {
    if (!std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (std::getenv("QUORVANE_BENCH_ALLOCATION_STACKS")) {
        // The unwinder's first walk loads what it needs: once here, before anything is counted.
        std::array<void*, 4> warm{};
        ::backtrace(warm.data(), int(warm.size()));
        keepsStacks = true;
    }
    if (std::getenv("QUORVANE_BENCH_KEPT_BLOCKS")) {
        std::array<void*, 4> warm{};
        ::backtrace(warm.data(), int(warm.size()));
        followed = static_cast<FollowedBlock*>(std::calloc(kFollowedRoom, sizeof(FollowedBlock)));
        followedAtLeast = size_t(std::atoll(std::getenv("QUORVANE_BENCH_KEPT_BLOCKS")));
        followsFromStart = std::getenv("QUORVANE_BENCH_KEPT_FROM_START") != nullptr;
    }
    const fs::path root =
        fs::temp_directory_path() / ("quorvane-road-" + std::to_string(::getpid()));
    benchsupport::ApartResult result;
    for (auto _ : state) {
        benchsupport::UseFreshUserFolders(root);
        // Each repetition is a new player's game in a process of its own, as a player's is.
        result = benchsupport::RunApart([&] {
            const Walk walk = RunOnce(root / "saves");
            PrintTable(walk);
            return benchsupport::ApartResult{walk.failure, Counters(walk)};
        });
    }
    fs::remove_all(root);
    if (!result.failure.empty()) state.SkipWithError(result.failure.c_str());
    for (const auto& [name, value] : result.counters) state.counters[name] = value;
}

BENCHMARK(WholeGameRoad)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
