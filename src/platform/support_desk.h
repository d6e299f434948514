#pragma once

#include <map>
#include <string>

#include "engine/async/task.h"

namespace platform {

/// What the support partner tells the game: its named events with their data, and a failed
/// sign-in. Called on the main thread by the desktop's stand-in; a partner on a device may call
/// from any thread.
class SupportDeskListener {
public:
    virtual ~SupportDeskListener() = default;
    virtual void OnEventOccurred(const std::string& name,
                                 const std::map<std::string, std::string>& data) = 0;
    virtual void OnAuthenticationFailed(int reason) = 0;
};

/// The customer-support partner's desktop stand-in, on the local server. Opening the questions
/// and answers or a conversation posts the session, with the logged-in player and the issue
/// fields of its configuration, to the partner's desk and opens the page it answers. The desk is
/// then asked every few seconds whether the session has ended, for at most a day; once it has,
/// the listener hears "helpshiftSessionEnded". Main thread.
class SupportDesk {
public:
    static SupportDesk& Instance();

    /// `configurationJson` is a JSON object; its "customIssueFields" go with every session.
    void Install(std::string appId, std::string domain, std::string configurationJson);
    /// The one listener of the partner's events; null hears nothing. It must outlive the desk's
    /// use of it or be replaced first.
    void SetEventsListener(SupportDeskListener* listener) { _listener = listener; }
    /// `userDetailsJson` holds "userId", "userEmail" and "userName".
    void Login(std::string userDetailsJson);
    void SetLanguage(std::string languageCode);
    /// Both answer whether the desk's page was handed to the desktop's browser: false when the
    /// desk could not be reached or refused the session (logged as a warning).
    engine::Task<bool> ShowFAQ(std::string configurationJson);
    engine::Task<bool> ShowConversation(std::string configurationJson);

    const std::string& Language() const { return _language; }

private:
    static constexpr const char* SESSION_ENDED_EVENT = "helpshiftSessionEnded";

    static engine::Task<bool> Open(std::string action, std::string user, std::string configuration,
                                   std::string language);
    /// Asks the desk about the session until it has ended, then tells the listener.
    static engine::Task<void> WatchSession(std::string statePath);
    void Tell(const std::string& name);

    SupportDeskListener* _listener = nullptr;
    std::string _appId;
    std::string _domain;
    std::string _user = "{}";
    std::string _language = "en";
};

}  // namespace platform
