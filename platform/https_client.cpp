/*
 * Performs one HTTPS GET as a blocking call on top of libsoup's asynchronous API. HttpsGet fills a
 * Transfer and RunTransfer turns a private GMainContext until it is done: OnSent takes the head,
 * then ReadNext and OnRead alternate until the body ends, while Tick watches the limits. Failures
 * met while the loop runs go through Fail, which keeps the first cause and cancels the outstanding
 * call. The Transfer sits on the stack, so the loop must not stop before the pending callback has
 * run.
 */
#include "platform/https_client.h"

#include <libsoup/soup.h>

#include "platform/glib_ptr.h"
#include "platform/mapped_address.h"

namespace zentutv {
namespace {

constexpr gsize kReadSize = 64 * 1024;
// The period of Tick, and so roughly how late a passed limit is noticed: an idle limit of 15000 ms
// ends the transfer by about 15025 ms.
constexpr guint kTickMilliseconds = 25;

using Clock = std::chrono::steady_clock;

// Everything one HttpsGet shares with its callbacks. Lives on the calling thread's stack;
// every callback runs on that thread's own context while the call waits.
struct Transfer {
  const HttpsRequest* request = nullptr;
  const HttpsHeadCallback* on_head = nullptr;
  const HttpsChunkCallback* on_chunk = nullptr;
  GMainContext* context = nullptr;
  GCancellable* cancellable = nullptr;  // ours; the caller's HttpsCancel feeds it
  GTlsCertificate* extra_ca = nullptr;  // null: only the system CAs
  SoupMessage* message = nullptr;
  // Owned from OnSent on; HttpsGet releases it after the loop has ended.
  GInputStream* body = nullptr;
  std::string host;
  Clock::time_point deadline;
  Clock::time_point last_progress;
  HttpsResult result;
  // At most one is outstanding: the send, then one read at a time. Its callback holds a pointer to
  // this struct.
  bool pending = false;  // an async call is outstanding
  // Set by Fail or by a clean end and not cleared again. A send or read callback that finds it set
  // only releases what it was given.
  bool done = false;
};

void Progress(Transfer& transfer) {
  transfer.last_progress = Clock::now();
}

// Ends the transfer with `failure` unless it has already ended; cancels anything outstanding.
void Fail(Transfer& transfer, HttpsFailure failure, std::string detail = {}) {
  // The first cause stays. Tick keeps firing while the cancelled call winds down, and a whole
  // limit that passes then must not overwrite an earlier kIdleTimeout.
  if (transfer.result.failure == HttpsFailure::kNone && !transfer.done) {
    transfer.result.failure = failure;
    transfer.result.detail = std::move(detail);
  }
  transfer.done = true;
  // Makes the outstanding send or read finish early, which RunTransfer waits for.
  g_cancellable_cancel(transfer.cancellable);
}

// Tests single codes and whole domains in turn; whatever matches none of them, such as a failed
// DNS lookup or a refused connection, counts as kConnect.
HttpsFailure ClassifyError(const Transfer& transfer, const GError* error) {
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_PARTIAL_INPUT)) {
    return HttpsFailure::kTruncated;
  }
  if (error->domain == G_TLS_ERROR) return HttpsFailure::kTLS;
  // Reached when ForwardCancel ended the call before Tick noticed the cancel, so the caller's own
  // HttpsCancel is asked whether it was the cause.
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    return transfer.request->cancel != nullptr && transfer.request->cancel->cancelled()
               ? HttpsFailure::kCancelled
               : HttpsFailure::kConnect;
  }
  if (error->domain == SOUP_SESSION_ERROR) return HttpsFailure::kProtocol;
  return HttpsFailure::kConnect;
}

void FailWithError(Transfer& transfer, const GError* error) {
  Fail(transfer, ClassifyError(transfer, error), error->message);
}

// Turns the caller's cancel and the two limits into a failure. The order settles ties: a cancel
// beats both limits, and the whole limit beats the idle one. With an idle_limit of 15000 ms and
// the last progress at 4000 ms, the first tick at or after 19000 ms ends the transfer.
gboolean Tick(gpointer data) {
  Transfer& transfer = *static_cast<Transfer*>(data);
  const Clock::time_point now = Clock::now();
  if (transfer.request->cancel != nullptr && transfer.request->cancel->cancelled()) {
    Fail(transfer, HttpsFailure::kCancelled);
  } else if (now >= transfer.deadline) {
    Fail(transfer, HttpsFailure::kWholeTimeout);
  } else if (now - transfer.last_progress >= transfer.request->idle_limit) {
    Fail(transfer, HttpsFailure::kIdleTimeout);
  }
  return G_SOURCE_CONTINUE;
}

