// Links through the desktop opener, and URL requests against a small server on the loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/bitmap/BitmapData.h"
#include "platform/media/Mixer.h"
#include "platform/net/Links.h"
#include "platform/net/UrlLoader.h"
#include "platform/runtime/Log.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Removes what an earlier run left under the same name before making the folder, so callers start
// with an empty one. Two tests sharing a name would wipe each other's files.
fs::path tempDir(const std::string& name) {
  const char* base = std::getenv("BRELLOW_TEST_TMP");
  fs::path p = fs::path(base ? base : fs::temp_directory_path().string()) / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

TEST(LinksTest, OnlyHttpAndHttpsAddressesWithoutSpacesOrControlsAreOpened) {
  struct Case {
    std::string url;
    bool ok;
  };
  for (const Case& k : {Case{"http://example.com/", true}, Case{"HTTPS://example.com/a?b=c", true},
                        Case{"hTTp://x", true}, Case{"ftp://example.com", false}, Case{"file:///etc/passwd", false},
                        Case{"javascript:alert(1)", false}, Case{"http:/x", false}, Case{"", false},
                        Case{"http://a b", false}, Case{"http://a\tb", false}, Case{"http://a\nb", false},
                        Case{std::string("http://a\x7f"), false}, Case{"-http://x", false},
                        Case{"http://x/" + std::string(2048 - 9, 'a'), true},
                        Case{"http://x/" + std::string(2048 - 8, 'a'), false}}) {
    EXPECT_EQ(isOpenableUrl(k.url), k.ok) << k.url.substr(0, 40);
  }
}

TEST(LinksTest, AReplacedOpenerGetsOnlyAcceptedAddressesAndNoProcessStarts) {
  // A PATH without xdg-open: an opener started by mistake would fail and return false.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", tempDir("links-none").c_str(), 1);
  std::vector<std::string> opened;
  bool answer = true;
  // The lambda holds references to opened and answer, so the opener has to be put back before this
  // test returns.
  setUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return answer;
  });
  EXPECT_TRUE(openUrl("https://example.org/a"));
  EXPECT_FALSE(openUrl("file:///etc/passwd"));
  answer = false;
  EXPECT_FALSE(openUrl("HTTP://example.org/b")) << "the opener's result is the call's";
  EXPECT_EQ(reapLinkOpeners(), 0);
  setUrlOpener(nullptr);
  EXPECT_FALSE(openUrl("https://example.org/c")) << "xdg-open is back, and not on this PATH";
  setenv("PATH", oldPath.c_str(), 1);
  // Two entries: the file: address was refused before the opener saw it, "b" was recorded although
  // the opener answered false, and "c" came after the replacement was gone.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a", "HTTP://example.org/b"}));
}

TEST(LinksTest, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  fs::path dir = tempDir("links");
  fs::path out = dir / "args.txt";
  {
    std::ofstream f(dir / "xdg-open");
    f << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << out.string() << "'; done\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The script's folder goes in front of the old PATH, so it is found before an installed
  // xdg-open.
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
  std::vector<std::string> lines;
  log::setSink([&](const std::string& l, bool) { lines.push_back(l); });

  // With a shell in between, the $(...), the backquotes, the ;, | and & would be interpreted; here
  // they have to arrive as plain text.
  const std::string url = "https://example.com/$(touch%20pwned);echo`id`|x&y";
  EXPECT_TRUE(openUrl(url));
  EXPECT_FALSE(openUrl("ftp://example.com"));
  // The opener runs as a process of its own, so args.txt is complete only once that process has
  // ended. The wait gives up after 200 rounds of 10 ms, about 2 s, and the next check then reports
  // it.
  for (int i = 0; i < 200 && reapLinkOpeners() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(reapLinkOpeners(), 0);
  setenv("PATH", oldPath.c_str(), 1);
  // The sink refers to the local lines, so it has to be removed before the test ends.
  log::setSink({});

  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), url + "\n");
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_EQ(lines.size(), 1u);  // the refusal
}

