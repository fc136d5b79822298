// The scripting interface's web requests against a small HTTP server on the loopback
// interface: GET and POST reach it with their method and body, the handler hears the answer
// or the failure (an error status, a refused connection, the time limit), the default handler
// logs a short form of the body, and addresses of other schemes are never requested.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/behavior/Script.h"
#include "platform/events/Event.h"
#include "platform/net/UrlLoader.h"
#include "support/BehaviorEngine.h"
#include "support/BehaviorLog.h"

namespace kettrin::behavior {
namespace {

using platform::UrlLoader;
using platform::Value;
using testing::BehaviorEngine;
using testing::BehaviorLog;

// Serves one canned answer to every connection and records what it was asked. With no answer
// set it reads the request and then keeps the connection open without a word.
class TinyServer {
 public:
  TinyServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~TinyServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // The whole answer after the status line's code: "200 OK" and the body.
  void answer(int status, std::string body) {
    std::lock_guard<std::mutex> l(lock_);
    status_ = status;
    body_ = std::move(body);
  }
  void stayQuiet() {
    std::lock_guard<std::mutex> l(lock_);
    status_ = 0;
  }
  std::vector<std::string> requests() {
    std::lock_guard<std::mutex> l(lock_);
    return requests_;
  }
  int connections() const { return connections_; }

 private:
  void serve() {
    std::vector<int> quiet;
    while (!stop_) {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) break;
      ++connections_;
      std::string request = readRequest(c);
      int status;
      std::string body;
      {
        std::lock_guard<std::mutex> l(lock_);
        requests_.push_back(request);
        status = status_;
        body = body_;
      }
      if (status == 0) {
        quiet.push_back(c);
        continue;
      }
      std::string reply = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
                          "\r\nConnection: close\r\n\r\n" + body;
      ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::close(c);
    }
    for (int c : quiet) ::close(c);
  }

  // The head and, when it names a length, the body.
  static std::string readRequest(int c) {
    std::string in;
    char buf[4096];
    std::size_t want = std::string::npos;
    while (want == std::string::npos || in.size() < want) {
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      in.append(buf, static_cast<std::size_t>(n));
      std::size_t head = in.find("\r\n\r\n");
      if (head != std::string::npos && want == std::string::npos) {
        std::size_t at = in.find("Content-Length: ");
        std::size_t length = at != std::string::npos && at < head ? std::stoul(in.substr(at + 16)) : 0;
        want = head + 4 + length;
      }
    }
    return in;
  }

  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::mutex lock_;
  int status_ = 200;
  std::string body_ = "hello";
  std::vector<std::string> requests_;
};

// What a handler heard.
struct Heard {
  int calls = 0;
  std::string type;
  std::string data;
  std::string error;
  Script::URLHandler handler() {
    return [this](platform::Event& event) {
      ++calls;
      type = event.type();
      if (auto* loader = dynamic_cast<UrlLoader*>(event.target())) {
        data = loader->data();
        error = loader->error();
      }
    };
  }
};

// Pumps the answers, as the frame loop does, until `done` or five seconds have passed.
bool pumpUntil(const std::function<bool()>& done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    UrlLoader::pumpAll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class WebApi : public ::testing::Test {
 protected:
  void TearDown() override { Script::urlTimeoutMs = savedTimeout_; }
  TinyServer server;

 private:
  int32_t savedTimeout_ = Script::urlTimeoutMs;
};

TEST_F(WebApi, GetAndPostReachTheServerAndTheHandlerHearsTheBody) {
  Heard get;
  Script::visitURL(server.url("/score?level=3"), get.handler());
  ASSERT_TRUE(pumpUntil([&] { return get.calls > 0; }));
  EXPECT_EQ(get.calls, 1);
  EXPECT_EQ(get.type, UrlLoader::COMPLETE);
  EXPECT_EQ(get.data, "hello");

  server.answer(200, "stored");
  Heard post;
  Script::postToURL(server.url("/submit"), std::string("name=Jo+Ann&score=12&note=a%26b"), post.handler());
  ASSERT_TRUE(pumpUntil([&] { return post.calls > 0; }));
  EXPECT_EQ(post.type, UrlLoader::COMPLETE);
  EXPECT_EQ(post.data, "stored");

  std::vector<std::string> asked = server.requests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].rfind("GET /score?level=3 HTTP/1.1\r\n", 0), 0u) << asked[0];
  EXPECT_EQ(asked[1].rfind("POST /submit HTTP/1.1\r\n", 0), 0u) << asked[1];
  // The variables arrive decoded and sent again form-encoded, in their order.
  const std::string body = asked[1].substr(asked[1].find("\r\n\r\n") + 4);
  EXPECT_EQ(body, "name=Jo%20Ann&score=12&note=a%26b");

