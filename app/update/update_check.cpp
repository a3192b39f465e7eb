#include "app/update/update_check.h"

#include <chrono>
#include <memory>

#include "app/update/release_choice.h"
#include "app/update/running_version.h"
#include "platform/https_client.h"
#include "platform/main_queue.h"
#include "platform/url_components.h"
#include "platform/worker_queue.h"

namespace zentutv {
namespace {

using Clock = std::chrono::steady_clock;

// More hops than any real answer needs; a loop of redirects ends here.
constexpr int kMaxRedirects = 16;
constexpr char kUserAgent[] = "ZentuTV-iOS-Assistant";

bool IsHttpsOn(const std::string& url, std::optional<std::string_view> host) {
  std::optional<URLComponents> parts = ParseURLComponents(url);
  if (!parts || parts->scheme != "https" || !parts->host || parts->host->empty()) return false;
  return !host || *parts->host == *host;
}

bool IsFollowedRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One hop's outcome: a body, a redirect to take, or nothing.
struct Hop {
  std::optional<std::string> body;
  std::optional<std::string> next_url;
};

// Takes the hop's head: either a redirect to remember or an answer worth reading. The length is
// judged before any body byte arrives.
bool AcceptHead(const HttpsHead& head, Hop& hop) {
  if (IsFollowedRedirect(head.status) && !head.location.empty()) {
    hop.next_url = head.location;
    return false;
  }
  return head.status == 200 && IsHttpsOn(head.final_url, kGitHubAPIHost) &&
         head.content_length <= kReleaseListMaxBytes;
}

Hop RequestOnce(const std::string& url, Clock::time_point deadline, int64_t& received) {
  Hop hop;
  std::string body;
  HttpsRequest request;
  request.url = url;
  request.headers = {{"Accept", "application/vnd.github+json"}, {"User-Agent", kUserAgent}};
  request.idle_limit = std::chrono::seconds(kUpdateIdleSeconds);
  request.whole_limit =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  if (request.whole_limit.count() <= 0) return hop;
  bool reading = false;
  HttpsResult result = HttpsGet(
      request, [&](const HttpsHead& head) { return reading = AcceptHead(head, hop); },
      [&](ByteSpan chunk) {
        received += static_cast<int64_t>(chunk.size());
        if (body.size() + chunk.size() > static_cast<size_t>(kReleaseListMaxBytes)) return false;
        body.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
        return true;
      });
  if (hop.next_url) return hop;
  if (reading && result.ok() && !body.empty()) hop.body = std::move(body);
  return hop;
}

}  // namespace

std::string ReleasesListURL() {
  return std::string("https://") + kGitHubAPIHost + kReleasesListPath;
}

std::string ReleasesPageURL() {
  return std::string("https://") + kGitHubWebHost + kReleasesPagePath;
}

ReleaseListAnswer FetchReleaseList() {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kUpdateWholeSeconds);
  ReleaseListAnswer answer;
  std::string url = ReleasesListURL();
  for (int hop = 0; hop <= kMaxRedirects; ++hop) {
    Hop step = RequestOnce(url, deadline, answer.received);
    if (!step.next_url) {
      answer.body = std::move(step.body);
      return answer;
    }
    // Like the phone, never leave https, not even for a hop in between.
    if (!IsHttpsOn(*step.next_url, std::nullopt)) return answer;
    url = std::move(*step.next_url);
  }
  return answer;
}

void CheckAssistantUpdates(std::function<void(AssistantUpdateResult)> completion,
                           std::optional<std::string> running_version) {
  auto shared = std::make_shared<std::function<void(AssistantUpdateResult)>>(std::move(completion));
  std::string running = running_version.value_or(std::string(RunningAssistantVersion()));
  const bool started = RunOnWorker([shared, running] {
    const ReleaseListAnswer answer = FetchReleaseList();
    AssistantUpdateResult result = UpdateCheckOutcome(
        answer.body ? ChooseReleaseAsset(*answer.body) : ReleaseChoice{}, running);
    PostToMain([shared, result = std::move(result)] { (*shared)(result); });
  });
  if (!started) {
    PostToMain([shared, running] { (*shared)(UpdateCheckOutcome(ReleaseChoice{}, running)); });
  }
}

}  // namespace zentutv
