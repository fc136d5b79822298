#pragma once
// Network requests on libcurl in a worker thread; the completion is delivered on the main
// thread by the pump. Only http and https addresses are accepted.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/events/EventDispatcher.h"
#include "platform/runtime/Reflected.h"

namespace platform {

class BitmapData;

struct UrlRequest {
  enum class Method { GET, POST };

  std::string url;
  Method method = Method::GET;
  // URL variables: appended to the query of a GET, sent form-encoded as the body of a POST.
  std::vector<std::pair<std::string, std::string>> variables;
  // The whole request's time limit.
  int32_t timeoutMs = 30000;
};

// Events: "complete" with data() the body, or "ioError" with error() the reason. The loader is
// also a script value (the events' target), its `data` read by name.
class UrlLoader : public EventDispatcher, public Reflected {
  KETTRIN_REFLECTED(UrlLoader)
  std::string toText() const override { return "[object URLLoader]"; }

 public:
  static constexpr const char* COMPLETE = "complete";
  static constexpr const char* IO_ERROR = "ioError";

  UrlLoader();
  ~UrlLoader() override;

  // Starts the request, cancelling one still running. A refused address gives an "ioError"
  // in the next pump.
  void load(const UrlRequest& request);
  // Cancels the running request; no event follows.
  void close();
  bool busy() const;

  const std::string& data() const { return data_; }
  const std::string& error() const { return error_; }
  // The HTTP status of the last completed request (0 when none).
  long status() const { return status_; }

  // Dispatches the completions of every loader that finished (called by pumpMedia).
  static void pumpAll();
  // Form encoding of URL variables ("a=1&b=x%20y").
  static std::string encodeVariables(const std::vector<std::pair<std::string, std::string>>& vars);

  struct Job;

 private:
  std::shared_ptr<Job> job_;
  std::string data_;
  std::string error_;
  long status_ = 0;
};

// Loads an image by asset name; the callback runs in a later pump with the bitmap or null.
class ImageLoader {
 public:
  static void load(const std::string& assetName, std::function<void(std::shared_ptr<BitmapData>)> callback);
  // Runs the callbacks queued for this pump (called by pumpMedia).
  static void pumpAll();
};

}  // namespace platform