  // A POST without data sends an empty body.
  Heard bare;
  Script::postToURL(server.url("/ping"), std::nullopt, bare.handler());
  ASSERT_TRUE(pumpUntil([&] { return bare.calls > 0; }));
  EXPECT_EQ(bare.type, UrlLoader::COMPLETE);
}

TEST_F(WebApi, FailuresReachTheHandler) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<std::string()> url;
  };
  int closedPort = 0;
  {
    TinyServer gone;
    closedPort = std::stoi(gone.url("").substr(std::string("http://127.0.0.1:").size()));
  }
  const Case cases[] = {
      {"error status", [&] { server.answer(404, "missing"); }, [&] { return server.url("/missing"); }},
      {"refused connection", [] {}, [&] { return "http://127.0.0.1:" + std::to_string(closedPort) + "/"; }},
      {"time limit",
       [&] {
         server.stayQuiet();
         Script::urlTimeoutMs = 300;
       },
       [&] { return server.url("/slow"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    for (bool post : {false, true}) {
      Heard heard;
      auto started = std::chrono::steady_clock::now();
      if (post) {
        Script::postToURL(c.url(), std::string("a=1"), heard.handler());
      } else {
        Script::visitURL(c.url(), heard.handler());
      }
      ASSERT_TRUE(pumpUntil([&] { return heard.calls > 0; }));
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
      EXPECT_EQ(heard.calls, 1);
      EXPECT_EQ(heard.type, UrlLoader::IO_ERROR);
      EXPECT_FALSE(heard.error.empty());
      EXPECT_TRUE(heard.data.empty());
    }
  }
}

TEST_F(WebApi, TheDefaultHandlerLogsAShortSingleLineOfTheBody) {
  struct Case {
    const char* name;
    std::string body;
    std::string logged;
  };
  std::string huge(5000, 'x');
  huge[10] = '\n';
  std::string cut = "xxxxxxxxxx" + std::string(" ") + std::string(Script::LOGGED_BODY_BYTES - 11, 'x');
  // A multi-byte character across the cut is left out whole.
  std::string accents = std::string(Script::LOGGED_BODY_BYTES - 1, 'a') + "\xC3\xA9" + "tail";
  const Case cases[] = {
      {"short", "hi there", "Visited URL: hi there"},
      {"empty", "", "Visited URL: "},
      {"huge", huge, "Visited URL: " + cut + "... (5000 bytes)"},
      {"split character", accents,
       "Visited URL: " + std::string(Script::LOGGED_BODY_BYTES - 1, 'a') + "... (" +
           std::to_string(accents.size()) + " bytes)"},
      {"control characters", "a\r\nFAKE LOG LINE\x1b[0m", "Visited URL: a  FAKE LOG LINE [0m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.answer(200, c.body);
    BehaviorLog log;
    const std::size_t asked = server.requests().size();
    Script::visitURL(server.url("/page"));
    ASSERT_TRUE(pumpUntil([&] {
      for (const std::string& m : log.messages()) {
        if (m.rfind("Visited URL: ", 0) == 0) return true;
      }
      return false;
    }));
    EXPECT_EQ(server.requests().size(), asked + 1);
    EXPECT_TRUE(log.has(c.logged)) << ::testing::PrintToString(log.messages());
  }

  server.answer(500, "broken");
  BehaviorLog log;
  Script::visitURL(server.url("/page"));
  ASSERT_TRUE(pumpUntil([&] { return log.has("Visiting URL failed: HTTP status 500"); }));
}

TEST_F(WebApi, OnlyHttpAndHttpsAddressesAreRequested) {
  const char* refused[] = {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", "", "127.0.0.1/page",
                           "gopher://127.0.0.1/"};
  for (const char* url : refused) {
    SCOPED_TRACE(url);
    BehaviorLog log;
    Heard heard;
    Script::visitURL(url, heard.handler());
    Script::postToURL(url, std::string("a=1"), heard.handler());
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"Cannot open URL.", "Only http and https addresses are requested",
                                                        "Cannot open URL.", "Only http and https addresses are requested"}));
    for (int i = 0; i < 5; ++i) UrlLoader::pumpAll();
    EXPECT_EQ(heard.calls, 0);
  }
  EXPECT_EQ(server.connections(), 0);
  // The scheme is read in any case.
  Heard upper;
  Script::visitURL("HTTP://127.0.0.1:" + server.url("").substr(17), upper.handler());
  ASSERT_TRUE(pumpUntil([&] { return upper.calls > 0; }));
  EXPECT_EQ(upper.type, UrlLoader::COMPLETE);
}

