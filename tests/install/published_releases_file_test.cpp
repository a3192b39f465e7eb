// The published-releases data file: the repository's file agrees with freshly made stand-in
// APKs, and the build's check refuses files that are not exactly the expected table.

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/bytes.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tools/tvsim/android/file_io.h"
#include "tools/tvsim/android/fixture_apk.h"

namespace zentutv {
namespace {

namespace fs = std::filesystem;

// Comes from a build definition, so the tests find the source tree whatever folder they are
// started in.
const fs::path kSource = ZENTUTV_SOURCE_DIR;
const fs::path kRepositoryFile = kSource / "data" / "published-releases.tsv";
const fs::path kCheckScript = kSource / "cmake" / "PublishedReleases.cmake";

struct Row {
  int line = 0;
  std::string version, edition, versionCode, minimumSDK, sha256;
};

// Reads up to each separator, so "a\n\nb\n" gives "a", "", "b": empty parts inside the text are
// kept, but a separator at the very end adds no empty last part. HeaderIndex relies on the first,
// the line counts below on the second.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// The rows of a file the build accepted (the header and comments skipped).
std::vector<Row> ReadRows(const fs::path& path) {
  std::vector<Row> rows;
  const std::optional<std::string> text = tvsim::ReadWholeFile(path);
  if (!text) return rows;
  // Counts blank lines and comments too, so Row::line is the number an editor shows for that line.
  int line_number = 0;
  bool header = true;
  for (const std::string& line : Split(*text, '\n')) {
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    // The first line that is neither blank nor a comment is the header; the exchange skips it once
    // and lets every later line through.
    if (std::exchange(header, false)) continue;
    const std::vector<std::string> f = Split(line, '\t');
    // One malformed line discards all rows read so far, so the caller's row count check fails
    // instead of a shortened table passing.
    if (f.size() != 5) return {};
    rows.push_back({line_number, f[0], f[1], f[2], f[3], f[4]});
  }
  return rows;
}

// Gives 64 lower-case digits, high half of each byte first: the byte 0x0f becomes "0f". EXPECT_EQ
// compares this text with the data file, so the letter case matters.
std::string HexSHA256(std::string_view data) {
  uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const uint8_t*>(data.data()), data.size(), digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : digest) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

struct EditionFacts {
  const char* key;
  const char* package;
  std::vector<std::string> home, accessibility, listeners;  // full component names
};

const EditionFacts kEditions[] = {
    {"standard",
     "app.zentutv.launcher",
     {"app.zentutv.launcher/app.vintrel.tv.MainActivity"},
     {"app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService"},
     {"app.zentutv.launcher/app.vintrel.tv.guard.RevivalListener"}},
    {"guard",
     "app.zentutv.launcher",
     {},
     {"app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService"},
     {"app.zentutv.launcher/app.vintrel.tv.guard.RevivalListener"}},
    {"lite",
     "app.zentutv.launcher.lite",
     {"app.zentutv.launcher.lite/app.vintrel.tv.lite.HomeActivity"},
     {"app.zentutv.launcher.lite/app.vintrel.tv.lite.LiteHomeGuard"},
     {}},
};

// Keeps the manifest's order, and the vectors are compared element by element, so the lists in
// kEditions must be in the order the manifest declares them.
std::vector<std::string> Components(const tvsim::FixtureManifest& manifest,
                                    const std::vector<std::string>& classes) {
  std::vector<std::string> out;
  for (const std::string& cls : classes) {
    out.push_back(tvsim::ManifestComponent(manifest.package, cls));
  }
  return out;
}

TEST(PublishedReleasesFile, AgreesWithFreshlyMadeStandInsByteForByte) {
  const std::vector<Row> rows = ReadRows(kRepositoryFile);
  // Stops here if the file could not be read or parsed, since ReadRows then returns no rows and
  // the loop would pass without checking anything.
  ASSERT_EQ(rows.size(), 21u) << kRepositoryFile;
  TempDir dir;
  std::set<std::string> signers;
  for (const Row& row : rows) {
    const std::string name = "ZentuTV-" + row.version + "-" + row.edition;
    SCOPED_TRACE(name);
    // The version and edition alone lead to the definition: version 4.2.1 with edition lite reads
    // ZentuTV-4.2.1-lite.standin.
    const fs::path definition = kSource / "data" / "standins" / (name + ".standin");
    const fs::path apk = dir.path() / (name + ".apk");
    const ProcessResult made = RunProcess(
        {TVSIM_MAKE_APK, "--manifest", definition.string(), "-o", apk.string()}, {}, dir.path());
    ASSERT_EQ(made.exit_status, 0) << made.err;
    const std::optional<std::string> bytes = tvsim::ReadWholeFile(apk);
    ASSERT_TRUE(bytes);
    // The APK was built a moment ago, so this holds only while the maker writes identical bytes on
    // every run. A change to its output changes the digests and needs new rows in the data file.
    EXPECT_EQ(HexSHA256(*bytes), row.sha256) << "line " << row.line << " of the data file";

    // What the simulated TV reports after installing it is what the table says.
    const auto manifest = tvsim::ReadFixtureAPK(AsBytes(*bytes));
    ASSERT_TRUE(manifest);
    // Stays null for an edition that kEditions does not know; the assertion after the loop must
    // come before the first use of facts.
    const EditionFacts* facts = nullptr;
    for (const EditionFacts& e : kEditions) {
      if (row.edition == e.key) facts = &e;
    }
    ASSERT_NE(facts, nullptr) << row.edition;
    EXPECT_EQ(manifest->package, facts->package);
    // The number is turned into text rather than the field into a number, so a table entry with a
    // leading zero or stray space fails here instead of being read leniently.
    EXPECT_EQ(std::to_string(manifest->version_code), row.versionCode);
    EXPECT_EQ(manifest->version_name, row.version);
    EXPECT_EQ(std::to_string(manifest->min_sdk), row.minimumSDK);
    EXPECT_EQ(Components(*manifest, manifest->home_activities), facts->home);
    EXPECT_EQ(Components(*manifest, manifest->accessibility_services), facts->accessibility);
    EXPECT_EQ(Components(*manifest, manifest->notification_listeners), facts->listeners);
    EXPECT_EQ(manifest->abis, (std::vector<std::string>{"arm64-v8a", "armeabi-v7a"}));
    EXPECT_LT(bytes->size(), 64u * 1024) << "stand-ins stay small";
    signers.insert(manifest->signer);
  }
  EXPECT_EQ(signers.size(), 1u) << "one signer shared by all stand-ins";
}

TEST(PublishedReleasesFile, EveryStandInDefinitionHasItsRow) {
  std::set<std::string> rows;
  for (const Row& row : ReadRows(kRepositoryFile)) {
    rows.insert("ZentuTV-" + row.version + "-" + row.edition + ".standin");
  }
  std::set<std::string> definitions;
  for (const auto& entry : fs::directory_iterator(kSource / "data" / "standins")) {
    definitions.insert(entry.path().filename().string());
  }
  // Comparing both sets catches a definition without a row as well as a row without a definition.
  // Any other file placed in the folder also fails this.
  EXPECT_EQ(definitions, rows);
}

// Runs the build's check (and, with `output`, the table generator) on `input`.
ProcessResult RunCheck(const fs::path& input, const fs::path& scratch,
                       const std::optional<fs::path>& output = std::nullopt) {
  std::vector<std::string> argv = {CMAKE_COMMAND, "-DINPUT=" + input.string()};
  if (output) argv.push_back("-DOUTPUT=" + output->string());
  // CMake takes the -D definitions into account only when they stand before -P, so the script path
  // has to be added last.
  argv.push_back("-P");
  argv.push_back(kCheckScript.string());
  return RunProcess(argv, {}, scratch);
}

// The repository's file as lines, to edit.
std::vector<std::string> RepositoryLines() {
  return Split(tvsim::ReadWholeFile(kRepositoryFile).value_or(""), '\n');
}

// The index in RepositoryLines() of the header; the rows follow it.
size_t HeaderIndex(const std::vector<std::string>& lines) {
  // Skips leading blank and comment lines. Without a header the result is lines.size(), so callers
  // check the line count before indexing.
  size_t i = 0;
  while (i < lines.size() && (lines[i].empty() || lines[i][0] == '#')) ++i;
  return i;
}

// Ends every line with a newline, the last included, which makes it the reverse of Split for a
// file that ends in one newline.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Fields count from 0: version, edition, version code, minimum SDK, digest. The index must exist
// in the line, because it is not checked. The line is rebuilt with single tabs between the fields.
void ReplaceField(std::string* line, size_t field, const std::string& value) {
  std::vector<std::string> f = Split(*line, '\t');
  f[field] = value;
  *line = f[0];
  for (size_t i = 1; i < f.size(); ++i) *line += "\t" + f[i];
}

TEST(PublishedReleasesFile, TheBuildRefusesFilesThatAreNotTheTableNamingTheLine) {
  const std::vector<std::string> good = RepositoryLines();
  const size_t header = HeaderIndex(good);
  // The header and 21 rows make 22 lines, so this also proves that no blank or comment line stands
  // among the rows. The fixed offsets below depend on it: row n is at row1 + n - 1.
  ASSERT_EQ(good.size(), header + 22);
  const size_t row1 = header + 1;  // index of the first row
  using Edit = std::function<void(std::vector<std::string>&)>;
  const struct {
    const char* name;
    Edit edit;
    // After the edit, not before it. With row 5 erased, row 6 sits at row1 + 4 and is the first
    // line that does not fit. With the last row gone, the error names the last line left, row1 +
    // 19. An appended row is itself at row1 + 21.
    size_t bad_index;  // the line the error must name, as an index into the edited lines
  } kCases[] = {
      {"row 5 missing", [&](auto& l) { l.erase(l.begin() + row1 + 4); }, row1 + 4},
      {"the last row missing", [&](auto& l) { l.pop_back(); }, row1 + 19},
      {"rows 2 and 3 swapped", [&](auto& l) { std::swap(l[row1 + 1], l[row1 + 2]); }, row1 + 1},
      {"a wrong version code", [&](auto& l) { ReplaceField(&l[row1 + 6], 2, "198"); }, row1 + 6},
      {"a wrong minimum API", [&](auto& l) { ReplaceField(&l[row1 + 2], 3, "21"); }, row1 + 2},
      {"an upper-case digest",
       [&](auto& l) {
         std::string& d = l[row1 + 9];
         // Changes the whole line, which also spoils the edition name; the two replacements below
         // restore edition and version so that only the digest is wrong. The cast to unsigned char
         // is needed because toupper is undefined for negative values.
         for (char& c : d) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         ReplaceField(&d, 1, "standard");
         ReplaceField(&d, 0, "4.0");
       },
       row1 + 9},
      {"a repeated digest",
       [&](auto& l) { ReplaceField(&l[row1 + 12], 4, Split(l[row1 + 3], '\t')[4]); }, row1 + 12},
      {"a digest one digit short",
       [&](auto& l) { ReplaceField(&l[row1], 4, Split(l[row1], '\t')[4].substr(1)); }, row1},
      {"a sixth field", [&](auto& l) { l[row1 + 1] += "\textra"; }, row1 + 1},
      {"a row beyond the table", [&](auto& l) { l.push_back(l[row1 + 20]); }, row1 + 21},
      {"another header", [&](auto& l) { ReplaceField(&l[header], 4, "digest"); }, header},
      {"a carriage return ending a row", [&](auto& l) { l[row1 + 3] += "\r"; }, row1 + 3},
      {"a zero byte in a comment", [&](auto& l) { l[0] += std::string(1, '\0'); }, 0},
  };
  TempDir dir;
  const fs::path file = dir.path() / "releases.tsv";
  for (const auto& c : kCases) {
    // Every case edits a fresh copy, so one case's damage cannot cause the next one's error.
    std::vector<std::string> lines = good;
    c.edit(lines);
    ASSERT_TRUE(tvsim::WriteFileAtomically(file, Join(lines), 0644));
    const ProcessResult result = RunCheck(file, dir.path());
    EXPECT_NE(result.exit_status, 0) << c.name;
    const std::string where = file.string() + ":" + std::to_string(c.bad_index + 1) + ":";
    EXPECT_NE(result.err.find(where), std::string::npos)
        << c.name << ": the error should name " << where << ", got:\n"
        << result.err;
  }
  const ProcessResult missing = RunCheck(dir.path() / "absent.tsv", dir.path());
  EXPECT_NE(missing.exit_status, 0) << "a file that is not there";
}

TEST(PublishedReleasesFile, AnotherValidFileBecomesTheCompiledTable) {
  std::vector<std::string> lines = RepositoryLines();
  const size_t header = HeaderIndex(lines);
  ASSERT_EQ(lines.size(), header + 22);
  std::vector<std::string> digests;
  for (size_t i = header + 1; i < lines.size(); ++i) {
    // The line index is part of the hashed text, so all 21 digests differ and none counts as
    // repeated.
    digests.push_back(HexSHA256("maker's APK " + std::to_string(i)));
    ReplaceField(&lines[i], 4, digests.back());
  }
  // Inserted only after the loop, because it moves every row down by one and the loop uses the old
  // indexes.
  lines.insert(lines.begin() + static_cast<long>(header) + 1, "# a comment between rows");
  TempDir dir;
  const fs::path file = dir.path() / "maker.tsv";
  const fs::path table = dir.path() / "rows.cpp";
  ASSERT_TRUE(tvsim::WriteFileAtomically(file, Join(lines), 0644));
  // Shows first that the check accepts a good file, so a failure of the next run points to the
  // changed digests, the comment or the output.
  ASSERT_EQ(RunCheck(kRepositoryFile, dir.path()).exit_status, 0) << "the repository's own file";
  const ProcessResult result = RunCheck(file, dir.path(), table);
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const std::string generated = tvsim::ReadWholeFile(table).value_or("");
  size_t at = 0;
  for (const std::string& digest : digests) {
    // Each search starts where the previous digest was found, so a table holding the right digests
    // in another order fails.
    const size_t found = generated.find("\"" + digest + "\"", at);
    ASSERT_NE(found, std::string::npos) << digest << " missing or out of order";
    at = found;
  }
  for (const Row& row : ReadRows(kRepositoryFile)) {
    EXPECT_EQ(generated.find(row.sha256), std::string::npos) << "the repository's digest stayed";
  }
  // Checks one whole generated entry, the last, to show how fields are written: the version and
  // digest quoted, the version code and minimum SDK as plain numbers.
  EXPECT_NE(generated.find("{2, \"4.2.1\", 190, 14, \"" + digests.back() + "\"}"),
            std::string::npos)
      << generated;
}

}  // namespace
}  // namespace zentutv
