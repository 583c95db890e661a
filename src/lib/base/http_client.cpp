/*
 * Runs HTTP exchanges on one libcurl multi handle, driven by a loop on the runtime's blocking
 * pool. start sets up a transfer on the caller's thread, queues it under the mutex and wakes the
 * loop, which alone works the multi handle's transfers and reports each end through its Done
 * callback. libcurl's callbacks decide along the way whether the peer is acceptable and when an
 * answer is cut off. fetch is start plus waiting, and abort withdraws an exchange. When the
 * runtime stops, open exchanges are answered as broken; when the client is destroyed, they are
 * dropped without an answer.
 */
#include "lib/base/http_client.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <stop_token>

#include "common/embedded_pages.h"
#include "lib/base/runtime.h"

namespace mq {
namespace {

void global_init() {
  // The TLS library's process-wide set-up; an earlier one stays in force.
  static std::once_flag once;
  // libcurl's global set-up must come before its other use; once-only execution lets several
  // threads build clients.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One exchange with all that libcurl points into while it runs: the error buffer, the request
// body, the header lists and the object itself as callback data. It must therefore keep its
// address, which is why it is passed around by unique_ptr.
struct Transfer {
  std::uint64_t id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  curl_slist* connect_to = nullptr;
  HttpRequest request;
  HttpClient::Done done;
  HttpResponse response;
  bool connected = false;  // the connection (and TLS) stood before the failure
  bool head_seen = false;
  bool stop_reading = false;  // we ended the transfer ourselves, on purpose
  bool peer_refused = false;
  std::size_t received = 0;  // answer bytes kept so far
  char error[CURL_ERROR_SIZE] = {0};

  bool peer_counts_as_remote(const char* ip) const {
    for (const auto& r : request.remote_peers)
      if (r == ip) return true;
    return false;
  }

  // The easy handle goes first because it still refers to the lists. By then it must have been
  // taken out of the multi handle.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    curl_slist_free_all(connect_to);
  }
};

// Called once for each header line. Returning the line's size continues the transfer; returning 0
// makes libcurl end it with a write error, which outcome_of recognises by stop_reading.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Only a line of one or two bytes that starts with a line break gets past this, so the status is
  // judged once the head is complete.
  if (n > 2 || (n >= 1 && data[0] != '\r' && data[0] != '\n')) return n;
  // The blank line that ends a head.
  long status = 0;
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 100 && status < 200) return n;  // an interim head; the real one follows
  t->head_seen = true;
  t->response.status = status;
  // Redirects are not followed, so the caller gets the status itself. A 401 or 403 is cut short
  // only on request.
  if ((status >= 300 && status < 400) || (t->request.skip_refusal_body && (status == 401 || status == 403))) {
    t->stop_reading = true;  // such a body is never read
    return 0;
  }
  // Stays negative when the length is unknown; on_body then enforces the limit alone. With a limit
  // of 1000, an announced 1000 passes and 1001 stops before any body is read.
  curl_off_t announced = -1;
  curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  if (announced >= 0 && static_cast<std::uint64_t>(announced) > t->request.body_limit) {
    t->response.past_limit = true;
    t->stop_reading = true;
    return 0;
  }
  return n;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Cannot wrap below zero, since received grows only by what fitted. With a limit of 10 and 8
  // received, a block of 5 leaves room for 2: those are kept, past_limit is set and the transfer
  // ends.
  const size_t room = t->request.body_limit - t->received;
  const size_t kept = std::min(n, room);
  if (t->request.body_sink)
    t->request.body_sink(std::string_view(data, kept));
  else
    t->response.body.append(data, kept);
  t->received += kept;
  // A block that fills the room exactly is not past the limit; only a further byte is.
  if (n > room) {
    t->response.past_limit = true;
    t->stop_reading = true;
    return 0;
  }
  return n;
}

// libcurl calls this when the connection stands but before the request is sent, so a refused peer
// sees none of the request. connected then stays false, and the exchange ends as ConnectFailed.
int on_connected(void* user, char* peer_ip, char*, int, int) {
  auto* t = static_cast<Transfer*>(user);
  if (t->request.require_loopback_peer && (!is_loopback_address(peer_ip) || t->peer_counts_as_remote(peer_ip))) {
    t->peer_refused = true;
    return CURL_PREREQFUNC_ABORT;
  }
  t->connected = true;
  return CURL_PREREQFUNC_OK;
}

