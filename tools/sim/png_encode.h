// A frame as PNG bytes: libpng on Linux, the system's own encoder (WIC) on Windows.
#pragma once

#include <string>
#include <vector>

// Encodes width x height pixels of 3 bytes each (blue, green, red), rows top-down and
// packed, into *png. false with the reason in *error when it cannot.
bool EncodePng(const unsigned char* bgr, int width, int height, std::vector<unsigned char>* png, std::string* error);
