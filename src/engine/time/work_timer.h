#pragma once

namespace engine {

/// Measures how long a piece of work took, in real seconds from the machine's monotonic clock.
/// Frame times cannot show work that ends within the frame it began in; this can. It only
/// measures: nothing in the game waits on it or steps by it.
class WorkTimer {
public:
    /// Starts timing at once.
    WorkTimer();

    /// Seconds since the timer was made or last restarted.
    double Seconds() const;
    void Restart();

private:
    double _start = 0;
};

}  // namespace engine
