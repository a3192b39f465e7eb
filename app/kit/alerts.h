#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;

namespace zentutv {

enum class AlertActionStyle { kDefault, kCancel, kDestructive };

struct AlertAction {
  QString title;
  AlertActionStyle style = AlertActionStyle::kDefault;
  std::function<void()> handler;  // may be empty: the action only closes
};

struct AlertContent {
  QString title;
  QString message;
  std::vector<AlertAction> actions;
};

// An alert (centred card) or action sheet (bottom card) over a window, non-blocking: presenting
// returns at once and the user's choice runs its handler later, after the alert has closed.
// The alert deletes itself once closed. Main thread only.
class AlertView final : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { kAlert, kActionSheet };

  QString Title() const { return content_.title; }
  QString Message() const { return content_.message; }
  Kind Presentation() const { return kind_; }
  QStringList ActionTitles() const;
  QPushButton* ActionButton(const QString& title) const;
  // Presses the action with this title as a tap would; false when there is none.
  bool Press(const QString& title);

 signals:
  void closed();

 private:
  friend AlertView* PresentAlert(QWidget*, AlertContent);
  friend AlertView* PresentActionSheet(QWidget*, AlertContent);
  AlertView(QWidget* window, AlertContent content, Kind kind);
  void Build();
  void Finish(int index);

  AlertContent content_;
  Kind kind_;
  std::vector<QPushButton*> buttons_;
  bool finished_ = false;
};

// Presents over `over`'s window; returns the alert, owned by that window.
AlertView* PresentAlert(QWidget* over, AlertContent content);
AlertView* PresentActionSheet(QWidget* over, AlertContent content);

// The open alert or sheet over `over`'s window, topmost first; nullptr when none.
AlertView* PresentedAlert(const QWidget* over);

}  // namespace zentutv
