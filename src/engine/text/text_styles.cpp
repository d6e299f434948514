/*
 * Keeps the process's rich-text styles as a shared pointer to an immutable list, guarded by a
 * mutex. Set builds a new list and swaps the pointer; Find copies the pointer under the lock and
 * scans after releasing it. A slow reader therefore never holds up a swap.
 */
#include "engine/text/text_styles.h"

#include <memory>
#include <mutex>

#include "engine/reflect/type_registry.h"

namespace engine::text {
namespace {

using Table = std::vector<TextStyle>;

std::mutex& TableLock() {
    static std::mutex lock;
    return lock;
}

// Touch this only with TableLock held: the pointer itself is swapped by Set.
std::shared_ptr<const Table>& Installed() {
    static std::shared_ptr<const Table> table = std::make_shared<Table>();
    return table;
}

std::shared_ptr<const Table> Current() {
    std::lock_guard lock(TableLock());
    return Installed();
}

}  // namespace

REGISTER_TYPE(TextStyle) {
    type.Field("name", &TextStyle::name);
    type.Field("openingTags", &TextStyle::openingTags);
    type.Field("closingTags", &TextStyle::closingTags);
}

void TextStyles::Set(std::vector<TextStyle> styles) {
    auto table = std::make_shared<const Table>(std::move(styles));
    std::lock_guard lock(TableLock());
    Installed() = std::move(table);
}

std::optional<TextStyle> TextStyles::Find(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // This local pointer owns the table for the whole scan, so a Set meanwhile cannot free the
    // strings being compared.
    const std::shared_ptr<const Table> table = Current();
    for (const TextStyle& style : *table) {
        if (style.name == name) return style;
    }
    return std::nullopt;
}

std::string TextStyles::Apply(const TextStyle& style, std::string_view text) {
    std::string styled;
    styled.reserve(style.openingTags.size() + text.size() + style.closingTags.size());
    styled.append(style.openingTags).append(text).append(style.closingTags);
    return styled;
}

}  // namespace engine::text
