// Sharing the console's log to the team-chat workspace, and the workspace's requests.
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "devtools/console/dropdown_handler.h"
#include "devtools/console/log_system.h"
#include "devtools/editor/in_game_editor.h"
#include "engine/async/scheduler.h"
#include "engine/base/device.h"
#include "engine/base/log.h"
#include "engine/base/shared_secrets.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/time/date_time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/dropdown.h"
#include "engine/ui/widgets/input_field.h"
#include "engine/web/multipart_form.h"
#include "engine/web/web_request.h"
#include "services/app_id/application_id.h"
#include "services/core/services_manager.h"

namespace pellwick::ingame::editor {
namespace {

// Used by ShareText when no destination is chosen, and by both shares when the chosen channel does
// not exist. Some messages below spell the name out and have to change with it.
constexpr const char* kBackupChannel = "#share-logs";
// A log text of up to 40000 bytes is sent as one post. Anything longer is cut into pieces of
// 39500, which leaves each piece below the limit.
constexpr size_t kSinglePostLimit = 40000;
constexpr size_t kPieceSize = 39500;
const std::string kSeparator = std::string(37, '-') + "\n";

// The one reference to the live drop-down, set in Awake and cleared in OnDestroy. As a local
// static it is built on first use, whatever the order in which other statics are initialised.
engine::Ref<DropdownHandler>& TheDropdown() {
    static engine::Ref<DropdownHandler> instance;
    return instance;
}

struct Identity {
    std::string slug;
    std::string version;
    std::string build;
};

// Empty when the service is absent. The shares then leave out the application line and pass an
// empty label, which ShowResultPopup takes into account.
std::optional<Identity> AppIdentity() {
    auto* service =
        services::ServicesManager::Instance().GetService<app_id::ApplicationIdService>(true);
    if (!service) return std::nullopt;
    return Identity{service->AppSlug(), service->Version(), std::to_string(service->BuildNumber())};
}

std::string DeviceName() {
    char name[256] = {};
    // The size passed is one short, so the last byte stays zero: POSIX leaves open whether a
    // truncated name is terminated. A failed call gives the fixed name instead.
    if (::gethostname(name, sizeof(name) - 1) != 0) return "desktop";
    return name;
}

// The operating system's description serves as the model.
std::string DeviceModel() { return engine::Device::OperatingSystemDescription(); }

std::string DeviceType() { return "Desktop"; }

std::string Now() {
    return engine::DateTime(engine::Clock::UtcNowTicks(), engine::DateTimeKind::Utc)
        .ToString("MM/dd/yyyy HH:mm:ss");
}

// The asterisks are the chat's markup for bold. The line ends with its own newline, so a separator
// can follow directly.
std::string DeviceLine() {
    return "*Device:* " + DeviceModel() + " | *DeviceType:* " + DeviceType() + " | *DeviceName:* " +
           DeviceName() + "\n";
}

/// A response's status as the failure texts spell it.
std::string StatusText(const engine::WebResponse& response) {
    return "status code: " + engine::HttpStatusName(response.status) +
           ", reason phrase: " + engine::HttpReasonPhrase(response.status);
}

// This judges the HTTP exchange only. Slack commonly reports a refused request with status 200 and
// ok set to false, so each caller that needs the outcome reads the body with ReadAnswer as well.
bool StatusSucceeded(const engine::WebResponse& response) {
    return response.status >= 200 && response.status <= 299;
}

/// Reads the workspace's answer: ok, with its thread stamp or its error code.
struct SlackAnswer {
    // Stays false when the body cannot be read, so a garbled answer counts as a refusal.
    bool ok = false;
    // The stamp identifies the posted message; passing it back as thread_ts puts a later post in
    // that message's thread.
    std::string ts;
    std::string error;
};

// Parsing is done with exceptions off: malformed text gives a discarded value, which is not an
// object, and the result is a refusal with an empty error. Callers therefore cannot take an empty
// error as a sign of success.
SlackAnswer ReadAnswer(const std::string& body) {
    SlackAnswer answer;
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) return answer;
    answer.ok = json.value("ok", false);
    if (answer.ok) {
        if (json.contains("ts") && json["ts"].is_string()) answer.ts = json["ts"];
    } else if (json.contains("error") && json["error"].is_string()) {
        answer.error = json["error"];
    }
    return answer;
}

// Searches the named array for the first element with this name and returns its id. Failure is the
// text -1, with the reason in error: either nothing matched or the body could not be read. The two
// kinds are logged with the caller's own wording.
std::string FindId(const std::string& arrayName, const std::string& name, const std::string& body,
                   std::string& error, const std::string& notFoundLog,
                   const std::string& notFoundError, const std::string& invalidLog,
                   const std::string& invalidError) {
    // Cleared first, so that a reused string never carries an older reason past a successful
    // search.
    error.clear();
    try {
        const nlohmann::json json = nlohmann::json::parse(body);
        if (json.contains(arrayName)) {
            for (const nlohmann::json& element : json.at(arrayName)) {
                // An element without a name makes at throw, which ends the whole search as invalid
                // parsing unless a match came earlier.
                if (element.at("name").get<std::string>() == name)
                    return element.at("id").get<std::string>();
            }
        }
    } catch (const std::exception& failure) {
        engine::Log::Error(std::string(LogSystem::debugLogID) + invalidLog + failure.what());
        error = invalidError;
        return "-1";
    }
    // Also reached when the answer holds no such array, for example when the workspace refused the
    // request.
    engine::Log::Error(std::string(LogSystem::debugLogID) + notFoundLog + name);
    error = notFoundError + name;
    return "-1";
}

}  // namespace

