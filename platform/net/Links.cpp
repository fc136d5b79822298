/*
 * Checks a web address, then passes it to the replacement function if one is set, or else starts
 * xdg-open as a child process. Started children are remembered by process id, and
 * reapLinkOpeners() polls them without blocking; until then a finished child stays a zombie.
 * Neither the list nor the replacement is locked, so these calls belong on one thread.
 */
#include "platform/net/Links.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/runtime/Log.h"

extern char** environ;

namespace platform {

namespace {

UrlOpener& replacedOpener() {
  static UrlOpener opener;
  return opener;
}

std::vector<pid_t>& openers() {
  static std::vector<pid_t> pids;
  return pids;
}

bool hasScheme(const std::string& url, const char* scheme) {
  size_t n = std::strlen(scheme);
  if (url.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  }
  return true;
}

}  // namespace

bool isOpenableUrl(const std::string& url) {
  if (url.size() > 2048) return false;
  if (!hasScheme(url, "http://") && !hasScheme(url, "https://")) return false;
  // The unsigned cast matters: as a negative char, a UTF-8 byte from 0x80 up would count as below
  // 0x20 and be refused.
  return std::none_of(url.begin(), url.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
  });
}

bool openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) {
    KLOG("Refused to open link: only http and https addresses without spaces, up to 2048 bytes");
    return false;
  }
  if (replacedOpener()) return replacedOpener()(url);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so the text comes from rc and not from errno.
  if (rc != 0) {
    KLOG(std::string("Cannot open link with xdg-open: ") + std::strerror(rc));
    return false;
  }
  openers().push_back(pid);
  return true;
}

void setUrlOpener(UrlOpener opener) { replacedOpener() = std::move(opener); }

int reapLinkOpeners() {
  auto& pids = openers();
  std::erase_if(pids, [](pid_t pid) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    // Zero means still running, so the id is kept. A waitpid error drops it too, without a log
    // line, or it would be polled forever.
    if (r == 0) return false;
    if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      KLOG("The link opener ended with status " + std::to_string(WEXITSTATUS(status)));
    }
    return true;
  });
  return static_cast<int>(pids.size());
}

}  // namespace platform
