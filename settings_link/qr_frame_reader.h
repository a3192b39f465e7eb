#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/serial_queue.h"

namespace zentutv {

// Decodes camera frames on the scanner's own serial queue and hands the QR texts of each
// decoded frame to the main queue, in the order the frames were submitted. Frames come faster
// than they decode, so at most one frame waits: a newer one replaces it, and the frame being
// decoded is never interrupted. Owned and used on the main thread; once it is destroyed
// nothing more is delivered.
class QRFrameReader {
 public:
  using Deliver = std::function<void(std::vector<std::string> texts)>;
  explicit QRFrameReader(Deliver deliver);
  ~QRFrameReader();
  QRFrameReader(const QRFrameReader&) = delete;
  QRFrameReader& operator=(const QRFrameReader&) = delete;

  // False when the queue's thread could not be started; the frame is then dropped.
  bool Submit(QImage frame);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  SerialQueue queue_;  // declared last: its destructor finishes the work that uses `shared_`
};

}  // namespace zentutv
