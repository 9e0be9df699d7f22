#pragma once

#include <exception>

namespace jox {

// Whether what was thrown is the system's failure rather than the input's: memory exhausted, a
// thread or another resource the system refused, a file or folder of the program's own that could
// not be written or synced, a read the device failed (an input/output error) or that found the
// system out of a resource, or any of these that the failure thrown was raised from
// (std::throw_with_nested). Judged by the types thrown, never by their texts.
bool IsSystemFailure(const std::exception& erro);

}  // namespace jox