HttpResponse::Outcome outcome_of(CURLcode rc, const Transfer& t) {
  using O = HttpResponse::Outcome;
  // A write error counts as an answer only when a callback stopped the transfer on purpose; the
  // status and the kept part of the body are then valid.
  if (rc == CURLE_OK || (t.stop_reading && (rc == CURLE_WRITE_ERROR))) return O::Answered;
  // Tested before connected, so a timeout while still connecting is reported as TimedOut and not
  // as ConnectFailed.
  if (rc == CURLE_OPERATION_TIMEDOUT) return O::TimedOut;
  if (!t.connected) return O::ConnectFailed;
  return O::Broken;
}

}  // namespace

// Accepts IPv4 addresses whose first byte is 127, the IPv6 loopback, and IPv4 loopback addresses
// mapped into IPv6. Text that is no numeric address, such as a host name, gives false.
bool is_loopback_address(const std::string& ip) {
  in_addr v4{};
  if (::inet_pton(AF_INET, ip.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (::inet_pton(AF_INET6, ip.c_str(), &v6) != 1) return false;
  static const unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  if (std::memcmp(v6.s6_addr, loopback, 16) == 0) return true;
  static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  return std::memcmp(v6.s6_addr, mapped, 12) == 0 && v6.s6_addr[12] == 127;
}

// What an exchange ends with when the runtime shuts down under it.
HttpResponse closing_response() {
  HttpResponse r;
  r.outcome = HttpResponse::Outcome::Broken;
  r.error = "The exchange was cancelled because the app is closing.";
  return r;
}

// The queues and flags are shared with callers under the mutex, while the running transfers belong
// to the loop until it has ended.
struct HttpClient::Impl {
  HttpClientSettings settings;
  CURLM* multi = nullptr;
  std::future<void> loop_ended;  // valid once the loop is posted

  std::mutex mutex;  // guards the queues, `stopping` and `closed`
  std::deque<std::unique_ptr<Transfer>> to_start;
  std::deque<std::uint64_t> to_abort;
  bool stopping = false;
  bool closed = false;  // the runtime shut down: no exchange starts any more
  std::atomic<std::uint64_t> next_id{1};

  std::map<std::uint64_t, std::unique_ptr<Transfer>> running;  // client thread only
  // Finds the id for a handle libcurl reports. It must change together with running: finish relies
  // on every handle found here having its transfer there.
  std::map<CURL*, std::uint64_t> by_handle;

  // Stops the loop and waits for it before touching its maps. A Done callback must not destroy the
  // client, because it runs on the loop and would wait for itself. Handles leave the multi handle
  // before they are freed, and the multi handle goes last. Transfers left over are freed without
  // calling Done.
  ~Impl() {
    {
      std::lock_guard g(mutex);
      stopping = true;
    }
    if (multi) curl_multi_wakeup(multi);
    if (loop_ended.valid()) loop_ended.wait();
    for (auto& [id, t] : running) curl_multi_remove_handle(multi, t->easy);
    running.clear();
    if (multi) curl_multi_cleanup(multi);
  }

  bool configure(Transfer& t) {
    CURL* h = curl_easy_init();
    if (!h) return false;
    t.easy = h;
    const HttpRequest& r = t.request;
    curl_easy_setopt(h, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, settings.protocols.c_str());
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Without a connect timeout of its own, connecting may take the whole time: 0 with a total of
    // 30000 ms gives 30000 ms.
    const auto connect_timeout =
        settings.connect_timeout.count() > 0 ? settings.connect_timeout : settings.total_timeout;
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.total_timeout.count()));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect_timeout.count()));
    curl_easy_setopt(h, CURLOPT_USERAGENT, settings.user_agent.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t.error);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, on_connected);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, &t);
    for (const auto& line : r.headers) t.headers = curl_slist_append(t.headers, line.c_str());
    // No "Expect: 100-continue" pause before a large body.
    t.headers = curl_slist_append(t.headers, "Expect:");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, t.headers);
    if (r.post) {
      curl_easy_setopt(h, CURLOPT_POST, 1L);
      // libcurl keeps this pointer and does not copy the bytes, so the body must stay unchanged in
      // the Transfer. The explicit size lets it contain zero bytes.
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, r.body.data());
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    } else {
      curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    if (!r.ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, r.ca_file.c_str());
    for (const auto& entry : r.connect_to) t.connect_to = curl_slist_append(t.connect_to, entry.c_str());
    if (t.connect_to) curl_easy_setopt(h, CURLOPT_CONNECT_TO, t.connect_to);
    return true;
  }

  // Ends one transfer and reports it. The result and error text are taken out before the Transfer
  // and its buffer are freed; a handle no longer in the map is ignored.
  void finish(CURL* easy, CURLcode rc) {
    auto h = by_handle.find(easy);
    if (h == by_handle.end()) return;
    const std::uint64_t id = h->second;
    by_handle.erase(h);
    auto it = running.find(id);
    std::unique_ptr<Transfer> t = std::move(it->second);
    running.erase(it);
    curl_multi_remove_handle(multi, easy);
    t->response.outcome = outcome_of(rc, *t);
    if (t->response.outcome != HttpResponse::Outcome::Answered)
      t->response.error = t->error[0] ? t->error : curl_easy_strerror(rc);
    HttpClient::Done done = std::move(t->done);
    HttpResponse response = std::move(t->response);
    t.reset();  // the handle goes back before the caller hears
    if (done) done(std::move(response));
  }

  // Answers everything still open at shutdown. Unstarted transfers never joined the multi handle,
  // so they need no removal.
  void close_all(std::deque<std::unique_ptr<Transfer>> unstarted) {
    for (auto& t : unstarted)
      if (t->done) t->done(closing_response());
    while (!running.empty()) {
      std::unique_ptr<Transfer> t = std::move(running.begin()->second);
      running.erase(running.begin());
      by_handle.erase(t->easy);
      curl_multi_remove_handle(multi, t->easy);
      HttpClient::Done done = std::move(t->done);
      t.reset();
      if (done) done(closing_response());
    }
  }

  // Ends an aborted transfer without calling Done. An id that has already finished is no longer in
  // the map and is passed over.
  void drop(std::uint64_t id) {
    auto it = running.find(id);
    if (it == running.end()) return;
    // A handle removed mid-transfer cannot be reused: its connection closes now.
    curl_multi_remove_handle(multi, it->second->easy);
    by_handle.erase(it->second->easy);
    running.erase(it);
  }

  // Runs on the runtime's blocking pool until the client goes or the
  // runtime shuts down; then every exchange still open ends at once.
  void loop(const std::stop_token& stop) {
    // Cuts the poll short when a stop is requested; if that has already happened, the callback
    // runs right here.
    const std::stop_callback wake_on_stop(stop, [this] { curl_multi_wakeup(multi); });
    for (;;) {
      std::deque<std::unique_ptr<Transfer>> starting;
      std::deque<std::uint64_t> aborting;
      bool closing = false;
      {
        std::lock_guard g(mutex);
        if (stopping) return;
        // closed is set in the same locked section that empties to_start. A concurrent start
        // either has its transfer taken here or sees closed and answers it itself, so none is
        // stranded in the queue.
        closing = closed = stop.stop_requested();
        // Swapping keeps the lock short, and Done callbacks later run without it, so they may call
        // start or abort.
        starting.swap(to_start);
        aborting.swap(to_abort);
      }
      if (closing) {
        close_all(std::move(starting));
        return;
      }
      for (auto& t : starting) {
        const std::uint64_t id = t->id;
        CURL* easy = t->easy;
        // Entered in both maps before joining the multi handle, because finish needs them if
        // joining fails.
        by_handle[easy] = id;
        running[id] = std::move(t);
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) finish(easy, CURLE_FAILED_INIT);
      }
      for (std::uint64_t id : aborting) drop(id);
      int still = 0;
      curl_multi_perform(multi, &still);
      // The message is valid only until its handle is removed, so finish receives handle and
      // result as plain values.
      while (CURLMsg* msg = curl_multi_info_read(multi, &still)) {
        if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
      }
      // Waits at most a second, less on network activity or a wakeup. A wakeup sent before the
      // poll begins makes it return at once, so work queued since the swap is not delayed.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }
};

