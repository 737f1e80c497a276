// No secret reaches anything the client prints. A whole session runs through the real notifiers
// against the stand-in backend and the stand-in engine: sign in with the demo account, load the
// catalogue, connect and disconnect over several protocols (each fetches the server's links and
// hands them to the engine), sign out. Everything the process writes to standard output and
// standard error meanwhile is captured at the file-descriptor level, together with the debug
// log's entries, and searched for the session token (alone and as its cookie), the password, the
// credential identifier and any link or key text.
#include "support/backend_sim.h"
#include "support/test_support.h"

#include "core/config/endpoints.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "data/services/memory_secure_store.h"
#include "data/services/preference_store.h"
#include "data/services/secure_store.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/connection/connection_notifier.h"
#include "features/servers/providers/servers_notifier.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace {

// The stand-in backend's demo account (sim/backend/sim_demo.h).
const QString kDemoEmail = QStringLiteral("demo@qorvane.test");
const QString kDemoPassword = QStringLiteral("qorvane-demo-2026");
const QString kDemoToken = QStringLiteral("demo-session-3b9f1c7e5a2d4086");
const QString kDemoCredentialId = QStringLiteral("cred-demo-7a41");

// Sends file descriptors 1 and 2 into a temporary file until stop(); a capture left running (a
// failed check returned early) gives its text back on the real standard error.
class OutputCapture {
public:
    bool start() {
        if (!m_file.open())
            return false;
        flush();
        m_savedOut = ::dup(STDOUT_FILENO);
        m_savedErr = ::dup(STDERR_FILENO);
        return m_savedOut >= 0 && m_savedErr >= 0 && ::dup2(m_file.handle(), STDOUT_FILENO) >= 0 &&
               ::dup2(m_file.handle(), STDERR_FILENO) >= 0;
    }
    QByteArray stop() {
        if (m_savedOut < 0)
            return {};
        flush();
        ::dup2(m_savedOut, STDOUT_FILENO);
        ::dup2(m_savedErr, STDERR_FILENO);
        ::close(m_savedOut);
        ::close(m_savedErr);
        m_savedOut = m_savedErr = -1;
        QFile text(m_file.fileName());
        return text.open(QIODevice::ReadOnly) ? text.readAll() : QByteArray();
    }
    ~OutputCapture() {
        if (m_savedOut >= 0) {
            const QByteArray text = stop();
            std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
        }
    }

private:
    static void flush() {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(stdout);
        std::fflush(stderr);
    }
    QTemporaryFile m_file;
    int m_savedOut = -1;
    int m_savedErr = -1;
};

// Every text value of the stand-in's links fixture (links, configurations), plus the markers of
// link and key text in general.
QStringList secretTexts() {
    QStringList secrets{kDemoToken,
                        QStringLiteral("authjs.session-token=") + kDemoToken,
                        kDemoPassword,
                        kDemoCredentialId,
                        QStringLiteral("vless://"),
                        QStringLiteral("hysteria2://"),
                        QStringLiteral("PrivateKey"),
                        QStringLiteral("[Interface]")};
    QFile fixture(QStringLiteral(QORVANE_SOURCE_DIR "/sim/backend/fixtures/links.json"));
    if (!fixture.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject servers = QJsonDocument::fromJson(fixture.readAll()).object();
    for (const QJsonValue &server : servers) {
        const QJsonObject links = server.toObject();
        for (auto it = links.begin(); it != links.end(); ++it) {
            if (!it.value().isString())
                continue;
            const QString text = it.value().toString();
            secrets << text;
            // Parts that are secret on their own: a link's user part (the VLESS id or the
            // Hysteria2 password) and every key line of a configuration.
            const qsizetype scheme = text.indexOf(QLatin1String("://"));
            const qsizetype at = text.indexOf(QLatin1Char('@'));
            if (scheme > 0 && at > scheme)
                secrets << text.mid(scheme + 3, at - scheme - 3);
            for (const QString &line : text.split(QLatin1Char('\n'))) {
                if (line.startsWith(QLatin1String("PrivateKey")))
                    secrets << line.section(QLatin1Char('='), 1).trimmed();
            }
        }
    }
    secrets.removeDuplicates();
    return secrets;
}

// Which secrets a text holds (by their first characters, so a failure does not print them whole).
QStringList leaksIn(const QString &text, const QStringList &secrets) {
    QStringList found;
    for (const QString &secret : secrets) {
        if (text.contains(secret, Qt::CaseInsensitive))
            found << secret.left(12) + QStringLiteral("...");
    }
    return found;
}

} // namespace

class TestNoSecretsInLogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // The data client keeps its cookie file under the documents folder and the keychain is
        // not ours to fill here: everything the session writes stays in the test's folder.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("cache"))));
        QVERIFY(m_backend.start());
        m_engineSocket = m_home.filePath(QStringLiteral("run/engine/engine.sock"));
        m_engine.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_engine.start(QStringLiteral(QORVANE_ENGINE_SIM), {QStringLiteral("--socket"), m_engineSocket});
        QVERIFY(m_engine.waitForStarted(5000));
        QDeadlineTimer deadline(10000);
        while (!m_engine.canReadLine() && !deadline.hasExpired())
            m_engine.waitForReadyRead(100);
        QVERIFY2(m_engine.readLine().contains("listening"), "the stand-in engine did not start");
    }

    void cleanupTestCase() {
        m_engine.kill();
        m_engine.waitForFinished(3000);
    }

    void wholeSessionPrintsNoSecret() {
        const QStringList secrets = secretTexts();
        QVERIFY(secrets.size() > 20);

        DebugLog::instance().clear();
        QList<LogEntry> entries;
        OutputCapture capture;
        QVERIFY(capture.start());
        {
            AppScope scope;
            scope.override<Endpoints>(std::make_unique<Endpoints>(Endpoints::fromEnvironment(environment())));
            scope.override<PreferenceStore>(
                PreferenceStore::load(m_home.filePath(QStringLiteral("prefs.json"))));
            scope.override<SecureStore>(std::make_unique<MemorySecureStore>());

            AuthNotifier &auth = scope.get<AuthNotifier>();
            runTask(auth.login(kDemoEmail, kDemoPassword));
            QCOMPARE(auth.state().status, AuthStatus::Authenticated);
            collect(entries);

            ServersNotifier &servers = scope.get<ServersNotifier>();
            runTask(servers.refreshServers());
            const auto list = servers.currentList();
            QVERIFY(list && !list->isEmpty());
            collect(entries);

            ConnectionNotifier &connection = scope.get<ConnectionNotifier>();
            const ServerModel server = list->first();
            for (const VpnProtocol protocol : {VpnProtocol::VlessReality, VpnProtocol::Hysteria2,
                                               VpnProtocol::Wireguard, VpnProtocol::AmneziaWg}) {
                runTask(connection.connect(server, protocol));
                QCOMPARE(connection.status().state, VpnConnectionState::Connected);
                runTask(connection.disconnect());
                QCOMPARE(connection.status().state, VpnConnectionState::Disconnected);
                collect(entries);
            }

            runTask(auth.logout());
            QCOMPARE(auth.state().status, AuthStatus::Unauthenticated);
            collect(entries);
        }
        const QString printed = QString::fromUtf8(capture.stop());

        // The capture really saw the session: the debug log's lines are echoed to standard output.
        QVERIFY(!entries.isEmpty());
        QVERIFY(printed.contains(QStringLiteral("[Qorvane.")));

        QStringList logText;
        for (const LogEntry &entry : std::as_const(entries))
            logText << entry.tag + QLatin1Char(' ') + entry.message + QLatin1Char(' ') +
                           entry.details.value_or(QString());
        const QStringList inLog = leaksIn(logText.join(QLatin1Char('\n')), secrets);
        QVERIFY2(inLog.isEmpty(),
                 qPrintable(QStringLiteral("secrets in debug log entries: ") + inLog.join(u", ")));
        const QStringList inOutput = leaksIn(printed, secrets);
        QVERIFY2(inOutput.isEmpty(),
                 qPrintable(QStringLiteral("secrets in printed output: ") + inOutput.join(u", ")));
    }

private:
    QProcessEnvironment environment() const {
        const QString base = m_backend.baseUrl().toString(QUrl::StripTrailingSlash);
        QProcessEnvironment env;
        env.insert(QStringLiteral("QORVANE_BACKEND_URL"), base);
        env.insert(QStringLiteral("QORVANE_WEB_HOST"), QStringLiteral("127.0.0.1"));
        env.insert(QStringLiteral("QORVANE_ENGINE_SOCKET"), m_engineSocket);
        env.insert(QStringLiteral("QORVANE_APP_SOCKET"), m_home.filePath(QStringLiteral("run/app.sock")));
        env.insert(QStringLiteral("QORVANE_IPECHO_URL"), base + QStringLiteral("/public/ipecho?format=json"));
        env.insert(QStringLiteral("QORVANE_IPECHO_FALLBACK_URL"), base + QStringLiteral("/public/ip.json"));
        env.insert(QStringLiteral("QORVANE_IPINFO_URL"), base + QStringLiteral("/public/ipinfo"));
        env.insert(QStringLiteral("QORVANE_IPINFO_FALLBACK_URL"), base + QStringLiteral("/public/ipapi"));
        env.insert(QStringLiteral("QORVANE_CONNECTIVITY_URL"), base + QStringLiteral("/generate_204"));
        env.insert(QStringLiteral("QORVANE_PROBE_HOST"), QStringLiteral("localhost"));
        env.insert(QStringLiteral("QORVANE_PROBE_TCP_HOST"), QStringLiteral("127.0.0.1"));
        env.insert(QStringLiteral("QORVANE_PROBE_TCP_PORT"), QString::number(m_backend.port()));
        env.insert(QStringLiteral("QORVANE_TRACE_URL"), base + QStringLiteral("/cdn-cgi/trace"));
        env.insert(QStringLiteral("QORVANE_DOH_URL"), base + QStringLiteral("/dns-query"));
        env.insert(QStringLiteral("QORVANE_IPV6_URL"), base + QStringLiteral("/public/ipv6"));
        env.insert(QStringLiteral("QORVANE_SPEEDTEST_URL"), base + QStringLiteral("/speedtest/"));
        env.insert(QStringLiteral("QORVANE_SITE_URL"), base);
        return env;
    }

    // The debug log keeps only its newest 200 entries: take them after every step.
    static void collect(QList<LogEntry> &into) {
        into << DebugLog::instance().entries();
        DebugLog::instance().clear();
    }

    QTemporaryDir m_home;
    BackendSim m_backend;
    QProcess m_engine;
    QString m_engineSocket;
};

QTEST_GUILESS_MAIN(TestNoSecretsInLogs)
#include "tst_no_secrets_in_logs.moc"
