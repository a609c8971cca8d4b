// One line of a message on the standard error, for the messages that name a file. The
// names are in the system's encoding, as fopen takes them; a Windows console shows bytes
// in its own code page (the OEM one, 437 or 850 in the West), not the ANSI one the names
// are in, so that "café.keys" would show as "cafΘ.keys". There the line goes to the
// console as text; anywhere else (a file, a pipe, every Linux terminal) as the same bytes.
#pragma once

#include <string>

// line with its control bytes (a line end, a tab, a terminal's escape) written as \xNN,
// as the programs show a bad option: one line that only says what it says. Other bytes,
// a Korean file name's among them, stay as they are.
std::string OneLine(const std::string& line);

// Writes message, made one line by OneLine, and a line end to the standard error.
void PrintErrorLine(const std::string& message);
