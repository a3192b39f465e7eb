#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/bytes.h"
#include "platform/network_setting.h"

namespace zentutv {

// One HTTPS GET on libsoup 3, blocking the calling worker thread. Each call makes its own
// session on its own GMainContext (pushed as thread-default for the call), so calls on
// different workers share nothing. Nothing is persisted: no cookies, cache or credentials.
// Redirects are never followed: a 3xx ends the call with its status and Location, and the
// caller decides whether to request that URL next. Never call on the main thread.

// Thread-safe stop button for one or more transfers: Cancel() from any thread ends every
// HttpsGet using it with kCancelled as soon as its loop wakes.
class HttpsCancel {
 public:
  HttpsCancel();
  ~HttpsCancel();
  HttpsCancel(const HttpsCancel&) = delete;
  HttpsCancel& operator=(const HttpsCancel&) = delete;

  void Cancel();
  bool cancelled() const;
  void* cancellable() const;  // the GCancellable, for the implementation

 private:
  void* cancellable_;
};

struct HttpsRequest {
  std::string url;                                           // absolute https URL
  std::vector<std::pair<std::string, std::string>> headers;  // added to the request as given
  // No progress (connect, TLS, head or body bytes) for this long ends the transfer.
  std::chrono::milliseconds idle_limit{15000};
  // The whole call returns by this long after it began, even while DNS or TLS hangs.
  std::chrono::milliseconds whole_limit{60000};
  // Null: CurrentNetworkSetting().
  std::shared_ptr<const NetworkSetting> network;
  HttpsCancel* cancel = nullptr;  // optional, not owned
};

// What arrives before the body.
struct HttpsHead {
  int status = 0;
  std::string final_url;        // the URL that answered (the request's: no redirect is followed)
  int64_t content_length = -1;  // -1 when not announced (chunked or close-delimited)
  std::string location;         // the Location header of a 3xx, resolved against final_url
};

enum class HttpsFailure {
  kNone,
  kBadURL,           // not an absolute https URL; nothing was sent
  kConnect,          // DNS, TCP or any transport failure
  kTLS,              // certificate refused or handshake failed
  kIdleTimeout,      // no progress for idle_limit
  kWholeTimeout,     // whole_limit passed
  kTruncated,        // the body ended before the announced length
  kStoppedByCaller,  // the head or chunk callback returned false
  kCancelled,        // HttpsCancel::Cancel
  kProtocol,         // malformed HTTP
};

struct HttpsResult {
  HttpsFailure failure = HttpsFailure::kNone;
  std::optional<HttpsHead> head;  // present once the head arrived, whatever happened after
  int64_t body_bytes = 0;         // bytes passed to on_chunk
  std::string detail;             // for logs: the underlying error's text
  bool ok() const { return failure == HttpsFailure::kNone; }
};

// Called on the calling thread. Return false to stop the transfer (kStoppedByCaller).
// on_head runs once before any chunk; on_chunk may be empty (the body is then drained).
using HttpsHeadCallback = std::function<bool(const HttpsHead&)>;
using HttpsChunkCallback = std::function<bool(ByteSpan)>;

// Runs the GET to its end. ok() means the whole body arrived: the announced length exactly, or
// everything until the stream's end when no length was announced. A 3xx or any other status is
// not a failure here; the caller reads head->status.
HttpsResult HttpsGet(const HttpsRequest& request, const HttpsHeadCallback& on_head,
                     const HttpsChunkCallback& on_chunk);

// Short English name of a failure, for logs and test messages.
const char* HttpsFailureName(HttpsFailure failure);

}  // namespace zentutv