HttpClient::HttpClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
HttpClient::~HttpClient() = default;

std::variant<std::unique_ptr<HttpClient>, std::string> HttpClient::build(std::chrono::milliseconds total_timeout) {
  HttpClientSettings settings;
  settings.total_timeout = total_timeout;
  return build(std::move(settings));
}

// Returns a client whose loop has been accepted by the runtime, or a sentence saying why there is
// none.
std::variant<std::unique_ptr<HttpClient>, std::string> HttpClient::build(HttpClientSettings settings) {
  global_init();
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  if (!info || !(info->features & CURL_VERSION_SSL)) return std::string("The HTTP library has no TLS support.");
  auto impl = std::make_unique<Impl>();
  impl->settings = std::move(settings);
  impl->multi = curl_multi_init();
  if (!impl->multi) return std::string("The HTTP client could not be created.");
  Runtime& runtime = impl->settings.runtime ? *impl->settings.runtime : Runtime::shared();
  auto ended = std::make_shared<std::promise<void>>();
  std::future<void> loop_ended = ended->get_future();
  // The loop uses the Impl through a plain pointer; this holds because the destructor waits for
  // the promise set after the loop.
  Impl* raw = impl.get();
  if (!runtime.post_blocking([raw, ended, stop = runtime.stop_token()] {
        raw->loop(stop);
        ended->set_value();  // the client may go from here on
      }))
    return std::string(RuntimeShutdown().what());
  // Stored only once the task is accepted. After a refusal it stays invalid, and the destructor
  // does not wait for a loop that never ran.
  impl->loop_ended = std::move(loop_ended);
  return std::unique_ptr<HttpClient>(new HttpClient(std::move(impl)));
}

