#pragma once

#include <QBasicTimer>
#include <QLineEdit>
#include <cstdint>

#include "app/kit/palette.h"
#include "app/kit/text_style.h"

namespace zentutv {

// How a kit text field looks; the link form and the address form set their own values.
struct TextFieldLook {
  uint32_t text = palette::kFieldText;
  uint32_t placeholder = palette::kFieldPlaceholder;
  uint32_t cursor = palette::kFieldCursor;
  TextStyle style = TextStyle::kBody;
  double points = 17;
  int minimum_height = 42;
  // A clear button while the field is being edited and holds text.
  bool clear_button = false;
};

// A borderless single-line field on its surface's fill: text and placeholder in the look's
// colours, the font following the text size, and a text cursor of its own in the cursor
// colour (the toolkit would draw it in the text colour; the selection keeps the palette's
// highlight). Main thread only.
class ZentuTextField : public QLineEdit {
  Q_OBJECT
 public:
  explicit ZentuTextField(const QString& placeholder, const TextFieldLook& look = {},
                          QWidget* parent = nullptr);

  const TextFieldLook& look() const { return look_; }
  // Where the cursor is drawn now (empty while none shows); for tests.
  QRect DrawnCursor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void RestartBlink();
  void UpdateClearButton();

  TextFieldLook look_;
  QBasicTimer blink_;
  bool cursor_on_ = false;
};

}  // namespace zentutv
