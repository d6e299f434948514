#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object/signal.h"

namespace platform {

/// What the player shares: a link, a text, or both, with the sheet's title and subject.
struct ShareContent {
    std::string title;
    std::string subject;
    std::string url;
    std::string text;
};

/// The device's share sheet, through which the player hands a link or a text to another
/// application. The platform does not say whether anything was sent. Main thread only.
class ShareSheet {
public:
    virtual ~ShareSheet();

    /// The facility in use: the one installed, else the desktop's.
    static ShareSheet& Current();
    /// Puts `sheet` in use; null goes back to the desktop's.
    static void Install(std::unique_ptr<ShareSheet> sheet);

    /// Opens the sheet with the title and subject, the link when it is not empty and the text
    /// when it is not empty. Nothing for content with neither.
    virtual void Share(const ShareContent& content) = 0;

protected:
    ShareSheet() = default;
};

/// The desktop has no share sheet: the link, or the text when there is no link, goes to the
/// system clipboard (the window's, once the game has one), and the player is told so by
/// `OnMessage`, in the player's language ("Link copied: paste it to share it"), which the game
/// shows over its screen. It keeps what it was asked to share, in order, and notes each share in
/// the log ("ShareSheet: copied ... to the clipboard").
class DesktopShareSheet final : public ShareSheet {
public:
    static constexpr const char* LinkCopiedTerm = "SHARE_LINK_COPIED";
    static constexpr const char* TextCopiedTerm = "SHARE_TEXT_COPIED";

    /// The desktop's sheet in this process, whether or not it is the one in use.
    static DesktopShareSheet& Desktop();

    void Share(const ShareContent& content) override;

    /// The message for the player after each copy.
    engine::Signal<const std::string&>& OnMessage() { return _message; }
    /// Every content shared, in order.
    const std::vector<ShareContent>& Shared() const { return _shared; }
    /// Forgets what was shared (tests).
    void Reset() { _shared.clear(); }

private:
    std::vector<ShareContent> _shared;
    engine::Signal<const std::string&> _message;
};

}  // namespace platform
