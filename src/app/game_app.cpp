#include "app/game_app.h"

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/managers/game_manager.h"
#include "devtools/editor/in_game_editor.h"
#include "engine/app/loop.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/content_store.h"
#include "engine/async/main_thread.h"
#include "engine/async/workers.h"
#include "engine/audio/sound_library.h"
#include "engine/base/log.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/storage/preferences.h"
#include "engine/text/terms.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_event.h"
#include "engine/web/web_routing.h"
#include "localserver/server.h"
#include "platform/audio_device.h"
#include "platform/deep_links.h"
#include "platform/device_identity.h"
#include "platform/link_channel.h"
#include "platform/localization.h"
#include "platform/window.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr double kSimulatedFrame = 1.0 / 60.0;
constexpr int kHeapArenas = 2;

}  // namespace

struct GameApp::Display {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<engine::render::Renderer> renderer;
    std::vector<engine::ui::InputEvent> events;
};

namespace {

// The sound device lives as long as the process: sounds outlive any one game object.
std::unique_ptr<platform::AudioDevice>& SoundDevice() {
    static std::unique_ptr<platform::AudioDevice> device;
    return device;
}

}  // namespace

GameApp::GameApp(GameOptions options) : _options(std::move(options)) {}

GameApp::~GameApp() {
    if (_booted && !_quit) Quit();
    if (_linksInstalled) platform::DeepLinks::Install(nullptr);
    engine::Loop::SetDrawHook(nullptr);
    engine::Loop::SetBackgroundHook(nullptr);
    engine::ui::Clipboard::SetBackend(nullptr, nullptr);
}

bool GameApp::Boot() {
    // Every thread that allocates (the renderer's, the workers', the server's) would otherwise get
    // a heap arena of its own, each keeping its freed room: two arenas hold the game's heap in
    // several megabytes less. Set before the game's threads start.
    ::mallopt(M_ARENA_MAX, kHeapArenas);
    engine::MainThread::Claim();
    if (_options.seed) engine::Random::Seed(*_options.seed);
    pellwick::ingame::editor::InGameEditor::SetEnabledForRun(_options.devtools);
    try {
        engine::DataFolder::Open(_options.dataDir);
    } catch (const engine::DataFolderHeldError& held) {
        if (!_options.link.empty() && HandLinkOver(held.Folder())) return false;
        engine::Log::Error(held.what(), "GameApp");
        return false;
    } catch (const engine::DataFolderError& failure) {
        engine::Log::Error(failure.what(), "GameApp");
        return false;
    }
    _options.dataDir = engine::DataFolder::Path().string();
    auto links = std::make_unique<platform::DesktopDeepLinks>(_options.link);
    links->Listen(engine::DataFolder::Path());
    platform::DeepLinks::Install(std::move(links));
    _linksInstalled = true;
    // Ready long before the services ask for it, without a write on this thread.
    platform::DeviceIdentity::Prepare();
    if (!StartServer()) return false;
    // A desktop game has no task to send behind the others: leaving it ends the run, which
    // saves as any quit does.
    engine::Loop::SetBackgroundHook([] { engine::Loop::RequestQuit(); });
    if (_options.window) {
        try {
            _display = std::make_unique<Display>();
            _display->window =
                platform::Window::Open({"Quorvane", _options.width, _options.height, false});
            // The window's renderer alone draws the game, pictures too: the atlas pages need no
            // copy in memory beside the GPU's.
            _display->renderer = engine::render::MakeGlRenderer(
                /*holdTexturePixels=*/true, _display->window->KeepsPictures());
        } catch (const std::exception& failure) {
            engine::Log::Error(std::string("Cannot open the window: ") + failure.what(), "GameApp");
            return false;
        }
        engine::Loop::SetDrawHook([this] { Draw(); });
        platform::Window* window = _display->window.get();
        engine::ui::Clipboard::SetBackend(
            [window] { return window->ClipboardText(); },
            [window](const std::string& text) { window->SetClipboardText(text); });
    }
    if (!SoundDevice()) {
        SoundDevice() = platform::AudioDevice::Open();
        engine::audio::SoundLibrary::Shared().SetOutput(SoundDevice().get());
    }
    if (_display) engine::ui::Screen::SetDpi(_display->window->Dpi());
    engine::ui::Screen::SetSize(_display ? glm::vec2(_display->window->DrawableSize())
                                         : glm::vec2(_options.width, _options.height));
    engine::AssetDatabase::Install();
    // The game reads in the language the player chose last time.
    platform::Localization::RestoreSavedLanguage();
    // Unless a saved language has read them already, the terms are read while the first
    // scenes load: the loading screen's first frame looks its texts up.
    (void)engine::Terms::ReadAheadAsync();
    ConfigureContent();
    engine::Loop::RunLoadHooks();
    if (engine::SceneManager::BuildList().empty()) {
        engine::Log::Error("The build list assets/scenes/build.yaml names no scene", "GameApp");
        return false;
    }
    engine::SceneManager::LoadScene(0);
    _booted = true;
    return true;
}