// Cuts by bytes: a text of 80000 gives pieces of 39500, 39500 and 1000. Joined in order, the
// pieces give back the text.
std::vector<std::string> LogSystem::ListSeparation(const std::string& text) {
    std::vector<std::string> pieces;
    for (size_t start = 0; start < text.size(); start += kPieceSize)
        pieces.push_back(text.substr(start, kPieceSize));
    // An empty text gives one empty piece, so the result always has a first element.
    if (pieces.empty()) pieces.emplace_back();
    return pieces;
}

// The body is the answer of GetSlackMember. The name is matched exactly, so a leading @ has to be
// removed beforehand.
std::string LogSystem::FindUserID(const std::string& name, const std::string& body,
                                  std::string& error) {
    return FindId(
        "members", name, body, error,
        "No corresponding user ID found with this user name: ", "no corresponding user ID for ",
        "Invalid parsing from slack response when finding user id. ",
        "invalid parsing from slack response");
}

// The body is the answer of GetSlackChannels, which lists names without the leading #; the caller
// strips it.
std::string LogSystem::FindChannelID(const std::string& name, const std::string& body,
                                     std::string& error) {
    return FindId("channels", name, body, error,
                  "No corresponding channel ID found with this channel name: ",
                  "no corresponding channel ID for ",
                  "Invalid parsing from slack response when finding channel ID. ",
                  "invalid parsing from slack response for channel ID");
}

namespace {

// An empty result means that no answer came at all; a response with an HTTP error status is
// returned for the caller to judge. The arguments are taken by value because the coroutine
// outlives the call that started it and still needs them after it resumes.
engine::Task<std::optional<engine::WebResponse>> PostForm(std::string url,
                                                          engine::MultipartForm form,
                                                          std::string warning) {
    try {
        engine::WebRequest request =
            engine::WebRequest::Post(std::move(url), form.Body(), form.ContentType());
        request.SetTimeout(30);
        engine::WebResponse response = co_await request.Send();
        // Thrown to the handler just below, so a lost connection is logged and reported the same
        // way as a failure to build the request.
        if (response.result == engine::WebResult::ConnectionError)
            throw std::runtime_error(response.error);
        co_return response;
    } catch (const std::exception& failure) {
        engine::Log::Warning(std::string(LogSystem::debugLogID) + warning + failure.what());
        co_return std::nullopt;
    }
}

}  // namespace

engine::Task<std::optional<engine::WebResponse>> LogSystem::SendCurlSlackRequest(
    std::string asUser, std::string text, std::string channel, std::string token,
    std::string threadStamp) {
    engine::MultipartForm form;
    form.Add("as_user", asUser);
    form.Add("text", text);
    form.Add("token", token);
    form.Add("channel", channel);
    // Without a stamp the text becomes a new message in the channel; with one it becomes a reply
    // in that message's thread.
    if (!threadStamp.empty()) form.Add("thread_ts", threadStamp);
    co_return co_await PostForm(slackApiBaseAddress + "api/chat.postMessage", std::move(form),
                                "Exception when sending HTTP request: ");
}

// The upload takes the destination's id where posting accepts a channel name, which is why
// ShareFile looks the id up first. The content travels as an ordinary form field, and only the
// file name, not the title, gets the extension.
engine::Task<std::optional<engine::WebResponse>> LogSystem::SendFileToSlack(
    std::string content, std::string channelId, std::string token, std::string fileName,
    std::string threadStamp) {
    engine::MultipartForm form;
    form.Add("title", fileName);
    form.Add("token", token);
    form.Add("channels", channelId);
    form.Add("content", content);
    form.Add("filename", fileName + ".txt");
    form.Add("thread_ts", threadStamp);
    co_return co_await PostForm(slackApiBaseAddress + "api/files.upload", std::move(form),
                                "Exception when sending HTTP request: ");
}

// Asks for the member list as a whole; picking out one user is left to the caller.
engine::Task<std::optional<engine::WebResponse>> LogSystem::GetSlackMember(std::string token) {
    engine::MultipartForm form;
    form.Add("token", token);
    co_return co_await PostForm(slackApiBaseAddress + "api/users.list", std::move(form),
                                "Exception when sending HTTP request: ");
}

