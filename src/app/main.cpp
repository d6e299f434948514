/*
 * Turns the command line into GameOptions, boots a GameApp with them and runs it until it quits,
 * passing the outcome on as the exit code.
 */
#include <CLI/CLI.hpp>

#include "app/game_app.h"

int main(int argc, char** argv) {
    app::GameOptions options;
    CLI::App cli{"Quorvane, a racing and party game"};
    cli.add_option("--server", options.serverUrl,
                   "The back end's address (default: a local server in the game)");
    cli.add_option("--data-dir", options.dataDir,
                   "The saves folder (default: $XDG_DATA_HOME/quorvane)");
    bool raceDebug = false;
    cli.add_flag("--race-debug", raceDebug,
                 "Open the race debug scene once the game has started: step a race with the space "
                 "key, write its race times and draw its timelines");
    cli.add_flag("--devtools", options.devtools,
                 "Switch the developer overlay on (in builds that carry it): the quote key or the "
                 "strip at the top of the screen opens the editor and the log console");
    cli.add_option("link", options.link,
                   "A link of the game (quorvane://...) to open it with; when the game is running "
                   "already, the link goes to it and this start ends");
    // On a bad argument or a request for help, the macro returns from main with the parser's own
    // exit code, so the game object below is never made.
    CLI11_PARSE(cli, argc, argv);
    if (raceDebug) options.developerScene = "race/gadgets/scenes/RaceDebug";
    app::GameApp game(options);
    // A false Boot is a success (0) when a running copy took the link, and a failure (1)
    // otherwise.
    if (!game.Boot()) return game.HandedOver() ? 0 : 1;
    return game.RunUntilQuit();
}
