#pragma once

#include <functional>
#include <string>

namespace platform {

/// The local user of the platform's games service.
struct GamesServiceUser {
    std::string id;
    std::string userName;
    bool authenticated = false;
    bool underage = false;
    /// The service's proof that it signed this id in, which the back end checks before it links
    /// the id to a player.
    std::string idSignature;
};

/// The platform's games-service sign-in. On the desktop it is a stand-in that signs in a user
/// made from the device's id ("GP_" and the id), unless told otherwise. A desktop has no
/// games-service profile, so that user has no display name, and the game gives the player a
/// coach name of its own rather than one that every account would share. Main thread.
class GamesService {
public:
    /// Makes the games service the platform's social platform.
    static void Activate();
    static void SetDebugLogging(bool enabled);
    /// Signs the local user in; `done` receives the outcome and an explanation, once, on the
    /// main thread (at once with the stand-in, unless it is told never to answer).
    static void Authenticate(std::function<void(bool success, std::string info)> done);
    static const GamesServiceUser& LocalUser();

    /// What the stand-in answers the next sign-ins.
    struct StandIn {
        bool succeed = true;
        /// The explanation of a refusal.
        std::string info = "Sign-in cancelled";
        /// The user id of a success; empty: "GP_" and the device id.
        std::string id;
        /// The account's display name; empty: none.
        std::string userName;
        /// False leaves every sign-in waiting for ever, like a sign-in screen left open.
        bool answers = true;
    };
    static void SetStandIn(StandIn standIn);
    /// Signs out and goes back to the default stand-in (tests).
    static void Reset();
};

}  // namespace platform