// Used by ShareFile when an upload is refused because the bot is not in the channel. The channel's
// id goes into the warning too, since the answer to a failed request cannot name it.
engine::Task<std::optional<engine::WebResponse>> LogSystem::JoinSlackChannel(
    std::string token, std::string channelId) {
    engine::MultipartForm form;
    form.Add("token", token);
    form.Add("channel", channelId);
    co_return co_await PostForm(slackApiBaseAddress + "api/conversations.join", std::move(form),
                                "Exception when sending HTTP request for joining channelID: " +
                                    channelId + ". Exception: ");
}

engine::Task<std::optional<engine::WebResponse>> LogSystem::GetSlackChannels(std::string token) {
    engine::MultipartForm form;
    form.Add("token", token);
    form.Add("exclude_archived", "true");
    // The answer is read as a single page, so this bounds how many channels the search by name can
    // see.
    form.Add("limit", "1000");
    co_return co_await PostForm(
        slackApiBaseAddress + "api/conversations.list", std::move(form),
        "Exception when sending HTTP request get channels information. Exception: ");
}

// A configured token takes precedence. A failure to obtain the other one is logged and gives an
// empty token, so the sharing tasks never have to handle an exception from here.
std::string LogSystem::BotToken() const {
    if (!slackBotToken.empty()) return slackBotToken;
    // Without a configured token the console speaks to the desktop's stand-in workspace, whose
    // token comes from the secrets the game shares with its local server.
    try {
        return engine::SharedSecrets::LoadOrCreate().VouchFor("chat-workspace");
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string(debugLogID) + "no workspace token: " + error.what());
        return {};
    }
}

void LogSystem::ShareLogsPopupRequest() {
    // With no logs there is nothing to confirm, and the popup stays closed.
    if (_logs.empty()) return;
    if (engine::SceneObject* popup = prefabsRefs.validationPopupRequest.Get())
        popup->SetActive(true);
}

void LogSystem::CancelShareLogs() {
    if (engine::SceneObject* popup = prefabsRefs.validationPopupRequest.Get())
        popup->SetActive(false);
}

// A share switches both buttons off as it begins, so a second press cannot start another one.
// ShowResultPopup switches them on again: a path that ends a share without that popup has to do it
// itself.
void LogSystem::SetShareButtonsActive(bool active) {
    if (engine::ui::Button* yes = prefabsRefs.yesButton.Get()) yes->SetInteractable(active);
    if (engine::ui::Button* no = prefabsRefs.noButton.Get()) no->SetInteractable(active);
}

// The task is not awaited; its outcome reaches the user only through ShowResultPopup.
void LogSystem::ShareLogsWithText() { ShareText(); }

void LogSystem::ShareLogsWithFile() { ShareFile(); }

// Blocks the share button for five seconds from the moment the confirmation closes, whether or not
// the share has finished by then.
engine::Routine LogSystem::WaitSharingCoroutine() {
    if (engine::ui::Button* share = prefabsRefs.shareButton.Get()) share->SetInteractable(false);
    co_await engine::WaitSeconds(std::chrono::duration<double>(5.0));
    // The button is looked up again after the wait, because it may have been destroyed meanwhile.
    if (engine::ui::Button* share = prefabsRefs.shareButton.Get()) share->SetInteractable(true);
}

namespace {

struct ShareTexts {
    std::string summary;
    std::string logText;
};

}  // namespace

