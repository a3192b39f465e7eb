// The document picker: Qt's own dialog when no portal runs, and the file-chooser portal's
// protocol when one does. The portal here is a stand-in on a private session bus (the real
// xdg-desktop-portal needs a desktop's chooser UI): it answers OpenFile as the portal does,
// with a request object whose Response signal carries the chosen URIs.

#include "app/screens/document_picker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <cstdlib>

namespace zentutv {
namespace {

constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";

// Answers OpenFile like the portal: the request path made from the caller's name and token,
// then, once the call has returned, Response(code, {"uris": [...]}) on that path.
class PortalStandIn final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
 public:
  explicit PortalStandIn(QDBusConnection bus) : bus_(bus) {}

  uint code = 0;
  QStringList uris;
  QString title;
  QVariantMap options;
  QString first_filter;
  int calls = 0;

 public slots:
  QDBusObjectPath OpenFile(const QString&, const QString& window_title,
                           const QVariantMap& call_options, const QDBusMessage& message) {
    ++calls;
    title = window_title;
    options = call_options;
    first_filter = FirstFilterName(call_options.value(QStringLiteral("filters")));
    QString sender = message.service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = QStringLiteral("%1/request/%2/%3")
                             .arg(QLatin1String(kPortalPath), sender,
                                  call_options.value(QStringLiteral("handle_token")).toString());
    QTimer::singleShot(20, this, [this, path] {
      QDBusMessage response = QDBusMessage::createSignal(
          path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
      response << code << QVariantMap{{QStringLiteral("uris"), uris}};
      bus_.send(response);
    });
    return QDBusObjectPath(path);
  }

 private:
  // The name of the first (name, patterns) pair of an "a(sa(us))" value.
  static QString FirstFilterName(const QVariant& value) {
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a(sa(us))")) return {};
    QString name;
    argument.beginArray();
    if (!argument.atEnd()) {
      argument.beginStructure();
      argument >> name;
    }
    return name;
  }

  QDBusConnection bus_;
};

std::optional<std::optional<std::string>> PickAndWait() {
  std::optional<std::optional<std::string>> answer;
  QWidget over;
  PickDocument(&over, [&answer](std::optional<std::string> path) { answer = std::move(path); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
  return answer;
}

bool HasSessionBus() {
  return QDBusConnection::sessionBus().isConnected();
}

TEST(DocumentPicker, ThePortalIsAskedForOneFileAndItsAnswerIsThePick) {
  if (!HasSessionBus()) GTEST_SKIP() << "needs a session bus: run through ctest";
  QDBusConnection portal_bus =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal-stand-in"));
  ASSERT_TRUE(portal_bus.isConnected());
  PortalStandIn portal(portal_bus);
  ASSERT_TRUE(portal_bus.registerObject(QLatin1String(kPortalPath), &portal,
                                        QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(portal_bus.registerService(QLatin1String(kPortalService)));

  portal.uris = {QStringLiteral("file:///run/user/0/doc/ab12/ZentuTV-4.2.1-lite.apk")};
  const auto picked = PickAndWait();
  ASSERT_TRUE(picked);
  EXPECT_EQ(*picked, "/run/user/0/doc/ab12/ZentuTV-4.2.1-lite.apk");
  EXPECT_EQ(portal.calls, 1);
  EXPECT_EQ(portal.title.toStdString(), "选择本地 APK");
  EXPECT_EQ(portal.options.value(QStringLiteral("multiple")), QVariant(false));
  EXPECT_EQ(portal.first_filter.toStdString(), "APK");
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    EXPECT_EQ(qobject_cast<QFileDialog*>(widget), nullptr) << "no dialog of our own";
  }

  struct Case {
    const char* why;
    uint code;
    QStringList uris;
  };
  const Case refusals[] = {
      {"cancelled", 1, {}},
      {"ended otherwise", 2, {}},
      {"no file in the answer", 0, {}},
      {"not a local file", 0, {QStringLiteral("https://example.invalid/a.apk")}},
  };
  for (const Case& c : refusals) {
    portal.code = c.code;
    portal.uris = c.uris;
    const auto answer = PickAndWait();
    ASSERT_TRUE(answer) << c.why;
    EXPECT_FALSE(*answer) << c.why << ": nothing picked";
  }
  portal_bus.unregisterService(QLatin1String(kPortalService));
  QDBusConnection::disconnectFromBus(QStringLiteral("portal-stand-in"));
}

TEST(DocumentPicker, WithoutAPortalQtsOwnDialogPicksOneFileOfAnyKind) {
  if (HasSessionBus()) {
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QLatin1String(kPortalService)))
        << "this bus has a portal";
  }
  std::optional<std::optional<std::string>> answer;
  QWidget over;
  over.show();
  PickDocument(&over, [&answer](std::optional<std::string> path) { answer = std::move(path); });
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
          if (auto* d = qobject_cast<QFileDialog*>(widget); d && d->isVisible()) dialog = d;
        }
        return dialog != nullptr;
      },
      5000));
  EXPECT_FALSE(answer) << "opening returned at once, nothing picked yet";
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  ASSERT_EQ(dialog->nameFilters().size(), 2);
  EXPECT_TRUE(dialog->nameFilters()[0].contains(QStringLiteral("*.apk")));
  EXPECT_TRUE(dialog->nameFilters()[1].contains(QStringLiteral("(*)")));
  QMetaObject::invokeMethod(dialog, "reject");
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 2000));
  EXPECT_FALSE(*answer) << "a cancelled dialog picks nothing";
}

}  // namespace
}  // namespace zentutv

#include "document_picker_test.moc"