// Answers each connection with one response made from the request text.
class LoopbackServer {
 public:
  // The address is left with port 0, so the kernel picks a free port and getsockname() reads back
  // which one. listen() comes before the thread starts, so a client may connect as soon as the
  // constructor returns, even if serve() has not reached accept() yet.
  explicit LoopbackServer(std::function<std::string(const std::string&)> answer) : answer_(std::move(answer)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    listen(fd_, 8);
    thread_ = std::thread([this] { serve(); });
  }
  // On Linux the shutdown wakes an accept() that is still blocked, which makes serve() return;
  // without it join() could wait forever. If an answer is being made at that moment, join() waits
  // until it is finished.
  ~LoopbackServer() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::string lastRequest() {
    std::lock_guard<std::mutex> l(lock_);
    return last_;
  }

 private:
  // Serves one connection at a time on a single thread. A slow answer keeps later clients waiting
  // in the listen queue.
  void serve() {
    while (!stop_) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string req;
      char buf[4096];
      // Headers, then a body of Content-Length bytes.
      for (;;) {
        ssize_t n = recv(c, buf, sizeof buf, 0);
        // A client that hangs up early ends the loop too; whatever arrived by then is still
        // recorded and answered.
        if (n <= 0) break;
        req.append(buf, static_cast<size_t>(n));
        size_t end = req.find("\r\n\r\n");
        if (end == std::string::npos) continue;
        size_t cl = req.find("Content-Length: ");
        // The 16 skips "Content-Length: " and stoul stops at the line's end. The body
        // "a=1&b=x%20y" gives want = 11, so reading goes on until 11 bytes follow the blank line.
        // Without the header nothing more is awaited.
        size_t want = cl == std::string::npos ? 0 : std::stoul(req.substr(cl + 16));
        if (req.size() >= end + 4 + want) break;
      }
      {
        // Stored before the answer is sent, so a client that has its response finds its own
        // request in lastRequest().
        std::lock_guard<std::mutex> l(lock_);
        last_ = req;
      }
      std::string resp = answer_(req);
      // A client that timed out or was closed may be gone by now. MSG_NOSIGNAL turns the SIGPIPE
      // that would end the test process into a plain error.
      send(c, resp.data(), resp.size(), MSG_NOSIGNAL);
      close(c);
    }
  }
  std::function<std::string(const std::string&)> answer_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex lock_;
  std::string last_;
};

