// Inside the subset: a failing call records its error code with a text that says what
// went wrong in this failure; FormatMessageA gives that text for the code afterwards.
#pragma once

#include <string>

#include "win32/types.h"

void SetLastErrorWithText(DWORD code, const std::string& text);
