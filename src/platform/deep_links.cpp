#include "platform/deep_links.h"

#include <exception>

#include "engine/async/main_thread.h"
#include "engine/base/log.h"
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
    if (!links) links = std::make_unique<DesktopDeepLinks>();
    return *links;
}

void DeepLinks::Install(std::unique_ptr<DeepLinks> links) { Installed() = std::move(links); }

bool DeepLinks::IsGameLink(std::string_view text) {
    if (text.size() <= Scheme.size() || text.size() > MaxLinkBytes) return false;
    if (text[Scheme.size()] != ':') return false;
    for (size_t i = 0; i < Scheme.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != Scheme[i]) return false;
    }
    for (const unsigned char c : text) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

DesktopDeepLinks::DesktopDeepLinks(std::string launchLink)
    : _self(std::make_shared<DesktopDeepLinks*>(this)) {
    if (launchLink.empty()) return;
    if (!IsGameLink(launchLink)) {
        engine::Log::Warning("The game was started with " + Quoted(launchLink) +
                                 ", which is not a link of the game; it is left out",
                             kEmitter);
        return;
    }
    engine::Log::Info("started with " + launchLink, kEmitter);
    _absoluteUrl = launchLink;
    _received.push_back(std::move(launchLink));
}

DesktopDeepLinks::~DesktopDeepLinks() {
    // The channel's thread ends first, so that nothing it posts finds this one half gone.
    _channel.reset();
    _self.reset();
}

void DesktopDeepLinks::Listen(const std::filesystem::path& dataFolder) {
    _channel.reset();
    const std::weak_ptr<DesktopDeepLinks*> self = _self;
    try {
        _channel = std::make_unique<LinkChannel>(dataFolder, [self](std::string link) {
            if (!IsGameLink(link)) {
                engine::Log::Warning("A second start handed over " + Quoted(link) +
                                         ", which is not a link of the game; it is refused",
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
    if (!IsGameLink(link)) {
        engine::Log::Warning(Quoted(link) + " is not a link of the game; it is refused", kEmitter);
        return false;
    }
    engine::Log::Info("opened with " + link, kEmitter);
    _absoluteUrl = link;
    _received.push_back(link);
    Raise(link);
    return true;
}

}  // namespace platform
