#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/signal.h"

namespace platform {

class LinkChannel;

/// The game's own links ("quorvane://..."), as the platform hands them over: the one the game
/// was opened with, and each one that opens it again while it runs. Reading a link's kind and
/// parameters is the game's. Main thread only.
class DeepLinks {
public:
    /// The game's link scheme, compared without regard to case as URI schemes are.
    static constexpr std::string_view Scheme = "quorvane";
    /// Longer links are refused.
    static constexpr size_t MaxLinkBytes = 4096;

    virtual ~DeepLinks();

    /// The facility in use: the one installed, else the desktop's, which has no link until one
    /// is handed to it.
    static DeepLinks& Current();
    /// Puts `links` in use; null goes back to the desktop's idle one. What listened to the one
    /// replaced hears nothing more.
    static void Install(std::unique_ptr<DeepLinks> links);

    /// Whether `text` may be handed to the game as a link: see `Refusal`.
    static bool IsGameLink(std::string_view text) { return !Refusal(text); }
    /// Why `text` is no link the game can open, or none when it is one: an absolute URI of this
    /// scheme, at most `MaxLinkBytes`, without a space or control character, whose escapes are
    /// each "%" and two hex digits and spell UTF-8 text, which holds no control, invisible or
    /// direction character either.
    static std::optional<std::string> Refusal(std::string_view text);

    /// The latest link that opened the game, at its start or since; empty when none did.
    virtual const std::string& AbsoluteUrl() const = 0;
    /// Each link that opens the game while it runs, raised at the start of a frame.
    engine::Signal<const std::string&>& OnLinkActivated() { return _activated; }

protected:
    DeepLinks() = default;
    void Raise(const std::string& link) { _activated.Invoke(link); }

private:
    engine::Signal<const std::string&> _activated;
};

/// The desktop's links: the link on the game's command line, and those of a second start of the
/// game, which finds the data folder held, hands its link over through the `LinkChannel` this
/// one listens on, and quits. It keeps every link it was handed, in order, and notes each in
/// the log ("DeepLinks: opened with quorvane://...").
class DesktopDeepLinks final : public DeepLinks {
public:
    /// `launchLink` is the command line's, empty for none; one that is not a game link is
    /// noted in the log and dropped.
    explicit DesktopDeepLinks(std::string launchLink = {});
    ~DesktopDeepLinks() override;

    /// Takes the links of second starts in `dataFolder`, whose lock this process holds. A
    /// socket that cannot be made is logged: the game then runs without them.
    void Listen(const std::filesystem::path& dataFolder);
    bool IsListening() const { return _channel != nullptr; }

    /// A link that opens the running game: kept, logged and raised at once; false, with
    /// nothing raised, for one that `IsGameLink` refuses.
    bool Activate(std::string link);

    const std::string& AbsoluteUrl() const override { return _absoluteUrl; }
    /// Every link handed over, the launch link first.
    const std::vector<std::string>& Received() const { return _received; }

private:
    std::string _absoluteUrl;
    std::vector<std::string> _received;
    std::unique_ptr<LinkChannel> _channel;
    // Links from the channel's thread reach this one only while it lives.
    std::shared_ptr<DesktopDeepLinks*> _self;
};

}  // namespace platform
