/*
 * Decides which texts count as links the game can open and passes the accepted ones to listeners.
 * `Refusal` is the gate: the launch link, a link from a second start and a direct `Activate` go
 * through it before anything is stored. A second start's link is checked on the channel's thread,
 * posted to the main thread and checked again by `Activate`, which stores it before raising it.
 * `Current` makes the desktop form on demand when nothing is installed.
 */
#include "platform/deep_links.h"

#include <exception>

#include "engine/async/main_thread.h"
#include "engine/base/log.h"
#include "engine/text/unicode.h"
#include "engine/text/uri.h"
#include "engine/text/utf.h"
#include "platform/link_channel.h"

namespace platform {
namespace {

constexpr const char* kEmitter = "DeepLinks";

std::unique_ptr<DeepLinks>& Installed() {
    static std::unique_ptr<DeepLinks> links;
    return links;
}

/// A refused text as the log shows it: short, with "?" for each byte that is not printable ASCII.
std::string Quoted(std::string_view text) {
    constexpr size_t kShown = 80;
    std::string shown;
    for (const unsigned char c : text.substr(0, kShown)) {
        shown += c < 0x20 || c >= 0x7f ? '?' : char(c);
    }
    if (text.size() > kShown) shown += "...";
    return "\"" + shown + "\"";
}

}  // namespace

DeepLinks::~DeepLinks() = default;

DeepLinks& DeepLinks::Current() {
    std::unique_ptr<DeepLinks>& links = Installed();
    // This is also reached after `Install(nullptr)`: the emptied slot gets a new desktop object,
    // which knows none of the earlier links.
    if (!links) links = std::make_unique<DesktopDeepLinks>();
    return *links;
}

void DeepLinks::Install(std::unique_ptr<DeepLinks> links) { Installed() = std::move(links); }

std::optional<std::string> DeepLinks::Refusal(std::string_view text) {
    if (text.size() > MaxLinkBytes)
        return "it is longer than " + std::to_string(MaxLinkBytes) + " bytes";
    for (const unsigned char c : text) {
        if (c <= 0x20 || c == 0x7f) return std::string("it holds a space or a control character");
    }
    const std::optional<engine::UriParts> uri = engine::ParseAbsoluteUri(text);
    // The length test comes first so that the index stays inside the text: "quorvane" alone has 8
    // bytes and is refused before byte 8 is read.
    if (text.size() <= Scheme.size() || text[Scheme.size()] != ':' || !uri || uri->scheme != Scheme)
        return "it is not a link of the scheme \"" + std::string(Scheme) + ":\"";
    if (!engine::IsValidUtf8(text)) return std::string("it is not UTF-8 text");
    const std::optional<std::string> decoded = engine::PercentDecode(text);
    if (!decoded)
        return std::string(
            "a \"%\" in it is not followed by two hex digits, or its escapes "
            "do not spell UTF-8 text");
    for (size_t at = 0; at < decoded->size();) {
        const engine::CharacterKind kind = engine::KindOf(engine::NextCodePoint(*decoded, at));
        if (kind == engine::CharacterKind::Control || kind == engine::CharacterKind::Invisible ||
            kind == engine::CharacterKind::Other)
            return std::string("it holds a control, invisible or direction character");
    }
    return std::nullopt;
}

DesktopDeepLinks::DesktopDeepLinks(std::string launchLink)
    : _self(std::make_shared<DesktopDeepLinks*>(this)) {
    if (launchLink.empty()) return;
    if (const auto refusal = Refusal(launchLink)) {
        engine::Log::Warning("The game was started with " + Quoted(launchLink) +
                                 ", which the game cannot open (" + *refusal + "); it is left out",
                             kEmitter);
        return;
    }
    engine::Log::Info("started with " + launchLink, kEmitter);
    _absoluteUrl = launchLink;
    // The launch link is not raised, as no listener can be connected during construction; it is
    // found through `AbsoluteUrl` and `Received`.
    _received.push_back(std::move(launchLink));
}

DesktopDeepLinks::~DesktopDeepLinks() {
    // The channel's thread ends first, so that nothing it posts finds this one half gone.
    _channel.reset();
    // Jobs already posted but not yet run hold only a weak pointer, so from here on their `lock`
    // fails and their links are dropped.
    _self.reset();
}

void DesktopDeepLinks::Listen(const std::filesystem::path& dataFolder) {
    _channel.reset();
    const std::weak_ptr<DesktopDeepLinks*> self = _self;
    try {
        // The callback touches no member of this object: `Refusal` is static, and the object is
        // reached only inside the posted job, through the weak pointer. The channel gets its
        // answer before `Activate` has run.
        _channel = std::make_unique<LinkChannel>(dataFolder, [self](std::string link) {
            if (const auto refusal = Refusal(link)) {
                engine::Log::Warning("A second start handed over " + Quoted(link) +
                                         ", which the game cannot open (" + *refusal +
                                         "); it is refused",
                                     kEmitter);
                return false;
            }
            engine::MainThread::Post([self, link = std::move(link)] {
                if (const auto links = self.lock()) (*links)->Activate(link);
            });
            return true;
        });
    } catch (const std::exception& failure) {
        engine::Log::Error(std::string(failure.what()) + "; links of a second start are lost",
                           kEmitter);
    }
}

bool DesktopDeepLinks::Activate(std::string link) {
    if (const auto refusal = Refusal(link)) {
        engine::Log::Warning(
            Quoted(link) + " cannot be opened by the game (" + *refusal + "); it is refused",
            kEmitter);
        return false;
    }
    engine::Log::Info("opened with " + link, kEmitter);
    // Both members are set before the raise, so a listener that reads `AbsoluteUrl` or `Received`
    // already finds this link there. Repeated links are kept as separate entries.
    _absoluteUrl = link;
    _received.push_back(link);
    Raise(link);
    return true;
}

}  // namespace platform
