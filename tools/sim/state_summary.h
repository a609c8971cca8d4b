// The summary line of the game's state after a tick, as pellux-sim prints it and as a
// recording's end line holds it: "t=TICK state=S target=N bullets=N homing=N ship=X,Y
// v=VX,VY frame=F time="..." count="..." msg="..."", numbers exact (%.17g), texts as UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "game/game.h"

// Appends the line, without its newline, to *out. tick -1 is the state after Setup.
void AppendStateSummary(std::string* out, int64_t tick, const CGame& game);

// Appends text (code page 949) to *out as UTF-8; a byte that is not code page 949 shows
// as U+FFFD.
void AppendUtf8Text(std::string* out, const CString& text);

// True when the code-page conversion behind the texts works on this system.
bool CanConvertTexts();
