#pragma once

#include <optional>
#include <string_view>

namespace zentutv {

// The settings page's navigation rule: true when `candidate` is a page of the TV settings site
// that `endpoint` names. The candidate must be plain http with no user or password, the same
// host, an explicitly written port equal to the endpoint's, and a path under the endpoint's
// path made only of unreserved characters, with no empty, "." or ".." segments. Its query and
// fragment (from the first "?" or "#" on) are never examined, whatever bytes they hold. A relative
// candidate is first resolved against `candidate_base`. False when the endpoint is not a valid
// settings link or the candidate is absent. Pure; safe from any thread.
bool ZentuTVSameOrigin(std::string_view endpoint, std::optional<std::string_view> candidate,
                       std::optional<std::string_view> candidate_base = {});

}  // namespace zentutv
