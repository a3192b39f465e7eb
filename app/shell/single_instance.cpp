#include "app/shell/single_instance.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

#include "app/shell/application_id.h"

namespace zentutv {
namespace {

constexpr char kApplicationInterface[] = "org.freedesktop.Application";
// A holder that takes longer than this is hung; the later launch says so instead of waiting.
constexpr int kActivateTimeoutMilliseconds = 5000;

// The freedesktop application interface's Activate, the one method a later launch calls.
class ApplicationAdaptor final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
 public:
  explicit ApplicationAdaptor(SingleInstance* owner) : QDBusAbstractAdaptor(owner), owner_(owner) {}

 public slots:
  // `platform_data` may carry a startup id for the desktop; raising the window is all we do.
  void Activate(const QVariantMap& platform_data) {
    Q_UNUSED(platform_data);
    owner_->Activate();
  }

 private:
  SingleInstance* owner_;
};

QVariantMap PlatformData() {
  QVariantMap data;
  const QByteArray startup = qgetenv("DESKTOP_STARTUP_ID");
  if (!startup.isEmpty()) data.insert(QStringLiteral("desktop-startup-id"), QString(startup));
  const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
  if (!token.isEmpty()) data.insert(QStringLiteral("activation-token"), QString(token));
  return data;
}

// Asks the name's holder to activate; the reply's error text, or empty when it answered.
QString AskHolderToActivate(QDBusConnection& bus) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kApplicationId), QString::fromLatin1(kApplicationObjectPath),
      QString::fromLatin1(kApplicationInterface), QStringLiteral("Activate"));
  call << PlatformData();
  const QDBusMessage reply = bus.call(call, QDBus::Block, kActivateTimeoutMilliseconds);
  if (reply.type() == QDBusMessage::ReplyMessage) return QString();
  return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
}

}  // namespace

SingleInstance::SingleInstance(std::function<void()> on_activate, QObject* parent)
    : QObject(parent), on_activate_(std::move(on_activate)) {
  new ApplicationAdaptor(this);
}

SingleInstance::~SingleInstance() {
  if (!holds_name_) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterObject(QString::fromLatin1(kApplicationObjectPath));
  bus.unregisterService(QString::fromLatin1(kApplicationId));
}

SingleInstance::Outcome SingleInstance::Claim(QString* error) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || bus.interface() == nullptr) return Outcome::kAlone;
  // The object is there before the name, so a launch that sees the name can call it.
  if (!bus.registerObject(QString::fromLatin1(kApplicationObjectPath), this,
                          QDBusConnection::ExportAdaptors)) {
    *error = QStringLiteral("cannot export the application object on the session bus");
    return Outcome::kFailed;
  }
  QString last_error;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(QString::fromLatin1(kApplicationId),
                                         QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
      last_error = reply.error().message();
      break;
    }
    if (reply.value() == QDBusConnectionInterface::ServiceRegistered) {
      holds_name_ = true;
      return Outcome::kFirst;
    }
    last_error = AskHolderToActivate(bus);
    if (last_error.isEmpty()) break;
  }
  bus.unregisterObject(QString::fromLatin1(kApplicationObjectPath));
  if (last_error.isEmpty()) return Outcome::kForwarded;
  *error = last_error;
  return Outcome::kFailed;
}

void SingleInstance::Activate() {
  if (on_activate_) on_activate_();
}

}  // namespace zentutv

#include "single_instance.moc"
