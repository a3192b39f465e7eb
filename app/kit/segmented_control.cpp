#include "app/kit/segmented_control.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <optional>

#include "app/kit/page_builders.h"
#include "app/kit/palette.h"
#include "app/kit/text_style.h"

namespace zentutv {
namespace {

constexpr int kSegmentMinimumHeight = 32;
constexpr int kSegmentPaddingX = 8;
constexpr int kSegmentPaddingY = 4;
constexpr int kSegmentCornerRadius = 7;
constexpr int kTitleFlags = Qt::AlignCenter | Qt::TextWordWrap;

// One segment: a checkable button that draws its title wrapped within its width.
class SegmentButton final : public QAbstractButton {
 public:
  SegmentButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }

  void SetLook(uint32_t title, std::optional<uint32_t> fill) {
    title_ = title;
    fill_ = fill;
    update();
  }

  QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * kSegmentPaddingX,
            std::max(kSegmentMinimumHeight, metrics.height() + 2 * kSegmentPaddingY)};
  }
  // As narrow as one character: the title wraps rather than widen the row.
  QSize minimumSizeHint() const override {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QChar(0x4E2D)) + 2 * kSegmentPaddingX, kSegmentMinimumHeight};
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    const QRect lines = QFontMetrics(font()).boundingRect(
        QRect(0, 0, std::max(1, width - 2 * kSegmentPaddingX), QWIDGETSIZE_MAX), kTitleFlags,
        text());
    return std::max(kSegmentMinimumHeight, lines.height() + 2 * kSegmentPaddingY);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill_) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(ZentuColor(*fill_));
      painter.drawRoundedRect(rect(), kSegmentCornerRadius, kSegmentCornerRadius);
    }
    painter.setPen(ZentuColor(title_));
    painter.setFont(font());
    painter.drawText(
        rect().adjusted(kSegmentPaddingX, kSegmentPaddingY, -kSegmentPaddingX, -kSegmentPaddingY),
        kTitleFlags, text());
  }

 private:
  uint32_t title_ = palette::kSecondaryText;
  std::optional<uint32_t> fill_;
};

}  // namespace

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("segmentedControl"));
  StylePageSurface(this, palette::kListFill, palette::kListBorder, 9);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  for (int i = 0; i < titles.size(); ++i) {
    auto* segment = new SegmentButton(titles[i], this);
    FollowTextSize(segment, TextStyle::kSubheadline, 14, QFont::Medium);
    connect(segment, &QAbstractButton::clicked, this, [this, i] { Select(i); });
    segments_.push_back(segment);
    row->addWidget(segment, 1);
  }
  Restyle();
}

QAbstractButton* SegmentedControl::Segment(int index) const {
  return index >= 0 && index < static_cast<int>(segments_.size())
             ? segments_[static_cast<size_t>(index)]
             : nullptr;
}

void SegmentedControl::Select(int index) {
  if (Segment(index) == nullptr) return;
  const bool moved = index != selected_;
  selected_ = index;
  Restyle();
  if (moved) emit changed(index);
}

void SegmentedControl::Restyle() {
  for (size_t i = 0; i < segments_.size(); ++i) {
    const bool selected = static_cast<int>(i) == selected_;
    segments_[i]->setChecked(selected);
    static_cast<SegmentButton*>(segments_[i])
        ->SetLook(selected ? palette::kPrimaryText : palette::kSecondaryText,
                  selected ? std::optional<uint32_t>(palette::kSecondaryButtonFill) : std::nullopt);
  }
}

}  // namespace zentutv
