#pragma once

#include <QAbstractButton>
#include <QColor>
#include <optional>

#include "app/kit/text_style.h"

class QLabel;

namespace zentutv {

// How a filled button looks: the kit's buttons differ only in these values.
struct FilledButtonLook {
  uint32_t fill = 0;
  bool clear_fill = false;  // no fill at all: a text button
  uint32_t title = 0;
  std::optional<uint32_t> outline;
  int corner_radius = 0;
  int gap = 8;  // between symbol and title
  double symbol_points = 17;
  std::optional<TextStyle> symbol_style;  // when set, the symbol scales with this text style
  QFont::Weight symbol_weight = QFont::Medium;
  int inset_vertical = 13;
  int inset_horizontal = 13;
  int minimum_height = 50;
  TextStyle title_style = TextStyle::kHeadline;
  double title_points = 17;
  QFont::Weight title_weight = QFont::DemiBold;
};

// A button with a rounded fill, an optional symbol and a title that wraps, so it grows with
// the text size. The title is also the button's text and accessible name. Main thread only.
class FilledButton final : public QAbstractButton {
  Q_OBJECT
 public:
  FilledButton(const QString& title, const QString& symbol, const FilledButtonLook& look);
  const FilledButtonLook& Look() const { return look_; }
  void SetTitle(const QString& title);
  // Shows an activity indicator in the symbol's place (before the title), or takes it away.
  void SetBusy(bool busy);
  bool Busy() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // A disabled button is drawn faded, fill, symbol and title alike, as the platform does.
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FilledButtonLook look_;
  QLabel* title_label_ = nullptr;
  void PlaceIndicator();

  QLabel* icon_ = nullptr;
  QWidget* indicator_ = nullptr;
};

}  // namespace zentutv
