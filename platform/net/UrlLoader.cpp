/*
 * Runs each accepted web request on a thread of its own and brings the result back to the thread
 * that calls pumpAll(). load() makes a shared job, the worker fills it and puts it on the done
 * queue, and the pump moves the result into the loader and dispatches the event. Loader, worker
 * and queue share ownership of the job, so it outlives a loader closed in mid-request. Image loads
 * use no thread: they wait in a list until ImageLoader::pumpAll() fetches them.
 */
#include "platform/net/UrlLoader.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <algorithm>
#include <cctype>

#include "platform/assets/Assets.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/events/EventValue.h"
#include "platform/net/Curl.h"
#include "platform/runtime/Log.h"
#include "platform/system/WorkerThread.h"

namespace platform {

// The worker writes ok, body, error and status without a lock. Pushing the job on the done queue
// under the lock hands them over, so the main thread must not read them earlier.
struct UrlLoader::Job {
  UrlRequest request;
  std::atomic<bool> cancelled{false};
  UrlLoader* owner = nullptr;  // guarded by the queue lock; null once the loader let go
  bool ok = false;
  std::string body;
  std::string error;
  long status = 0;
};

namespace {

bool httpUrl(const std::string& url) {
  auto starts = [&](const char* s) {
    size_t n = std::char_traits<char>::length(s);
    if (url.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != s[i]) return false;
    }
    return true;
  };
  return starts("http://") || starts("https://");
}

// Finished jobs, and the worker threads (joined at exit, after cancelling what still runs).
struct Queue {
  std::mutex lock;
  std::deque<std::shared_ptr<UrlLoader::Job>> done;
  std::vector<std::pair<std::thread, std::shared_ptr<UrlLoader::Job>>> workers;

  // The list is taken out under the lock but joined without it, since a worker needs that lock to
  // queue its finished job and would otherwise deadlock here. All jobs are cancelled before the
  // first join, so they wind down together.
  ~Queue() {
    std::vector<std::pair<std::thread, std::shared_ptr<UrlLoader::Job>>> all;
    {
      std::lock_guard<std::mutex> l(lock);
      all.swap(workers);
    }
    for (auto& w : all) w.second->cancelled = true;
    for (auto& w : all) {
      if (w.first.joinable()) w.first.join();
    }
  }
};

Queue& queue() {
  static Queue q;
  return q;
}

// libcurl takes any count other than the one it passed in as a write error and ends the transfer.
size_t writeBody(char* data, size_t size, size_t n, void* user) {
  auto* job = static_cast<UrlLoader::Job*>(user);
  job->body.append(data, size * n);
  return size * n;
}

// A nonzero result makes libcurl abort, which is how close() and the queue's destructor stop a
// running transfer.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<UrlLoader::Job*>(user)->cancelled.load() ? 1 : 0;
}

void run(const std::shared_ptr<UrlLoader::Job>& job) {
  // The main thread joins this thread once it has ended, so it is never left waiting long.
  becomeWorker("kt-web", WorkerPriority::Background);
  std::string loadError;
  const curl::Api* lib = curl::api(loadError);
  CURL* curl = lib != nullptr ? lib->easyInit() : nullptr;
  if (lib == nullptr) {
    job->error = "cannot load the web library: " + loadError;
  } else if (!curl) {
    job->error = "cannot start the request";
  } else {
    std::string url = job->request.url;
    std::string vars = UrlLoader::encodeVariables(job->request.variables);
    bool post = job->request.method == UrlRequest::Method::POST;
    // A query already in the address is extended: "/p?x=1" with a=2 becomes "/p?x=1&a=2".
    if (!post && !vars.empty()) url += (url.find('?') == std::string::npos ? "?" : "&") + vars;
    lib->easySetopt(curl, CURLOPT_URL, url.c_str());
    lib->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // httpUrl() saw only the first address; this holds redirects to the same schemes.
    lib->easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib->easySetopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Keeps libcurl from using signals for timeouts, which does not suit a process with several
    // threads.
    lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    // libcurl reads 0 as no time limit, so zero or a negative value becomes 1 ms.
    lib->easySetopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(job->request.timeoutMs > 0 ? job->request.timeoutMs : 1));
    lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    lib->easySetopt(curl, CURLOPT_WRITEDATA, job.get());
    // The progress function is called only while NOPROGRESS is off; without this line cancelling
    // would have no effect on the transfer.
    lib->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    lib->easySetopt(curl, CURLOPT_XFERINFODATA, job.get());
    if (post) {
      lib->easySetopt(curl, CURLOPT_POST, 1L);
      // Set before COPYPOSTFIELDS, which uses this size to know how much to copy.
      lib->easySetopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(vars.size()));
      lib->easySetopt(curl, CURLOPT_COPYPOSTFIELDS, vars.c_str());
    }
    CURLcode rc = lib->easyPerform(curl);
    lib->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &job->status);
    // A 404 is still CURLE_OK for libcurl, so the status is tested separately. With no response at
    // all the status stays 0.
    if (rc != CURLE_OK) {
      job->error = lib->easyStrerror(rc);
    } else if (job->status >= 400) {
      job->error = "HTTP status " + std::to_string(job->status);
    } else {
      job->ok = true;
    }
    lib->easyCleanup(curl);
  }
  // This must stay the thread's last use of the lock, because pumpAll() joins the thread while
  // holding it.
  std::lock_guard<std::mutex> l(queue().lock);
  queue().done.push_back(job);
}

}  // namespace