// Posts a short summary, then the log text as replies in the summary's thread. Before that the
// destination is settled: a drop-down entry, or a typed name exchanged for a user's id. The
// success popup comes only after the last reply was accepted.
engine::Task<void> LogSystem::ShareText() {
    SetShareButtonsActive(false);
    // A member and not a local, because ShowResultPopup reads it to choose between the words user
    // and channel. It is reset here since an earlier share may have left it true.
    custom = false;
    std::string error;
    std::string previousTarget;
    std::string target;
    if (DropdownHandler* dropdown = DropdownHandler::GetInstance()) {
        target = dropdown->GetDropdownResult();
    } else {
        engine::Log::Info(std::string(debugLogID) +
                          "Exception when getting channel from dropdown. no drop-down");
    }
    if (target.empty()) target = kBackupChannel;
    const std::optional<Identity> identity = AppIdentity();
    const std::string appLabel = identity ? "app_" + identity->slug : "";
    const std::string token = BotToken();
    bool failed = false;
    if (target == CustomChannelEntry) {
        target = prefabsRefs.customShare ? prefabsRefs.customShare->GetText() : "";
        if (target.empty()) {
            // Nothing was typed: the confirmation stays open with its buttons usable again, and no
            // request is sent.
            SetShareButtonsActive(true);
            co_return;
        }
        // The typed name is kept for the messages, because target may be replaced by an id the
        // user would not recognise.
        previousTarget = target;
        custom = true;
        const auto members = co_await GetSlackMember(token);
        if (!members) {
            engine::Log::Error(std::string(debugLogID) + "No response from users list");
            error = "no response from users list";
            // The failure is only noted here, so that the confirmation is closed before the result
            // popup opens.
            failed = true;
        } else {
            try {
                // A malformed body throws and is reported, but a name found nowhere is no failure:
                // target stays as typed. So qa-bot becomes that member's id, while #builds, which
                // matches no member, is posted to as a channel.
                const nlohmann::json json = nlohmann::json::parse(members->body);
                for (const nlohmann::json& member :
                     json.value("members", nlohmann::json::array())) {
                    if (member.at("name").get<std::string>() == target) {
                        target = member.at("id").get<std::string>();
                        break;
                    }
                }
            } catch (const std::exception& failure) {
                engine::Log::Error(std::string(debugLogID) +
                                   "Invalid parsing from slack response. " + failure.what());
                error = "invalid parsing from slack response";
                failed = true;
            }
        }
    }
    // From here on the share is decided: the confirmation closes and the pause on the share button
    // begins, even if the user look-up failed.
    CancelShareLogs();
    WaitSharingCoroutine();
    if (failed) {
        ShowResultPopup(false, previousTarget, previousTarget, error);
        co_return;
    }
    std::string stamp;
    const int count = logsList.Count();
    const std::string identityLine = identity ? "*App:* " + identity->slug + " | *Version:* " +
                                                    identity->version + " | *Build:* " +
                                                    identity->build + "\n"
                                              : "";
    // True when a log's detail view is open and its index lies within the list. The bounds matter
    // because the next statement indexes the logs with it.
    const bool single = _isLogDetail && _logDetailId >= 0 && _logDetailId < int(_logs.size());
    const std::string kindName =
        single ? LogTypeName(_logs[size_t(_logDetailId)]->GetLogType()) : "";
    const std::string summary =
        identityLine +
        (single ? "*Log Type:* " + kindName : "*Logs Count:* " + std::to_string(count)) +
        " | *From:* " + DeviceName();
    // The text is built in full before the first post, so logs that arrive while the requests run
    // do not end up in some of the pieces.
    const std::string logText =
        single
            ? "*Sharing a single log:*\n\n*Log Type:* " + kindName + "\n*Date:* " + Now() + "\n" +
                  DeviceLine() + kSeparator + kSeparator + logsList.ToStringOneLog(_logDetailId)
            : "*Sharing all logs:*\n\n*Logs Count:* " + std::to_string(count) +
                  "\n(Info: " + std::to_string(_logsInfo.size()) +
                  " | Warning: " + std::to_string(_logsWarning.size()) +
                  " | Error/Assert/Exception: " + std::to_string(_logsError.size()) +
                  ")\n*Date:* " + Now() + "\n" + DeviceLine() + kSeparator + kSeparator +
                  logsList.ToString();

    // The empty stamp makes this a new message; the stamp in its answer is what the replies below
    // hang on.
    auto answer = co_await SendCurlSlackRequest("true", summary, target, token, "");
    if (!answer) {
        ShowResultPopup(false, appLabel, target, "No response from request");
        co_return;
    }
    bool good = false;
    // An HTTP failure is final. Only a readable refusal can lead to the backup channel.
    if (!StatusSucceeded(*answer)) {
        error = StatusText(*answer);
    } else {
        const SlackAnswer read = ReadAnswer(answer->body);
        if (read.ok) {
            good = true;
            stamp = read.ts;
        } else {
            error = read.error;
            // The backup is tried once, and only for a channel that does not exist: a missing
            // #app_demo leads to #share-logs. A custom destination is never redirected, and a
            // missing backup channel is not tried a second time.
            if (!custom && error == "channel_not_found" && target != kBackupChannel) {
                previousTarget = target;
                target = kBackupChannel;
                answer = co_await SendCurlSlackRequest("true", summary, target, token, "");
                if (!answer) {
                    ShowResultPopup(false, appLabel, target, "No response from request");
                    co_return;
                }
                if (!StatusSucceeded(*answer)) {
                    // The error still reads channel_not_found at this point, so the message shows
                    // both the first refusal and the status of the second request.
                    error += " " + StatusText(*answer);
                } else {
                    const SlackAnswer backup = ReadAnswer(answer->body);
                    if (backup.ok) {
                        good = true;
                        error.clear();
                        // The stamp must come from the backup's own message, because the thread
                        // now lives in that channel.
                        stamp = backup.ts;
                        engine::Log::Warning(std::string(debugLogID) +
                                             "Channel not found: " + previousTarget +
                                             "\nSuccessfully sent on the Slack backup channel! "
                                             "Check on #share-logs");
                    } else {
                        error = backup.error + " " + StatusText(*answer);
                    }
                }
            } else {
                error += " " + StatusText(*answer);
            }
        }
    }
    if (!good) {
        ShowResultPopup(false, appLabel, target, error);
        co_return;
    }
    // The log text goes in the summary's thread before success is told, and every piece is
    // judged: a lost piece is a failed share.
    const std::vector<std::string> pieces = logText.size() <= kSinglePostLimit
                                                ? std::vector<std::string>{logText}
                                                : ListSeparation(logText);
    // Each reply is awaited before the next is sent, which keeps the pieces in order in the
    // thread. The first failure stops the loop; pieces already posted stay there.
    for (const std::string& piece : pieces) {
        const auto reply = co_await SendCurlSlackRequest("true", piece, target, token, stamp);
        std::string replyError;
        if (!reply) {
            replyError = "No response from request";
        } else if (!StatusSucceeded(*reply)) {
            replyError = StatusText(*reply);
        } else if (const SlackAnswer read = ReadAnswer(reply->body); !read.ok) {
            // The status text is added even though the HTTP exchange succeeded. It is never empty,
            // so a refusal without an error code still fails the test below.
            replyError = read.error + " " + StatusText(*reply);
        }
        if (!replyError.empty()) {
            // For a custom destination the popup gets the typed name, since target may hold an id
            // by now.
            ShowResultPopup(false, custom ? previousTarget : appLabel,
                            custom ? previousTarget : target, replyError);
            co_return;
        }
    }
    if (custom) {
        // The name is passed as the label too: with an empty label the popup would replace the
        // target by a placeholder text.
        ShowResultPopup(true, previousTarget, previousTarget, "");
    } else {
        ShowResultPopup(true, appLabel, target, "");
    }
}