TEST_F(WebApi, AnAnswerAfterTheScenesEndIsNotDelivered) {
  BehaviorEngine fixture;
  ASSERT_TRUE(fixture.engine->tasks);
  server.stayQuiet();
  Script::urlTimeoutMs = 200;
  Heard heard;
  BehaviorLog log;
  Script::visitURL(server.url("/late"), heard.handler());
  // The next scene's load gives the engine a new task list.
  fixture.engine->tasks = std::make_shared<Engine::TaskList>();
  ASSERT_TRUE(pumpUntil([&] { return log.has("A web answer came after its scene had ended; not delivered"); }));
  EXPECT_EQ(heard.calls, 0);

  // In the same scene the answer arrives.
  server.answer(200, "on time");
  Script::visitURL(server.url("/now"), heard.handler());
  ASSERT_TRUE(pumpUntil([&] { return heard.calls > 0; }));
  EXPECT_EQ(heard.data, "on time");
}

// By name the handler receives the completion event: its type by name, its target the loader
// with the loaded text as `data`; the default handler by name takes that event and logs the
// text. The event reads as gone once the handler has returned.
TEST_F(WebApi, ByNameTheHandlerReceivesTheCompletionEvent) {
  const platform::ClassInfo& cls = Script::staticClass();
  struct Read {
    std::string type, data;
    Value event;
  };
  std::vector<Read> heard;
  Value fn = Value::function([&](std::span<const Value> args) {
    Read r;
    r.event = args.empty() ? Value() : args[0];
    if (auto* e = r.event.as<platform::Reflected>()) {
      r.type = e->getField("type").text();
      if (auto* target = e->getField("target").as<platform::Reflected>()) r.data = target->getField("data").text();
      // The default handler by name, given the same event.
      cls.getStatic("defaultURLHandler").call(std::vector<Value>{r.event});
    }
    heard.push_back(r);
    return Value();
  });
  BehaviorLog log;
  std::vector<Value> get{Value(server.url("/a")), fn};
  cls.getStatic("visitURL").call(get);
  ASSERT_TRUE(pumpUntil([&] { return heard.size() == 1; }));
  EXPECT_EQ(heard[0].type, "complete");
  EXPECT_EQ(heard[0].data, "hello");
  EXPECT_TRUE(log.has("Visited URL: hello"));
  EXPECT_TRUE(heard[0].event.isNull());

  server.answer(200, "posted");
  std::vector<Value> post{Value(server.url("/b")), Value("x=1"), fn};
  cls.getStatic("postToURL").call(post);
  ASSERT_TRUE(pumpUntil([&] { return heard.size() == 2; }));
  EXPECT_EQ(heard[1].type, "complete");
  EXPECT_EQ(heard[1].data, "posted");

  // A text is no event: the default handler by name logs nothing for it.
  cls.getStatic("defaultURLHandler").call(std::vector<Value>{Value("a text")});
  EXPECT_FALSE(log.has("Visited URL: a text"));
}

}  // namespace
}  // namespace kettrin::behavior
