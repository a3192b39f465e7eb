#pragma once

#include <functional>
#include <string>

#include "settings_link/manage_builders.h"

class QLabel;
class QLineEdit;
class QAbstractButton;

namespace zentutv {

// The form in which the user types or pastes a settings link. Main thread only.
class LinkForm : public manage::ManageScreen {
 public:
  explicit LinkForm(QWidget* parent = nullptr);

  // Called with the normalized link when a submission holds a valid one.
  std::function<void(std::string endpoint)> onSubmit;

  // Parses the field's text: a valid link ends editing and goes to `onSubmit`; anything else
  // shows the error and announces it, keeping the text.
  void submit();

  QLineEdit* field() const { return _field; }
  QLabel* errorLabel() const { return _errorLabel; }
  QAbstractButton* pasteButton() const { return _paste; }
  QAbstractButton* submitButton() const { return _submit; }

 private:
  QLineEdit* _field = nullptr;
  QLabel* _errorLabel = nullptr;
  QAbstractButton* _paste = nullptr;
  QAbstractButton* _submit = nullptr;
};

}  // namespace zentutv
