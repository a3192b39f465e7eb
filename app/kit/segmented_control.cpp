#include "app/kit/segmented_control.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "app/kit/page_builders.h"
#include "app/kit/palette.h"
#include "app/kit/text_style.h"

namespace zentutv {

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("segmentedControl"));
  StylePageSurface(this, palette::kListFill, palette::kListBorder, 9);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  for (int i = 0; i < titles.size(); ++i) {
    auto* segment = new QPushButton(titles[i], this);
    segment->setCheckable(true);
    segment->setMinimumHeight(32);
    FollowTextSize(segment, TextStyle::kSubheadline, 14, QFont::Medium);
    connect(segment, &QPushButton::clicked, this, [this, i] { Select(i); });
    segments_.push_back(segment);
    row->addWidget(segment, 1);
  }
  Restyle();
}

QPushButton* SegmentedControl::Segment(int index) const {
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
    segments_[i]->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none;"
                       " border-radius: 7px; padding: 4px 8px; }")
            .arg(ZentuColor(selected ? palette::kPrimaryText : palette::kSecondaryText).name(),
                 selected ? ZentuColor(palette::kSecondaryButtonFill).name()
                          : QStringLiteral("transparent")));
  }
}

}  // namespace zentutv
