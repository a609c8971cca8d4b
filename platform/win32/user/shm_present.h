// Presenting a window's frames to a local X server through a shared-memory image
// (MIT-SHM), on an X connection of our own beside SDL's. SDL's window surface does the
// same copy but waits for a round trip to the server (an XSync, with its reply
// allocated) on every present; here a present sends the image and returns, and the
// server's completion event for it is read before the image is drawn into again, 30 ms
// later, when it has long arrived. The connection is ours alone, so any thread may
// present, one at a time (the caller serialises: the front buffer's lock).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

class ShmPresenter {
 public:
  // nullptr when the window is not on an X server of this machine that offers MIT-SHM
  // with 32-bit pixels B, G, R, X in memory: the caller then presents through SDL.
  static std::unique_ptr<ShmPresenter> Open(SDL_Window* window);
  ~ShmPresenter();
  ShmPresenter(const ShmPresenter&) = delete;
  ShmPresenter& operator=(const ShmPresenter&) = delete;

  // The image to draw the next frame into: width x height pixels of 4 bytes (B, G, R, X),
  // rows from the top, *pitch bytes apart. Waits (at most a bounded time) until the
  // server has finished reading the last frame out of it. nullptr when this frame cannot
  // be shown: the server is that far behind, or the image could not be made (Broken).
  uint8_t* Begin(int width, int height, int* pitch);
  // Sends the frame drawn since Begin to the window; does not wait for the server.
  void Finish();

  // True once the server refused something: the caller goes back to SDL's present.
  bool Broken() const;

  struct Impl;

 private:
  explicit ShmPresenter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
