#include "app/kit/progress_bar.h"

#include <QProgressBar>
#include <algorithm>

#include "app/kit/palette.h"

namespace zentutv {
namespace {

// Fine enough that a byte count of a 32 MiB transfer moves the bar smoothly.
constexpr int kSteps = 1000;
constexpr int kHeight = 4;

}  // namespace

QProgressBar* ZentuProgressBar(const QString& accessible_name) {
  auto* bar = new QProgressBar();
  bar->setRange(0, kSteps);
  bar->setValue(0);
  bar->setTextVisible(false);
  bar->setFixedHeight(kHeight);
  bar->setAccessibleName(accessible_name);
  bar->setStyleSheet(
      QStringLiteral("QProgressBar { background: %1; border: none; border-radius: %3px; }"
                     " QProgressBar::chunk { background: %2; border-radius: %3px; }")
          .arg(ZentuColor(palette::kProgressTrack).name(), ZentuColor(palette::kProgress).name())
          .arg(kHeight / 2));
  return bar;
}

void SetProgressFraction(QProgressBar* bar, double fraction) {
  const double clamped = std::clamp(fraction, 0.0, 1.0);
  bar->setValue(static_cast<int>(clamped * bar->maximum() + 0.5));
}

double ProgressFraction(const QProgressBar* bar) {
  return bar->maximum() > 0 ? static_cast<double>(bar->value()) / bar->maximum() : 0;
}

}  // namespace zentutv
