#include "tools/tvsim/adbd/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tvsim {
namespace {

std::optional<CommandLine> Parse(std::vector<std::string> args, std::string* error) {
  args.insert(args.begin(), "zentutv-tvsim");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  return ParseCommandLine(argv, error);
}

TEST(CommandLine, SwitchesSetTheirOptions) {
  const std::vector<std::string> base = {"--listen", "192.168.77.2:5555", "--state", "/tmp/tv"};
  struct Case {
    std::vector<std::string> extra;
    std::function<bool(const CommandLine&)> holds;
  };
  const Case cases[] = {
      {{},
       [](const CommandLine& l) {
         return l.simulator.listen_address == "192.168.77.2" && l.simulator.listen_port == 5555 &&
                l.simulator.state_dir == "/tmp/tv" && l.simulator.adbd.require_auth &&
                l.simulator.adbd.approval.mode == Approval::Mode::kAuto &&
                l.simulator.adbd.version == 0x01000001 && !l.simulator.verbose;
       }},
      {{"--approve", "after=2500"},
       [](const CommandLine& l) {
         return l.simulator.adbd.approval.mode == Approval::Mode::kAfterDelay &&
                l.simulator.adbd.approval.delay == std::chrono::milliseconds(2500);
       }},
      {{"--approve=reject"},
       [](const CommandLine& l) {
         return l.simulator.adbd.approval.mode == Approval::Mode::kReject;
       }},
      {{"--approve", "never", "--no-auth", "-v"},
       [](const CommandLine& l) {
         return l.simulator.adbd.approval.mode == Approval::Mode::kNever &&
                !l.simulator.adbd.require_auth && l.simulator.verbose;
       }},
      {{"--version", "0x01000000", "--max-payload", "4096"},
       [](const CommandLine& l) {
         return l.simulator.adbd.version == 0x01000000 && l.simulator.adbd.max_payload == 4096;
       }},
      {{}, [](const CommandLine& l) { return l.simulator.adbd.features.empty(); }},
      {{"--features", "cmd,abb_exec"},
       [](const CommandLine& l) {
         return l.simulator.adbd.features == std::vector<std::string>{"cmd", "abb_exec"};
       }},
      {{"--never-answer",
        "--close-after",
        "3",
        "--bad-magic=4",
        "--bad-checksum",
        "5",
        "--oversize",
        "6",
        "--delay",
        "70",
        "--refuse",
        "sync:",
        "--refuse",
        "shell:pm",
        "--late-clse",
        "2",
        "--flood",
        "1000000",
        "--stall-after",
        "4096",
        "--stall-for",
        "900",
        "--sync-fail",
        "recv",
        "--sync-recut",
        "--keep-partial-uploads",
        "--line-after-status"},
       [](const CommandLine& l) {
         const Faults& f = l.simulator.adbd.faults;
         return f.never_answer && f.close_after_messages == 3 && f.bad_magic_at == 4 &&
                f.bad_checksum_at == 5 && f.oversize_at == 6 &&
                f.delay_per_message == std::chrono::milliseconds(70) &&
                f.refused_services == std::vector<std::string>{"sync:", "shell:pm"} &&
                f.late_closes == 2 && f.flood_bytes == 1000000 && f.stall_after_bytes == 4096u &&
                f.stall_for == std::chrono::milliseconds(900) && !f.fail_sync_send &&
                f.fail_sync_recv && f.recut_sync && f.keep_partial_uploads &&
                f.line_after_status_marker;
       }},
      {{},
       [](const CommandLine& l) {
         const WirelessOptions& w = l.simulator.wireless;
         return !w.tls_listen && !w.pair_listen && !w.tls_new_key && !w.tls12_connect &&
                w.pair_window == std::chrono::milliseconds(120000);
       }},
      {{"--tls-listen", "127.0.0.1:0", "--tls-new-key", "--tls12-connect",
        "--pair-listen=192.168.77.2:37001", "--pair-code", "012345", "--pair-window-ms", "500",
        "--pair-wrong-type", "--pair-empty-guid", "--pair-guid-no-nul", "--pair-no-tls"},
       [](const CommandLine& l) {
         const WirelessOptions& w = l.simulator.wireless;
         const PairingFaults& f = w.pair_faults;
         return w.tls_listen && w.tls_listen->address == "127.0.0.1" && w.tls_listen->port == 0 &&
                w.tls_new_key && w.tls12_connect && w.pair_listen &&
                w.pair_listen->address == "192.168.77.2" && w.pair_listen->port == 37001 &&
                w.pair_code == "012345" && w.pair_window == std::chrono::milliseconds(500) &&
                f.reply_wrong_type && f.empty_guid && f.guid_without_nul && f.no_tls;
       }},
      {{}, [](const CommandLine& l) { return !l.simulator.adbd.faults.fault_on; }},
      {{"--fault-on", "shell:pm list packages#2", "--after-upload", "am switch-user 10"},
       [](const CommandLine& l) {
         const Faults& f = l.simulator.adbd.faults;
         return f.fault_on && f.fault_on->prefix == "shell:pm list packages" &&
                f.fault_on->nth == 2 && f.after_upload_command == "am switch-user 10";
       }},
      {{"--fault-on=shell:pm install"},
       [](const CommandLine& l) {
         const Faults& f = l.simulator.adbd.faults;
         return f.fault_on && f.fault_on->prefix == "shell:pm install" && f.fault_on->nth == 1;
       }},
      // split at the first "=": the command keeps its own
      {{"--run-before", "shell:cmd package resolve-activity#2=settings put secure a=b",
        "--run-before=shell:am=am switch-user 10", "--ignore", "shell:cmd package set-home",
        "--ignore=shell:settings put#3"},
       [](const CommandLine& l) {
         const Faults& f = l.simulator.adbd.faults;
         return f.run_before.size() == 2 &&
                f.run_before[0].target.prefix == "shell:cmd package resolve-activity" &&
                f.run_before[0].target.nth == 2 &&
                f.run_before[0].command == "settings put secure a=b" &&
                f.run_before[1].target.prefix == "shell:am" && f.run_before[1].target.nth == 1 &&
                f.run_before[1].command == "am switch-user 10" && f.ignored.size() == 2 &&
                f.ignored[0].prefix == "shell:cmd package set-home" && f.ignored[0].nth == 1 &&
                f.ignored[1].prefix == "shell:settings put" && f.ignored[1].nth == 3;
       }},
      {{"--install-confirm", "reject", "--install-exit=2"},
       [](const CommandLine& l) {
         const InstallerAnswers& a = l.simulator.android.installer;
         return a.confirm == InstallerAnswers::Confirm::kReject && a.exit_status == 2;
       }},
      {{}, [](const CommandLine& l) { return !l.simulator.advertise; }},
      {{"--advertise"},
       [](const CommandLine& l) {
         return l.simulator.advertise && l.simulator.advertise->name.empty() &&
                l.simulator.advertise->address.empty();
       }},
      {{"--advertise-name", " Living\nRoom ", "--advertise-address=169.254.10.20", "--advertise"},
       [](const CommandLine& l) {
         return l.simulator.advertise && l.simulator.advertise->name == " Living\nRoom " &&
                l.simulator.advertise->address == "169.254.10.20";
       }},
      {{}, [](const CommandLine& l) { return !l.settings; }},
      {{"--settings-listen", "192.168.77.2:8790"},
       [](const CommandLine& l) {
         return l.settings && l.settings->listen.address == "192.168.77.2" &&
                l.settings->listen.port == 8790 && !l.settings->status && !l.settings->redirect &&
                l.settings->delay.count() == 0;
       }},
      {{"--settings-status", "404", "--settings-redirect=http://192.168.77.2:8790/abcd1234",
        "--settings-delay", "16000", "--settings-listen=192.168.77.2:0"},
       [](const CommandLine& l) {
         return l.settings && l.settings->listen.port == 0 && l.settings->status == 404u &&
                l.settings->redirect == "http://192.168.77.2:8790/abcd1234" &&
                l.settings->delay == std::chrono::milliseconds(16000);
       }},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = base;
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    std::string error;
    std::optional<CommandLine> line = Parse(args, &error);
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(c.holds(*line)) << ::testing::PrintToString(c.extra);
  }
}

TEST(CommandLine, BadOrMissingValuesAreRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"--state", "/tmp/tv"},          // no --listen
      {"--listen", "127.0.0.1:5555"},  // no --state
      {"--listen", "127.0.0.1", "--state", "/tmp/tv"},
      {"--listen", "127.0.0.1:70000", "--state", "/tmp/tv"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--approve", "later"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--approve", "after=soon"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--version", "0x01000002"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--sync-fail", "sometimes"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--close-after"},
      // only features whose services the TV has; shell_v2 it does not speak
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--features", "cmd,shell_v2"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--features", "cmd,"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--frobnicate"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--pair-listen", "127.0.0.1:0"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--pair-code", "12345"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--pair-code", "12a456"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--tls-listen", "5555"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--pair-window-ms", "soon"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--tls-new-key=yes"},
      // an instance name is one DNS label: 1 to 63 bytes
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--advertise", "--advertise-name", ""},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--advertise", "--advertise-name",
       std::string(64, 'x')},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--advertise", "--advertise-address",
       "fe80::1"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--advertise", "--advertise-address",
       "tv.local"},
      // a stream is counted from 1, and a prefix names at least one byte
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--fault-on", "sync:#0"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--fault-on", "#2"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--fault-on", "shell:#two"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--after-upload", ""},
      // a hook needs its target and its command
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--run-before", "shell:am"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--run-before", "shell:am="},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--run-before", "=am switch-user 10"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--run-before", "shell:#0=true"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--ignore", "shell:#0"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--ignore", ""},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--install-confirm", "later"},
      // the announcement's details without the announcement itself
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--advertise-name", "TV"},
      // the settings link is IPv4 with a port; a status is a real HTTP answer status
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--settings-listen", "8790"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--settings-listen", "tv.lan:8790"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--settings-listen", "127.0.0.1:8790",
       "--settings-status", "99"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--settings-listen", "127.0.0.1:8790",
       "--settings-delay", "soon"},
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--settings-listen", "127.0.0.1:8790",
       "--settings-redirect="},
      // the site's faults without the site
      {"--listen", "127.0.0.1:5555", "--state", "/tmp/tv", "--settings-status", "500"},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string error;
    EXPECT_FALSE(Parse(args, &error)) << ::testing::PrintToString(args);
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace tvsim
