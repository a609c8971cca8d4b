// Frames of a headless run: the real renderer into an off-screen 400 x 300 DC, each frame
// written as a PNG file.
#pragma once

#include <string>

#include "game/game.h"

class FrameWriter {
 public:
  // Makes the off-screen target; creates dir if it does not exist yet. false with a
  // message when the folder cannot be made or used.
  bool Open(const std::string& dir, std::string* error);

  // Renders the game onto the target and writes it as DIR/frame-NNNNNN.png (N the tick).
  // The file appears whole or not at all: it is written under a temporary name first,
  // DIR/frame-NNNNNN.png.partial, which this run creates itself; if that name exists
  // already (a file, a folder, a link) the write fails and leaves it as it was. The
  // finished frame replaces a file of its own name, never a folder.
  bool Write(long long tick, CGame& game, std::string* error);

 private:
  std::string m_dir;
  CDibSurface m_target;
};
