// The HTTPS layer against zentutv-releasesim over real TLS on loopback, with a CA made at test
// time and trusted only through the network setting.
#include "platform/https_client.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/unique_fd.h"
#include "tests/support/release_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ca.h"

namespace zentutv {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr char kHost[] = "zentutv.app";
constexpr char kCatalogPath[] = "/updates/independent.json";

// Everything one transfer produced, filled in by Get.
struct Got {
  HttpsResult result;
  std::string body;
  // Starts true and can only turn false, so it stays true when no body arrives at all.
  bool head_before_body = true;
  double seconds = 0;
};

class HttpsClientTest : public testing::Test {
 protected:
  // Runs once before the first test; the certificates and the served file are then shared by all
  // tests, which only read them.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    const fs::path& d = dir_->path();
    TestCA ca(d, "ZentuTV Test CA");
    // Never put into a network setting, so certificates it issues must be refused even when they
    // name the right host.
    TestCA other(d, "Other CA");
    ASSERT_TRUE(ca.ok() && other.ok()) << "openssl could not make the test CAs";
    official_ =
        ca.Issue("official",
                 {kHost, "github.com", "raw.githubusercontent.com", "objects.githubusercontent.com",
                  "release-assets.githubusercontent.com", "api.github.com", "elsewhere.example"});
    wrong_name_ = ca.Issue("wrong-name", {"not-zentutv.example"});
    // Names the address the connection really goes to, but not the host in the URL. A client that
    // checked the certificate against the mapped address would wrongly accept it.
    address_only_ = ca.Issue("address-only", {"mapped.invalid", "IP:127.0.0.1"});
    other_ca_ = other.Issue("other", {kHost});
    ca_pem_ = new std::string(ReadAll(ca.cert()));
    ASSERT_FALSE(official_.first.empty() || wrong_name_.first.empty() ||
                 address_only_.first.empty() || other_ca_.first.empty());
    fs::create_directories(d / "root" / kHost / "updates");
    std::string big;
    // The lines are numbered so that lost, repeated or reordered chunks change the text. The body
    // comes to 28890 bytes: 10 lines of 7, 90 of 8, 900 of 9 and 2000 of 10.
    for (int i = 0; i < 3000; ++i) big += "line " + std::to_string(i) + "\n";
    body_ = new std::string(big);
    std::ofstream(d / "root" / kHost / "updates" / "independent.json") << big;
    std::ofstream(d / "secret.txt") << "outside the served folder\n";
  }
  static void TearDownTestSuite() {
    delete dir_;
    delete ca_pem_;
    delete body_;
  }

  static std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // A server with `certificate` and `faults`, logging to log.jsonl.
  std::unique_ptr<ReleaseServer> Serve(std::vector<std::string> faults,
                                       const std::pair<fs::path, fs::path>& certificate) {
    std::vector<std::string> args = {
        "--root", (dir_->path() / "root").string(), "--cert", certificate.first.string(),
        "--key",  certificate.second.string(),      "--log",  log_path().string()};
    args.insert(args.end(), faults.begin(), faults.end());
    auto server = std::make_unique<ReleaseServer>(dir_->path(), args);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_GT(server->port(), 0) << "zentutv-releasesim did not start";
    return server;
  }
  std::unique_ptr<ReleaseServer> Serve(std::vector<std::string> faults = {}) {
    return Serve(std::move(faults), official_);
  }

  // Named after the running test, so a test never reads requests logged by another. Servers
  // started within one test share the file.
  fs::path log_path() const {
    return dir_->path() /
           (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".jsonl");
  }

  // Maps every test host to `port` and trusts the test CA when `trust`.
  static std::shared_ptr<const NetworkSetting> Setting(int port, bool trust = true) {
    auto setting = std::make_shared<NetworkSetting>();
    for (const char* host : {kHost, "github.com", "elsewhere.example"}) {
      setting->mappings.push_back({host, "127.0.0.1", static_cast<uint16_t>(port)});
    }
    // Without this the client does not know the test CA, and the handshake must fail although the
    // server is the same. The mappings change only where the connection goes; the URL keeps its
    // official host.
    if (trust) setting->extra_ca_pem = *ca_pem_;
    return setting;
  }

