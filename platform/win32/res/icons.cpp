// LoadIconA: an icon group's best image for the standard size, decoded once and shared.
#include "win32/icons.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "win32/res/icon_dib.h"
#include "win32/res/module.h"
#include "win32/res/read_le.h"
#include "win32/res/res_walk.h"
#include "win32/resources.h"

namespace {

constexpr int kStandardSize = 32;  // SM_CXICON x SM_CYICON
constexpr size_t kGroupHeader = 6;
constexpr size_t kGroupEntry = 14;

struct Icon {
  const Win32Module* module;
  WORD ordinal;      // the group's number, or 0 with a name
  std::string name;  // the group's name, upper-cased
  IconPixels pixels;
  std::vector<IconPixels> group;  // every image of the group that decodes, largest first
};

struct IconCache {
  std::mutex lock;
  std::vector<Icon*> icons;  // never freed: handles stay valid for the program's life
};

IconCache& Cache() {
  static IconCache* cache = new IconCache;
  return *cache;
}

std::string UpperName(const char* name) {
  std::string s = name;
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool Find(const Win32Module* m, const ResId& name, LPCSTR type, const BYTE** data, size_t* size) {
  ResId typeId;
  ResEntry e;
  if (!ResIdFromString(type, &typeId) || !ResFind(m->bytes, m->size, typeId, name, &e)) return false;
  *data = m->bytes + e.dataOffset;
  *size = e.dataSize;
  return true;
}

// The id of the group's image nearest the standard size; more colours win a tie.
bool PickImage(const BYTE* group, size_t size, WORD* id) {
  WORD reserved, type, count;
  if (!ReadU16(group, size, 0, &reserved) || !ReadU16(group, size, 2, &type) || !ReadU16(group, size, 4, &count))
    return false;
  if (reserved != 0 || type != 1 || count == 0 || !Fits(size, kGroupHeader, kGroupEntry * count)) return false;
  int bestDistance = 0, bestBits = 0;
  bool found = false;
  for (WORD i = 0; i < count; ++i) {
    const size_t at = kGroupHeader + kGroupEntry * i;
    const int w = group[at] == 0 ? 256 : group[at], h = group[at + 1] == 0 ? 256 : group[at + 1];
    const int bits = PeekU16(group, at + 6);
    const int distance = std::abs(w - kStandardSize) + std::abs(h - kStandardSize);
    if (!found || distance < bestDistance || (distance == bestDistance && bits > bestBits)) {
      found = true;
      bestDistance = distance;
      bestBits = bits;
      *id = PeekU16(group, at + 12);
    }
  }
  return true;
}

// Every image of the group, for a window manager that shows icons at more than one size.
void DecodeGroup(const Win32Module* m, const BYTE* group, size_t size, std::vector<IconPixels>* out) {
  WORD count = 0;
  if (!ReadU16(group, size, 4, &count) || !Fits(size, kGroupHeader, kGroupEntry * count)) return;
  for (WORD i = 0; i < count; ++i) {
    const BYTE* image;
    size_t imageSize;
    const WORD id = PeekU16(group, kGroupHeader + kGroupEntry * i + 12);
    IconPixels pixels;
    if (id != 0 && Find(m, ResId{id, nullptr}, RT_ICON, &image, &imageSize) &&
        DecodeIconDib(image, imageSize, &pixels)) {
      out->push_back(std::move(pixels));
    }
  }
  std::stable_sort(out->begin(), out->end(),
                   [](const IconPixels& a, const IconPixels& b) { return a.width * a.height > b.width * b.height; });
}

Icon* Decode(const Win32Module* m, const ResId& name) {
  const BYTE* group;
  const BYTE* image;
  size_t groupSize, imageSize;
  WORD id = 0;
  if (!Find(m, name, RT_GROUP_ICON, &group, &groupSize) || !PickImage(group, groupSize, &id)) return nullptr;
  if (id == 0 || !Find(m, ResId{id, nullptr}, RT_ICON, &image, &imageSize)) return nullptr;
  auto icon = std::make_unique<Icon>(Icon{m, name.ordinal, name.name ? UpperName(name.name) : std::string(), {}, {}});
  if (!DecodeIconDib(image, imageSize, &icon->pixels)) return nullptr;
  DecodeGroup(m, group, groupSize, &icon->group);
  return icon.release();
}

// LoadIconA under the cache's lock; memory running out throws.
HICON LoadCached(const Win32Module* m, const ResId& name) {
  const std::string key = name.name ? UpperName(name.name) : std::string();
  IconCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  for (Icon* icon : cache.icons)
    if (icon->module == m && icon->ordinal == name.ordinal && icon->name == key) return reinterpret_cast<HICON>(icon);
  // Room first, growing as push_back would, so that adding the icon below cannot fail.
  if (cache.icons.size() == cache.icons.capacity()) cache.icons.reserve(2 * cache.icons.size() + 1);
  Icon* icon = Decode(m, name);
  if (icon == nullptr) return nullptr;
  cache.icons.push_back(icon);
  return reinterpret_cast<HICON>(icon);
}

}  // namespace

HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  ResId name;
  if (hInstance == nullptr || !ResIdFromString(lpIconName, &name)) return nullptr;  // no system icons
  const Win32Module* m = Win32ModuleFromHandle(hInstance);
  if (m == nullptr) return nullptr;
  // Memory running out is one more reason for NULL, as for an icon it cannot read.
  try {
    return LoadCached(m, name);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

BOOL Win32GetIconPixels(HICON hIcon, int* width, int* height, const DWORD** argb) {
  IconCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  for (const Icon* icon : cache.icons) {
    if (reinterpret_cast<HICON>(const_cast<Icon*>(icon)) != hIcon) continue;
    *width = icon->pixels.width;
    *height = icon->pixels.height;
    *argb = icon->pixels.argb.data();
    return TRUE;
  }
  return FALSE;
}

BOOL Win32GetIconGroupImage(HICON hIcon, int index, int* width, int* height, const DWORD** argb) {
  IconCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  for (const Icon* icon : cache.icons) {
    if (reinterpret_cast<HICON>(const_cast<Icon*>(icon)) != hIcon) continue;
    if (index < 0 || static_cast<size_t>(index) >= icon->group.size()) return FALSE;
    const IconPixels& image = icon->group[index];
    *width = image.width;
    *height = image.height;
    *argb = image.argb.data();
    return TRUE;
  }
  return FALSE;
}
