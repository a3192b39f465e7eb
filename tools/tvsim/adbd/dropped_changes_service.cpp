#include "tools/tvsim/adbd/dropped_changes_service.h"

namespace tvsim {

DroppedChangesService::~DroppedChangesService() {
  inner_.reset();  // a command still running is killed before its changes are undone
  Restore();
}

StreamService::Output DroppedChangesService::Pull(size_t hint, zentutv::Bytes* out) {
  const Output output = inner_->Pull(hint, out);
  if (output == Output::kEnd) Restore();
  return output;
}

void DroppedChangesService::Restore() {
  if (restored_) return;
  restored_ = true;
  const bool done = device_.RestoreModelText(model_before_);
  log_.Note(WireEntry::Kind::kFault, connection_,
            done ? "changes dropped" : "could not drop the changes");
}

}  // namespace tvsim