// Posts the same kind of summary as ShareText, but attaches the whole log as a file in its thread.
// When a single log is open, that entry is posted as a reply before the file. The upload needs an
// id, so a channel's name is looked up after the summary has been accepted, and the bot may have
// to join the channel.
engine::Task<void> LogSystem::ShareFile() {
    SetShareButtonsActive(false);
    custom = false;
    std::string error;
    std::string previousTarget;
    std::string target;
    if (DropdownHandler* dropdown = DropdownHandler::GetInstance())
        target = dropdown->GetDropdownResult();
    // Without a choice this share falls back to the editor's default channel, where ShareText uses
    // the backup one.
    if (target.empty()) target = InGameEditor::Instance().DefaultSlackChannel();
    const std::optional<Identity> identity = AppIdentity();
    const std::string appLabel = identity ? "app_" + identity->slug : "";
    const std::string token = BotToken();
    const std::string id(debugLogID);
    if (target == CustomChannelEntry) {
        const std::string typed = prefabsRefs.customShare ? prefabsRefs.customShare->GetText() : "";
        // A typed channel is treated like one from the list: custom stays false, so it can be
        // redirected to the backup channel and its id is looked up later.
        if (!typed.empty() && typed[0] == '#') {
            target = typed;
        } else {
            // Leading @ signs are skipped: @qa-bot starts at index 1 and gives qa-bot. For a lone
            // @ the search returns npos, which the minimum turns into the length, giving an empty
            // name; substr would throw on npos itself.
            target = typed.substr(std::min(typed.find_first_not_of('@'), typed.size()));
            if (target.empty()) {
                SetShareButtonsActive(true);
                co_return;
            }
            previousTarget = target;
            custom = true;
            // Unlike in ShareText, a user who cannot be found ends the share, because the upload
            // below has no other way to get an id.
            const auto members = co_await GetSlackMember(token);
            if (!members) {
                error = "No response from users list";
                engine::Log::Error(id + "No response from users list");
                ShowResultPopup(false, previousTarget, previousTarget, error);
                co_return;
            }
            if (!StatusSucceeded(*members)) {
                error = StatusText(*members);
                engine::Log::Error(id + "Error when sending request to slack user: " +
                                   previousTarget + ": " + error);
                ShowResultPopup(false, previousTarget, previousTarget, error);
                co_return;
            }
            std::string lookUpError;
            const std::string userId = FindUserID(target, members->body, lookUpError);
            if (userId == "-1") {
                error += lookUpError;
                engine::Log::Error(id + "No user found in slack: " + previousTarget + ": " + error);
                ShowResultPopup(false, previousTarget, previousTarget, error);
                co_return;
            }
            // The id serves both the posts and the upload; the typed name remains in
            // previousTarget for the messages.
            target = userId;
        }
    }
    CancelShareLogs();
    WaitSharingCoroutine();

    std::string stamp;
    const int count = logsList.Count();
    // Read once, so that the date and the time in the file name belong to the same instant.
    const engine::DateTime utc(engine::Clock::UtcNowTicks(), engine::DateTimeKind::Utc);
    std::string fileName = "logs";
    if (identity)
        fileName += "_" + identity->version + "(" + identity->build + ")_" + identity->slug;
    // Month and day are not padded with zeros, and the time uses the twelve-hour clock with its AM
    // or PM mark.
    fileName += "_" + std::to_string(utc.Year()) + "_" + std::to_string(utc.Month()) + "_" +
                std::to_string(utc.Day()) + " " + utc.ToString("hh:mm:ss tt");
    const bool single = _isLogDetail && _logDetailId >= 0 && _logDetailId < int(_logs.size());
    const std::string kindName =
        single ? LogTypeName(_logs[size_t(_logDetailId)]->GetLogType()) : "";
    const std::string summary =
        (identity ? "*App:* " + identity->slug + " | *Version:* " + identity->version +
                        " | *Build:* " + identity->build + "\n"
                  : "") +
        (single ? "*Log Type:* " + kindName : "*Logs Count:* " + std::to_string(count)) +
        " | *From:* " + DeviceName();
    // The backticks make the chat show the entry as a code block, with its line breaks and without
    // reading markup in it. The text is sent only when a single log is shared.
    const std::string entryReply = "*Date:* " + Now() + "\n" + DeviceLine() + kSeparator + "```" +
                                   logsList.ToStringOneLog(_logDetailId) + "```";
    // Written without the asterisks of the posts, since a plain text file does not render them. It
    // holds the complete list even when the share began from a single log.
    const std::string content =
        (identity ? "App: " + identity->slug + " | Version: " + identity->version +
                        " | Build: " + identity->build + "\n"
                  : "") +
        "Logs Count: " + std::to_string(count) + " | From: " + DeviceName() +
        "\n(Info: " + std::to_string(_logsInfo.size()) +
        " | Warning: " + std::to_string(_logsWarning.size()) +
        " | Error/Assert/Exception: " + std::to_string(_logsError.size()) + ")\nDate: " + Now() +
        "\nDevice: " + DeviceModel() + "\nDeviceType: " + DeviceType() +
        "\nDeviceName: " + DeviceName() + "\n" + kSeparator + kSeparator + logsList.ToString();

    auto answer = co_await SendCurlSlackRequest("true", summary, target, token, "");
    if (!answer) {
        error = "No response from request";
        engine::Log::Error(id + "No response from request when sending message to slack channel: " +
                           target + ": " + error);
        ShowResultPopup(false, appLabel, target, error);
        co_return;
    }
    // As in ShareText, an HTTP failure ends the share without trying the backup channel.
    if (!StatusSucceeded(*answer)) {
        error = StatusText(*answer);
        engine::Log::Error(id + "Error when sending request to slack channel: " + target + ": " +
                           error);
        ShowResultPopup(false, appLabel, target, error);
        co_return;
    }
    bool good = false;
    if (const SlackAnswer read = ReadAnswer(answer->body); read.ok) {
        good = true;
        stamp = read.ts;
    } else {
        error = read.error;
        // The same single redirection as in ShareText, decided before anything is attached, so
        // that the thread and the file end up in the same channel.
        if (!custom && error == "channel_not_found" && target != kBackupChannel) {
            // Free to hold the missing channel's name here: custom is false in this branch, so no
            // typed user name is stored in it.
            previousTarget = target;
            target = kBackupChannel;
            answer = co_await SendCurlSlackRequest("true", summary, target, token, "");
            if (!answer) {
                error = "No response from request";
                engine::Log::Error(id +
                                   "No response from request when sending message to slack "
                                   "channel: #share-logs: " +
                                   error);
                ShowResultPopup(false, appLabel, target, error);
                co_return;
            }
            if (!StatusSucceeded(*answer)) {
                error = StatusText(*answer);
                engine::Log::Error(
                    id + "Error when sending message to slack channel: " + previousTarget +
                    ": channel_not_found.\nFailed to backup on "
                    "#share-logs channel: " +
                    error);
                // Added after logging, because the log message already names this code while the
                // popup would not.
                error += " channel_not_found";
            } else if (const SlackAnswer backup = ReadAnswer(answer->body); backup.ok) {
                good = true;
                error.clear();
                // Replies and the file now belong under the backup channel's message.
                stamp = backup.ts;
                engine::Log::Warning(
                    id + "Error when sending message to slack channel: " + previousTarget +
                    ": channel_not_found.\nSuccessfully sent on "
                    "the Slack backup channel! Check on #share-logs");
            } else {
                // The success flag stays false, so this ends at the common failure popup below, as
                // the other refusals do.
                error = backup.error + " " + StatusText(*answer);
                engine::Log::Warning(
                    id + "Error when sending message to slack channel: " + previousTarget +
                    ": channel_not_found.\nFailed to backup on "
                    "#share-logs channel: " +
                    error);
            }
        } else {
            error += " " + StatusText(*answer);
            engine::Log::Error(id + "Error when sending request to slack channel: " + target +
                               ": " + error);
        }
    }
    if (!good) {
        ShowResultPopup(false, appLabel, target, error);
        co_return;
    }
    if (single) {
        // Awaited before the upload, so the entry in question stands above the full file in the
        // thread.
        const auto reply = co_await SendCurlSlackRequest("true", entryReply, target, token, stamp);
        std::string replyError;
        if (!reply) {
            replyError = "No response from request when sending log detail";
            engine::Log::Error(
                id + "No response from request when sending message to slack channel: " + target +
                " to share a log detail. Error: " + replyError);
        } else if (!StatusSucceeded(*reply)) {
            replyError = StatusText(*reply);
        } else if (const SlackAnswer read = ReadAnswer(reply->body); !read.ok) {
            // As in ShareText, the added status text keeps a refusal without an error code from
            // passing as success.
            replyError = read.error + " " + StatusText(*reply);
        }
        if (!replyError.empty()) {
            // Overwriting the id is possible only because the share ends here; the upload would
            // still need it.
            if (custom) target = previousTarget;
            engine::Log::Error(id + "Error when sending request to slack channel: " + target +
                               ": " + replyError);
            ShowResultPopup(false, appLabel, target, replyError);
            co_return;
        }
    }
    // Kept apart from target from here on: destination is the id for the upload, target the name
    // shown to the user. For a user both are already the same id.
    std::string destination = target;
    if (!custom) {
        // Comes after any redirection, so the id found is that of the channel which received the
        // summary.
        const auto channels = co_await GetSlackChannels(token);
        if (!channels) {
            error = "No response from request";
            engine::Log::Error(id + "No response from request when getting channel id: " + target);
            ShowResultPopup(false, appLabel, target, error);
            co_return;
        }
        if (!StatusSucceeded(*channels)) {
            error = StatusText(*channels);
        } else if (const SlackAnswer read = ReadAnswer(channels->body); !read.ok) {
            error = read.error + StatusText(*channels);
        }
        // Each way to this point leaves error empty, so text in it can only come from the two
        // checks just above.
        if (!error.empty()) {
            engine::Log::Error(id + "Error when when getting channel id: " + target + ": " + error);
            ShowResultPopup(false, appLabel, target, error);
            co_return;
        }
        std::string lookUpError;
        // Drops the leading #, as the list has bare names: #share-logs is searched as share-logs.
        // The minimum keeps an empty target from making substr throw.
        destination = FindChannelID(target.substr(std::min<size_t>(1, target.size())),
                                    channels->body, lookUpError);
        if (destination == "-1") {
            error += lookUpError;
            ShowResultPopup(false, appLabel, target, error);
            co_return;
        }
    }
    // The second round happens only after a successful join. Every other outcome returns, and the
    // second round cannot ask for another, so the loop never runs out without a result popup.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto upload = co_await SendFileToSlack(content, destination, token, fileName, stamp);
        if (!upload) {
            error = "No response from request";
            engine::Log::Error(id + "No response from request");
            ShowResultPopup(false, appLabel, target, error);
            co_return;
        }
        if (!StatusSucceeded(*upload)) {
            if (custom) target = previousTarget;
            error = StatusText(*upload);
            engine::Log::Error(id + "Error when sending file to slack channel: " + target + ": " +
                               error);
            ShowResultPopup(false, appLabel, target, error);
            co_return;
        }
        const SlackAnswer read = ReadAnswer(upload->body);
        if (read.ok) {
            // Done just before returning, so that the popup shows the typed name and not the id.
            if (custom) target = previousTarget;
            ShowResultPopup(true, appLabel, target, "");
            co_return;
        }
        error = read.error;
        // A user's id is no channel to join, so a custom destination goes straight to the failure
        // below. In the second round the refusal is final as well, which prevents joining again
        // and again.
        if (attempt == 0 && error == "not_in_channel" && !custom) {
            const auto joined = co_await JoinSlackChannel(token, destination);
            if (!joined) {
                error = "No response from request";
                engine::Log::Error(id + "No response from request when joining channel: " + target);
                ShowResultPopup(false, appLabel, target, error);
                co_return;
            }
            if (!StatusSucceeded(*joined)) {
                error += " " + StatusText(*joined);
                engine::Log::Error(id + "Error when sending request when joining channel: " +
                                   target + ": " + error);
                ShowResultPopup(false, appLabel, target, error);
                co_return;
            }
            if (const SlackAnswer join = ReadAnswer(joined->body); !join.ok) {
                error = join.error + " " + StatusText(*joined);
                engine::Log::Error(id + "Error when joining slack channel: " + target + ": " +
                                   error);
                ShowResultPopup(false, appLabel, target, error);
                co_return;
            }
            // The upload is repeated with the same content and stamp; the summary is not posted
            // again.
            continue;
        }
        // Reached by any other refusal, and by not_in_channel when joining did not help.
        if (custom) target = previousTarget;
        error += " " + StatusText(*upload);
        engine::Log::Error(id + "Error when sending request to slack channel: " + target + ": " +
                           error);
        ShowResultPopup(false, appLabel, target, error);
        co_return;
    }
}

