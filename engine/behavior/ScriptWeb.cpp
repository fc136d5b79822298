// The static scripting interface's web requests: GET and POST in the background, answered
// on the main thread by the loader's pump.
#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/ScriptShared.h"
#include "platform/events/Event.h"
#include "platform/net/UrlLoader.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::behavior {

using platform::UrlLoader;
using platform::UrlRequest;

int32_t Script::urlTimeoutMs = 10000;

namespace {

using shared::isWebAddress;

// A request waiting for its answer; the loader lives until its handler has run.
struct OpenRequest {
  std::unique_ptr<UrlLoader> loader;
  // The timed-task list of the scene that asked (null when no scene ran): scene loads
  // replace it, so a different list means the asking scripts are gone.
  std::weak_ptr<Engine::TaskList> scene;
  bool inScene = false;
};

// Never destroyed: loaders still open at exit must not outlive the loader's own queue.
std::vector<std::unique_ptr<OpenRequest>>& openRequests() {
  static auto* requests = new std::vector<std::unique_ptr<OpenRequest>>();
  return *requests;
}

bool sameScene(const OpenRequest& request) {
  if (!request.inScene) return true;
  std::shared_ptr<Engine::TaskList> asked = request.scene.lock();
  return asked != nullptr && Script::engine != nullptr && Script::engine->tasks == asked;
}

void finish(OpenRequest* request) {
  auto& all = openRequests();
  auto it = std::find_if(all.begin(), all.end(), [request](const auto& r) { return r.get() == request; });
  if (it != all.end()) all.erase(it);
}

// URL variables from their text form: name=value pairs joined by "&", each part URL-decoded.
std::vector<std::pair<std::string, std::string>> variablesOf(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    std::string pair = text.substr(start, end - start);
    if (!pair.empty()) {
      std::size_t eq = pair.find('=');
      if (eq == std::string::npos) {
        out.emplace_back(platform::urlDecode(pair), std::string());
      } else {
        out.emplace_back(platform::urlDecode(pair.substr(0, eq)), platform::urlDecode(pair.substr(eq + 1)));
      }
    }
    start = end + 1;
  }
  return out;
}

void send(UrlRequest request, Script::URLHandler onComplete) {
  if (!isWebAddress(request.url)) {
    KLOG("Cannot open URL.");
    KLOG("Only http and https addresses are requested");
    return;
  }
  if (!onComplete) onComplete = &Script::defaultURLHandler;
  request.timeoutMs = Script::urlTimeoutMs;

  auto open = std::make_unique<OpenRequest>();
  open->loader = std::make_unique<UrlLoader>();
  if (Script::engine != nullptr && Script::engine->tasks) {
    open->scene = Script::engine->tasks;
    open->inScene = true;
  }
  OpenRequest* raw = open.get();
  // The handler runs once, on the answer or the failure; the request is dropped after it.
  auto answered = platform::makeListener([raw, onComplete](platform::Event& event) {
    struct Finish {
      OpenRequest* request;
      ~Finish() { finish(request); }
    } done{raw};
    if (sameScene(*raw)) {
      onComplete(event);
    } else {
      KLOG("A web answer came after its scene had ended; not delivered");
    }
  });
  open->loader->addEventListener(UrlLoader::COMPLETE, answered);
  open->loader->addEventListener(UrlLoader::IO_ERROR, answered);
  UrlLoader& loader = *open->loader;
  openRequests().push_back(std::move(open));
  loader.load(request);
}

// The body as one log-safe line: control characters blanked, cut at a whole character.
std::string shortened(const std::string& body) {
  std::string out = body.substr(0, Script::LOGGED_BODY_BYTES);
  if (out.size() < body.size()) {
    // Back off to the start of a UTF-8 sequence.
    std::size_t end = out.size();
    while (end > 0 && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80) --end;
    out.resize(end);
  }
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  if (out.size() < body.size()) out += "... (" + std::to_string(body.size()) + " bytes)";
  return out;
}

}  // namespace

void Script::visitURL(const std::string& url, URLHandler onComplete) {
  UrlRequest request;
  request.url = url;
  request.method = UrlRequest::Method::GET;
  send(std::move(request), std::move(onComplete));
}

void Script::postToURL(const std::string& url, const std::optional<std::string>& data, URLHandler onComplete) {
  UrlRequest request;
  request.url = url;
  request.method = UrlRequest::Method::POST;
  if (data) request.variables = variablesOf(*data);
  send(std::move(request), std::move(onComplete));
}

void Script::defaultURLHandler(platform::Event& event) {
  auto* loader = dynamic_cast<UrlLoader*>(event.target());
  if (loader == nullptr) return;
  if (event.type() == UrlLoader::COMPLETE) {
    KLOG("Visited URL: " + shortened(loader->data()));
  } else {
    KLOG("Visiting URL failed: " + loader->error());
  }
}

bool shared::isWebAddress(const std::string& url) {
  std::string lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

}  // namespace kettrin::behavior
