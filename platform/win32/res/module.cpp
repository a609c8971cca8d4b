// Module registration and the resource calls over a module's bytes.
#include "win32/res/module.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "win32/res/res_walk.h"
#include "win32/resources.h"

namespace {

struct Registry {
  std::mutex lock;
  std::vector<Win32Module*> modules;  // modules[0] is the program's own; never freed
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // outlives every static destructor
  return *registry;
}

// The program's own resources, if the binary was linked with them.
const Win32Module* EmbeddedModule() {
  if (&win32_module_resources == nullptr || &win32_module_resources_size == nullptr) return nullptr;
  if (!ResIsResFile(win32_module_resources, win32_module_resources_size)) return nullptr;
  return new Win32Module{win32_module_resources, win32_module_resources_size};
}

// With the registry locked: makes sure the program's own module comes first. It is the
// embedded resources when linked in; otherwise `fallback`, the module being registered
// (a lookup passes NULL, and without embedded resources the registry stays empty).
void EnsureMain(Registry& r, Win32Module* fallback) {
  if (!r.modules.empty()) return;
  if (const Win32Module* embedded = EmbeddedModule()) {
    r.modules.push_back(const_cast<Win32Module*>(embedded));
  } else if (fallback != nullptr) {
    r.modules.push_back(fallback);
  }
}

HMODULE ToHandle(const Win32Module* m) { return reinterpret_cast<HMODULE>(const_cast<Win32Module*>(m)); }

}  // namespace

const Win32Module* Win32ModuleFromHandle(HMODULE handle) {
  if (handle == nullptr) handle = GetModuleHandleA(nullptr);
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  for (const Win32Module* m : r.modules)
    if (ToHandle(m) == handle) return m;
  return nullptr;
}

size_t Win32ModuleBytesFrom(const void* p) {
  const auto* at = static_cast<const BYTE*>(p);
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  EnsureMain(r, nullptr);
  for (const Win32Module* m : r.modules) {
    // Compared as addresses: p need not point into this module at all.
    const auto begin = reinterpret_cast<uintptr_t>(m->bytes), here = reinterpret_cast<uintptr_t>(at);
    if (m->bytes != nullptr && here >= begin && here < begin + m->size) return begin + m->size - here;
  }
  return 0;
}

HMODULE Win32RegisterModule(const BYTE* resBytes, DWORD size) {
  if (!ResIsResFile(resBytes, size)) return nullptr;
  // Memory running out is one more reason for NULL; the registry is left as it was.
  try {
    auto module = std::make_unique<Win32Module>(Win32Module{resBytes, size});
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Room first, growing as push_back would: EnsureMain and the push below cannot fail then.
    if (r.modules.capacity() - r.modules.size() < 2) r.modules.reserve(2 * r.modules.size() + 2);
    EnsureMain(r, module.get());
    if (r.modules.front() != module.get()) r.modules.push_back(module.get());
    return ToHandle(module.release());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  if (moduleName != nullptr) return nullptr;  // only the program itself has a name-less handle
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  EnsureMain(r, nullptr);
  if (r.modules.empty()) r.modules.push_back(new Win32Module{nullptr, 0});
  return ToHandle(r.modules.front());
}

HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
  const Win32Module* m = Win32ModuleFromHandle(hModule);
  ResId type, name;
  if (m == nullptr || !ResIdFromString(lpType, &type) || !ResIdFromString(lpName, &name)) return nullptr;
  ResEntry e;
  if (!ResFind(m->bytes, m->size, type, name, &e)) return nullptr;
  // The handle is the entry's header in the module's bytes; the calls below re-read it.
  return reinterpret_cast<HRSRC>(const_cast<BYTE*>(m->bytes + e.offset));
}

namespace {

bool EntryOf(HMODULE hModule, HRSRC hResInfo, const Win32Module** module, ResEntry* e) {
  const Win32Module* m = Win32ModuleFromHandle(hModule);
  if (m == nullptr || m->bytes == nullptr || hResInfo == nullptr) return false;
  const auto at = reinterpret_cast<uintptr_t>(hResInfo), base = reinterpret_cast<uintptr_t>(m->bytes);
  if (at < base || at - base >= m->size) return false;
  *module = m;
  return ResReadEntry(m->bytes, m->size, at - base, e);
}

}  // namespace

HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo) {
  const Win32Module* m;
  ResEntry e;
  if (!EntryOf(hModule, hResInfo, &m, &e)) return nullptr;
  return const_cast<BYTE*>(m->bytes + e.dataOffset);
}

LPVOID LockResource(HGLOBAL hResData) { return hResData; }

DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  const Win32Module* m;
  ResEntry e;
  return EntryOf(hModule, hResInfo, &m, &e) ? e.dataSize : 0;
}
