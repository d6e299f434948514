#pragma once

#include <string>
#include <vector>

namespace driver {

/// Reads the canvases' last layout for what a player would frown at. Main thread only.
///
/// On each plane of the screen (what lies between two sheets that cover it, such as a popup's
/// dimmer), it finds texts cut to fit their box or running past it, past the panel they are drawn
/// on (the nearest sliced picture above them) or off the screen, two texts
/// drawn over each other, a text hidden behind a button or lying across its edge, two buttons
/// over each other (a button drawn whole inside another, as on a card, is fine), and the
/// children of a layout group that lie outside the group.
class LayoutCheck {
public:
    /// One line for each fault, naming the texts and objects; empty when all is tidy.
    static std::vector<std::string> Faults();
};

}  // namespace driver
