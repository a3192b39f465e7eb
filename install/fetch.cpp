#include "install/fetch.h"

#include <algorithm>
#include <chrono>

#include "install/fetch_policy.h"
#include "platform/https_client.h"
#include "platform/release_hosts.h"

namespace zentutv {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr char kUserAgent[] = "ZentuTV-iOS-Assistant";

struct FetchBounds {
  milliseconds idle;
  milliseconds whole;  // for the download with all its redirects
};

FetchBounds BoundsFor(uint64_t limit) {
  if (limit <= kCatalogByteLimit) return {milliseconds(6000), milliseconds(12000)};
  return {milliseconds(15000), milliseconds(65000)};
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One download's state across its hops. Lives on the calling worker's stack; the transfer's
// callbacks run on that same thread.
struct FetchState {
  uint64_t limit = 0;
  bool release_asset = false;
  uint64_t redirects = 0;
  bool usable = false;
  std::optional<std::string> next_url;  // a redirect we decided to follow
  Bytes body;
};

bool AcceptHead(FetchState& state, const HttpsHead& head) {
  if (IsRedirect(head.status) && !head.location.empty() &&
      RedirectAllowed(state.release_asset, state.redirects, head.location)) {
    ++state.redirects;
    state.next_url = head.location;
    return false;  // this hop's body is of no interest
  }
  state.usable = ResponseUsable(state.release_asset, head.status, head.final_url,
                                head.content_length, state.limit);
  // The announced length was checked against the limit, so reserving it keeps the body in
  // one buffer without trusting the peer with more than the limit.
  if (state.usable && head.content_length > 0) {
    state.body.reserve(static_cast<size_t>(head.content_length));
  }
  return state.usable;
}

bool AcceptChunk(FetchState& state, ByteSpan chunk) {
  if (!state.usable) return false;
  if (chunk.size() > state.limit - state.body.size()) {
    state.usable = false;  // a peer that lies about the length is still cut off here
    return false;
  }
  state.body.insert(state.body.end(), chunk.begin(), chunk.end());
  return true;
}

}  // namespace

std::optional<Bytes> Fetch(const std::string& url, uint64_t limit) {
  if (!FetchAllowed(url)) return std::nullopt;
  const FetchBounds bounds = BoundsFor(limit);
  const Clock::time_point deadline = Clock::now() + bounds.whole;
  FetchState state;
  state.limit = limit;
  state.release_asset = ReleaseAssetURL(url);
  std::string current = url;
  while (true) {
    const milliseconds left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (left <= milliseconds(0)) return std::nullopt;
    HttpsRequest request;
    request.url = current;
    request.headers = {{"User-Agent", kUserAgent}};
    request.idle_limit = std::min(bounds.idle, left);
    request.whole_limit = left;
    state.next_url.reset();
    const HttpsResult result = HttpsGet(
        request, [&state](const HttpsHead& head) { return AcceptHead(state, head); },
        [&state](ByteSpan chunk) { return AcceptChunk(state, chunk); });
    if (state.next_url) {
      current = std::move(*state.next_url);
      continue;
    }
    if (!result.ok() || !state.usable || state.body.empty()) return std::nullopt;
    return std::move(state.body);
  }
}

}  // namespace zentutv