std::string httpResponse(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

struct Outcome {
  int complete = 0;
  int failed = 0;
};

// The listeners keep a reference to o, so o has to live as long as events can still be delivered.
void listen(UrlLoader& l, Outcome& o) {
  l.addEventListener(UrlLoader::COMPLETE, makeListener([&o](Event&) { ++o.complete; }));
  l.addEventListener(UrlLoader::IO_ERROR, makeListener([&o](Event&) { ++o.failed; }));
}

// Pumps until the loader has delivered (or about 5 s passed).
void pumpUntil(const std::function<bool()>& done, int tries = 500) {
  // done() is asked before each round, so pumping stops as soon as it holds.
  for (int i = 0; i < tries && !done(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    pumpMedia();
  }
}

class UrlLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { log::setSink([](const std::string&, bool) {}); }
  void TearDown() override { log::setSink({}); }
};

TEST_F(UrlLoaderTest, GetAndPostSendTheirVariablesAndDeliverTheBodyOnThePump) {
  LoopbackServer server([](const std::string& req) {
    return httpResponse(200, "body of " + req.substr(0, req.find(' ')));
  });
  UrlLoader loader;
  Outcome o;
  listen(loader, o);
  UrlRequest get{server.url("/scores"), UrlRequest::Method::GET, {{"name", "Ann Lee"}, {"n", "5&6"}}};
  loader.load(get);
  // Long enough for a loopback answer to arrive, yet the count must stay 0 because nobody has
  // pumped.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(o.complete, 0) << "results wait for the pump";
  pumpUntil([&] { return o.complete + o.failed > 0; });
  EXPECT_EQ(o.complete, 1);
  EXPECT_EQ(loader.data(), "body of GET");
  EXPECT_EQ(loader.status(), 200);
  // rfind with position 0 tests the start of the request. The & inside "5&6" becomes %26, so it
  // cannot be taken for a separator between variables.
  EXPECT_EQ(server.lastRequest().rfind("GET /scores?name=Ann%20Lee&n=5%266 HTTP/1.1", 0), 0u);

  UrlRequest post{server.url("/save"), UrlRequest::Method::POST, {{"a", "1"}, {"b", "x y"}}};
  loader.load(post);
  // The same Outcome counts on from the first load, so the second result is there when the sum
  // passes 1.
  pumpUntil([&] { return o.complete + o.failed > 1; });
  EXPECT_EQ(o.complete, 2);
  EXPECT_EQ(loader.data(), "body of POST");
  std::string req = server.lastRequest();
  EXPECT_EQ(req.substr(req.size() - 11), "a=1&b=x%20y");
}

TEST_F(UrlLoaderTest, FailuresRefusalsTimeoutsAndCancelsAreReportedOrSilent) {
  LoopbackServer server([](const std::string& req) {
    if (req.find("/slow") != std::string::npos) std::this_thread::sleep_for(std::chrono::milliseconds(800));
    return httpResponse(404, "nope");
  });
  struct Case {
    UrlRequest request;
    const char* error;
  };
  // The last number of a request is its time limit in milliseconds. The /slow row allows 100 while
  // the server sleeps 800, so it has to time out; its error is null because just the presence of a
  // message is checked there.
  for (const Case& k : {Case{{server.url("/missing"), UrlRequest::Method::GET, {}, 30000}, "HTTP status 404"},
                        Case{{"ftp://127.0.0.1/x", UrlRequest::Method::GET, {}, 30000}, "only http and https addresses are loaded"},
                        Case{{"file:///etc/passwd", UrlRequest::Method::GET, {}, 30000}, "only http and https addresses are loaded"},
                        Case{{server.url("/slow"), UrlRequest::Method::GET, {}, 100}, nullptr}}) {
    SCOPED_TRACE(k.request.url);
    UrlLoader loader;
    Outcome o;
    listen(loader, o);
    loader.load(k.request);
    pumpUntil([&] { return o.complete + o.failed > 0; });
    EXPECT_EQ(o.failed, 1);
    EXPECT_EQ(o.complete, 0);
    if (k.error) {
      EXPECT_EQ(loader.error(), k.error);
    }
    EXPECT_FALSE(loader.error().empty());
  }

  // Closed while running: nothing is delivered.
  UrlLoader loader;
  Outcome o;
  listen(loader, o);
  loader.load({server.url("/slow"), UrlRequest::Method::GET, {}, 30000});
  loader.close();
  // busy() drops at once on close(), without waiting for a pump.
  EXPECT_FALSE(loader.busy());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  pumpUntil([] { return false; }, 30);
  EXPECT_EQ(o.complete + o.failed, 0);
}

TEST_F(UrlLoaderTest, ALoaderDestroyedWhileItsRequestRunsIsNotCalled) {
  LoopbackServer server([](const std::string&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return httpResponse(200, "late");
  });
  {
    UrlLoader gone;
    gone.load({server.url("/x"), UrlRequest::Method::GET, {}, 30000});
  }
  // The server answers after 100 ms, so by now the late result has had time to arrive and the pump
  // below would meet it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  pumpMedia();  // must not touch the destroyed loader
  SUCCEED();
}

TEST(ImageLoaderTest, CallsBackInALaterPumpWithTheBitmapOrNull) {
  int calls = 0;
  // Starts as a real bitmap, so the null checks below prove that the callback ran and assigned
  // null.
  std::shared_ptr<BitmapData> got = std::make_shared<BitmapData>(1, 1);
  ImageLoader::load("assets/none/missing.png", [&](std::shared_ptr<BitmapData> b) {
    ++calls;
    got = b;
  });
  EXPECT_EQ(calls, 0);
  pumpMedia();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, nullptr);
  // A path leading upwards ends like a missing file: null, delivered in a pump.
  ImageLoader::load("../outside.png", [&](std::shared_ptr<BitmapData> b) {
    ++calls;
    got = b;
  });
  pumpMedia();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(got, nullptr);
}

}  // namespace
