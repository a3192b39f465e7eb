/*
 * Answers GET requests with files from disk and, where a fault is configured for the host and
 * path, distorts the answer: a delay, a redirect, another status or length, or a cut, slowed or
 * endless body. Serve picks the fault and decides the outcome; a stalled request is parked on a
 * timer and enters Serve a second time. Respond turns the file and the fault into a Stream, which
 * the message's signals and an optional timer then drive until the message ends.
 */
#include "tools/releasesim/release_server.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace zentutv::releasesim {
namespace {

constexpr size_t kEndlessChunk = 16 * 1024;
constexpr guint kRateTickMs = 100;

// Null for anything that could leave the root: empty, ".", ".." or backslash segments.
bool SafeSegment(std::string_view segment) {
  // A zero byte would end the name early once the path is opened as a C string.
  return !segment.empty() && segment != "." && segment != ".." &&
         segment.find('\\') == std::string_view::npos &&
         segment.find('\0') == std::string_view::npos;
}

// Gives host + path only if every segment passes: "a.b" and "/x/y" give "a.b/x/y", while "/x//y"
// fails on its empty middle segment and "/x/" on its last slash.
std::optional<std::string> RelativePath(const std::string& host, const std::string& path) {
  if (!SafeSegment(host) || host.find('/') != std::string::npos) return {};
  if (path.size() < 2 || path.front() != '/' || path.back() == '/') return {};
  size_t start = 1;
  while (start <= path.size()) {
    // Clamping npos to the size makes the last segment end at the end of the path; start then
    // becomes size + 1 and the loop stops.
    const size_t slash = std::min(path.find('/', start), path.size());
    if (!SafeSegment(std::string_view(path).substr(start, slash - start))) return {};
    start = slash + 1;
  }
  return host + path;
}

// An empty file yields an empty string, which callers must keep apart from the empty optional for
// a failed read.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return {};
  return contents;
}

// One response being written piece by piece; freed when the message finishes.
struct Stream {
  SoupServerMessage* message = nullptr;
  std::string body;
  size_t sent = 0;
  size_t end = 0;            // bytes to send in all
  bool close_after = false;  // shut the socket once `end` bytes are out
  bool endless = false;
  // Bytes per second; 0 sends without pacing.
  uint64_t rate = 0;
  guint timer = 0;
  bool finished = false;
};

SoupMessageBody* Body(Stream& stream) {
  return soup_server_message_get_response_body(stream.message);
}

// Queues the next piece and wakes the message, which may be paused or out of data. For a finite
// body sent never passes end, so the subtraction below cannot wrap.
void Push(Stream& stream, size_t count) {
  if (stream.endless) {
    const std::string filler(kEndlessChunk, 'z');
    soup_message_body_append(Body(stream), SOUP_MEMORY_COPY, filler.data(), filler.size());
  } else {
    count = std::min(count, stream.end - stream.sent);
    soup_message_body_append(Body(stream), SOUP_MEMORY_COPY, stream.body.data() + stream.sent,
                             count);
    stream.sent += count;
    // With close_after the body is left incomplete, so the message stays open until OnWroteChunk
    // shuts the socket.
    if (stream.sent == stream.end && !stream.close_after) {
      soup_message_body_complete(Body(stream));
    }
  }
  soup_server_message_unpause(stream.message);
}

void OnWroteChunk(SoupServerMessage* message, gpointer data) {
  Stream& stream = *static_cast<Stream*>(data);
  if (stream.finished) return;
  // Each written chunk queues the next one, which keeps an endless body going.
  if (stream.endless) return Push(stream, kEndlessChunk);
  if (stream.close_after && stream.sent == stream.end) {
    // Cut the connection under TLS: the client sees the stream end early.
    if (GSocket* socket = soup_server_message_get_socket(message)) {
      g_socket_shutdown(socket, TRUE, TRUE, nullptr);
    }
  }
}

gboolean OnRateTick(gpointer data) {
  Stream& stream = *static_cast<Stream*>(data);
  // A rate of 50000 gives 5000 bytes per tick. A rate of 5 would round down to 0, so at least one
  // byte goes out and the body still ends.
  const size_t step = std::max<uint64_t>(1, stream.rate * kRateTickMs / 1000);
  Push(stream, step);
  if (stream.sent < stream.end) return G_SOURCE_CONTINUE;
  // Returning G_SOURCE_REMOVE destroys the source, so its id is cleared first; otherwise
  // OnFinished would remove an id that is gone.
  stream.timer = 0;
  return G_SOURCE_REMOVE;
}

// May come before the body is out, for instance when the client disconnects. The timer must go
// here, or it would later fire on a freed Stream.
void OnFinished(SoupServerMessage*, gpointer data) {
  Stream& stream = *static_cast<Stream*>(data);
  stream.finished = true;
  if (stream.timer != 0) g_source_remove(stream.timer);
  stream.timer = 0;
}

void FreeStream(gpointer data, GClosure*) {
  delete static_cast<Stream*>(data);
}

void StartStream(SoupServerMessage* message, Stream* stream) {
  stream->message = message;
  // Lets libsoup drop chunks once they are written; an endless body would otherwise pile up in
  // memory.
  soup_message_body_set_accumulate(Body(*stream), FALSE);
  g_signal_connect(message, "wrote-chunk", G_CALLBACK(OnWroteChunk), stream);
  // This connection owns the Stream through FreeStream; the wrote-chunk handler and the timer only
  // borrow it.
  g_signal_connect_data(message, "finished", G_CALLBACK(OnFinished), stream, FreeStream,
                        GConnectFlags(0));
  if (stream->rate > 0) {
    stream->timer = g_timeout_add(kRateTickMs, OnRateTick, stream);
    // No body data exists yet, so the message waits for the first tick, whose Push unpauses it.
    soup_server_message_pause(message);
  } else {
    Push(*stream, stream->end);
  }
}

