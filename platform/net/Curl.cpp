/*
 * Opens libcurl with dlopen, looks up a fixed set of its functions and runs its global set-up,
 * once per process. api() does this under a once flag and afterwards gives each caller the same
 * table or the same error text.
 */
#include "platform/net/Curl.h"

#include <dlfcn.h>

#include <mutex>

namespace platform::curl {

namespace {

struct Loaded {
  Api api{};
  bool ok = false;
  std::string error;
};

// The slot's own type decides the cast, so a pointer declared in Api must match libcurl's real
// signature.
template <class F>
bool bind(void* lib, const char* name, F& out, std::string& error) {
  void* sym = ::dlsym(lib, name);
  if (sym == nullptr) {
    error = std::string(KETTRIN_CURL_SONAME ": no ") + name;
    return false;
  }
  out = reinterpret_cast<F>(sym);
  return true;
}

Loaded load() {
  Loaded l;
  // Kept for the rest of the run: requests may start at any time.
  void* lib = ::dlopen(KETTRIN_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    const char* why = ::dlerror();
    l.error = why != nullptr ? why : KETTRIN_CURL_SONAME ": cannot be loaded";
    return l;
  }
  CURLcode (*globalInit)(long) = nullptr;
  // The chain stops at the first missing symbol, so the error names that one and ok stays false.
  if (!bind(lib, "curl_global_init", globalInit, l.error) || !bind(lib, "curl_easy_init", l.api.easyInit, l.error) ||
      !bind(lib, "curl_easy_setopt", l.api.easySetopt, l.error) ||
      !bind(lib, "curl_easy_perform", l.api.easyPerform, l.error) ||
      !bind(lib, "curl_easy_getinfo", l.api.easyGetinfo, l.error) ||
      !bind(lib, "curl_easy_cleanup", l.api.easyCleanup, l.error) ||
      !bind(lib, "curl_easy_strerror", l.api.easyStrerror, l.error)) {
    return l;
  }
  // Must succeed before an easy handle is made; callers reach easyInit only through api(), which
  // has run this by then.
  if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    l.error = KETTRIN_CURL_SONAME ": cannot be set up";
    return l;
  }
  l.ok = true;
  return l;
}

}  // namespace

const Api* api(std::string& error) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = load(); });
  if (!loaded.ok) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.api;
}

}  // namespace platform::curl
