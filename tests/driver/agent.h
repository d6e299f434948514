#pragma once

namespace driver {

/// The game-side half of the driver. In a process of its own, it waits for the boot message,
/// boots the game with the options it names, and carries out one command at a time from the
/// socket `fd`, answering each; every log entry of the game travels to the driver as it is
/// written. Answers the process's exit status.
int RunAgent(int fd);

}  // namespace driver
