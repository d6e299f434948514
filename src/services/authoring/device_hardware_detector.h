#pragma once

#include <cstdint>

namespace pellwick::device {

/// Tells a phone from a tablet by the screen's physical diagonal, once per process.
class DeviceHardwareDetector {
public:
    enum class DEVICE_TYPE : int32_t { UNKNOWN = 0, PHONE = 1, TABLET = 2, ENGINE_EDITOR = 3 };

    static DEVICE_TYPE GetDeviceType() { return GetAndroidDeviceType(); }
    static DEVICE_TYPE GetDeviceTypeWithoutEditor() { return GetAndroidDeviceType(); }
    /// Detects on first use: a tablet above 6.5 inches, and the answer then stays.
    static DEVICE_TYPE GetAndroidDeviceType();
    /// The type of a screen, in pixels and dots per inch.
    static DEVICE_TYPE TypeOfScreen(float width, float height, float dpi);
};

}  // namespace pellwick::device
