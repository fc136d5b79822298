#pragma once
// Opening links in the desktop's browser.
#include <functional>
#include <string>

namespace platform {

// True for an http:// or https:// address (scheme in any case) of at most 2048 bytes with no
// spaces or control characters.
bool isOpenableUrl(const std::string& url);

// Starts `xdg-open url` without a shell (standard streams on the null device) and returns at
// once; pumpMedia() reaps the child. Refusals and failures are logged, never thrown; the
// result tells whether the opener was started.
bool openUrl(const std::string& url);

// Replaces the external opener for the addresses openUrl accepts: the function gets each such
// address instead of xdg-open and its result is openUrl's. Tests set it to record the links a
// run opens without starting a browser; an empty function puts xdg-open back.
using UrlOpener = std::function<bool(const std::string& url)>;
void setUrlOpener(UrlOpener opener);

// Reaps finished openers (called by pumpMedia). Returns how many are still running.
int reapLinkOpeners();

}  // namespace platform