  // Runs one blocking transfer on the calling thread and gathers its outcome. The defaults leave
  // generous limits and no early stop, so a test passes only the limit it is about.
  static Got Get(const std::string& url, std::shared_ptr<const NetworkSetting> setting,
                 std::chrono::milliseconds idle = 5s, std::chrono::milliseconds whole = 20s,
                 size_t stop_after = SIZE_MAX, HttpsCancel* cancel = nullptr) {
    HttpsRequest request;
    request.url = url;
    request.headers = {{"User-Agent", "ZentuTV-iOS-Assistant"}};
    request.idle_limit = idle;
    request.whole_limit = whole;
    request.network = std::move(setting);
    request.cancel = cancel;
    Got got;
    bool head_seen = false;
    const auto start = std::chrono::steady_clock::now();
    // The assignment's value, true, is also the answer that lets the transfer go on.
    got.result = HttpsGet(
        request, [&](const HttpsHead&) { return head_seen = true; },
        [&](ByteSpan chunk) {
          got.head_before_body = got.head_before_body && head_seen;
          got.body.append(AsText(chunk));
          // The chunk is stored before the size is compared, so the body may exceed stop_after by
          // part of a chunk. Returning false ends the transfer, which must then report
          // kStoppedByCaller.
          return got.body.size() < stop_after;
        });
    got.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return got;
  }

  static std::string URL(const std::string& path = kCatalogPath) {
    return std::string("https://") + kHost + path;
  }

  // Pointers, so that SetUpTestSuite creates these objects and TearDownTestSuite deletes them, the
  // folder with its files included, within the suite's life.
  static inline TempDir* dir_ = nullptr;
  static inline std::string* ca_pem_ = nullptr;
  static inline std::string* body_ = nullptr;
  static inline std::pair<fs::path, fs::path> official_, wrong_name_, address_only_, other_ca_;
};

TEST_F(HttpsClientTest, DeliversStatusLengthAndFinalURLBeforeTheWholeBody) {
  auto server = Serve();
  const Got got = Get(URL() + "?ignored=1", Setting(server->port()));
  ASSERT_TRUE(got.result.ok()) << HttpsFailureName(got.result.failure) << ": " << got.result.detail;
  ASSERT_TRUE(got.result.head);
  EXPECT_EQ(got.result.head->status, 200);
  EXPECT_EQ(got.result.head->content_length, static_cast<int64_t>(body_->size()));
  EXPECT_EQ(got.result.head->final_url, URL() + "?ignored=1");
  EXPECT_TRUE(got.head_before_body);
  EXPECT_EQ(got.body, *body_) << "the body must arrive whole, in order";
  // The whole log is parsed as one JSON value. A second request would add a second line, the parse
  // would fail, and the result would not be an object.
  const nlohmann::json line = nlohmann::json::parse(ReadAll(log_path()), nullptr, false);
  ASSERT_TRUE(line.is_object()) << "one JSON line per request";
  EXPECT_EQ(line.value("user_agent", ""), "ZentuTV-iOS-Assistant")
      << "the custom header must reach the server";
  EXPECT_EQ(line.value("host", ""), kHost);
  EXPECT_EQ(line.value("path", ""), kCatalogPath);
  EXPECT_EQ(line.value("query", ""), "ignored=1");
  EXPECT_EQ(line.value("status", 0), 200);
  EXPECT_TRUE(line.contains("accept"));
}

TEST_F(HttpsClientTest, ARedirectIsReturnedNotFollowed) {
  auto server =
      Serve({"--redirect", std::string(kHost) + kCatalogPath + "=https://elsewhere.example/x"});
  const Got got = Get(URL(), Setting(server->port()));
  ASSERT_TRUE(got.result.head) << got.result.detail;
  EXPECT_EQ(got.result.head->status, 302);
  EXPECT_EQ(got.result.head->location, "https://elsewhere.example/x");
  // This host is mapped to the same server and named in its certificate, so a followed redirect
  // would arrive and appear in this log.
  EXPECT_EQ(ReadAll(log_path()).find("elsewhere.example"), std::string::npos)
      << "the redirect target must never be requested";
}

