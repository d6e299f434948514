#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A memory figure of the engine, read by its name each time `Sample` runs:
///   "Total Reserved Memory"  the address space the process has reserved;
///   "GC Reserved Memory"     the part of it that holds its heap and data;
///   "System Used Memory"     the machine's memory in use, by every process.
/// A name the engine does not know, or a figure the machine does not give, makes a counter
/// that is not valid and never has a value. Any thread; one counter is not shared between
/// threads.
class MemoryCounter {
public:
    MemoryCounter() = default;
    static MemoryCounter Start(std::string_view name);

    bool Valid() const { return _kind != Kind::None; }
    /// Reads the figure now; the last value stays when the machine stops giving it.
    void Sample();
    /// The last figure read, in bytes.
    std::optional<int64_t> LastValue() const { return _last; }
    const std::string& Name() const { return _name; }

private:
    enum class Kind : uint8_t { None, TotalReserved, HeapReserved, SystemUsed };
    Kind _kind = Kind::None;
    std::string _name;
    std::optional<int64_t> _last;
};

}  // namespace engine