// Fills the response for a file that exists.
void Respond(SoupServerMessage* message, const Fault* fault, std::string body) {
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  soup_server_message_set_status(message, fault && fault->status ? *fault->status : 200u, nullptr);
  soup_message_headers_set_content_type(headers, "application/octet-stream", nullptr);
  auto* stream = new Stream;
  // The size must be read before the move empties body.
  stream->end = body.size();
  stream->body = std::move(body);
  if (fault != nullptr) {
    stream->rate = fault->rate.value_or(0);
    stream->endless = fault->endless;
    // For a 100-byte file, length 150 announces 150, sends 100 and closes; length 40 announces and
    // sends 40 and ends normally.
    if (fault->length) {
      stream->end = std::min<uint64_t>(*fault->length, stream->body.size());
      stream->close_after = *fault->length > stream->body.size();
    }
    // Overrides the end set by length but not the announced size: truncate 30 on a 100-byte file
    // announces 100, sends 30 and closes.
    if (fault->truncate) {
      stream->end = std::min<uint64_t>(*fault->truncate, stream->body.size());
      stream->close_after = true;
    }
  }
  if (fault != nullptr && (fault->chunked || fault->endless)) {
    soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
  } else {
    const uint64_t announced =
        fault != nullptr && fault->length ? *fault->length : stream->body.size();
    soup_message_headers_set_content_length(headers, static_cast<goffset>(announced));
  }
  StartStream(message, stream);
}

// A parked request. It holds a reference on the message, taken in Serve and dropped in
// OnStallOver.
struct Stall {
  SoupServerMessage* message;
  const ServerConfig* config;
};

void Serve(SoupServerMessage* message, const ServerConfig& config, bool after_stall);

gboolean OnStallOver(gpointer data) {
  auto* stall = static_cast<Stall*>(data);
  // Must precede Serve, which may pause the message again for a rated body; unpausing afterwards
  // would undo that.
  soup_server_message_unpause(stall->message);
  Serve(stall->message, *stall->config, true);
  g_object_unref(stall->message);
  delete stall;
  return G_SOURCE_REMOVE;
}

void Log(const ServerConfig& config, SoupServerMessage* message, const std::string& host,
         unsigned status) {
  if (config.log == nullptr) return;
  GUri* uri = soup_server_message_get_uri(message);
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
  auto text = [](const char* value) -> nlohmann::json {
    return value != nullptr ? nlohmann::json(value) : nlohmann::json(nullptr);
  };
  const nlohmann::json line = {
      {"host", host},
      {"path", g_uri_get_path(uri)},
      {"query", text(g_uri_get_query(uri))},
      {"status", status},
      {"user_agent", text(soup_message_headers_get_one(headers, "User-Agent"))},
      {"accept", text(soup_message_headers_get_one(headers, "Accept"))}};
  // Request text may not be valid UTF-8, on which dump would throw by default; bad bytes are
  // replaced instead.
  std::fprintf(config.log, "%s\n",
               line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  std::fflush(config.log);
}

void Serve(SoupServerMessage* message, const ServerConfig& config, bool after_stall) {
  GUri* uri = soup_server_message_get_uri(message);
  const std::string host = g_uri_get_host(uri) != nullptr ? g_uri_get_host(uri) : "";
  // An encoded slash makes the call return null; the path is then empty and RelativePath refuses
  // it, so "%2F" cannot add a segment.
  char* decoded = g_uri_unescape_string(g_uri_get_path(uri), "/");
  const std::string path = decoded != nullptr ? decoded : "";
  g_free(decoded);
  const std::string key = host + path;
  const auto found = config.faults.find(key);
  const Fault* fault = found != config.faults.end() ? &found->second : nullptr;
  // after_stall keeps the second pass from stalling again. Nothing is logged until that pass.
  if (fault != nullptr && fault->stall_ms && !after_stall) {
    soup_server_message_pause(message);
    g_timeout_add(*fault->stall_ms, OnStallOver,
                  new Stall{static_cast<SoupServerMessage*>(g_object_ref(message)), &config});
    return;
  }
  if (fault != nullptr && fault->redirect) {
    soup_server_message_set_redirect(message, SOUP_STATUS_FOUND, fault->redirect->c_str());
    return Log(config, message, host, SOUP_STATUS_FOUND);
  }
  const std::optional<std::string> relative = RelativePath(host, path);
  std::optional<std::string> body;
  if (relative) body = ReadFile(config.root + "/" + *relative);
  // An endless fault needs no file behind it; other faults past this point apply only to a file
  // that was read.
  if (!body && fault != nullptr && fault->endless) body = std::string();
  if (!body) {
    soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
    return Log(config, message, host, SOUP_STATUS_NOT_FOUND);
  }
  Log(config, message, host,
      fault && fault->status ? *fault->status : static_cast<unsigned>(SOUP_STATUS_OK));
  Respond(message, fault, std::move(*body));
}

void Handle(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
  const ServerConfig& config = *static_cast<const ServerConfig*>(data);
  if (g_strcmp0(soup_server_message_get_method(message), SOUP_METHOD_GET) != 0) {
    soup_server_message_set_status(message, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
    return;
  }
  Serve(message, config, false);
}

}  // namespace

void AddReleaseHandler(SoupServer* server, const ServerConfig& config) {
  // The null path makes this the handler for every path without a more specific one.
  soup_server_add_handler(server, nullptr, Handle, const_cast<ServerConfig*>(&config), nullptr);
}

}  // namespace zentutv::releasesim