// The common end of a share: shows the outcome, logs a failure and releases the buttons. Each
// widget is tested on its own, so a scene lacking one still gets the rest.
void LogSystem::ShowResultPopup(bool success, const std::string& appLabel,
                                const std::string& target, const std::string& error) {
    engine::ui::Image* status = prefabsRefs.statusImage.Get();
    engine::ui::Text* title = prefabsRefs.textPopupStatus.Get();
    engine::ui::Text* message = prefabsRefs.textPopup.Get();
    std::string text;
    if (success) {
        if (status) status->SetSprite(prefabsRefs.successImage);
        if (title) {
            title->SetText("Successfully");
            // Colour channels run from 0 to 1, so 163 of 255 becomes about 0.64; the float divisor
            // prevents an integer division that would give 0.
            title->SetColor({0, 163 / 255.0f, 1, 1});
        }
        // An empty label means the application's identity was unknown, and the target is then
        // replaced by a note. The backup channel is exempt, as its name does not depend on the
        // identity.
        text = std::string("sent on Slack !") + "\n\n" + (custom ? "user: " : "Check on ") +
               (!appLabel.empty() || target == kBackupChannel ? target
                                                              : std::string("Empty app-name"));
    } else {
        if (status) status->SetSprite(prefabsRefs.failureImage);
        if (title) {
            title->SetText("Failure");
            title->SetColor({1, 1 / 255.0f, 62 / 255.0f, 1});
        }
        text = "Error sending data to slack " + std::string(custom ? "user\n" : "channel\n") +
               target + "\n\n" + error;
        // Failures are logged here for both kinds of share, so a caller adds its own log line only
        // for further detail.
        engine::Log::Error(std::string(debugLogID) +
                           (custom ? "Error sending data to slack user: "
                                   : "Error sending data to slack channel: ") +
                           target + "\n" + error);
    }
    if (message) message->SetText(text);
    if (engine::SceneObject* popup = prefabsRefs.validationPopup.Get()) {
        popup->SetActive(true);
        HidePopupLater(popup, 5.0);
    }
    // Done last and on both outcomes, which undoes the lock set when the share began.
    SetShareButtonsActive(true);
}

