#include "freetype_lib.h"

#include <mutex>

namespace w32font {

namespace {

std::mutex g_faceLock;

// Created on first use and kept to the end of the process: faces may be closed by
// static destructors, so the library itself is never torn down.
FT_Library Library() {
  static std::once_flag once;
  static FT_Library library = nullptr;
  std::call_once(once, [] {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  });
  return library;
}

}  // namespace

FT_Face OpenFace(const char* file, int faceIndex) {
  FT_Library library = Library();
  if (!library || !file) return nullptr;
  std::lock_guard<std::mutex> hold(g_faceLock);
  FT_Face face = nullptr;
  if (FT_New_Face(library, file, faceIndex, &face) != 0) return nullptr;
  return face;
}

void CloseFace(FT_Face face) {
  if (!face) return;
  std::lock_guard<std::mutex> hold(g_faceLock);
  FT_Done_Face(face);
}

}  // namespace w32font
