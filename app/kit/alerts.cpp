#include "app/kit/alerts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "app/kit/focus_ring.h"
#include "app/kit/page_builders.h"
#include "app/kit/palette.h"
#include "app/kit/text_style.h"
#include "app/kit/wrap_label.h"

namespace zentutv {
namespace {

constexpr int kCardWidth = 290;
constexpr int kAlertMargin = 16;  // from the window's sides at the accessibility sizes
constexpr int kAlertVerticalMargin = 24;
constexpr int kSheetMargin = 10;
constexpr int kCornerRadius = 14;
constexpr int kDimAlpha = 120;
// The least height left to title and message before the actions scroll as well.
constexpr int kLeastTextHeight = 96;

// Keeps the overlay covering its window as the window resizes.
class CoverWindow final : public QObject {
 public:
  explicit CoverWindow(QWidget* overlay) : QObject(overlay), overlay_(overlay) {
    overlay->parentWidget()->installEventFilter(this);
    overlay->setGeometry(overlay->parentWidget()->rect());
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && watched == overlay_->parentWidget()) {
      overlay_->setGeometry(overlay_->parentWidget()->rect());
    }
    return false;
  }

 private:
  QWidget* overlay_;
};

// One action: its title wraps, a hairline above it, the focus ring inside it.
class AlertActionButton final : public QAbstractButton {
 public:
  AlertActionButton(const AlertAction& action, QWidget* parent) : QAbstractButton(parent) {
    setText(action.title);
    setAccessibleName(action.title);
    setCursor(Qt::PointingHandCursor);
    TakeKeyboardFocus(this);
    const uint32_t colour =
        action.style == AlertActionStyle::kDestructive ? palette::kDestructive : palette::kAccent;
    title_colour_ = ZentuColor(colour);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 11, 16, 11);
    auto* title = new WrapLabel(action.title, this);
    title->setAlignment(Qt::AlignCenter);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    title->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(title_colour_.name()));
    FollowTextSize(title, TextStyle::kBody, 17,
                   action.style == AlertActionStyle::kCancel ? QFont::DemiBold : QFont::Normal);
    row->addWidget(title);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (isDown()) painter.fillRect(rect(), ZentuColor(palette::kDivider));
    painter.fillRect(QRect(0, 0, width(), 1), ZentuColor(palette::kDivider));
    if (ShowsFocusRing(this))
      PaintFocusRing(painter, QRectF(rect()).adjusted(2, 3, -2, -2), 8, title_colour_);
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Return and Enter go to the alert, which presses the focused action.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      event->ignore();
      return;
    }
    QAbstractButton::keyPressEvent(event);
  }

 private:
  QColor title_colour_;
};

QLabel* AlertText(const QString& text, TextStyle style, double points, QFont::Weight weight) {
  auto* label = new WrapLabel(text);
  label->setAlignment(Qt::AlignHCenter);
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                           .arg(ZentuColor(palette::kPrimaryText).name()));
  FollowTextSize(label, style, points, weight);
  return label;
}

// Non-cancel actions in the order given, then the cancel ones: the one place they stand.
std::vector<AlertAction> CancelLast(std::vector<AlertAction> actions) {
  std::stable_partition(actions.begin(), actions.end(), [](const AlertAction& action) {
    return action.style != AlertActionStyle::kCancel;
  });
  return actions;
}

bool AccessibilitySize() {
  return TextSizePreference::Instance().Category() >= TextSizeCategory::kAccessibilityMedium;
}

QScrollArea* PlainScroll(QWidget* parent, QWidget* content) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  scroll->viewport()->setAutoFillBackground(false);
  StyleThinScrollBar(scroll);
  content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  scroll->setWidget(content);
  return scroll;
}

}  // namespace

