#include "app/screens/install_options_screen.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include "app/kit/alerts.h"
#include "app/kit/filled_button.h"
#include "app/kit/navigation_stack.h"
#include "app/kit/page_builders.h"
#include "app/kit/palette.h"
#include "app/kit/qt_text.h"
#include "app/kit/segmented_control.h"
#include "app/screens/install_notice.h"
#include "app/screens/progress_screen.h"
#include "app/screens/text_color.h"

namespace zentutv {
namespace {

// The notice button: a secondary action recoloured as a caution.
QAbstractButton* NoticeButton(std::function<void()> handler) {
  QAbstractButton* secondary =
      Action(InstallNoticeTitle(), QStringLiteral("info.circle"), false, nullptr);
  FilledButtonLook look = static_cast<FilledButton*>(secondary)->Look();
  delete secondary;
  look.fill = palette::kCautionButtonFill;
  look.title = palette::kCaution;
  auto* button = new FilledButton(InstallNoticeTitle(), QStringLiteral("info.circle"), look);
  QObject::connect(button, &QAbstractButton::clicked, button, std::move(handler));
  return button;
}

// The path of a dropped local file whose name ends in ".apk", else none.
std::optional<std::string> DroppedAPK(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls() || mime->urls().size() != 1) return std::nullopt;
  const QUrl url = mime->urls().front();
  if (!url.isLocalFile()) return std::nullopt;
  const QString path = url.toLocalFile();
  if (!path.endsWith(QStringLiteral(".apk"), Qt::CaseInsensitive)) return std::nullopt;
  return path.toStdString();
}

QStringList PlanTitles(const std::vector<InstallPlan>& plans) {
  QStringList titles;
  for (InstallPlan plan : plans) titles << QtText(InstallPlanTitle(plan));
  return titles;
}

}  // namespace

ZentuInstallOptions::ZentuInstallOptions(std::string host, int64_t port, ZentuTVDesktopState state,
                                         TVServices services, QWidget* parent)
    : ZentuScreen(parent),
      _host(std::move(host)),
      _port(port),
      _state(std::move(state)),
      _services(std::move(services)) {
  setWindowTitle(QtText(kInstallOptionsTitle));
  setAcceptDrops(true);
  QPointer<ZentuInstallOptions> self(this);

  auto* footer = new QWidget;
  ApplyScreenBackground(footer, palette::kScreenBackground);
  auto* footer_layout = new QVBoxLayout(footer);
  footer_layout->setContentsMargins(20, 7, 20, 9);
  _install = Action(QtText(kInstallToTV), QStringLiteral("arrow.down.to.line"), true, [self] {
    if (self) self->confirmInstall();
  });
  _install->setEnabled(false);
  footer_layout->addWidget(_install);

  QBoxLayout* column = ZentuScrollAbove(this, footer);
  const std::string& summary =
      _state.hardwareSummary().empty() ? _state.model() : _state.hardwareSummary();
  column->addWidget(Intro(QtText(kInstallOptionsTitle), QtText(summary)));
  column->addWidget(NoticeButton([self] {
    if (self) PresentInstallNotice(self);
  }));
  _source = new SegmentedControl({QtText(kSourceOnlineSegment), QtText(kSourceLocalSegment)});
  connect(_source, &SegmentedControl::changed, this, [self](int) {
    if (self) self->changeSource();
  });
  column->addWidget(_source);
  _status = Note(QtText(kStatusReadingCatalog));
  column->addWidget(_status);
  _choicesView = ZentuColumn({}, 9);
  _choices = qobject_cast<QBoxLayout*>(_choicesView->layout());
  column->addWidget(_choicesView);
  auto* plan_holder = ZentuColumn({}, 0);
  _planHolder = qobject_cast<QBoxLayout*>(plan_holder->layout());
  _options = ZentuPanel({Heading(QtText(kFollowUpHeading), 18), plan_holder}, 9);
  _options->hide();
  column->addWidget(_options);
  RefillPlans();
}

// The catalogs are read once, when the screen first comes on screen.
void ZentuInstallOptions::ScreenDidAppear(bool animated) {
  ZentuScreen::ScreenDidAppear(animated);
  DidAppear();
}

