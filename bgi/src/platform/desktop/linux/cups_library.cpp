/*
 * Opens libcups.so.2 at run time and fills a table of function pointers from the header's list of
 * calls. cups_library runs load a single time and keeps the outcome, good or bad, so later callers
 * get the same table or the same reason. A non-empty reason withholds the whole table.
 */
#include "platform/desktop/linux/cups_library.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/auxv.h>

#include <type_traits>

namespace rastelle::desktop {
namespace {

constexpr const char* kLibraryName = "libcups.so.2";

// A program with a dynamic loader names it in a PT_INTERP header; a static one has none.
bool program_is_static() {
  // The kernel passes the program's own headers in the auxiliary vector; getauxval gives 0 for a
  // missing entry, and the program then counts as dynamic.
  const auto* headers = reinterpret_cast<const ElfW(Phdr)*>(getauxval(AT_PHDR));
  const unsigned long count = getauxval(AT_PHNUM);
  if (headers == nullptr) return false;
  for (unsigned long i = 0; i < count; ++i)
    if (headers[i].p_type == PT_INTERP) return false;
  return true;
}

struct Loaded {
  CupsLibrary calls;
  std::string why;  // empty when every call was found
};

Loaded load() {
  Loaded loaded;
  if (program_is_static()) {
    loaded.why =
        "printing to a printer needs a program linked with the shared library (this one is "
        "static); choose \"Save as PDF file\" or set RASTELLE_PRINTER=pdf:PATH";
    return loaded;
  }
  // Never closed: the calls are kept for the whole process.
  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    loaded.why = std::string("the print system's library cannot be loaded (") +
                 (error != nullptr ? error : kLibraryName) + ")";
    return loaded;
  }
  const auto bind = [&](const char* name, auto& slot) {
    void* address = dlsym(handle, name);
    // The first missing name is the one reported; the remaining lookups still run.
    if (address == nullptr && loaded.why.empty())
      loaded.why = std::string(kLibraryName) + " lacks " + name;
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(address);
  };
#define RASTELLE_CUPS_BIND(name) bind(#name, loaded.calls.name);
  RASTELLE_CUPS_CALLS(RASTELLE_CUPS_BIND)
#undef RASTELLE_CUPS_BIND
  return loaded;
}

}  // namespace

const CupsLibrary* cups_library(std::string& why) {
  // Initialising a static local is thread-safe, and the object is never deleted, so the returned
  // pointer stays valid through exit.
  static const Loaded* const loaded = new Loaded(load());
  if (!loaded->why.empty()) {
    why = loaded->why;
    return nullptr;
  }
  return &loaded->calls;
}

}  // namespace rastelle::desktop
