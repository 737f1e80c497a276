/*
 * Checks that the colour preference is read from the desktop portal at start and then follows the
 * portal's change signals. One test serves the setting from a second bus connection in this
 * process; the other runs without a portal and broadcasts signals through dbus-send. Both use the
 * same session bus, so the first has to give up the portal's name before the second can start from
 * no preference.
 */
#include "core/theme/system_color_scheme.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

// The desktop portal's Settings.Read, served on a connection of its own (a separate bus peer).
class FakePortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public slots:
    QDBusVariant Read(const QString &ns, const QString &key) {
        const uint value =
            ns == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme") ? 1 : 0;
        // Wrapped twice because Settings.Read answers with a variant that itself contains a
        // variant; the reader has to unwrap both layers to reach the number.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(value)));
    }
};

class TestSystemColorScheme : public QObject {
    Q_OBJECT
private:
    // Sends the signal from a separate process, as a real portal would. A failed QCOMPARE returns
    // from this helper alone, and the calling test carries on.
    static void sendSettingChanged(const char *key, uint value) {
        QCOMPARE(QProcess::execute(QStringLiteral("dbus-send"),
                                   {QStringLiteral("--session"), QStringLiteral("--type=signal"),
                                    QStringLiteral("/org/freedesktop/portal/desktop"),
                                    QStringLiteral("org.freedesktop.portal.Settings.SettingChanged"),
                                    QStringLiteral("string:org.freedesktop.appearance"),
                                    QStringLiteral("string:") + QString::fromLatin1(key),
                                    QStringLiteral("variant:uint32:") + QString::number(value)}),
                 0);
    }

private slots:
    void initTestCase() {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (scripts/test runs this inside dbus-run-session)");
    }

    void readsThePortalAtStart() {
        QDBusConnection portalBus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
        FakePortalSettings portal;
        QVERIFY(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                         QDBusConnection::ExportAllSlots));
        // The object is registered before the name, so whoever finds the service can already call
        // it. Both steps come before scheme.start(), which would otherwise ask a portal that is
        // not there.
        QVERIFY(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        SystemColorScheme scheme;
        scheme.start();
        QTRY_COMPARE(scheme.scheme(), SystemColorScheme::Scheme::Dark);
        portalBus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        portalBus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }

    void followsSettingChanged() {
        SystemColorScheme scheme;
        QSignalSpy spy(&scheme, &SystemColorScheme::changed);
        scheme.start();
        // Gives an answer to the initial read time to arrive before the first signal is sent, so
        // the two do not overlap.
        QTest::qWait(100); // no portal: no preference
        QCOMPARE(scheme.scheme(), SystemColorScheme::Scheme::NoPreference);
        sendSettingChanged("color-scheme", 2);
        QTRY_COMPARE(scheme.scheme(), SystemColorScheme::Scheme::Light);
        sendSettingChanged("accent-color", 1); // another key is not ours
        sendSettingChanged("color-scheme", 1);
        QTRY_COMPARE(scheme.scheme(), SystemColorScheme::Scheme::Dark);
        // The two changes are from no preference to Light and from Light to Dark. Starting without
        // a portal adds none.
        QCOMPARE(spy.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSystemColorScheme)
#include "tst_system_color_scheme.moc"