AlertView::AlertView(QWidget* window, AlertContent content, Kind kind)
    : QWidget(window), kind_(kind) {
  content.actions = CancelLast(std::move(content.actions));
  content_ = std::move(content);
  setObjectName(QStringLiteral("zentuAlert"));
  setAttribute(Qt::WA_StyledBackground);
  QColor dim = ZentuColor(palette::kAlertDim);
  dim.setAlpha(kDimAlpha);
  setStyleSheet(QStringLiteral("#zentuAlert { background: rgba(%1, %2, %3, %4); }")
                    .arg(dim.red())
                    .arg(dim.green())
                    .arg(dim.blue())
                    .arg(dim.alpha()));
  setAccessibleName(content_.title);
  focus_before_ = QApplication::focusWidget();
  Build();
  new CoverWindow(this);
  raise();
  show();
  connect(&TextSizePreference::Instance(), &TextSizePreference::changed, this,
          [this] { QTimer::singleShot(0, this, [this] { LayOutCard(); }); });
  // Focus on the default action, else on the cancel one: Return then runs it.
  QAbstractButton* first = nullptr;
  for (size_t i = 0; i < content_.actions.size() && first == nullptr; ++i) {
    if (content_.actions[i].style == AlertActionStyle::kDefault) first = buttons_[i];
  }
  if (first == nullptr && CancelIndex()) first = buttons_[*CancelIndex()];
  if (first == nullptr && !buttons_.empty()) first = buttons_.front();
  if (first != nullptr) {
    first->setFocus(Qt::OtherFocusReason);
  } else {
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
  }
}

void AlertView::Build() {
  card_ = new QWidget(this);
  card_->setObjectName(QStringLiteral("alertCard"));
  card_->setAttribute(Qt::WA_StyledBackground);
  card_->setStyleSheet(QStringLiteral("#alertCard { background: %1; border-radius: %2px; }")
                           .arg(ZentuColor(palette::kAlertFill).name())
                           .arg(kCornerRadius));
  auto* column = new QVBoxLayout(card_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* texts = new QWidget();
  auto* text_column = new QVBoxLayout(texts);
  text_column->setContentsMargins(16, 16, 16, 16);
  text_column->setSpacing(4);
  if (!content_.title.isEmpty()) {
    text_column->addWidget(AlertText(content_.title, TextStyle::kHeadline, 17, QFont::DemiBold));
  }
  if (!content_.message.isEmpty()) {
    text_column->addWidget(AlertText(content_.message, TextStyle::kFootnote, 13, QFont::Normal));
  }
  texts_ = PlainScroll(card_, texts);
  texts_->setObjectName(QStringLiteral("alertTexts"));
  if (content_.title.isEmpty() && content_.message.isEmpty()) texts_->hide();

  auto* actions = new QWidget();
  auto* action_column = new QVBoxLayout(actions);
  action_column->setContentsMargins(0, 0, 0, 0);
  action_column->setSpacing(0);
  for (size_t i = 0; i < content_.actions.size(); ++i) {
    auto* button = new AlertActionButton(content_.actions[i], actions);
    connect(button, &QAbstractButton::clicked, this, [this, i] { Finish(i); });
    buttons_.push_back(button);
    action_column->addWidget(button);
  }
  auto* action_scroll = PlainScroll(card_, actions);
  action_scroll->setObjectName(QStringLiteral("alertActions"));
  actions_ = action_scroll;
  column->addWidget(texts_);
  column->addWidget(action_scroll);
}

// Width first (the text size decides it), then the heights the contents need at that width,
// capped by the window: title and message give way to the actions, down to a least height,
// after which the actions scroll too.
void AlertView::LayOutCard() {
  const bool sheet = kind_ == Kind::kActionSheet;
  const int side = sheet ? kSheetMargin : kAlertMargin;
  const int widest = std::max(1, width() - 2 * side);
  const int card_width = sheet || AccessibilitySize() ? widest : std::min(kCardWidth, widest);
  const int room = std::max(1, height() - 2 * (sheet ? kSheetMargin : kAlertVerticalMargin));

  auto* actions = static_cast<QScrollArea*>(actions_);
  const int text_need = texts_->isHidden() ? 0 : texts_->widget()->heightForWidth(card_width);
  // Each action as tall as its wrapped title needs: the column alone shares its height out by
  // the titles' one-line hints.
  for (QAbstractButton* button : buttons_) {
    button->setMinimumHeight(button->heightForWidth(card_width));
  }
  const int action_need = actions->widget()->heightForWidth(card_width);
  int text_height = text_need;
  int action_height = action_need;
  if (text_need + action_need > room) {
    text_height =
        std::min(room, std::max(std::min(text_need, kLeastTextHeight), room - action_need));
    action_height = std::max(0, room - text_height);
  }
  // Scroll areas do not ask their contents for a height at a width: each gets its own, at
  // the width left beside the scroll bar when the texts scroll.
  const int bar = texts_->verticalScrollBar()->sizeHint().width();
  const int scrolled_need =
      text_height < text_need ? texts_->widget()->heightForWidth(card_width - bar) : text_need;
  texts_->widget()->setMinimumHeight(scrolled_need);
  actions->widget()->setMinimumHeight(action_need);
  texts_->setFixedHeight(text_height);
  actions->setFixedHeight(action_height);
  const int card_height = text_height + action_height;
  const int x = (width() - card_width) / 2;
  const int y = sheet ? height() - kSheetMargin - card_height : (height() - card_height) / 2;
  card_->setGeometry(x, y, card_width, card_height);
}

void AlertView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutCard();
}

