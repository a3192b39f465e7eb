#include "app/kit/alerts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/kit/palette.h"
#include "app/kit/text_style.h"
#include "app/kit/wrap_label.h"

namespace zentutv {
namespace {

constexpr int kCardWidth = 290;
constexpr int kSheetMargin = 10;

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

QString ActionStyleSheet(AlertActionStyle style) {
  const uint32_t text =
      style == AlertActionStyle::kDestructive ? palette::kDestructive : palette::kAccent;
  return QStringLiteral(
             "QPushButton { color: %1; background: transparent; border: none;"
             " border-top: 1px solid %2; padding: 11px; font-weight: %3; }")
      .arg(ZentuColor(text).name(), ZentuColor(palette::kDivider).name(),
           style == AlertActionStyle::kCancel ? QStringLiteral("600") : QStringLiteral("400"));
}

}  // namespace

AlertView::AlertView(QWidget* window, AlertContent content, Kind kind)
    : QWidget(window), content_(std::move(content)), kind_(kind) {
  setObjectName(QStringLiteral("zentuAlert"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#zentuAlert { background: rgba(0, 0, 0, 120); }"));
  new CoverWindow(this);
  Build();
  raise();
  show();
}

void AlertView::Build() {
  auto* outer = new QVBoxLayout(this);
  auto* card = new QWidget(this);
  card->setObjectName(QStringLiteral("alertCard"));
  card->setAttribute(Qt::WA_StyledBackground);
  card->setStyleSheet(QStringLiteral("#alertCard { background: %1; border-radius: 14px; }")
                          .arg(ZentuColor(palette::kAlertFill).name()));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 16, 0, 0);
  column->setSpacing(4);
  const auto add_text = [&](const QString& text, TextStyle style, double points,
                            QFont::Weight weight, uint32_t rgb) {
    if (text.isEmpty()) return;
    auto* label = new WrapLabel(text, card);
    label->setAlignment(Qt::AlignHCenter);
    label->setContentsMargins(16, 0, 16, 0);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(ZentuColor(rgb).name()));
    FollowTextSize(label, style, points, weight);
    column->addWidget(label);
  };
  add_text(content_.title, TextStyle::kHeadline, 17, QFont::DemiBold, palette::kPrimaryText);
  add_text(content_.message, TextStyle::kFootnote, 13, QFont::Normal, palette::kPrimaryText);
  column->addSpacing(12);
  for (size_t i = 0; i < content_.actions.size(); ++i) {
    auto* button = new QPushButton(content_.actions[i].title, card);
    button->setStyleSheet(ActionStyleSheet(content_.actions[i].style));
    FollowTextSize(button, TextStyle::kBody, 17, QFont::Normal);
    connect(button, &QPushButton::clicked, this, [this, i] { Finish(static_cast<int>(i)); });
    buttons_.push_back(button);
    column->addWidget(button);
  }
  if (kind_ == Kind::kAlert) {
    // Centred by stretches, not by alignment: an aligned item loses its height-for-width,
    // and the wrapped message would be cut.
    card->setFixedWidth(kCardWidth);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(card);
    row->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
  } else {
    outer->setContentsMargins(kSheetMargin, kSheetMargin, kSheetMargin, kSheetMargin);
    outer->addStretch(1);
    outer->addWidget(card);
  }
}

QStringList AlertView::ActionTitles() const {
  QStringList titles;
  for (const AlertAction& action : content_.actions) titles << action.title;
  return titles;
}

QPushButton* AlertView::ActionButton(const QString& title) const {
  for (size_t i = 0; i < content_.actions.size(); ++i) {
    if (content_.actions[i].title == title) return buttons_[i];
  }
  return nullptr;
}

bool AlertView::Press(const QString& title) {
  QPushButton* button = ActionButton(title);
  if (button == nullptr || finished_) return false;
  button->click();
  return true;
}

void AlertView::Finish(int index) {
  if (finished_) return;
  finished_ = true;
  hide();
  std::function<void()> handler = content_.actions[static_cast<size_t>(index)].handler;
  emit closed();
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
