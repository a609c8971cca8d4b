// Writing the generated files so that a failed run leaves the old file in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes bytes to path through a temporary file renamed over it. On failure returns
// false with a reason in *error and leaves any existing file untouched.
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);