TEST_F(HttpsClientTest, BodyFaults) {
  const std::string key = std::string(kHost) + kCatalogPath;
  struct Case {
    const char* name;
    std::vector<std::string> faults;
    HttpsFailure failure;
    // The length the head must report; -1 stands for a response that gives none.
    int64_t announced;
  };
  const int64_t size = static_cast<int64_t>(body_->size());
  const Case cases[] = {
      {"unknown length is accepted", {"--chunked", key}, HttpsFailure::kNone, -1},
      {"status with the file as body", {"--status", key + "=503"}, HttpsFailure::kNone, size},
      {"truncated body", {"--truncate", key + "=100"}, HttpsFailure::kTruncated, size},
      {"announced more than sent",
       {"--length", key + "=" + std::to_string(size + 50)},
       HttpsFailure::kTruncated,
       size + 50},
      {"announced length 0", {"--length", key + "=0"}, HttpsFailure::kNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto server = Serve(c.faults);
    const Got got = Get(URL(), Setting(server->port()));
    // An HTTP error status is no failure at this layer: the 503 case expects kNone and the full
    // body, and judging the status is left to the caller.
    EXPECT_EQ(got.result.failure, c.failure)
        << HttpsFailureName(got.result.failure) << ": " << got.result.detail;
    ASSERT_TRUE(got.result.head);
    EXPECT_EQ(got.result.head->content_length, c.announced);
    // With an announced length of 0 the client has no body to read, so the file's content is not
    // expected there.
    if (c.failure == HttpsFailure::kNone && c.announced != 0) {
      EXPECT_EQ(got.body, *body_);
    }
  }
}

TEST_F(HttpsClientTest, EndlessBodyStopsWhenTheCallbackSaysSo) {
  auto server = Serve({"--endless", std::string(kHost) + kCatalogPath});
  const Got got = Get(URL(), Setting(server->port()), 5s, 20s, 1 << 20);
  EXPECT_EQ(got.result.failure, HttpsFailure::kStoppedByCaller) << got.result.detail;
  EXPECT_GE(got.body.size(), size_t{1} << 20);
  // The stop is asked for at 1048576 bytes; the extra 262144 leave room for the chunk that crosses
  // the line but not for continued reading.
  EXPECT_LT(got.body.size(), (size_t{1} << 20) + (256 << 10)) << "no read after the stop";
}

TEST_F(HttpsClientTest, AStallEndsAtTheIdleLimit) {
  auto server = Serve({"--stall", std::string(kHost) + kCatalogPath + "=8000"});
  const Got got = Get(URL(), Setting(server->port()), 1s, 20s);
  EXPECT_EQ(got.result.failure, HttpsFailure::kIdleTimeout) << got.result.detail;
  EXPECT_GE(got.seconds, 0.9);
  EXPECT_LT(got.seconds, 6.0) << "the idle limit is 1 s; the server stalls 8 s";
}

TEST_F(HttpsClientTest, ADripEndsAtTheWholeLimitThoughBytesKeepComing) {
  auto server = Serve({"--rate", std::string(kHost) + kCatalogPath + "=200"});
  const Got got = Get(URL(), Setting(server->port()), 1s, 2s);
  EXPECT_EQ(got.result.failure, HttpsFailure::kWholeTimeout) << got.result.detail;
  EXPECT_GT(got.body.size(), 0u) << "bytes were arriving, so the idle limit never fired";
  EXPECT_GE(got.seconds, 1.9);
  EXPECT_LT(got.seconds, 7.0);
}

// A peer that accepts TCP and never answers the TLS handshake.
TEST_F(HttpsClientTest, TheWholeLimitHoldsWhileTLSHangs) {
  UniqueFd listener(socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener.get(), reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(listen(listener.get(), 4), 0);
  ASSERT_EQ(getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
  const Got got = Get(URL(), Setting(ntohs(address.sin_port)), 30s, 1500ms);
  EXPECT_EQ(got.result.failure, HttpsFailure::kWholeTimeout) << got.result.detail;
  EXPECT_LT(got.seconds, 6.0) << "the call must return near its 1.5 s whole limit";
}

// Catalogs are read on two workers at once: a stalled source must not hold the other back.
TEST_F(HttpsClientTest, TransfersOnTwoThreadsShareNothing) {
  auto stalled = Serve({"--stall", std::string(kHost) + kCatalogPath + "=8000"});
  auto good = Serve();
  Got slow;
  // The stalled one holds 7 s (its idle limit, below the 8 s stall): a fast transfer that
  // waited for it would show it, with seconds to spare on a loaded machine.
  std::thread worker([&] { slow = Get(URL(), Setting(stalled->port()), 7s, 20s); });
  std::this_thread::sleep_for(200ms);
  const Got fast = Get(URL(), Setting(good->port()));
  worker.join();
  EXPECT_TRUE(fast.result.ok()) << fast.result.detail;
  EXPECT_EQ(fast.body, *body_);
  EXPECT_LT(fast.seconds, 5.0) << "the good transfer waited for the stalled one";
  EXPECT_EQ(slow.result.failure, HttpsFailure::kIdleTimeout) << slow.result.detail;
}

TEST_F(HttpsClientTest, CancelFromAnotherThreadEndsTheTransfer) {
  auto server = Serve({"--endless", std::string(kHost) + kCatalogPath});
  // Declared before the thread that uses it and joined before it goes out of scope, so both
  // threads see a live object.
  HttpsCancel cancel;
  std::thread canceller([&] {
    std::this_thread::sleep_for(300ms);
    cancel.Cancel();
  });
  // The body is endless and SIZE_MAX keeps the callback from stopping it, so only the cancel can
  // end the transfer before the 20 s limit.
  const Got got = Get(URL(), Setting(server->port()), 5s, 20s, SIZE_MAX, &cancel);
  canceller.join();
  EXPECT_EQ(got.result.failure, HttpsFailure::kCancelled) << got.result.detail;
}

TEST_F(HttpsClientTest, TrustComesOnlyFromTheSettingAndTheURLHost) {
  struct Case {
    const char* name;
    const std::pair<fs::path, fs::path>* certificate;
    bool trust;
    HttpsFailure failure;
  };
  // The first case must succeed; each of the others differs from it in one respect, the trust flag
  // or the certificate, so its failure can be put down to that.
  const Case cases[] = {
      {"test CA through the setting", &official_, true, HttpsFailure::kNone},
      {"test CA not in the setting", &official_, false, HttpsFailure::kTLS},
      {"certificate not naming the host", &wrong_name_, true, HttpsFailure::kTLS},
      {"certificate from another CA", &other_ca_, true, HttpsFailure::kTLS},
      {"certificate naming only the mapped address", &address_only_, true, HttpsFailure::kTLS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto server = Serve({}, *c.certificate);
    const Got got = Get(URL(), Setting(server->port(), c.trust));
    EXPECT_EQ(got.result.failure, c.failure)
        << HttpsFailureName(got.result.failure) << ": " << got.result.detail;
  }
}

TEST_F(HttpsClientTest, TheServerServesOnlyFilesUnderItsRoot) {
  auto server = Serve();
  struct Case {
    std::string path;
    bool served;
  };
  const Case cases[] = {
      {"/updates/missing.json", false},           {"/updates/%2e%2e/%2e%2e/secret.txt", false},
      {"/updates/..%2f..%2fsecret.txt", false},   {"/updates/", false},
      {std::string(":443") + kCatalogPath, true},  // the port is not part of the folder name
  };
  for (const Case& c : cases) {
    const Got got = Get(std::string("https://") + kHost + c.path, Setting(server->port()));
    ASSERT_TRUE(got.result.head) << c.path << ": " << got.result.detail;
    // Only status 200 counts as served.
    EXPECT_EQ(got.result.head->status == 200, c.served)
        << c.path << ": " << got.result.head->status;
    if (!c.served) {
      // A refusal has to be an error status; a redirect would not do.
      EXPECT_GE(got.result.head->status, 400) << c.path;
    }
    EXPECT_EQ(got.body.find("outside"), std::string::npos) << c.path;
  }
}

TEST_F(HttpsClientTest, NotHttpsSendsNothing) {
  for (const char* url : {"http://zentutv.app/x", "zentutv.app/x", "https:///x", ""}) {
    // A failure of kBadURL, rather than a connection or TLS failure, shows that the URL was turned
    // down before the mapped port was tried.
    EXPECT_EQ(Get(url, Setting(1)).result.failure, HttpsFailure::kBadURL) << url;
  }
}

// The loader binds OpenSSL and BoringSSL symbols to each other; GIO's TLS module must have
// brought GnuTLS, never OpenSSL.
TEST_F(HttpsClientTest, NoOpenSSLIsLoadedAfterARealTransfer) {
  auto server = Serve();
  // The transfer has to come first, because GIO loads its TLS module on demand; before it, the
  // list of mapped libraries would prove nothing.
  ASSERT_TRUE(Get(URL(), Setting(server->port())).result.ok());
  const std::string maps = ReadAll("/proc/self/maps");
  // Guards the loop below: if the maps could not be read or no TLS module were loaded, finding no
  // OpenSSL would mean nothing.
  EXPECT_NE(maps.find("libgiognutls"), std::string::npos) << "GIO's TLS module was not loaded";
  std::istringstream lines(maps);
  std::string line;
  // Goes line by line so that a failure prints the mapping with the library's path.
  while (std::getline(lines, line)) {
    const bool openssl = line.find("libssl.so.3") != std::string::npos ||
                         line.find("libcrypto.so.3") != std::string::npos;
    EXPECT_FALSE(openssl) << "OpenSSL is mapped: " << line;
  }
}

}  // namespace
}  // namespace zentutv