// The loaded body by name (an event's target is its loader); read only.
KETTRIN_REGISTER(UrlLoader, "openfl.net.URLLoader", ::platform::NoBase) {
  c.readOnly("data", [](const UrlLoader& l) { return Value(l.data()); }, "text");
}

UrlLoader::UrlLoader() = default;

UrlLoader::~UrlLoader() { close(); }

void UrlLoader::load(const UrlRequest& request) {
  close();
  job_ = std::make_shared<Job>();
  job_->request = request;
  job_->owner = this;
  Queue& q = queue();
  // A refused address takes the same way through the done queue, without a worker, so its error
  // event comes from the pump and not from inside load().
  if (!httpUrl(request.url)) {
    KLOG("Refused request: only http and https addresses are loaded");
    job_->error = "only http and https addresses are loaded";
    std::lock_guard<std::mutex> l(q.lock);
    q.done.push_back(job_);
    return;
  }
  // Held until the thread is in the list: a request that ends at once cannot queue its job before
  // the pump is able to find its thread.
  std::lock_guard<std::mutex> l(q.lock);
  auto job = job_;
  q.workers.emplace_back(std::thread([job] { run(job); }), job);
}

// Does not wait for the worker. The job lets go of its loader here, and its thread is joined when
// the job later passes through the pump.
void UrlLoader::close() {
  if (!job_) return;
  job_->cancelled = true;
  {
    std::lock_guard<std::mutex> l(queue().lock);
    job_->owner = nullptr;
  }
  job_.reset();
}

bool UrlLoader::busy() const { return job_ != nullptr; }

// The lock is released before an event is dispatched, so a listener may call load() or close(),
// which take it themselves.
void UrlLoader::pumpAll() {
  Queue& q = queue();
  for (;;) {
    std::shared_ptr<Job> job;
    UrlLoader* owner = nullptr;
    {
      std::lock_guard<std::mutex> l(q.lock);
      if (q.done.empty()) break;
      job = q.done.front();
      q.done.pop_front();
      // Cancelled jobs are taken off the queue as well, since their threads still have to be
      // joined.
      owner = job->cancelled ? nullptr : job->owner;
      job->owner = nullptr;
      // The job's thread has finished its work: join it now.
      for (auto it = q.workers.begin(); it != q.workers.end(); ++it) {
        if (it->second == job) {
          it->first.join();
          q.workers.erase(it);
          break;
        }
      }
    }
    if (!owner || owner->job_ != job) continue;
    // Cleared before the dispatch, so that busy() is already false in the listener and a new
    // load() made there is not wiped out afterwards.
    owner->job_.reset();
    owner->status_ = job->status;
    if (job->ok) {
      owner->data_ = std::move(job->body);
      owner->error_.clear();
      owner->dispatchEvent(EventValue(COMPLETE));
    } else {
      // A failure drops the old data and any error page the server sent, while status_ keeps the
      // code, such as 404.
      owner->data_.clear();
      owner->error_ = job->error;
      KLOG("Request failed: " + job->error);
      owner->dispatchEvent(EventValue(IO_ERROR));
    }
  }
}

// Works byte by byte: a space (0x20) becomes "%20" and a two-byte UTF-8 letter such as C3 A9
// becomes "%C3%A9". The bytes are unsigned so that the shift gives an index from 0 to 15.
std::string UrlLoader::encodeVariables(const std::vector<std::pair<std::string, std::string>>& vars) {
  static const char* hex = "0123456789ABCDEF";
  auto enc = [](const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
      if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
        out += static_cast<char>(c);
      } else {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    }
    return out;
  };
  std::string out;
  for (const auto& [k, v] : vars) {
    if (!out.empty()) out += '&';
    out += enc(k) + "=" + enc(v);
  }
  return out;
}

namespace {

struct ImageJob {
  std::string name;
  std::function<void(std::shared_ptr<BitmapData>)> callback;
};

// Has no lock, so ImageLoader's load() and pumpAll() belong on the same thread.
std::vector<ImageJob>& imageJobs() {
  static std::vector<ImageJob> jobs;
  return jobs;
}

}  // namespace

void ImageLoader::load(const std::string& assetName, std::function<void(std::shared_ptr<BitmapData>)> callback) {
  imageJobs().push_back({assetName, std::move(callback)});
}

void ImageLoader::pumpAll() {
  // Loads asked for by these callbacks wait for the next pump.
  std::vector<ImageJob> jobs;
  jobs.swap(imageJobs());
  for (auto& j : jobs) {
    std::shared_ptr<BitmapData> bmp = Assets::getBitmapData(j.name, false);
    if (j.callback) j.callback(bmp);
  }
}

}  // namespace platform
