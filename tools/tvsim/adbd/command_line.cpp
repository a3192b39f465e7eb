#include "tools/tvsim/adbd/command_line.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace tvsim {
namespace {

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  Number value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return {};
  return value;
}

std::optional<Approval> ParseApproval(std::string_view text) {
  if (text == "auto") return Approval{Approval::Mode::kAuto, {}};
  if (text == "never") return Approval{Approval::Mode::kNever, {}};
  if (text == "reject") return Approval{Approval::Mode::kReject, {}};
  if (!text.starts_with("after=")) return {};
  const std::optional<uint32_t> delay = ParseNumber<uint32_t>(text.substr(6));
  if (!delay) return {};
  return Approval{Approval::Mode::kAfterDelay, std::chrono::milliseconds(*delay)};
}

// "PREFIX" or "PREFIX#N" with N from 1.
std::optional<FaultTarget> ParseFaultTarget(std::string_view text) {
  FaultTarget target{std::string(text), 1};
  const size_t hash = text.rfind('#');
  if (hash != std::string_view::npos) {
    const std::optional<uint32_t> nth = ParseNumber<uint32_t>(text.substr(hash + 1));
    if (!nth || *nth == 0) return {};
    target = FaultTarget{std::string(text.substr(0, hash)), *nth};
  }
  if (target.prefix.empty()) return {};
  return target;
}

// "PREFIX[#N]=COMMAND", split at the first "=".
std::optional<RunBefore> ParseRunBefore(std::string_view text) {
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos || equals + 1 == text.size()) return {};
  const std::optional<FaultTarget> target = ParseFaultTarget(text.substr(0, equals));
  if (!target) return {};
  return RunBefore{*target, std::string(text.substr(equals + 1))};
}

std::optional<Endpoint> ParseListen(std::string_view text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return {};
  const std::optional<uint16_t> port = ParseNumber<uint16_t>(text.substr(colon + 1));
  if (!port) return {};
  return Endpoint{std::string(text.substr(0, colon)), *port};
}

// "cmd", "abb_exec" or both, comma-separated: the features whose services the TV has.
std::optional<std::vector<std::string>> ParseFeatures(std::string_view text) {
  std::vector<std::string> features;
  for (size_t start = 0; start <= text.size();) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view feature = text.substr(start, comma - start);
    if (feature != "cmd" && feature != "abb_exec") return {};
    features.emplace_back(feature);
    start = comma + 1;
  }
  return features;
}

// Walks the arguments; a switch's value comes after "=" or as the next argument.
class ArgReader {
 public:
  ArgReader(std::span<char* const> args, size_t* index) : args_(args), index_(index) {
    std::string_view arg = args_[*index_];
    const size_t equals = arg.find('=');
    name_ = arg.substr(0, equals);
    if (equals != std::string_view::npos) inline_value_ = arg.substr(equals + 1);
  }
  std::string_view name() const { return name_; }
  std::optional<std::string_view> Value() {
    if (inline_value_) return inline_value_;
    if (*index_ + 1 >= args_.size()) return {};
    return std::string_view(args_[++*index_]);
  }

 private:
  std::span<char* const> args_;
  size_t* index_;
  std::string_view name_;
  std::optional<std::string_view> inline_value_;
};

// The wireless ports' switches that take a value; false for a bad value.
bool ApplyWirelessSwitch(std::string_view name, std::string_view value, WirelessOptions* out) {
  if (name == "--tls-listen" || name == "--pair-listen") {
    std::optional<Endpoint>& field = name == "--tls-listen" ? out->tls_listen : out->pair_listen;
    field = ParseListen(value);
    return field.has_value();
  }
  if (name == "--pair-code") {
    out->pair_code = std::string(value);
    return value.size() == 6 && value.find_first_not_of("0123456789") == std::string_view::npos;
  }
  const std::optional<uint32_t> window = ParseNumber<uint32_t>(value);
  if (window) out->pair_window = std::chrono::milliseconds(*window);
  return name == "--pair-window-ms" && window.has_value();
}

