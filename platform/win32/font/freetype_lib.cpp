#include "freetype_lib.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <list>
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

// One mapping of a font file for all the faces opened from it. Two fonts of one face
// (the game's small and large ones) would otherwise map a file of megabytes twice, and
// every page of its tables that both read would count twice in the process's memory.
struct MappedFile {
  dev_t device;
  ino_t inode;
  void* base;
  size_t size;
  int faces;
};
std::list<MappedFile> g_files;  // under g_faceLock

MappedFile* MapFile(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  MappedFile* found = nullptr;
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    for (MappedFile& file : g_files) {
      if (file.device == st.st_dev && file.inode == st.st_ino && file.size == static_cast<size_t>(st.st_size))
        found = &file;
    }
    if (found == nullptr) {
      void* base = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (base != MAP_FAILED)
        found = &g_files.emplace_back(MappedFile{st.st_dev, st.st_ino, base, size_t(st.st_size), 0});
    }
  }
  close(fd);
  return found;
}

void Release(MappedFile* file) {
  if (--file->faces > 0) return;
  munmap(file->base, file->size);
  g_files.remove_if([file](const MappedFile& f) { return &f == file; });
}

}  // namespace

FT_Face OpenFace(const char* file, int faceIndex) {
  FT_Library library = Library();
  if (!library || !file) return nullptr;
  std::lock_guard<std::mutex> hold(g_faceLock);
  MappedFile* mapped = MapFile(file);
  if (mapped == nullptr) return nullptr;
  ++mapped->faces;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, static_cast<const FT_Byte*>(mapped->base), static_cast<FT_Long>(mapped->size),
                         faceIndex, &face) != 0) {
    Release(mapped);
    return nullptr;
  }
  face->generic.data = mapped;  // FreeType leaves this field to us
  face->generic.finalizer = nullptr;
  return face;
}

void CloseFace(FT_Face face) {
  if (!face) return;
  std::lock_guard<std::mutex> hold(g_faceLock);
  auto* mapped = static_cast<MappedFile*>(face->generic.data);
  FT_Done_Face(face);
  if (mapped != nullptr) Release(mapped);
}

}  // namespace w32font
