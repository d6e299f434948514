#include "platform/share_sheet.h"

#include "engine/base/log.h"
#include "engine/text/terms.h"
#include "engine/ui/clipboard.h"

namespace platform {
namespace {

constexpr const char* kEmitter = "ShareSheet";

std::unique_ptr<ShareSheet>& Installed() {
    static std::unique_ptr<ShareSheet> sheet;
    return sheet;
}

}  // namespace

ShareSheet::~ShareSheet() = default;

ShareSheet& ShareSheet::Current() {
    if (const std::unique_ptr<ShareSheet>& sheet = Installed()) return *sheet;
    return DesktopShareSheet::Desktop();
}

void ShareSheet::Install(std::unique_ptr<ShareSheet> sheet) { Installed() = std::move(sheet); }

DesktopShareSheet& DesktopShareSheet::Desktop() {
    static DesktopShareSheet sheet;
    return sheet;
}

void DesktopShareSheet::Share(const ShareContent& content) {
    const bool link = !content.url.empty();
    if (!link && content.text.empty()) return;
    _shared.push_back(content);
    engine::ui::Clipboard::SetText(link ? content.url : content.text);
    engine::Log::Info(link ? "copied the link " + content.url + " to the clipboard"
                           : "copied a text to the clipboard",
                      kEmitter);
    const char* term = link ? LinkCopiedTerm : TextCopiedTerm;
    std::string message = engine::Terms::Get(term);
    if (message.empty()) message = link ? "Link copied" : "Text copied";
    _message.Invoke(message);
}

}  // namespace platform