// Each connection stage counts as progress, so the idle limit applies between stages and not to
// the whole connect: 10 s of DNS followed by 10 s of TCP passes a 15 s limit.
void OnNetworkEvent(SoupMessage*, GSocketClientEvent, GIOStream*, gpointer data) {
  Progress(*static_cast<Transfer*>(data));
}

// Reached only when the system CAs refused the certificate: accept it when it chains to the
// extra CA and names the URL's host, checked afresh here.
gboolean OnAcceptCertificate(SoupMessage*, GTlsCertificate* peer, GTlsCertificateFlags,
                             gpointer data) {
  Transfer& transfer = *static_cast<Transfer*>(data);
  // FALSE lets the refusal stand.
  if (transfer.extra_ca == nullptr) return FALSE;
  // The name checked is the URL's host, also when a host mapping sends the connection to another
  // address. Any flag left by the check, such as an expired certificate, refuses it.
  GObjectPtr<GSocketConnectable> identity(g_network_address_new(transfer.host.c_str(), 443));
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  const GTlsCertificateFlags flags =
      g_tls_certificate_verify(peer, identity.get(), transfer.extra_ca);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return flags == 0 ? TRUE : FALSE;
}

void ReadNext(Transfer& transfer);

// Handles one finished read and starts the next, so the body arrives as a chain of reads of up to
// kReadSize bytes. Null bytes mean an error; zero-length bytes mean the end of the stream.
void OnRead(GObject* source, GAsyncResult* async, gpointer data) {
  Transfer& transfer = *static_cast<Transfer*>(data);
  transfer.pending = false;
  ScopedGError error;
  GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), async, error.out());
  if (transfer.done) {
    if (bytes != nullptr) g_bytes_unref(bytes);
    return;
  }
  if (bytes == nullptr) return FailWithError(transfer, *error.out());
  gsize size = 0;
  const auto* data_bytes = static_cast<const uint8_t*>(g_bytes_get_data(bytes, &size));
  Progress(transfer);
  if (size == 0) {
    g_bytes_unref(bytes);
    // With 1000 bytes announced and 600 received, a stream that ended without an error still
    // becomes kTruncated. An announced length of -1 skips the check.
    const int64_t announced = transfer.result.head->content_length;
    if (announced >= 0 && transfer.result.body_bytes < announced) {
      return Fail(transfer, HttpsFailure::kTruncated, "body shorter than announced");
    }
    transfer.done = true;
    return;
  }
  transfer.result.body_bytes += static_cast<int64_t>(size);
  // The span points into `bytes`, so it is valid only during the callback.
  const bool go_on = !*transfer.on_chunk || (*transfer.on_chunk)(ByteSpan(data_bytes, size));
  g_bytes_unref(bytes);
  if (!go_on) return Fail(transfer, HttpsFailure::kStoppedByCaller);
  ReadNext(transfer);
}

void ReadNext(Transfer& transfer) {
  transfer.pending = true;
  g_input_stream_read_bytes_async(transfer.body, kReadSize, G_PRIORITY_DEFAULT,
                                  transfer.cancellable, OnRead, &transfer);
}

// Needs a message whose response headers have arrived, so OnSent calls it only after a successful
// send. content_length stays -1 unless the body is framed by Content-Length.
HttpsHead ReadHead(const Transfer& transfer) {
  HttpsHead head;
  head.status = static_cast<int>(soup_message_get_status(transfer.message));
  GUri* uri = soup_message_get_uri(transfer.message);
  GCharPtr uri_text(g_uri_to_string(uri));
  head.final_url = uri_text.get();
  SoupMessageHeaders* headers = soup_message_get_response_headers(transfer.message);
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
    head.content_length = static_cast<int64_t>(soup_message_headers_get_content_length(headers));
  }
  if (const char* location = soup_message_headers_get_one(headers, "Location")) {
    GUri* resolved = g_uri_parse_relative(uri, location, G_URI_FLAGS_NONE, nullptr);
    if (resolved != nullptr) {
      GCharPtr text(g_uri_to_string(resolved));
      head.location = text.get();
      g_uri_unref(resolved);
    }
  }
  return head;
}

