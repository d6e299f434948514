#pragma once

#include "engine/async/cancellation.h"

namespace pellwick::extensions {

/// Cancels and disposes cancellation sources without failing on one that was disposed already:
/// that case writes a warning instead.
class CancellationTokenExtensions {
public:
    /// Requests cancellation once; nothing for an absent source.
    static void SafeCancel(engine::CancellationSource* source);
    /// Requests cancellation once, then disposes the source.
    static void SafeDispose(engine::CancellationSource* source);
};

}  // namespace pellwick::extensions
