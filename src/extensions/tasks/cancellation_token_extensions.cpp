/*
 * Asks a source's state before acting on it: absent first, then disposed, then already cancelled.
 */
#include "extensions/tasks/cancellation_token_extensions.h"

#include "engine/base/log.h"

namespace pellwick::extensions {

void CancellationTokenExtensions::SafeCancel(engine::CancellationSource* source) {
    if (!source) return;
    if (source->IsDisposed()) {
        engine::Log::Warning("Attempt to request cancellation when the token is already disposed.");
        return;
    }
    if (!source->IsCancellationRequested()) source->Cancel();
}

void CancellationTokenExtensions::SafeDispose(engine::CancellationSource* source) {
    if (!source) return;
    if (source->IsDisposed()) {
        // Disposing again is harmless once cancellation was requested before the first dispose.
        if (!source->IsCancellationRequested()) {
            engine::Log::Warning(
                "Attempt to cancel and dispose cancellation token when the it's already disposed.");
        }
        return;
    }
    // Cancelling comes before disposing so that holders of the token learn of the end. It also
    // leaves the mark that keeps a second SafeDispose from warning.
    if (!source->IsCancellationRequested()) source->Cancel();
    source->Dispose();
}

}  // namespace pellwick::extensions
