#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

class QPushButton;

namespace zentutv {

// A row of mutually exclusive segments, one always selected. Main thread only.
class SegmentedControl final : public QWidget {
  Q_OBJECT
 public:
  explicit SegmentedControl(const QStringList& titles, QWidget* parent = nullptr);
  int SelectedIndex() const { return selected_; }
  // Selects as a tap would: emits changed() when the selection moves.
  void Select(int index);
  QPushButton* Segment(int index) const;

 signals:
  void changed(int index);

 private:
  void Restyle();
  std::vector<QPushButton*> segments_;
  int selected_ = 0;
};

}  // namespace zentutv
