#pragma once

#include <cstdint>

namespace engine {

/// How many JSON documents the calling thread has parsed so far, into a tree or straight into
/// records: a reader that keeps what it parsed adds none on its later reads.
uint64_t JsonDocumentsParsedOnThisThread();

}  // namespace engine
