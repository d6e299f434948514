/*
 * Sorts screens into phones and tablets by comparing the diagonal in inches with a fixed limit,
 * and keeps the first answer in a file-level variable, where UNKNOWN means not detected yet.
 */
#include "services/authoring/device_hardware_detector.h"

#include <cmath>

#include "engine/ui/canvas_system.h"

namespace pellwick::device {

namespace {
DeviceHardwareDetector::DEVICE_TYPE active_device = DeviceHardwareDetector::DEVICE_TYPE::UNKNOWN;
}

DeviceHardwareDetector::DEVICE_TYPE DeviceHardwareDetector::TypeOfScreen(float width, float height,
                                                                         float dpi) {
    const float inchesWide = width / dpi;
    const float inchesHigh = height / dpi;
    const float diagonal = std::sqrt(inchesWide * inchesWide + inchesHigh * inchesHigh);
    // Exactly 6.5 still counts as a phone. A screen of 1600 by 2560 pixels at 320 dpi is 5 by 8
    // inches, about 9.4 across: a tablet.
    return diagonal > 6.5f ? DEVICE_TYPE::TABLET : DEVICE_TYPE::PHONE;
}

DeviceHardwareDetector::DEVICE_TYPE DeviceHardwareDetector::GetAndroidDeviceType() {
    if (active_device != DEVICE_TYPE::UNKNOWN) return active_device;
    const glm::vec2 size = engine::ui::Screen::Size();
    active_device = TypeOfScreen(size.x, size.y, engine::ui::Screen::Dpi());
    return active_device;
}

}  // namespace pellwick::device
