#pragma once

#include <QSize>
#include <QWidget>

namespace zentutv {

// The assistant's top-level window: phone-sized at first, resizable down to a minimum, and
// when wider than a phone its content keeps a readable width, centred on the screen
// background. Owns its content. Main thread only.
class DesktopWindow final : public QWidget {
  Q_OBJECT
 public:
  static constexpr QSize kDefaultSize{390, 844};
  static constexpr QSize kMinimumSize{360, 600};
  static constexpr int kReadableWidth = 600;

  explicit DesktopWindow(QWidget* content, QWidget* parent = nullptr);

  QWidget* Content() const { return content_; }
  // Shows the window again if it was hidden or minimized, and asks the desktop to raise it.
  void Raise();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* content_;
};

}  // namespace zentutv
