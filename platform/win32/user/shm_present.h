// Presenting a window's frames to a local X server through a shared-memory image
// (MIT-SHM), on an X connection of our own beside SDL's. SDL's window surface does the
// same copy but waits for a round trip to the server (an XSync, with its reply
// allocated) on every present; here a present sends the image and returns, and the
// server's completion event for it is read before the image is drawn into again, 30 ms
// later, when it has long arrived. The window's front buffer draws straight into the
// image where it can. The connection is ours alone, so any thread may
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

  // The image, width x height pixels of 4 bytes (B, G, R, X), rows from the top, *pitch
  // bytes apart; made anew when the size differs (the old pixels are then gone). nullptr
  // when it cannot be made: the presenter is Broken from then on.
  uint8_t* Image(int width, int height, int* pitch);
  // Waits, at most a bounded time, until the server has read every frame put so far out
  // of the image, so that it can be drawn into again. False when the server is that far
  // behind (or Broken).
  bool AwaitIdle();
  // Sends the whole image to the window; does not wait for the server.
  void Put();

  // True once the server refused something: the caller goes back to SDL's present.
  bool Broken() const;

  struct Impl;

 private:
  explicit ShmPresenter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
