#pragma once
// libcurl, loaded at the first web request. A game that never asks the web never loads it, nor
// the TLS, directory and name libraries it brings (about 5 MB resident).
#include <curl/curl.h>

#include <string>

namespace platform::curl {

// The library's functions that the loader calls.
struct Api {
  CURL* (*easyInit)();
  CURLcode (*easySetopt)(CURL*, CURLoption, ...);
  CURLcode (*easyPerform)(CURL*);
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
  void (*easyCleanup)(CURL*);
  const char* (*easyStrerror)(CURLcode);
};

// The library, loaded and set up on the first call (from any thread); null if it cannot be
// loaded, with the reason in `error` (the same on every later call).
const Api* api(std::string& error);

}  // namespace platform::curl
