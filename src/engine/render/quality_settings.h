#pragma once

#include <string>
#include <vector>

namespace engine::render {

/// What one quality level draws of the world's extras.
struct QualityLevel {
    std::string name;
    bool blobShadows = true;  // the soft shadows under renderers that ask for one
    bool trails = true;       // trails behind moving objects
};

/// The world's quality levels, cheapest first, and the one in force: "Low" draws no shadows or
/// trails, "Medium" no trails, "High" everything. A run starts at the highest. Main thread only.
class QualitySettings {
public:
    static const std::vector<QualityLevel>& Levels();
    /// The level names in order, for a choice on screen.
    static std::vector<std::string> Names();
    static int GetQualityLevel();
    /// A level outside the list is ignored.
    static void SetQualityLevel(int level);
    static const QualityLevel& Current() { return Levels()[size_t(GetQualityLevel())]; }
};

}  // namespace engine::render
