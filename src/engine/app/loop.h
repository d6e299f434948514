#pragma once

#include <functional>

#include "engine/object/signal.h"

namespace engine {

/// The order of one frame, from its first step to its last:
///   worker results and posted work, scene activations, Start, fixed steps, Update, routines
///   and delays, LateUpdate, drawing, end-of-frame waits, deferred destroys, freeing memory.
class Loop {
public:
    /// Runs one frame, `realDelta` seconds after the previous one.
    static void Step(double realDelta);

    /// Whether the application has focus. A run without a window counts as focused.
    static bool HasFocus();
    /// Changes focus and tells every active behaviour.
    static void SetFocus(bool focused);
    static bool IsPaused();
    static void SetPaused(bool paused);

    /// Asks the loop to end after this frame; the quit callbacks run then.
    static void RequestQuit();
    static bool QuitRequested();
    /// Sends focus-lost and quit to the behaviours, once.
    static void SendQuit();
    /// At the end of this frame, once destroyed objects are freed, starts giving the heap's free
    /// memory back to the system and unmapping the pages of code and constant data mapped so far
    /// (`ReadOnlyPages::Unmap`) on a compute worker, counted in `Workers::InFlight` until done:
    /// after a loading, which makes and drops much on its way and runs much code once.
    static void ReturnFreeMemory();

    /// Raised after the behaviours were told of a focus change, for objects that are not
    /// behaviours (services, stores).
    static Signal<bool>& FocusChanged();
    /// Raised once by `SendQuit`, after the behaviours' quit callbacks.
    static Signal<>& Quitting();
    /// Raised at the very end of a clean quit, after the quit callbacks and the moment given to
    /// uploads, before the data folder closes: the stores write what is still pending.
    static Signal<>& ClosingSaves();

    /// Called once per frame after LateUpdate, to draw (set by the renderer).
    static void SetDrawHook(std::function<void()> draw);

    /// Sends the game behind the others: runs the application's background hook (the desktop
    /// game's ends the run, which saves as any quit does), then loses focus as when the player
    /// switches away. Without a hook only focus is lost.
    static void MoveToBackground();
    /// What sending the game behind the others does (set by the application; null: focus only).
    static void SetBackgroundHook(std::function<void()> hide);

    /// Registers work that runs once when the application has loaded, before its first scene
    /// (a feature registers it statically, as types register themselves).
    static void AddLoadHook(std::function<void()> hook);
    /// Runs the load hooks in the order they were registered; the boot calls it once.
    static void RunLoadHooks();
};

}  // namespace engine
