#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

class QAbstractButton;

namespace zentutv {

// A row of mutually exclusive segments, one always selected. Segment titles wrap, so at the
// largest text sizes the control grows in height instead of widening past its column. Main
// thread only.
class SegmentedControl final : public QWidget {
  Q_OBJECT
 public:
  explicit SegmentedControl(const QStringList& titles, QWidget* parent = nullptr);
  int SelectedIndex() const { return selected_; }
  // Selects as a tap would: emits changed() when the selection moves.
  void Select(int index);
  QAbstractButton* Segment(int index) const;

 signals:
  void changed(int index);

 private:
  void Restyle();
  std::vector<QAbstractButton*> segments_;
  int selected_ = 0;
};

}  // namespace zentutv
