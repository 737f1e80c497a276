// What the quick card and the selected-server card show: which server, its latency and colour,
// the spoken label, and whether it is marked active.

#include "core/async/manual_clock.h"
#include "data/services/preference_store.h"
#include "features/servers/models/server_quick_card_model.h"
#include "features/servers/providers/server_ping_notifier.h"
#include "features/servers/providers/server_recommendation_notifier.h"
#include "features/servers/providers/servers_notifier.h"
#include "features/servers/widgets/server_latency.h"
#include "support/fake_server_connection.h"
#include "support/fake_servers_backend.h"
#include "support/fake_tcp_prober.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Builds a server as the backend would send it. Both loads get the same value, so the mean load
// equals the argument.
QJsonObject record(const QString &id, std::optional<int> pingMs, double load = 30) {
    QJsonObject o{{"id", id},
                  {"name", QStringLiteral("Server ") + id},
                  {"country", QStringLiteral("Country ") + id},
                  {"countryCode", "ES"},
                  {"hostname", id},
                  {"cpuLoad", load},
                  {"ramLoad", load}};
    // Without a time the key is left out altogether, which is how a server without a stored
    // latency is described here.
    if (pingMs)
        o.insert("pingMs", *pingMs);
    return o;
}

// Holds the chain behind the card, from the fakes through the notifiers to the model. The order of
// the members matters: each one is built from those above it, and destruction runs backwards, so
// the card goes first and the clock last.
struct Cards {
    ManualClock clock;
    QTemporaryDir dir;
    // Needs dir to be constructed already, so dir has to stay above it. The preferences live in a
    // temporary folder that is removed with the fixture.
    std::unique_ptr<PreferenceStore> prefs =
        PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    FakeServersBackend backend{clock};
    FakeTcpProber prober{clock};
    FakeServerConnection connection;
    std::unique_ptr<ServersNotifier> servers;
    std::unique_ptr<ServerPingNotifier> pings;
    std::unique_ptr<ServerRecommendationNotifier> recommendation;
    std::unique_ptr<ServerQuickCardModel> card;

    // Must run before card or measure() is used, as the pointers are null until then. The backend
    // is filled first, because the server notifier is built on it; the pings, the recommendation
    // and the card then each build on what came before.
    ServerQuickCardModel &start(const QJsonArray &list, std::chrono::milliseconds fetchDelay = 0ms) {
        backend.servers = list;
        backend.fetchDelay = fetchDelay;
        servers = std::make_unique<ServersNotifier>(backend, *prefs, prober, clock);
        pings = std::make_unique<ServerPingNotifier>(*servers, prober, clock);
        recommendation = std::make_unique<ServerRecommendationNotifier>(*servers, *pings);
        card = std::make_unique<ServerQuickCardModel>(connection, *recommendation, *pings);
        // Ten milliseconds of fake time are enough for a fetch without delay, while a fetch
        // delayed by 1 s is still pending when start() returns.
        clock.advance(10ms);
        QCoreApplication::processEvents();
        return *card;
    }
    // Runs one whole measuring pass with the given answer times. The pass is started before the
    // clock moves and is waited for afterwards; with the clock standing still, a server that never
    // answers could not run out of time.
    void measure(QHash<QString, int> times) {
        prober.times = std::move(times);
        auto pass = pings->pingAllServers(true);
        // Six seconds of fake time let the pass finish even when a server is set to kNever.
        clock.advance(6s);
        runTask(std::move(pass));
    }
};

} // namespace

class TestServerCards : public QObject {
    Q_OBJECT
private slots:
    // The selected server, else the recommendation, else none ("Best server").
    void quickCardShowsSelectedThenRecommendedThenNone() {
        // The fetch takes 1 s, of which start() uses only 10 ms, so the first checks see the card
        // before any list has arrived.
        Cards c;
        ServerQuickCardModel &card = c.start({record("a", 20, 10), record("b", 300, 60)}, 1s);
        // The list is still loading: no recommendation either.
        QVERIFY(!card.hasServer());
        QVERIFY(!card.latencyValue().isValid());
        QCOMPARE(card.accessibleLabel(), QStringLiteral("Seleccionar servidor"));

        // The spy is set up after the loading checks, so it counts only what the arriving list
        // causes.
        QSignalSpy changed(&card, &ServerQuickCardModel::changed);
        c.clock.advance(1s);
        // Server a is better on both counts, 20 ms against 300 and 10 % load against 60, so the
        // recommendation doesn't depend on how the two are weighed.
        QCOMPARE(card.shown()->id, QStringLiteral("a"));
        QCOMPARE(card.latency(), std::optional<int>(20));
        QCOMPARE(card.accessibleLabel(), QStringLiteral("Servidor: Server a, Country a"));
        // The card shows a recommended server here, but it must not be reported as the user's
        // selection.
        QVERIFY(!card.selectedServerValue().isValid());
        QVERIFY(changed.count() >= 1);

        // The connection's server replaces the recommendation as soon as connecting begins,
        // although b is the worse of the two. Only the Connected state makes the card active.
        c.connection.set(VpnConnectionState::Connecting, ServerModel::fromJson(record("b", 300, 60)));
        QCOMPARE(card.shown()->id, QStringLiteral("b"));
        QCOMPARE(card.name(), QStringLiteral("Server b"));
        QCOMPARE(card.latency(), std::optional<int>(300));
        QCOMPARE(card.meanLoad(), 60.0);
        QCOMPARE(card.selectedServerValue().value<ServerModel>().id, QStringLiteral("b"));
        QVERIFY(!card.connected());
        c.connection.set(VpnConnectionState::Connected, ServerModel::fromJson(record("b", 300, 60)));
        QVERIFY(card.connected());
        c.connection.set(VpnConnectionState::Error, ServerModel::fromJson(record("b", 300, 60)));
        QVERIFY(!card.connected()); // a failed connection is never shown as active
    }

