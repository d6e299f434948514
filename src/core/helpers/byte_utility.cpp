/*
 * Both public functions share one scaling loop, so the number and the formatted text agree on the
 * unit.
 */
#include "core/helpers/byte_utility.h"

#include "engine/text/format.h"

namespace game {
namespace {

struct Readable {
    float value;
    size_t unit;
};

Readable Scale(float byteValue) {
    Readable readable{byteValue, 0};
    // 1536 becomes 1.5 with unit 1, "1.5 KB"; exactly 1024 becomes 1 KB. The second test keeps
    // unit a valid index into Sizes.
    while (readable.value >= 1024 && readable.unit + 1 < ByteUtility::Sizes.size()) {
        readable.value /= 1024;
        ++readable.unit;
    }
    return readable;
}

}  // namespace

std::string ByteUtility::ByteToString(float byteValue) {
    const Readable readable = Scale(byteValue);
    return engine::Format("{0:0.##} {1}", readable.value, Sizes[readable.unit]);
}

float ByteUtility::GetReadableByteValue(float byteValue) { return Scale(byteValue).value; }

}  // namespace game
