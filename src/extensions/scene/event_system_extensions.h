#pragma once

namespace pellwick::extensions {

/// Pointer questions about the UI.
class EventSystemExtensions {
public:
    /// Whether the pointer is over a button whose object is itself active, among everything
    /// the canvases' ray cast hits under it.
    static bool IsTouchOverUIObject();
};

}  // namespace pellwick::extensions
