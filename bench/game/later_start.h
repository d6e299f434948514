#pragma once

// A later start of a player, as the player makes it: a new process of this program on the saves
// a first start left, reaching the server that first start used, timed from the moment it is
// launched to the end of the loading and to a home page whose "PLAY" a tap reaches, its frames
// paced at the game's frame rate as the game's own loop paces them. A process of its own, since a
// game started again inside one process finds the caches and the state of the first one, which a
// player's later start never does.

#include <filesystem>
#include <string>

namespace benchsupport {

/// What a later start took. A time of 0 is a point not reached.
struct LaterStart {
    double mainMs = 0;    // from the launch to the end of the loading steps
    double playMs = 0;    // from the launch to a home page whose "PLAY" a tap reaches
    double cpuMs = 0;     // the processor time of the whole process, its threads' included
    int frames = 0;       // the game's frames from the boot to there
    double framesMs = 0;  // the time spent inside them; the rest waits for the next frame's turn
    double bootMs = 0;    // from the launch to the end of the boot, before the first frame
    std::string largest;  // its costliest frames: number, wall ms and the game thread's ms
    std::string cover;    // what was open when "PLAY" was not reached
    std::string failure;  // why the start could not be made or measured
};

/// Launches this program once more to start the game on `saves` (its "game" folder) with the
/// server at `serverUrl`, and waits for it to end.
LaterStart MeasureLaterStart(const std::filesystem::path& saves, const std::string& serverUrl);

/// A new player's first start on another device of the same machine, timed as a later start
/// is: fresh saves and a device of its own (a configuration folder without the device's id)
/// beside `saves`, the same server and the secrets the machine shares with it (those of the
/// configuration folder in use). With QUORVANE_BENCH_FIRST_START_LOG naming a file, its timeline
/// goes there as the later start's goes to its own.
LaterStart MeasureFirstStart(const std::filesystem::path& saves, const std::string& serverUrl);

}  // namespace benchsupport
