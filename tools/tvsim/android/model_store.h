#pragma once

// Where the model lives inside the TV's root, and whole-state access to it under a file
// lock shared by the host process and every tool run inside the TV.

#include <filesystem>
#include <optional>
#include <string>

#include "tools/tvsim/android/model.h"

namespace tvsim {

inline constexpr char kModelDir[] = "data/system/tvsim";  // relative to the TV's root
inline constexpr char kModelFile[] = "data/system/tvsim/model.json";
inline constexpr char kModelLockFile[] = "data/system/tvsim/model.lock";

// Holds the model lock of one root (flock) for its lifetime; shared for readers, exclusive
// for writers. Belongs to the thread that took it.
class ModelLock {
 public:
  static std::optional<ModelLock> Take(const std::filesystem::path& root, bool exclusive,
                                       std::string* error);
  ModelLock(ModelLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ModelLock& operator=(ModelLock&&) = delete;
  ModelLock(const ModelLock&) = delete;
  ModelLock& operator=(const ModelLock&) = delete;
  ~ModelLock();

 private:
  explicit ModelLock(int fd) : fd_(fd) {}
  int fd_;
};

// Both expect the caller to hold the lock.
std::optional<Model> LoadModel(const std::filesystem::path& root, std::string* error);
bool SaveModel(const std::filesystem::path& root, const Model& model, std::string* error);

}  // namespace tvsim
