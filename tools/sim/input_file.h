// Reading an input file of pellux-sim whole, within a bound: a file without end
// (/dev/zero, a pipe that never closes) is refused once it passes the bound, not read
// until memory runs out.
#pragma once

#include <cstddef>
#include <string>

// Reads path into *text. false with "PATH: cannot open: ...", "PATH: cannot read: ..." or
// "PATH: too large (limit LIMIT_TEXT)" (also when memory runs out first) in *error, and
// *text emptied. No more than limit bytes are ever held.
bool ReadInputFile(const std::string& path, size_t limit, const std::string& limit_text, std::string* text,
                   std::string* error);