// The announcement switches that take a value; false for a bad value. An instance name is
// one DNS label (at most 63 bytes).
bool ApplyAdvertiseSwitch(std::string_view name, std::string_view value, AdvertiseOptions* out) {
  if (name == "--advertise-name") {
    out->name = std::string(value);
    return !value.empty() && value.size() <= 63;
  }
  in_addr parsed{};
  out->address = std::string(value);
  return inet_pton(AF_INET, out->address.c_str(), &parsed) == 1;
}

// The settings site's switches; false for a bad value. The site's address must be IPv4, as
// the TV's settings link always is.
bool ApplySettingsSwitch(std::string_view name, std::string_view value, SettingsSiteOptions* out) {
  if (name == "--settings-listen") {
    const std::optional<Endpoint> endpoint = ParseListen(value);
    in_addr parsed{};
    if (!endpoint || inet_pton(AF_INET, endpoint->address.c_str(), &parsed) != 1) return false;
    out->listen = *endpoint;
    return true;
  }
  if (name == "--settings-status") {
    out->status = ParseNumber<unsigned>(value);
    return out->status && *out->status >= 200 && *out->status <= 599;
  }
  if (name == "--settings-redirect") {
    out->redirect = std::string(value);
    return !value.empty();
  }
  const std::optional<uint32_t> delay = ParseNumber<uint32_t>(value);
  if (delay) out->delay = std::chrono::milliseconds(*delay);
  return name == "--settings-delay" && delay.has_value();
}

// The switches that take a value, applied to `line`; false for a bad value.
bool ApplyValueSwitch(std::string_view name, std::string_view value, CommandLine* line) {
  AdbdOptions& adbd = line->simulator.adbd;
  Faults& faults = adbd.faults;
  auto set_count = [&](uint32_t* field) {
    const std::optional<uint32_t> number = ParseNumber<uint32_t>(value);
    if (number) *field = *number;
    return number.has_value();
  };
  auto set_ms = [&](std::chrono::milliseconds* field) {
    const std::optional<uint32_t> number = ParseNumber<uint32_t>(value);
    if (number) *field = std::chrono::milliseconds(*number);
    return number.has_value();
  };
  if (name.starts_with("--tls-") || name.starts_with("--pair-")) {
    return ApplyWirelessSwitch(name, value, &line->simulator.wireless);
  }
  if (name.starts_with("--settings-")) {
    if (!line->settings) line->settings.emplace();
    return ApplySettingsSwitch(name, value, &*line->settings);
  }
  if (name.starts_with("--advertise-")) {
    if (!line->simulator.advertise) line->simulator.advertise.emplace();
    return ApplyAdvertiseSwitch(name, value, &*line->simulator.advertise);
  }
  if (name == "--listen") {
    const std::optional<Endpoint> endpoint = ParseListen(value);
    if (endpoint) {
      line->simulator.listen_address = endpoint->address;
      line->simulator.listen_port = endpoint->port;
    }
    return endpoint.has_value();
  }
  if (name == "--state") {
    line->simulator.state_dir = std::string(value);
    return !value.empty();
  }
  if (name == "--approve") {
    const std::optional<Approval> approval = ParseApproval(value);
    if (approval) adbd.approval = *approval;
    return approval.has_value();
  }
  if (name == "--version") {
    const std::optional<uint32_t> version = ParseNumber<uint32_t>(value);
    if (version != kVersionWithChecksums && version != kVersionWithoutChecksums) return false;
    adbd.version = *version;
    return true;
  }
  if (name == "--features") {
    std::optional<std::vector<std::string>> features = ParseFeatures(value);
    if (features) adbd.features = std::move(*features);
    return features.has_value();
  }
  if (name == "--max-payload") {
    return set_count(&adbd.max_payload) && adbd.max_payload >= 256;
  }
  if (name == "--close-after") return set_count(&faults.close_after_messages);
  if (name == "--bad-magic") return set_count(&faults.bad_magic_at);
  if (name == "--bad-checksum") return set_count(&faults.bad_checksum_at);
  if (name == "--oversize") return set_count(&faults.oversize_at);
  if (name == "--late-clse") return set_count(&faults.late_closes);
  if (name == "--delay") return set_ms(&faults.delay_per_message);
  if (name == "--stall-for") return set_ms(&faults.stall_for);
  if (name == "--refuse") {
    faults.refused_services.emplace_back(value);
    return !value.empty();
  }
  if (name == "--flood") {
    const std::optional<uint64_t> bytes = ParseNumber<uint64_t>(value);
    if (bytes) faults.flood_bytes = *bytes;
    return bytes.has_value();
  }
  if (name == "--stall-after") {
    faults.stall_after_bytes = ParseNumber<uint64_t>(value);
    return faults.stall_after_bytes.has_value();
  }
  if (name == "--fault-on") {
    faults.fault_on = ParseFaultTarget(value);
    return faults.fault_on.has_value();
  }
  if (name == "--run-before") {
    const std::optional<RunBefore> hook = ParseRunBefore(value);
    if (hook) faults.run_before.push_back(*hook);
    return hook.has_value();
  }
  if (name == "--ignore") {
    const std::optional<FaultTarget> target = ParseFaultTarget(value);
    if (target) faults.ignored.push_back(*target);
    return target.has_value();
  }
  if (name == "--after-upload") {
    faults.after_upload_command = std::string(value);
    return !value.empty();
  }
  if (name == "--sync-fail") {
    faults.fail_sync_send = value == "send" || value == "both";
    faults.fail_sync_recv = value == "recv" || value == "both";
    return faults.fail_sync_send || faults.fail_sync_recv;
  }
  return false;
}

