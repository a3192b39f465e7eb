/*
 * Guards the stored model with an flock on a separate lock file and moves the whole model between
 * disk and memory as one JSON text. LoadModel and SaveModel take no lock themselves, so a caller
 * that changes state keeps an exclusive ModelLock across load, edit and save. Failures come back
 * as an empty optional or false, with the reason in *error.
 */
#include "tools/tvsim/android/model_store.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "tools/tvsim/android/file_io.h"

namespace tvsim {

std::optional<ModelLock> ModelLock::Take(const std::filesystem::path& root, bool exclusive,
                                         std::string* error) {
  const std::filesystem::path path = root / kModelLockFile;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = "cannot open the model lock " + path.string();
    return {};
  }
  int result;
  // A signal can interrupt the blocking flock, so EINTR alone is retried.
  do {
    result = flock(fd, exclusive ? LOCK_EX : LOCK_SH);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    close(fd);
    *error = "cannot lock the model";
    return {};
  }
  return ModelLock(fd);
}

ModelLock::~ModelLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the flock
}

std::optional<Model> LoadModel(const std::filesystem::path& root, std::string* error) {
  auto text = ReadWholeFile(root / kModelFile);
  if (!text) {
    *error = "no Android state in " + root.string();
    return {};
  }
  // The false turns parse exceptions off; malformed text gives a discarded value instead.
  Json json = Json::parse(*text, nullptr, false);
  if (json.is_discarded()) {
    *error = "the Android state is not JSON";
    return {};
  }
  return ModelFromJson(json, error);
}

bool SaveModel(const std::filesystem::path& root, const Model& model, std::string* error) {
  if (!WriteFileAtomically(root / kModelFile, JsonText(ModelToJson(model)), 0600)) {
    *error = "cannot write the Android state";
    return false;
  }
  return true;
}

}  // namespace tvsim
