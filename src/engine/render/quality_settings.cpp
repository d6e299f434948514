/*
 * Keeps one process-wide quality level as an index into a fixed list, read and changed through the
 * reference that Level returns.
 */
#include "engine/render/quality_settings.h"

namespace engine::render {
namespace {

int& Level() {
    // Three levels make the start value 2, the last index; a level added at the end becomes the
    // new start.
    static int level = int(QualitySettings::Levels().size()) - 1;
    return level;
}

}  // namespace

const std::vector<QualityLevel>& QualitySettings::Levels() {
    static const std::vector<QualityLevel> levels = {
        {"Low", false, false},
        {"Medium", true, false},
        {"High", true, true},
    };
    return levels;
}

std::vector<std::string> QualitySettings::Names() {
    std::vector<std::string> names;
    for (const QualityLevel& level : Levels()) names.push_back(level.name);
    return names;
}

int QualitySettings::GetQualityLevel() { return Level(); }

void QualitySettings::SetQualityLevel(int level) {
    if (level >= 0 && level < int(Levels().size())) Level() = level;
}

}  // namespace engine::render
