#pragma once

#include <string>

#include "engine/async/task.h"

namespace platform {

/// The customer-support partner's desktop stand-in, on the local server. Opening the questions
/// and answers or a conversation posts the session, with the logged-in player and the issue
/// fields of its configuration, to the partner's desk and opens the page it answers. Main thread.
class SupportDesk {
public:
    static SupportDesk& Instance();

    /// `configurationJson` is a JSON object; its "customIssueFields" go with every session.
    void Install(std::string appId, std::string domain, std::string configurationJson);
    /// `userDetailsJson` holds "userId", "userEmail" and "userName".
    void Login(std::string userDetailsJson);
    void SetLanguage(std::string languageCode);
    /// Both answer whether the desk's page was handed to the desktop's browser: false when the
    /// desk could not be reached or refused the session (logged as a warning).
    engine::Task<bool> ShowFAQ(std::string configurationJson);
    engine::Task<bool> ShowConversation(std::string configurationJson);

    const std::string& Language() const { return _language; }

private:
    static engine::Task<bool> Open(std::string action, std::string user, std::string configuration,
                                   std::string language);

    std::string _appId;
    std::string _domain;
    std::string _user = "{}";
    std::string _language = "en";
};

}  // namespace platform