// Runs when the response head has arrived or the send has failed. No body has been read yet, so
// on_head can refuse it before any chunk is passed on.
void OnSent(GObject* source, GAsyncResult* async, gpointer data) {
  Transfer& transfer = *static_cast<Transfer*>(data);
  transfer.pending = false;
  ScopedGError error;
  GInputStream* body = soup_session_send_finish(SOUP_SESSION(source), async, error.out());
  // The transfer ended while the send was in flight; a stream that arrived all the same is
  // released here because nobody else holds it.
  if (transfer.done) {
    if (body != nullptr) g_object_unref(body);
    return;
  }
  if (body == nullptr) return FailWithError(transfer, *error.out());
  transfer.body = body;
  Progress(transfer);
  // Stored before on_head runs, so the result keeps the head even when the callback stops the
  // transfer.
  transfer.result.head = ReadHead(transfer);
  if (*transfer.on_head && !(*transfer.on_head)(*transfer.result.head)) {
    return Fail(transfer, HttpsFailure::kStoppedByCaller);
  }
  ReadNext(transfer);
}

// The caller's Cancel() may run on any thread; g_cancellable_cancel is safe there.
void ForwardCancel(GCancellable*, gpointer data) {
  g_cancellable_cancel(static_cast<GCancellable*>(data));
}

// Null both when no PEM is set and when GLib cannot parse it; OnAcceptCertificate then accepts
// nothing. The caller owns the certificate.
GTlsCertificate* LoadExtraCA(const NetworkSetting& setting) {
  if (setting.extra_ca_pem.empty()) return nullptr;
  return g_tls_certificate_new_from_pem(setting.extra_ca_pem.c_str(),
                                        static_cast<gssize>(setting.extra_ca_pem.size()), nullptr);
}

// The session for one call: no cookie jar, cache or auth feature is added, and the content
// decoder is removed so the body counted is the body announced.
SoupSession* NewSession(const NetworkSetting& setting, const std::string& host) {
  // Stays null without a mapping, and the session then connects to the URL's own host. Both
  // libsoup timeouts are set to 0, which turns them off and leaves the limits to Tick.
  GObjectPtr<GSocketConnectable> remote;
  if (const HostMapping* mapping = FindHostMapping(setting, host)) {
    remote.reset(NewMappedAddress(host, mapping->address, mapping->port));
  }
  // The remote connectable can only be given at construction.
  SoupSession* session =
      remote ? soup_session_new_with_options("timeout", 0u, "idle-timeout", 0u,
                                             "remote-connectable", remote.get(), nullptr)
             : soup_session_new_with_options("timeout", 0u, "idle-timeout", 0u, nullptr);
  soup_session_remove_feature_by_type(session, SOUP_TYPE_CONTENT_DECODER);
  soup_session_remove_feature_by_type(session, SOUP_TYPE_CONTENT_SNIFFER);
  return session;
}

// Starts the send and turns the context on this thread until the transfer is done and no callback
// is owed. The tick also wakes the blocking iterations, so a silent server cannot keep the limits
// from being checked.
void RunTransfer(Transfer& transfer, SoupSession* session) {
  GSource* tick = g_timeout_source_new(kTickMilliseconds);
  g_source_set_callback(tick, Tick, &transfer, nullptr);
  g_source_attach(tick, transfer.context);
  transfer.pending = true;
  soup_session_send_async(session, transfer.message, G_PRIORITY_DEFAULT, transfer.cancellable,
                          OnSent, &transfer);
  while (!transfer.done) g_main_context_iteration(transfer.context, TRUE);
  // Cancelled operations report back promptly; their callbacks must run before the
  // transfer's memory goes away.
  while (transfer.pending) g_main_context_iteration(transfer.context, TRUE);
  g_source_destroy(tick);
  g_source_unref(tick);
}

}  // namespace

HttpsCancel::HttpsCancel() : cancellable_(g_cancellable_new()) {}
HttpsCancel::~HttpsCancel() {
  g_object_unref(static_cast<GCancellable*>(cancellable_));
}
void HttpsCancel::Cancel() {
  g_cancellable_cancel(static_cast<GCancellable*>(cancellable_));
}
bool HttpsCancel::cancelled() const {
  return g_cancellable_is_cancelled(static_cast<GCancellable*>(cancellable_)) != FALSE;
}
void* HttpsCancel::cancellable() const {
  return cancellable_;
}