// Null before a drop-down has awoken and after it is destroyed; both shares then use their
// fallback channel.
DropdownHandler* DropdownHandler::GetInstance() { return TheDropdown().Get(); }

void DropdownHandler::Awake() { TheDropdown() = this; }

void DropdownHandler::OnDestroy() {
    // Clears the reference only if it is still this object's: when a newer drop-down has taken
    // over, the end of the old one must not remove it.
    if (TheDropdown().Get() == this) TheDropdown().Reset();
}

// Builds the list in a fixed order: default channel, application channel if the identity is known,
// backup channel, custom entry. The first one is then selected, so a result exists before the user
// touches the list.
void DropdownHandler::Start() {
    appChannel.clear();
    result.clear();
    if (inputField) inputField->SetTextWithoutNotify("");
    if (const std::optional<Identity> identity = AppIdentity())
        appChannel = "#app_" + identity->slug;
    std::vector<std::string> options{InGameEditor::Instance().DefaultSlackChannel()};
    if (!appChannel.empty()) options.push_back(appChannel);
    // Skipped when the default already is the backup channel: with that default and the slug demo
    // the list is #share-logs, #app_demo and the custom entry.
    if (std::find(options.begin(), options.end(), kBackupChannel) == options.end())
        options.emplace_back(kBackupChannel);
    options.emplace_back(LogSystem::CustomChannelEntry);
    if (engine::ui::Dropdown* list = dropdown.Get()) {
        list->options = options;
        // Set silently, since the handler is called by hand below; that call also runs the first
        // selection when the list's value was already 0.
        list->SetValueWithoutNotify(0);
        list->onValueChanged.Add(this, &DropdownHandler::DropdownItemSelected);
    }
    // Without a drop-down widget this returns early and the result stays empty, which both shares
    // treat as no choice.
    DropdownItemSelected(0);
}

void DropdownHandler::DropdownItemSelected(int index) {
    engine::ui::Dropdown* list = dropdown.Get();
    // An index outside the options leaves the previous result in place.
    if (!list || index < 0 || index >= int(list->options.size())) return;
    result = list->options[size_t(index)];
    // The text field is visible only while the custom entry is chosen, the one case in which the
    // shares read what was typed.
    if (inputField) inputField->GetSceneObject().SetActive(result == LogSystem::CustomChannelEntry);
}

bool DropdownHandler::IsDropDownOpened() const { return dropdown && dropdown->IsOpen(); }

// Both widgets are optional, so the methods above test them before use.
REGISTER_TYPE(DropdownHandler, engine::Behaviour) {
    type.FullName("Pellwick.InGame.Editor.DropdownHandler")
        .Field("dropdown", &DropdownHandler::dropdown, engine::Optional)
        .Field("inputField", &DropdownHandler::inputField, engine::Optional)
        .Method("DropdownItemSelected", &DropdownHandler::DropdownItemSelected);
}

}  // namespace pellwick::ingame::editor
