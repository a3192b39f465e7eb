#include "app/screens/document_picker.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileDialog>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrl>
#include <memory>

#include "app/kit/qt_text.h"
#include "app/screens/install_options_rules.h"

namespace zentutv {
namespace {

constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kFileChooser[] = "org.freedesktop.portal.FileChooser";
constexpr char kRequest[] = "org.freedesktop.portal.Request";
constexpr char kAPKFilterName[] = "APK";
constexpr char kAPKPattern[] = "*.apk";
constexpr char kAllFilesName[] = "所有文件";

// One portal filter: a name and its glob patterns (type 0).
struct PortalFilter {
  QString name;
  QList<QPair<uint, QString>> patterns;
};

QDBusArgument& operator<<(QDBusArgument& out, const PortalFilter& filter) {
  out.beginStructure();
  out << filter.name;
  out.beginArray(qMetaTypeId<QPair<uint, QString>>());
  for (const auto& [type, pattern] : filter.patterns) {
    out.beginStructure();
    out << type << pattern;
    out.endStructure();
  }
  out.endArray();
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, PortalFilter& filter) {
  in.beginStructure();
  in >> filter.name;
  in.beginArray();
  filter.patterns.clear();
  while (!in.atEnd()) {
    uint type = 0;
    QString pattern;
    in.beginStructure();
    in >> type >> pattern;
    in.endStructure();
    filter.patterns.append({type, pattern});
  }
  in.endArray();
  in.endStructure();
  return in;
}

}  // namespace
}  // namespace zentutv

Q_DECLARE_METATYPE(zentutv::PortalFilter)

namespace zentutv {
namespace {

// Waits for the portal's answer on one request path; deletes itself once it has answered.
class PortalRequest final : public QObject {
  Q_OBJECT
 public:
  explicit PortalRequest(PickedDocument picked) : picked_(std::move(picked)) {}

  bool Listen(const QString& path) {
    if (path == path_) return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!path_.isEmpty()) {
      bus.disconnect(QString(), path_, QLatin1String(kRequest), QStringLiteral("Response"), this,
                     SLOT(response(uint, QVariantMap)));
    }
    path_ = path;
    return bus.connect(QString(), path_, QLatin1String(kRequest), QStringLiteral("Response"), this,
                       SLOT(response(uint, QVariantMap)));
  }

  void Answer(std::optional<std::string> path) {
    if (!picked_) return;
    PickedDocument picked = std::move(picked_);
    picked_ = nullptr;
    deleteLater();
    picked(std::move(path));
  }

 public slots:
  void response(uint code, const QVariantMap& results) {
    const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
    if (code != 0 || uris.isEmpty()) {
      Answer(std::nullopt);
      return;
    }
    const QUrl url(uris.front());
    if (!url.isLocalFile()) {
      Answer(std::nullopt);
      return;
    }
    Answer(url.toLocalFile().toStdString());
  }

 private:
  PickedDocument picked_;
  QString path_;
};

bool PortalRuns(QDBusConnection& bus) {
  if (!bus.isConnected() || bus.interface() == nullptr) return false;
  const QDBusReply<bool> registered =
      bus.interface()->isServiceRegistered(QLatin1String(kPortalService));
  return registered.isValid() && registered.value();
}

// The request path the portal will use for `token`, so the answer cannot come before we listen.
QString ExpectedRequestPath(const QDBusConnection& bus, const QString& token) {
  QString sender = bus.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  return QStringLiteral("%1/request/%2/%3").arg(QLatin1String(kPortalPath), sender, token);
}

QVariantMap OpenFileOptions(const QString& token) {
  qDBusRegisterMetaType<QPair<uint, QString>>();
  qDBusRegisterMetaType<PortalFilter>();
  qDBusRegisterMetaType<QList<PortalFilter>>();
  const QList<PortalFilter> filters = {
      {QLatin1String(kAPKFilterName), {{0u, QLatin1String(kAPKPattern)}}},
      {QtText(kAllFilesName), {{0u, QStringLiteral("*")}}},
  };
  return {{QStringLiteral("handle_token"), token},
          {QStringLiteral("multiple"), false},
          {QStringLiteral("modal"), true},
          {QStringLiteral("filters"), QVariant::fromValue(filters)}};
}

// Asks the portal; falls back to Qt's dialog when the call itself fails.
void PickWithPortal(QDBusConnection bus, QWidget* over, PickedDocument picked) {
  const QString token = QStringLiteral("zentutv%1").arg(QRandomGenerator::global()->generate());
  auto* request = new PortalRequest(std::move(picked));
  request->Listen(ExpectedRequestPath(bus, token));
  QDBusMessage call =
      QDBusMessage::createMethodCall(QLatin1String(kPortalService), QLatin1String(kPortalPath),
                                     QLatin1String(kFileChooser), QStringLiteral("OpenFile"));
  call << QString() << QtText(kPickLocalAPK) << OpenFileOptions(token);
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), request);
  QPointer<QWidget> parent(over);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, request,
                   [request, parent](QDBusPendingCallWatcher* done) {
                     done->deleteLater();
                     const QDBusPendingReply<QDBusObjectPath> reply = *done;
                     if (reply.isError()) {
                       // No portal after all: the user still gets a dialog.
                       PickedDocument rescued = [request](std::optional<std::string> path) {
                         request->Answer(std::move(path));
                       };
                       PickDocumentWithQtDialog(parent, std::move(rescued));
                       return;
                     }
                     request->Listen(reply.value().path());
                   });
}

}  // namespace

void PickDocumentWithQtDialog(QWidget* over, PickedDocument picked) {
  auto* dialog = new QFileDialog(over != nullptr ? over->window() : nullptr, QtText(kPickLocalAPK));
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilters(
      {QStringLiteral("%1 (%2)").arg(QLatin1String(kAPKFilterName), QLatin1String(kAPKPattern)),
       QStringLiteral("%1 (*)").arg(QtText(kAllFilesName))});
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  auto shared = std::make_shared<PickedDocument>(std::move(picked));
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, shared](int result) {
    if (!*shared) return;
    PickedDocument once = std::move(*shared);
    *shared = nullptr;
    const QStringList files = dialog->selectedFiles();
    if (result != QDialog::Accepted || files.isEmpty()) {
      once(std::nullopt);
      return;
    }
    once(files.front().toStdString());
  });
  dialog->open();
}

void PickDocument(QWidget* over, PickedDocument picked) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (PortalRuns(bus)) {
    PickWithPortal(bus, over, std::move(picked));
  } else {
    PickDocumentWithQtDialog(over, std::move(picked));
  }
}

}  // namespace zentutv

#include "document_picker.moc"