bool GameApp::HandLinkOver(const fs::path& folder) {
    if (const auto refusal = platform::DeepLinks::Refusal(_options.link)) {
        engine::Log::Error(
            "The game cannot open the link given, " + *refusal + "; nothing is handed over",
            "GameApp");
        return false;
    }
    if (!platform::LinkChannel::Send(folder, _options.link)) {
        engine::Log::Error("The copy of the game running with the data folder " + folder.string() +
                               " did not take the link",
                           "GameApp");
        return false;
    }
    engine::Log::Info("Handed the link to the copy of the game already running", "GameApp");
    _handedOver = true;
    return true;
}

void GameApp::ConfigureContent() {
    engine::ContentSettings content;
    content.cacheFolder = engine::DataFolder::Path() / "ContentCache";
    content.shippedFolder = engine::AssetDatabase::Root() / "content" / "shipped";
    if (!engine::Files::Exists(content.shippedFolder / "catalog.json")) {
        engine::Log::Info("These assets ship no downloadable content", "GameApp");
        return;
    }
    try {
        engine::Content::Configure(content);
    } catch (const std::exception& failure) {
        // The game still starts: the remote content service then reports what is missing.
        engine::Log::Error(std::string("The shipped content cannot be read: ") + failure.what(),
                           "GameApp");
    }
}

bool GameApp::StartServer() {
    try {
        engine::WebRouting::SetServerUrl(_options.serverUrl);
    } catch (const std::invalid_argument& failure) {
        engine::Log::Error(failure.what(), "GameApp");
        return false;
    }
    if (!engine::WebRouting::NeedsInProcessServer()) return true;
    try {
        _server = std::make_unique<localserver::Server>(localserver::ServerOptions{});
        _server->Start();
    } catch (const std::exception& failure) {
        // The game plays without its server, as when the server is down.
        engine::Log::Error(
            std::string("Cannot start the local server: ") + failure.what() + "; playing offline",
            "GameApp");
        _server.reset();
        return true;
    }
    // Its database opens on a thread of the server's, so the window opens meanwhile; the
    // listeners are up already, and a request sent before the database is ready waits for it.
    _serverStarting = true;
    engine::WebRouting::SetLocalServer(_server->Port());
    engine::Log::Info("Local server on " + _server->Address(), "GameApp");
    return true;
}

void GameApp::WatchServerStart() {
    if (!_serverStarting || !_server->StartEnded()) return;
    _serverStarting = false;
    try {
        _server->WaitUntilReady();
    } catch (const std::exception& failure) {
        // As when the server is down: its requests are refused, and the game plays on.
        engine::Log::Error(
            std::string("Cannot start the local server: ") + failure.what() + "; playing offline",
            "GameApp");
        _server->Stop();
    }
}

void GameApp::Draw() {
    if (engine::render::FramePresenter::Present(*_display->renderer,
                                                _display->window->DrawableSize())) {
        _display->window->Present();
    }
}

