// A file name from the command line as std::filesystem must be given it. The C runtime's
// fopen and open take a name in the system's encoding: UTF-8 on Linux, the ANSI code page
// on Windows. std::filesystem reads a narrow name on Windows as the C locale does, each
// byte one character, which is another file for any name outside ASCII in a double-byte
// code page (Korean) and for the bytes 0x80 to 0x9F of the Western one (the euro sign, the
// curly quotes, the dashes). Every call of std::filesystem on such a name goes through
// these, so that it names the same file as fopen and open.
#pragma once

#include <filesystem>
#include <string>

// The path a narrow name names; a name the code page cannot decode gives an empty path,
// which every std::filesystem call refuses.
std::filesystem::path FilePath(const std::string& name);
// The narrow name of a path, as fopen and open take it.
std::string FileName(const std::filesystem::path& path);