    // A fresh measurement wins over the stored time; a server that did not answer falls back to
    // it; with neither there is no latency ("--").
    void quickCardLatencyIsLiveThenStored() {
        Cards c;
        ServerQuickCardModel &card = c.start({record("a", 200), record("n", std::nullopt)});
        // Selecting a makes the card show it whatever the recommendation says, so the latencies
        // below all belong to one server.
        c.connection.set(VpnConnectionState::Connected, ServerModel::fromJson(record("a", 200)));
        QCOMPARE(card.latency(), std::optional<int>(200));
        c.measure({{"a", 40}});
        QCOMPARE(card.latency(), std::optional<int>(40));
        QCOMPARE(ServerLatency::textOf(card.latency()), QStringLiteral("40ms"));
        QCOMPARE(ServerLatency::colorOf(card.latency()), QColor::fromRgba(0xFF00E676));
        // The unanswered pass must also drop the 40 ms measured before; the card goes back to the
        // 200 ms stored with the server.
        c.measure({{"a", FakeTcpProber::kNever}});
        QCOMPARE(card.latency(), std::optional<int>(200));

        // This server has no stored time and was given no answer time in either pass, so the card
        // has a server to show but no latency.
        c.connection.set(VpnConnectionState::Connected, ServerModel::fromJson(record("n", std::nullopt)));
        QVERIFY(card.hasServer());
        QVERIFY(!card.latencyValue().isValid());
        QCOMPARE(ServerLatency::textOf(card.latency()), QStringLiteral("--"));
        QVERIFY(!ServerLatency::colorOf(card.latency()).isValid());
    }

    // The two scales agree below 150 ms. From there the card stays orange, while the hero turns
    // red.
    void latencyColours_data() {
        QTest::addColumn<int>("ms");
        QTest::addColumn<QColor>("card");
        QTest::addColumn<QColor>("hero");
        const QColor green = QColor::fromRgba(0xFF00E676);
        const QColor orange = QColor::fromRgba(0xFFFF9800);
        const QColor red = QColor::fromRgba(0xFFFF4444);
        QTest::newRow("0") << 0 << green << green;
        QTest::newRow("49") << 49 << green << green;
        QTest::newRow("50") << 50 << orange << orange;
        QTest::newRow("149") << 149 << orange << orange;
        QTest::newRow("150") << 150 << orange << red;
        QTest::newRow("400") << 400 << orange << red;
    }
    void latencyColours() {
        QFETCH(int, ms);
        QFETCH(QColor, card);
        QFETCH(QColor, hero);
        QCOMPARE(ServerLatency::colorOf(ms), card);
        QCOMPARE(ServerLatency::heroColorOf(ms), hero);
        // The static functions take a number, while the methods on an object take a QVariant and a
        // fallback colour. Both ways must give the same colour for the same time.
        ServerLatency latency;
        // QML hands numbers over as doubles.
        QCOMPARE(latency.color(QVariant(double(ms)), Qt::gray), card);
        QCOMPARE(latency.heroColor(QVariant(double(ms)), Qt::gray), hero);
        QCOMPARE(latency.text(QVariant(double(ms))), QString::number(ms) + QStringLiteral("ms"));
    }

    void noLatencyIsDashesWithoutColour() {
        ServerLatency latency;
        // The three forms in which a missing number can come from QML: undefined, null and NaN.
        // Each must give the dashes and the caller's fallback colour.
        for (const QVariant &none : {QVariant(), QVariant::fromValue(nullptr), QVariant(qQNaN())}) {
            QCOMPARE(latency.text(none), QStringLiteral("--"));
            QCOMPARE(latency.color(none, Qt::gray), QColor(Qt::gray));
            QCOMPARE(latency.heroColor(none, Qt::gray), QColor(Qt::gray));
        }
        // A number too large for an int is held at 1000000000, which still fits into 32 bits.
        QCOMPARE(latency.text(QVariant(1e300)), QStringLiteral("1000000000ms")); // defined, not UB
    }

    // labelOf works from the value it is given, not from the server the card shows; the catalogue
    // is empty here. A value that holds no server, such as plain text, gets the same label as no
    // value.
    void labelOfAnyValue() {
        Cards c;
        ServerQuickCardModel &card = c.start({});
        QCOMPARE(card.labelOf(QVariant::fromValue(ServerModel::fromJson(record("x", 10)))),
                 QStringLiteral("Servidor: Server x, Country x"));
        QCOMPARE(card.labelOf(QVariant()), QStringLiteral("Seleccionar servidor"));
        QCOMPARE(card.labelOf(QVariant(QStringLiteral("x"))), QStringLiteral("Seleccionar servidor"));
    }
};

// The models, timers and signals under test need an event loop but no window, so a core
// application is enough.
QTEST_GUILESS_MAIN(TestServerCards)
#include "tst_server_cards.moc"