void ZentuInstallOptions::DidAppear() {
  if (_requestedCatalog) return;
  _requestedCatalog = true;
  checkLatest();
}

void ZentuInstallOptions::checkLatest() {
  if (_model.loadingCatalog) return;
  _model.loadingCatalog = true;
  ShowStatus({std::string(kStatusReadingCatalog), false});
  renderInstallOptions();
  QPointer<ZentuInstallOptions> self(this);
  _services.readInstallCatalog([self](std::optional<std::vector<ZentuTVInstallPackage>> list,
                                      std::optional<std::string> message) {
    if (!self) return;
    self->_model.loadingCatalog = false;
    self->_model.catalog = std::move(list);
    if (self->_model.source == InstallSource::kOnline) {
      self->ShowStatus(
          StatusAfterCatalog(self->_model.catalog && !self->_model.catalog->empty(), message));
      self->renderInstallOptions();
    }
    self->SettleIfIdle();
  });
}

void ZentuInstallOptions::changeSource() {
  _model.source = _source->SelectedIndex() == 1 ? InstallSource::kLocal : InstallSource::kOnline;
  ShowStatus(StatusOnSourceChange(_model));
  renderInstallOptions();
}

void ZentuInstallOptions::ShowStatus(const StatusNote& note) {
  _status->setText(QtText(note.text));
  SetTextColor(_status, note.caution ? palette::kCaution : palette::kAccent);
}

