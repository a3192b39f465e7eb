#pragma once

// The runtime of one simulated Android command inside the TV. The tools binary is single
// threaded: a run owns the model it was given for its whole life.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tvsim/android/model.h"

namespace tvsim {

using Args = std::vector<std::string>;

class ToolRun {
 public:
  explicit ToolRun(Model* model) : model_(model) {}

  Model& model() { return *model_; }
  int api() const { return model_->api_level; }
  // Straight to stdout and stderr, unbuffered, so both keep the order they were written in.
  void Out(std::string_view text);
  void Err(std::string_view text);
  void Changed() { changed_ = true; }
  bool changed() const { return changed_; }

 private:
  Model* model_;
  bool changed_ = false;
};

// Walks a command's arguments front to back.
class ArgReader {
 public:
  explicit ArgReader(const Args& args, size_t start = 0) : args_(args), next_(start) {}
  bool done() const { return next_ >= args_.size(); }
  // The next argument, or none at the end.
  std::optional<std::string> Next();
  std::optional<std::string> Peek() const;
  // The next argument when it starts with "-" (an option), without taking it.
  bool AtOption() const;

 private:
  const Args& args_;
  size_t next_;
};

inline constexpr int kAllUsers = -1;

// A "--user" value: a user id, "current"/"cur", or "all" (kAllUsers) where `allow_all`.
std::optional<int> ParseUserValue(const std::string& text, const Model& model, bool allow_all);

// ":"-separated component lists as secure settings hold them, in their full forms; pieces
// that are no component are dropped.
std::vector<std::string> ComponentList(const std::string& value);
std::string JoinComponents(const std::vector<std::string>& components);

// A stable short hex id for an object, like the identity hashes Android prints.
std::string HashId(std::string_view text);

}  // namespace tvsim