// Returns the id even when the exchange fails at once. In that case, and after shutdown, Done runs
// on the caller's thread before start returns, so the caller must not hold a lock that Done needs.
std::uint64_t HttpClient::start(HttpRequest request, Done done) {
  auto t = std::make_unique<Transfer>();
  t->id = impl_->next_id++;
  t->request = std::move(request);
  t->done = std::move(done);
  const std::uint64_t id = t->id;
  if (!impl_->configure(*t)) {
    HttpResponse failed;
    failed.outcome = HttpResponse::Outcome::ConnectFailed;
    failed.error = "The HTTP exchange could not be set up.";
    if (t->done) t->done(std::move(failed));
    return id;
  }
  {
    std::unique_lock g(impl_->mutex);
    if (!impl_->closed) {
      impl_->to_start.push_back(std::move(t));
      g.unlock();
      curl_multi_wakeup(impl_->multi);
      return id;
    }
  }
  if (t->done) t->done(closing_response());
  return id;
}

// Blocks until Done delivers the response. Calling it from a Done callback would block the loop
// that has to deliver it.
HttpResponse HttpClient::fetch(HttpRequest request) {
  auto answer = std::make_shared<std::promise<HttpResponse>>();
  std::future<HttpResponse> ended = answer->get_future();
  start(std::move(request), [answer](HttpResponse response) { answer->set_value(std::move(response)); });
  return ended.get();
}

// A queued transfer is removed here; for a running one only the id is left for the loop. Its Done
// may therefore still be called shortly after abort returns, but not once the loop has dropped it.
void HttpClient::abort(std::uint64_t id) {
  {
    std::lock_guard g(impl_->mutex);
    // Not started yet: it never will be.
    for (auto it = impl_->to_start.begin(); it != impl_->to_start.end(); ++it) {
      if ((*it)->id == id) {
        impl_->to_start.erase(it);
        return;
      }
    }
    impl_->to_abort.push_back(id);
  }
  curl_multi_wakeup(impl_->multi);
}

void release_http_library_pages() {
  // libcurl's own dependencies that WebKit's networking needs too (nghttp2,
  // psl, idn2, brotli, zstd, Kerberos) are left to it.
  static constexpr std::string_view kLibraries[] = {
      "libcurl",   "libssl",    "libcrypto",  "libssh2", "librtmp",    "libldap-2.5", "liblber-2.5", "libsasl2",
      "libgnutls", "libnettle", "libhogweed", "libgmp",  "libp11-kit", "libmbedtls",  "libmbedx509", "libmbedcrypto"};
  parsel::release_read_only_pages(parsel::library_read_only_pages(kLibraries));
}

}  // namespace mq
