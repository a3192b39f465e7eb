#pragma once

#include <QLabel>

class QTextLayout;

namespace zentutv {

// A multi-line label of plain text that, like the phone's labels, breaks a word inside itself
// when the word alone is wider than the label (a long name at the largest text sizes). While
// every word fits, it is exactly a word-wrapping QLabel. Main thread only.
class WrapLabel final : public QLabel {
  Q_OBJECT
 public:
  explicit WrapLabel(const QString& text = QString(), QWidget* parent = nullptr);

  int heightForWidth(int width) const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // True when some piece of the text between two break opportunities is wider than `width`.
  bool HasWordWiderThan(qreal width) const;
  // Lays the text out in lines of `width`, breaking inside words where needed; the height.
  qreal LayOut(QTextLayout& layout, qreal width) const;
};

}  // namespace zentutv
