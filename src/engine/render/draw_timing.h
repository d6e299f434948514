#pragma once

#include <chrono>
#include <string_view>

namespace engine::render {

class Renderer;

/// Where the frames' time goes, for a bench: while on, the GL renderer waits for each stage of
/// its frames to be drawn and adds its time to that stage, and the presenter adds the time it
/// spends gathering the cameras' views and comparing them with what it drew last. Each stage
/// gets its wall time and the processor time of the whole process (the software renderer's
/// threads with the game's), which other work on the machine changes far less. The waits slow
/// every frame down, so it is never on in the game. Main thread only.
class DrawTiming {
public:
    enum class Stage {
        Gather,     // the cameras' views, built from the live renderers (game thread)
        Compare,    // what changed since the last frame drawn (game thread)
        Targets,    // pictures of cameras that draw into textures
        Clear,      // the screen's clearing
        Opaque,     // opaque meshes: track, islands, racers, props
        Sky,        // what no opaque mesh covers
        Blended,    // see-through meshes
        Shadows,    // blob shadows
        Particles,  // particles drawn in the world
        Trails,     // trails
        Outlines,   // lines around outlined objects
        Ui,         // the canvases over the world
        Show,       // the finished frame copied to the window
        Count
    };

    static void SetOn(bool on);
    static bool On() { return _on; }
    static void Add(Stage stage, double wallMs, double processorMs, double threadMs);
    /// Milliseconds of wall time spent in `stage` since timing was last switched on.
    static double Total(Stage stage);
    /// Milliseconds of the process's processor time spent in `stage` since then.
    static double ProcessorTotal(Stage stage);
    /// Milliseconds of the calling thread's processor time spent in `stage` since then.
    static double ThreadTotal(Stage stage);
    /// The processor time the process has used, all threads.
    static double ProcessorMs();
    /// The processor time the calling thread has used.
    static double ThreadMs();
    static std::string_view Name(Stage stage);

private:
    static inline bool _on = false;
};

/// Adds the time from its making to its end to a stage, while timing is on. With a renderer, it
/// waits for that renderer's drawing at both ends, so that the stage holds the drawing it asked.
class StageTimer {
public:
    explicit StageTimer(DrawTiming::Stage stage, Renderer* renderer = nullptr);
    ~StageTimer();
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

private:
    DrawTiming::Stage _stage;
    Renderer* _renderer;
    bool _on;
    std::chrono::steady_clock::time_point _began;
    double _processorBegan = 0;
    double _threadBegan = 0;
};

}  // namespace engine::render