engine::render::Image GameApp::Capture() {
    // The offscreen surface stays to the end of the process: closing it unloads Mesa's driver,
    // whose allocations the leak checker then cannot name, and Mesa is slow to start again.
    static Display* offscreen = nullptr;
    Display* display = _display.get();
    if (!display) {
        if (!offscreen) {
            auto made = std::make_unique<Display>();
            made->window =
                platform::Window::Open({"Quorvane", _options.width, _options.height, true});
            made->renderer = engine::render::MakeGlRenderer();
            offscreen = made.release();
        }
        display = offscreen;
    }
    return engine::render::FramePresenter::Capture(*display->renderer,
                                                   glm::ivec2(engine::ui::Screen::Size()));
}

engine::render::Renderer* GameApp::WindowRenderer() const {
    return _display ? _display->renderer.get() : nullptr;
}

void GameApp::Resize(int width, int height) {
    _options.width = width;
    _options.height = height;
    if (_display) {
        _display->window->Resize(width, height);
        engine::ui::Screen::SetSize(glm::vec2(_display->window->DrawableSize()));
        return;
    }
    engine::ui::Screen::SetSize(glm::vec2(width, height));
}

void GameApp::PollInput() {
    if (!_display) return;
    _display->events.clear();
    _display->window->PollEvents(_display->events);
    for (const engine::ui::InputEvent& event : _display->events) {
        switch (event.kind) {
            case engine::ui::InputEvent::Kind::Quit:
                engine::Loop::RequestQuit();
                break;
            case engine::ui::InputEvent::Kind::FocusLost:
                engine::Loop::SetFocus(false);
                break;
            case engine::ui::InputEvent::Kind::FocusGained:
                engine::Loop::SetFocus(true);
                break;
            case engine::ui::InputEvent::Kind::Resize:
                engine::ui::Screen::SetSize(event.position);
                break;
            default:
                engine::ui::EventSystem::Dispatch(event);
                break;
        }
    }
}

void GameApp::Step(double realDelta) {
    WatchServerStart();
    PollInput();
    OpenDeveloperScene();
    engine::Loop::Step(_options.simulatedTime ? _options.simulatedFrameSeconds : realDelta);
    engine::render::FramePresenter::Advance(engine::Clock::DeltaTime(), /*layout=*/!_display);
}

void GameApp::OpenDeveloperScene() {
    if (_options.developerScene.empty() || _developerSceneOpened) return;
    // The scene stands alone on the started services, as the main scene would.
    if (!game::GameManager::IS_STARTED || !game::GameManager::Instance()) return;
    _developerSceneOpened = true;
    engine::Log::Info("Opening the developer scene " + _options.developerScene, "GameApp");
    engine::SceneManager::LoadScene(_options.developerScene, engine::LoadSceneMode::Single);
}

int GameApp::RunUntilQuit() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!QuitRequested()) {
        const auto start = Clock::now();
        Step(std::chrono::duration<double>(start - last).count());
        last = start;
        const int rate = engine::Clock::TargetFrameRate();
        if (rate > 0 && !_options.simulatedTime) {
            std::this_thread::sleep_until(start + std::chrono::duration<double>(1.0 / rate));
        }
    }
    Quit();
    return 0;
}

void GameApp::Quit() {
    if (_quit) return;
    _quit = true;
    engine::Loop::SendQuit();
    // Give uploads a moment: run frames while work is in flight, for up to two seconds.
    for (int frame = 0; frame < 120 && engine::Workers::InFlight() > 0; ++frame) {
        engine::Loop::Step(kSimulatedFrame);
        if (!_options.simulatedTime) std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // What the quit callbacks and the uploads changed last is written now, not lost with the
    // delayed writes that the end of the run cancels.
    engine::Loop::ClosingSaves().Invoke();
    engine::SceneManager::Reset();
    engine::Loop::Step(kSimulatedFrame);
    engine::Workers::Shutdown();
    if (_server) _server->Stop();
    engine::WebRouting::SetLocalServer(0);
    engine::Preferences::Save();
    engine::Content::Reset();
    // Links of a second start stop before the folder is given up, their socket with them.
    platform::DeepLinks::Install(nullptr);
    _linksInstalled = false;
    engine::DataFolder::Close();
}

bool GameApp::QuitRequested() const { return _quit || engine::Loop::QuitRequested(); }

}  // namespace app