std::optional<size_t> AlertView::CancelIndex() const {
  for (size_t i = 0; i < content_.actions.size(); ++i) {
    if (content_.actions[i].style == AlertActionStyle::kCancel) return i;
  }
  return std::nullopt;
}

void AlertView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (std::optional<size_t> cancel = CancelIndex()) {
      Finish(*cancel);
    } else {
      Finish(content_.actions.size());
    }
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    for (size_t i = 0; i < buttons_.size(); ++i) {
      if (buttons_[i]->hasFocus()) {
        buttons_[i]->click();
        return;
      }
    }
    return;
  }
  QWidget::keyPressEvent(event);
}

// Tab stays among the actions: the screen behind is not reachable while the alert is open.
bool AlertView::focusNextPrevChild(bool next) {
  if (buttons_.empty()) return true;
  const auto focused = std::find_if(buttons_.begin(), buttons_.end(),
                                    [](const QAbstractButton* b) { return b->hasFocus(); });
  const int count = static_cast<int>(buttons_.size());
  int index = focused == buttons_.end() ? -1 : static_cast<int>(focused - buttons_.begin());
  index = ((index + (next ? 1 : -1)) % count + count) % count;
  buttons_[static_cast<size_t>(index)]->setFocus(next ? Qt::TabFocusReason
                                                      : Qt::BacktabFocusReason);
  return true;
}

QStringList AlertView::ActionTitles() const {
  QStringList titles;
  for (const AlertAction& action : content_.actions) titles << action.title;
  return titles;
}

QAbstractButton* AlertView::ActionButton(const QString& title) const {
  for (size_t i = 0; i < content_.actions.size(); ++i) {
    if (content_.actions[i].title == title) return buttons_[i];
  }
  return nullptr;
}

bool AlertView::Press(const QString& title) {
  QAbstractButton* button = ActionButton(title);
  if (button == nullptr || finished_) return false;
  button->click();
  return true;
}

// `index` past the actions closes without running any.
void AlertView::Finish(size_t index) {
  if (finished_) return;
  finished_ = true;
  hide();
  std::function<void()> handler =
      index < content_.actions.size() ? content_.actions[index].handler : nullptr;
  emit closed();
  // Back where it was, without a ring it may not have shown before.
  if (focus_before_) focus_before_->setFocus(Qt::PopupFocusReason);
  deleteLater();
  // The handler runs once the alert has gone, as the platform's alerts do.
  if (handler) QTimer::singleShot(0, parentWidget(), std::move(handler));
}

AlertView* PresentAlert(QWidget* over, AlertContent content) {
  return new AlertView(over->window(), std::move(content), AlertView::Kind::kAlert);
}

AlertView* PresentActionSheet(QWidget* over, AlertContent content) {
  return new AlertView(over->window(), std::move(content), AlertView::Kind::kActionSheet);
}

AlertView* PresentedAlert(const QWidget* over) {
  const QList<AlertView*> alerts =
      over->window()->findChildren<AlertView*>(QString(), Qt::FindDirectChildrenOnly);
  for (auto it = alerts.rbegin(); it != alerts.rend(); ++it) {
    if (!(*it)->isHidden()) return *it;
  }
  return nullptr;
}

}  // namespace zentutv