void ZentuInstallOptions::ClearChoices() {
  while (QLayoutItem* item = _choices->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
}

void ZentuInstallOptions::renderInstallOptions() {
  ClearChoices();
  if (_model.source == InstallSource::kLocal) {
    RenderLocal();
  } else {
    RenderOnline();
  }
  _options->setVisible(ShowsFollowUps(_model, _state));
  RefillPlans();
  if (std::optional<StatusNote> note = LocalStatusOnRender(_model, _state)) ShowStatus(*note);
  updateInstallButton();
}

void ZentuInstallOptions::RenderLocal() {
  const LocalChoice local = LocalChoiceFor(_model);
  if (local.heading) {
    _choices->addWidget(
        ZentuPanel({Heading(QtText(*local.heading), 19), Note(QtText(kLocalVerifiedNote))}, 8));
  }
  QPointer<ZentuInstallOptions> self(this);
  QAbstractButton* pick = Action(QtText(local.pick_title), QStringLiteral("folder"), false, [self] {
    if (self) self->pickAPK();
  });
  pick->setEnabled(local.pick_enabled);
  _choices->addWidget(pick);
}

void ZentuInstallOptions::RenderOnline() {
  _model.selected = RepairedSelection(_model.selected, _model.catalog, _state);
  if (std::optional<OnlineHeading> heading = OnlineHeadingFor(_model)) {
    _choices->addWidget(Heading(QtText(heading->heading), 19));
    _choices->addWidget(Note(QtText(heading->source)));
  }
  QPointer<ZentuInstallOptions> self(this);
  const std::vector<OnlineChoice> choices = OnlineChoicesFor(_model, _state);
  for (size_t i = 0; i < choices.size(); ++i) {
    const OnlineChoice& choice = choices[i];
    QAbstractButton* button =
        Action(QtText(choice.title), QtText(choice.symbol), choice.primary, [self, i] {
          if (self) self->SelectRecord(i);
        });
    button->setEnabled(choice.enabled);
    _choices->addWidget(ZentuPanel({button, Note(QtText(choice.note))}, 6));
  }
  QAbstractButton* recheck =
      Action(QtText(kRecheckLatest), QStringLiteral("arrow.clockwise"), false, [self] {
        if (self) self->checkLatest();
      });
  recheck->setEnabled(!_model.loadingCatalog);
  _choices->addWidget(recheck);
}

void ZentuInstallOptions::SelectRecord(size_t index) {
  if (!_model.catalog || index >= _model.catalog->size()) return;
  _model.selected = (*_model.catalog)[index];
  renderInstallOptions();
}

void ZentuInstallOptions::RefillPlans() {
  const int old_index = _plan != nullptr ? _plan->SelectedIndex() : -1;
  const std::vector<InstallPlan> plans = OfferedPlans(ActivePackage(_model), _state);
  const int index = PlanIndexAfterRefill(_plans, old_index, plans);
  if (_plan != nullptr && plans == _plans) {
    _plan->Select(index);
    return;
  }
  _plans = plans;
  if (_plan != nullptr) {
    _plan->hide();
    _plan->deleteLater();
  }
  _plan = new SegmentedControl(PlanTitles(_plans));
  _plan->Select(index);
  QPointer<ZentuInstallOptions> self(this);
  connect(_plan, &SegmentedControl::changed, this, [self](int) {
    if (self) self->updateInstallButton();
  });
  _planHolder->addWidget(_plan);
}

void ZentuInstallOptions::updateInstallButton() {
  const InstallButtonLook look =
      InstallButtonFor(_model, _state, _plan != nullptr ? _plan->SelectedIndex() : -1);
  static_cast<FilledButton*>(_install)->SetTitle(QtText(look.title));
  _install->setEnabled(look.enabled);
}

void ZentuInstallOptions::pickAPK() {
  if (!_services.pickDocument) return;
  QPointer<ZentuInstallOptions> self(this);
  _services.pickDocument(this, [self](std::optional<std::string> path) {
    if (self) self->documentPicked(path);
  });
}

void ZentuInstallOptions::documentPicked(const std::optional<std::string>& path) {
  if (!path) return;
  _model.local.reset();
  _model.loadingFile = true;
  ShowStatus({std::string(kStatusCheckingFile), false});
  renderInstallOptions();
  QPointer<ZentuInstallOptions> self(this);
  _services.readLocalAPK(*path, [self](std::optional<ZentuTVInstallPackage> record,
                                       std::optional<std::string> message) {
    if (!self) return;
    self->_model.loadingFile = false;
    self->_model.local = std::move(record);
    if (self->_model.source == InstallSource::kLocal) {
      self->ShowStatus(StatusAfterFile(self->_model.local.has_value(), message));
      self->renderInstallOptions();
    }
    self->SettleIfIdle();
  });
}

void ZentuInstallOptions::confirmInstall() {
  const ZentuTVInstallPackage* active = ActivePackage(_model);
  if (!_install->isEnabled() || active == nullptr) return;
  const InstallPlan plan = PlanAt(_plans, _plan->SelectedIndex());
  const bool allow = AllowEditionChange(*active, _state);
  const ZentuTVInstallPackage package = *active;
  QPointer<ZentuInstallOptions> self(this);
  PresentAlert(this,
               {QtText(kConfirmInstallTitle),
                QtText(ConfirmInstallMessage(_host, _port, package, allow, plan)),
                {{QtText(kConfirmCancel), AlertActionStyle::kCancel, nullptr},
                 {QtText(kConfirmStart), AlertActionStyle::kDefault, [self, package, plan, allow] {
                    if (self) self->StartInstall(package, plan, allow);
                  }}}});
}

void ZentuInstallOptions::StartInstall(const ZentuTVInstallPackage& package, InstallPlan plan,
                                       bool allow) {
  NavigationStack* stack = NavigationStack::Of(this);
  if (stack == nullptr) return;
  stack->Push(new ZentuProgress(_host, _port, package, plan, allow, _services), true);
}

void ZentuInstallOptions::SettleIfIdle() {
  if (!_model.loadingCatalog && !_model.loadingFile) emit settled();
}

// One file check at a time, as the pick button is disabled while one runs.
void ZentuInstallOptions::dragEnterEvent(QDragEnterEvent* event) {
  if (!_model.loadingFile && DroppedAPK(event->mimeData())) event->acceptProposedAction();
}

// A dropped APK is a pick made on the local segment.
void ZentuInstallOptions::dropEvent(QDropEvent* event) {
  const std::optional<std::string> path = DroppedAPK(event->mimeData());
  if (!path || _model.loadingFile) return;
  event->acceptProposedAction();
  if (_source->SelectedIndex() != 1) _source->Select(1);
  documentPicked(path);
}

}  // namespace zentutv