HttpsResult HttpsGet(const HttpsRequest& request, const HttpsHeadCallback& on_head,
                     const HttpsChunkCallback& on_chunk) {
  const Clock::time_point start = Clock::now();
  HttpsResult bad_url;
  bad_url.failure = HttpsFailure::kBadURL;
  GUri* uri = g_uri_parse(request.url.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (uri == nullptr) return bad_url;
  const bool https = g_strcmp0(g_uri_get_scheme(uri), "https") == 0 &&
                     g_uri_get_host(uri) != nullptr && *g_uri_get_host(uri) != '\0';
  // Copied, because the GUri that owns the text is freed on the next line.
  const std::string host = https ? g_uri_get_host(uri) : "";
  g_uri_unref(uri);
  if (!https) return bad_url;

  const std::shared_ptr<const NetworkSetting> setting =
      request.network ? request.network : CurrentNetworkSetting();
  GMainContext* context = g_main_context_new();
  // Must come before the session is made: GIO and libsoup deliver asynchronous results to the
  // context that is the thread default when the work starts.
  g_main_context_push_thread_default(context);

  Transfer transfer;
  transfer.request = &request;
  transfer.on_head = &on_head;
  transfer.on_chunk = &on_chunk;
  transfer.context = context;
  transfer.cancellable = g_cancellable_new();
  transfer.extra_ca = LoadExtraCA(*setting);
  transfer.host = host;
  transfer.deadline = start + request.whole_limit;
  transfer.last_progress = start;

  gulong forward = 0;
  if (request.cancel != nullptr) {
    // If the caller has cancelled already, GLib runs ForwardCancel at once and returns 0;
    // disconnecting 0 later does nothing.
    forward = g_cancellable_connect(static_cast<GCancellable*>(request.cancel->cancellable()),
                                    G_CALLBACK(ForwardCancel), transfer.cancellable, nullptr);
  }
  SoupSession* session = NewSession(*setting, host);
  transfer.message = soup_message_new(SOUP_METHOD_GET, request.url.c_str());
  if (transfer.message == nullptr) {
    // Skips the loop but still goes through the cleanup below.
    transfer.result.failure = HttpsFailure::kBadURL;
  } else {
    soup_message_add_flags(transfer.message, SOUP_MESSAGE_NO_REDIRECT);
    SoupMessageHeaders* headers = soup_message_get_request_headers(transfer.message);
    for (const auto& [name, value] : request.headers) {
      // Replaces instead of appending, so a name listed twice is sent once, with its last value.
      soup_message_headers_replace(headers, name.c_str(), value.c_str());
    }
    g_signal_connect(transfer.message, "network-event", G_CALLBACK(OnNetworkEvent), &transfer);
    g_signal_connect(transfer.message, "accept-certificate", G_CALLBACK(OnAcceptCertificate),
                     &transfer);
    RunTransfer(transfer, session);
  }

  if (request.cancel != nullptr) {
    // Waits for a ForwardCancel still running on another thread, so it must come before
    // transfer.cancellable is released.
    g_cancellable_disconnect(static_cast<GCancellable*>(request.cancel->cancellable()), forward);
  }
  if (transfer.body != nullptr) g_object_unref(transfer.body);
  if (transfer.message != nullptr) g_object_unref(transfer.message);
  soup_session_abort(session);
  g_object_unref(session);
  // Dispatches whatever the abort and the releases above left ready, without blocking, while the
  // context still exists.
  while (g_main_context_iteration(context, FALSE)) {
  }
  g_clear_object(&transfer.extra_ca);
  g_object_unref(transfer.cancellable);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  return transfer.result;
}

const char* HttpsFailureName(HttpsFailure failure) {
  // Without a default case, compilers can warn when a new enumerator has no name here; a value
  // outside the enum ends at "unknown".
  switch (failure) {
    case HttpsFailure::kNone:
      return "none";
    case HttpsFailure::kBadURL:
      return "bad URL";
    case HttpsFailure::kConnect:
      return "connect";
    case HttpsFailure::kTLS:
      return "TLS";
    case HttpsFailure::kIdleTimeout:
      return "idle timeout";
    case HttpsFailure::kWholeTimeout:
      return "whole timeout";
    case HttpsFailure::kTruncated:
      return "truncated";
    case HttpsFailure::kStoppedByCaller:
      return "stopped by caller";
    case HttpsFailure::kCancelled:
      return "cancelled";
    case HttpsFailure::kProtocol:
      return "protocol";
  }
  return "unknown";
}

}  // namespace zentutv
