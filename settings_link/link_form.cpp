#include "settings_link/link_form.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "app/kit/announce.h"
#include "app/kit/page_builders.h"
#include "app/kit/palette.h"
#include "app/kit/paste_button.h"
#include "app/kit/qt_text.h"
#include "app/kit/text_field.h"
#include "settings_link/manage_rules.h"

namespace zentutv {
namespace {

using manage::Axis;

QLineEdit* MakeField() {
  TextFieldLook look;
  look.text = manage::color::kHeading;
  look.placeholder = manage::color::kPlaceholderText;
  look.cursor = manage::color::kCursor;
  look.minimum_height = 48;
  auto* field = new ZentuTextField(QtText(kLinkFormPlaceholder), look);
  field->setAccessibleName(QtText(kLinkFormFieldName));
  field->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase |
                             Qt::ImhNoPredictiveText);
  return field;
}

// The kit's paste button in the Manage tab's colours.
QAbstractButton* MakePasteButton(QLineEdit* field) {
  return PasteButton(field, {manage::color::kSecondaryFill, manage::color::kSecondaryTitle, 46,
                             QtText(kLinkFormPasteName), 17, kLargeCornerRadius});
}

}  // namespace

LinkForm::LinkForm(QWidget* parent) : ManageScreen(parent) {
  setWindowTitle(QtText(kLinkFormTitle));
  _field = MakeField();
  _paste = MakePasteButton(_field);
  _errorLabel = manage::Label("", TextStyle::kFootnote, manage::color::kError, 14, QFont::Medium);
  _errorLabel->hide();
  _submit = manage::Button(kLinkFormSubmit, "arrow.right", true, [this] { submit(); });

  QWidget* card = manage::Card({manage::Heading(kLinkFormFieldHeading, 17),
                                manage::Stack(Axis::kHorizontal, {_field, _paste}, 8), _errorLabel},
                               8);
  QWidget* column = manage::Stack(Axis::kVertical,
                                  {manage::Heading(kLinkFormHeading, 25),
                                   manage::Label(kLinkFormBody, TextStyle::kSubheadline,
                                                 manage::color::kBody, 15, QFont::Normal),
                                   card, _submit},
                                  15);
  manage::InstallContent(this, column, true);

  connect(_field, &QLineEdit::textChanged, this, [this] { _errorLabel->hide(); });
  connect(_field, &QLineEdit::returnPressed, this, [this] { submit(); });
}

void LinkForm::submit() {
  const LinkSubmission submission = SubmitLinkText(_field->text().toStdString());
  if (submission.endpoint) {
    _field->clearFocus();
    if (onSubmit) onSubmit(*submission.endpoint);
    return;
  }
  _errorLabel->setText(QString::fromStdString(submission.error));
  _errorLabel->show();
  Announce(this, _errorLabel->text());
}

}  // namespace zentutv
