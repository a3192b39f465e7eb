#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QScrollArea;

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
//
// Nothing is ever cut: title and message sit in a scroll area whose height is what the window
// leaves after the actions; action titles wrap; at the accessibility text sizes the card takes
// the window's width less its margins. The cancel action always stands last, below the others,
// in alerts and sheets alike. Keys: Escape runs the cancel action (or only closes when there
// is none); Return runs the focused action, which on opening is the first default-style one
// (else the cancel one); Tab moves between the actions only.
class AlertView final : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { kAlert, kActionSheet };

  QString Title() const { return content_.title; }
  QString Message() const { return content_.message; }
  Kind Presentation() const { return kind_; }
  // The action titles in the order shown.
  QStringList ActionTitles() const;
  QAbstractButton* ActionButton(const QString& title) const;
  // Presses the action with this title as a tap would; false when there is none.
  bool Press(const QString& title);
  // The scroll area holding title and message.
  QScrollArea* TextArea() const { return texts_; }
  QWidget* Card() const { return card_; }

 signals:
  void closed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  friend AlertView* PresentAlert(QWidget*, AlertContent);
  friend AlertView* PresentActionSheet(QWidget*, AlertContent);
  AlertView(QWidget* window, AlertContent content, Kind kind);
  void Build();
  void LayOutCard();
  void Finish(size_t index);
  // The action Escape runs: the cancel one, or none.
  std::optional<size_t> CancelIndex() const;

  AlertContent content_;  // actions in the order shown
  Kind kind_;
  QWidget* card_ = nullptr;
  QScrollArea* texts_ = nullptr;
  QWidget* actions_ = nullptr;
  std::vector<QAbstractButton*> buttons_;
  QPointer<QWidget> focus_before_;
  bool finished_ = false;
};

// Presents over `over`'s window; returns the alert, owned by that window.
AlertView* PresentAlert(QWidget* over, AlertContent content);
AlertView* PresentActionSheet(QWidget* over, AlertContent content);

// The open alert or sheet over `over`'s window, topmost first; nullptr when none.
AlertView* PresentedAlert(const QWidget* over);

}  // namespace zentutv
