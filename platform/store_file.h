#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zentutv {

// What reading a store's file found. `kMissing` and `kRead` are the only states in which the
// file may be replaced; an unreadable file (no permission, an I/O error, a folder or FIFO at
// its path) is never written over, since it may still hold the user's data.
struct StoreFileRead {
  enum class State { kMissing, kUnreadable, kRead };
  State state = State::kMissing;
  std::string contents;
};

// Reads the whole regular file at `file` without blocking on a FIFO or device. Runs on the
// calling thread.
StoreFileRead ReadStoreFile(const std::filesystem::path& file);

// Moves a damaged `file` aside to "<name>.damaged-YYYYMMDDTHHMMSSZ" (UTC now) in the same
// folder, adding "-2", "-3", ... when that name is taken; an existing file is never replaced.
// Returns the new path, or none when the file could not be moved. Runs on the calling thread.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file);

// Removes the temporary files ReplaceFileAtomically leaves behind when the process dies
// between creating and renaming one: "<name>.XXXXXX" (six letters or digits) beside `file`.
// Only regular files of exactly that pattern go. Call with the store's lock held, so no live
// writer's temporary file is taken. Runs on the calling thread.
void RemoveLeftoverTemporaries(const std::filesystem::path& file);

}  // namespace zentutv
