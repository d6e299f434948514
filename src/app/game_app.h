#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace localserver {
class Server;
}

namespace engine::render {
class Image;
class Renderer;
}  // namespace engine::render

namespace app {

/// How a run of the game is set up, from the command line or by the scenario driver.
struct GameOptions {
    /// The saves folder; empty means $XDG_DATA_HOME/quorvane.
    std::string dataDir;
    /// The back end's address; empty means QUORVANE_SERVER, else a local server in-process.
    std::string serverUrl;
    bool window = true;
    int width = 540;
    int height = 960;
    std::optional<uint32_t> seed;
    /// Frames advance time by exactly `simulatedFrameSeconds` instead of by the real clock.
    bool simulatedTime = false;
    /// The length of a simulated frame: 1/60 s, or longer to play a slow machine.
    double simulatedFrameSeconds = 1.0 / 60.0;
    /// A developer scene to open in place of the home screen once the game has started (the
    /// race debug scene, "race/gadgets/scenes/RaceDebug"); empty for none.
    std::string developerScene;
    /// Switches the developer overlay on for the run, in a build that carries it.
    bool devtools = false;
    /// A link of the game ("quorvane://...") that opens it; empty for none. When another copy
    /// holds the data folder, the link is handed to that copy instead.
    std::string link;
};

/// The game as one object: it takes the data folder, starts or reaches the back end, loads the
/// services scene, "LoadingScene" and "Main" in that order, and runs frames until it quits.
/// The desktop program and the scenario driver's game process are both thin shells around it.
class GameApp {
public:
    explicit GameApp(GameOptions options);
    ~GameApp();

    /// Everything before the first frame; false, with the reason logged, when the game cannot
    /// start (another copy holds the data folder, the folder cannot be made), and false too
    /// when it handed its link to the copy that holds the folder (`HandedOver`).
    bool Boot();
    /// Whether `Boot` found another copy running and that copy took this one's link: this
    /// start's work is done.
    bool HandedOver() const { return _handedOver; }
    /// One frame of `realDelta` seconds (the simulated frame under simulated time, whatever is
    /// passed).
    void Step(double realDelta);
    /// Lengthens or shortens the simulated frames from the next one on.
    void SetSimulatedFrameSeconds(double seconds) { _options.simulatedFrameSeconds = seconds; }
    /// Gives the screen a new size in points, as a player resizing the window or turning to
    /// another device would; the canvases fit it from the next frame on.
    void Resize(int width, int height);
    /// Frames until the window closes or the game asks to quit, at the target frame rate.
    int RunUntilQuit();
    /// A clean quit: focus lost, quit callbacks, a moment for uploads, stores flushed.
    void Quit();
    bool QuitRequested() const;
    /// A picture of the frame as it stands, at the screen's size: drawn through the window's
    /// renderer, or without a window through an offscreen one made on first use (frames are
    /// still drawn only for pictures then). Throws std::runtime_error when GL cannot start.
    engine::render::Image Capture();

    const GameOptions& Options() const { return _options; }
    /// The window's renderer; null without a window.
    engine::render::Renderer* WindowRenderer() const;

private:
    struct Display;

    bool StartServer();
    /// Gives the link of the options to the copy that holds `folder`; true when it took it.
    bool HandLinkOver(const std::filesystem::path& folder);
    /// Once the in-process server's database has opened, or failed to: a server that cannot
    /// use its database is taken down, and the game plays offline.
    void WatchServerStart();
    /// Points the content store at the shipped bundles and the cache in the data folder.
    void ConfigureContent();
    void Draw();
    void PollInput();
    void OpenDeveloperScene();

    GameOptions _options;
    bool _developerSceneOpened = false;
    std::unique_ptr<Display> _display;
    std::unique_ptr<localserver::Server> _server;
    bool _serverStarting = false;
    bool _booted = false;
    bool _quit = false;
    bool _handedOver = false;
    bool _linksInstalled = false;
};

}  // namespace app