bool IsValueSwitch(std::string_view name) {
  for (std::string_view known : {"--listen",
                                 "--state",
                                 "--approve",
                                 "--version",
                                 "--max-payload",
                                 "--features",
                                 "--close-after",
                                 "--bad-magic",
                                 "--bad-checksum",
                                 "--oversize",
                                 "--late-clse",
                                 "--delay",
                                 "--stall-for",
                                 "--refuse",
                                 "--flood",
                                 "--stall-after",
                                 "--sync-fail",
                                 "--tls-listen",
                                 "--pair-listen",
                                 "--pair-code",
                                 "--pair-window-ms",
                                 "--advertise-name",
                                 "--advertise-address",
                                 "--fault-on",
                                 "--after-upload",
                                 "--settings-listen",
                                 "--settings-status",
                                 "--settings-redirect",
                                 "--settings-delay",
                                 "--run-before",
                                 "--ignore"}) {
    if (name == known) return true;
  }
  return false;
}

bool ApplyFlag(std::string_view name, CommandLine* line) {
  WirelessOptions& wireless = line->simulator.wireless;
  if (name == "-v") {
    line->simulator.verbose = true;
  } else if (name == "--advertise") {
    if (!line->simulator.advertise) line->simulator.advertise.emplace();
  } else if (name == "--no-auth") {
    line->simulator.adbd.require_auth = false;
  } else if (name == "--never-answer") {
    line->simulator.adbd.faults.never_answer = true;
  } else if (name == "--keep-partial-uploads") {
    line->simulator.adbd.faults.keep_partial_uploads = true;
  } else if (name == "--sync-recut") {
    line->simulator.adbd.faults.recut_sync = true;
  } else if (name == "--line-after-status") {
    line->simulator.adbd.faults.line_after_status_marker = true;
  } else if (name == "--tls-new-key") {
    wireless.tls_new_key = true;
  } else if (name == "--tls12-connect") {
    wireless.tls12_connect = true;
  } else if (name == "--pair-wrong-type") {
    wireless.pair_faults.reply_wrong_type = true;
  } else if (name == "--pair-empty-guid") {
    wireless.pair_faults.empty_guid = true;
  } else if (name == "--pair-guid-no-nul") {
    wireless.pair_faults.guid_without_nul = true;
  } else if (name == "--pair-no-tls") {
    wireless.pair_faults.no_tls = true;
  } else if (name == "-h" || name == "--help") {
    line->help = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(std::span<char* const> args, std::string* error) {
  CommandLine line;
  AndroidArgs android;
  bool listen_given = false;
  bool advertise_given = false;
  bool settings_listen_given = false;
  for (size_t index = 1; index < args.size(); ++index) {
    switch (ParseAndroidArg(args, &index, &android, error)) {
      case ArgResult::kTaken:
        --index;  // the loop steps past what the Android half took
        continue;
      case ArgResult::kInvalid:
        return std::nullopt;
      case ArgResult::kNotMine:
        break;
    }
    ArgReader reader(args, &index);
    listen_given = listen_given || reader.name() == "--listen";
    advertise_given = advertise_given || reader.name() == "--advertise";
    settings_listen_given = settings_listen_given || reader.name() == "--settings-listen";
    if (IsValueSwitch(reader.name())) {
      const std::optional<std::string_view> value = reader.Value();
      if (!value || !ApplyValueSwitch(reader.name(), *value, &line)) {
        *error = "bad or missing value for " + std::string(reader.name());
        return std::nullopt;
      }
    } else if (!ApplyFlag(args[index], &line)) {
      *error = "unknown switch " + std::string(args[index]);
      return std::nullopt;
    }
  }
  if (line.simulator.advertise && !advertise_given) {
    *error = "--advertise-name and --advertise-address need --advertise";
    return std::nullopt;
  }
  if (line.settings && !settings_listen_given) {
    *error = "--settings-status, --settings-redirect and --settings-delay need --settings-listen";
    return std::nullopt;
  }
  line.simulator.android = android.options;
  line.simulator.seed = android.seed;
  line.dump = android.dump;
  if (!line.help && line.simulator.state_dir.empty()) {
    *error = "--state DIR is required";
    return std::nullopt;
  }
  if (!line.help && !line.dump && !listen_given) {
    *error = "--listen ADDR:PORT is required";
    return std::nullopt;
  }
  if (line.simulator.wireless.pair_listen && line.simulator.wireless.pair_code.empty()) {
    *error = "--pair-listen needs --pair-code";
    return std::nullopt;
  }
  return line;
}

std::string Usage() {
  return "usage: zentutv-tvsim --listen ADDR:PORT --state DIR [options]\n"
         "  --listen ADDR:PORT      where the TV's ADB port listens (port 0: any free port)\n"
         "  --state DIR             the TV's state directory (made when missing)\n"
         "  --approve auto|after=MS|never|reject\n"
         "                          how the owner answers the debugging prompt (auto)\n"
         "  --no-auth               answer \"CNXN\" at once, without authorization\n"
         "  --version 0x01000000|0x01000001   protocol version (0x01000001: no checksums)\n"
         "  --max-payload N         largest payload the TV takes and sends (1048576)\n"
         "  --features cmd[,abb_exec]  advertise these in the banner (cmd from Android 7,\n"
         "                          abb_exec from 10); hosts then stream installs over\n"
         "                          \"exec:cmd package install -S SIZE\" or \"abb_exec:\"\n"
         "                          (both served whatever the banner says)\n"
         "  -v                      log every message received and sent to stderr\n"
         "wireless debugging (the connect port lets in the keys in DIR/adb_wifi_keys):\n"
         "  --tls-listen ADDR:PORT  the TLS connect port (\"STLS\", then TLS 1.3)\n"
         "  --tls-new-key           replace the TV's TLS key at start\n"
         "  --tls12-connect         the connect port speaks TLS 1.2 only\n"
         "  --pair-listen ADDR:PORT the pairing port; needs --pair-code\n"
         "  --pair-code CODE        the six-digit pairing code\n"
         "  --pair-window-ms MS     how long the pairing port takes connections (120000)\n"
         "announcements (DNS-SD through the avahi-daemon on the system bus):\n"
         "  --advertise             announce the ADB port as \"_adb._tcp\" (\"adb-\" and the\n"
         "                          serial), the wireless ports as \"_adb-tls-connect._tcp\"\n"
         "                          and, while pairing is open, \"_adb-tls-pairing._tcp\"\n"
         "                          (the TV's GUID); exit 1 when no daemon answers in 5 s\n"
         "  --advertise-name NAME   announce every service under NAME instead\n"
         "  --advertise-address ADDR  announce under a host name of the TV's own whose only\n"
         "                          address is ADDR (nothing is sent there)\n"
         "faults:\n"
         "  --never-answer          accept connections but never send anything\n"
         "  --close-after N         close the connection after sending N messages\n"
         "  --bad-magic N           the Nth message sent has a wrong magic\n"
         "  --bad-checksum N        the Nth message sent has a wrong data_check\n"
         "  --oversize N            the Nth message sent claims more than the host's maximum\n"
         "  --delay MS              send each message MS after it was produced (link latency)\n"
         "  --refuse PREFIX         answer \"OPEN\" of services starting with PREFIX by \"CLSE\"\n"
         "  --late-clse N           send N \"CLSE\"s for the previous stream before an \"OKAY\"\n"
         "  --fault-on PREFIX[#N]   aim --flood, --stall-after and --close-after at the Nth\n"
         "                          stream (counted over all connections, from 1) whose\n"
         "                          service starts with PREFIX, e.g. \"shell:pm install\" or\n"
         "                          \"shell:pm list packages#2\"; --close-after N then counts\n"
         "                          the messages the TV sends on that stream\n"
         "  --after-upload COMMAND  run this TV shell command after each upload is stored,\n"
         "                          before the TV acknowledges it (a change mid-transfer)\n"
         "  --run-before PREFIX[#N]=COMMAND  run COMMAND in the TV's shell once, just\n"
         "                          before the TV serves the Nth stream (counted as for\n"
         "                          --fault-on) whose service starts with PREFIX; repeatable\n"
         "  --ignore PREFIX[#N]     answer that stream as usual but keep none of its changes\n"
         "                          (settings, home, app ops, packages); repeatable\n"
         "  --flood BYTES           shell output starts with BYTES of filler\n"
         "  --stall-after BYTES     stop a transfer once a stream moved BYTES ...\n"
         "  --stall-for MS          ... for MS milliseconds (default: for good)\n"
         "  --sync-fail send|recv|both   answer uploads and/or downloads with \"FAIL\"\n"
         "  --keep-partial-uploads  a failed or cut upload leaves what arrived in place (as\n"
         "                          when adbd dies mid-write) instead of deleting it\n"
         "  --sync-recut            cut sync replies into \"WRTE\"s regardless of message\n"
         "                          bounds: a header alone or as 3 + 5 bytes, payloads in odd\n"
         "                          pieces, a pull's \"DONE\" with the end of its last \"DATA\"\n"
         "                          (the same cuts every run)\n"
         "  --line-after-status     print a line after the query status marker line\n"
         "  --pair-wrong-type       the TV's peer info comes in a SPAKE2 (type 0) packet\n"
         "  --pair-empty-guid       the TV's peer info holds an empty GUID\n"
         "  --pair-guid-no-nul      the TV's GUID has no terminating NUL\n"
         "  --pair-no-tls           the pairing port writes plain text and closes\n"
         "settings site (the launcher's own page, plain HTTP, key in DIR/settings_key):\n"
         "  --settings-listen ADDR:PORT  serve it there and print its link; each request\n"
         "                          is printed as \"settings request METHOD PATH STATUS\"\n"
         "  --settings-status CODE  the main page answers with CODE\n"
         "  --settings-redirect URL the main page redirects (302) to URL\n"
         "  --settings-delay MS     every answer leaves MS after its request\n" +
         AndroidUsage();
}

}  // namespace tvsim
