// The simple home layout's tables and arithmetic: the big button's look and clocks per state, the
// data-use, speed and ping texts, and the background's tint.

#include "features/home/utils/background_glow.h"
#include "features/home/utils/simple_button_clocks.h"
#include "features/home/utils/simple_dashboard_rules.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;
using State = VpnConnectionState;
using Clocks = SimpleButtonClocks;

namespace {
// The neutral and border colours are handed in as theme colours, while green and orange are
// expected results. The values are written as alpha, red, green, blue, so the leading FF makes
// them opaque.
const QColor kNeutral = QColor::fromRgba(0xFF9CA3AF);
const QColor kBorder = QColor::fromRgba(0xFF2E2E3E);
const QColor kGreen = QColor::fromRgba(0xFF00E676);
const QColor kOrange = QColor::fromRgba(0xFFFF9800);

// Lists the running clocks by name. The names are indexed by the clock's id, so they must follow
// the order of the enum and number exactly Clocks::Count; a missing one would be read past the end
// of the array. Expected lists have to use the same order.
QStringList running(const Clocks &clocks) {
    static const char *const names[] = {"pulse", "glow", "shake", "wave", "idleRing", "shimmer", "dots"};
    QStringList out;
    for (int id = 0; id < Clocks::Count; ++id) {
        if (clocks.running(Clocks::Id(id)))
            out << QString::fromLatin1(names[id]);
    }
    return out;
}
} // namespace

// Most functions under test are plain calculations from their arguments. SimpleButtonClocks is the
// part with state: setState chooses which clocks run and advance moves them, so the tests need no
// real timers.
class TestSimpleDashboardRules : public QObject {
    Q_OBJECT
private slots:
    // Entering each state from another one, after the earlier state's clocks have run a while.
    void clocksRunOnlyWhatTheStateNeeds_data() {
        QTest::addColumn<State>("from");
        QTest::addColumn<State>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("disconnected")
            << State::Connected << State::Disconnected << QStringList{"idleRing", "shimmer"};
        QTest::newRow("connecting") << State::Disconnected << State::Connecting
                                    << QStringList{"pulse", "wave", "dots"};
        QTest::newRow("connected") << State::Connecting << State::Connected << QStringList{"glow"};
        QTest::newRow("disconnecting")
            << State::Connected << State::Disconnecting << QStringList{"pulse", "wave", "dots"};
        QTest::newRow("error shakes only") << State::Connecting << State::Error << QStringList{"shake"};
    }
    void clocksRunOnlyWhatTheStateNeeds() {
        QFETCH(State, from);
        QFETCH(State, to);
        QFETCH(QStringList, expected);
        Clocks clocks(from);
        // Moves the first state's clocks off zero; without this the check for a reset below would
        // pass even if nothing was reset.
        clocks.advance(700ms);
        QVERIFY(clocks.setState(to));
        QCOMPARE(running(clocks), expected);
        // Stopped clocks are back at their start, so the next state starts from rest.
        for (int id = 0; id < Clocks::Count; ++id) {
            // Shake is left out of the rest check. Its offset is zero at both ends of its run, so
            // a position other than zero need not show.
            if (!clocks.running(Clocks::Id(id)) && id != Clocks::Shake)
                QCOMPARE(clocks.raw(Clocks::Id(id)), 0.0);
        }
    }

    // Connecting and Disconnecting both need the pulse. Going from one to the other must not
    // restart it, or the button would visibly jump in size.
    void aRunningClockGoesOnAcrossBusyStates() {
        Clocks clocks(State::Connecting);
        clocks.advance(500ms);
        const double pulse = clocks.raw(Clocks::Pulse);
        QVERIFY(pulse > 0);
        clocks.setState(State::Disconnecting);
        QCOMPARE(clocks.raw(Clocks::Pulse), pulse);
    }

    void theErrorShakeDiesOutWithinTenPixels() {
        Clocks clocks(State::Connecting);
        // Outside the error state there is no offset, so the movement measured below comes from
        // the change to Error.
        QCOMPARE(clocks.shakeOffset(), 0.0);
        clocks.setState(State::Error);
        double widest = 0;
        // Samples every 10 ms for 320 ms, by which time the shake must have ended by itself. The
        // widest offset has to exceed 0.5, so that it really moved, and stay within 10.
        for (int i = 0; i < 32; ++i) {
            clocks.advance(10ms);
            widest = std::max(widest, std::abs(clocks.shakeOffset()));
        }
        QVERIFY(widest > 0.5);
        QVERIFY(widest <= 10.0);
        QVERIFY(!clocks.running(Clocks::Shake));
        QCOMPARE(clocks.shakeOffset(), 0.0);
        QVERIFY(!clocks.anyRunning()); // an error screen holds still once shaken
    }

    // Steps of 37 ms fall on ever different points of a cycle with a round length, so 200 of them,
    // 7400 ms in all, probe the range well beyond its ends. The 1e-9 allows for floating-point
    // rounding.
    void bouncingClocksStayInTheirRanges() {
        Clocks clocks(State::Connecting);
        for (int i = 0; i < 200; ++i) {
            clocks.advance(37ms);
            QVERIFY(clocks.pulse() >= 0.95 - 1e-9 && clocks.pulse() <= 1.05 + 1e-9);
        }
        // The glow runs in the connected state, so the state has to change before its range can be
        // sampled.
        clocks.setState(State::Connected);
        for (int i = 0; i < 200; ++i) {
            clocks.advance(37ms);
            QVERIFY(clocks.glow() >= 0.6 - 1e-9 && clocks.glow() <= 1.0 + 1e-9);
        }
    }

    // Each value is read before the clock moves, so the samples lie at 0, 300, 600 ms and so on up
    // to 2100. The fifth, at 1200, must be back at no dots.
    void dotsCountThreeHundredMillisecondsEach() {
        Clocks clocks(State::Connecting);
        QList<int> seen;
        for (int i = 0; i < 8; ++i) {
            seen << clocks.dots();
            clocks.advance(300ms);
        }
        QCOMPARE(seen, (QList<int>{0, 1, 2, 3, 0, 1, 2, 3}));
    }

    // Connecting and Disconnecting are the busy states, and a double tap is accepted in Connected
    // alone. Error shares neither trait, so its retry button takes a plain tap like the
    // disconnected one.
    void buttonLookPerState_data() {
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("doubleTaps");
        QTest::newRow("disconnected") << State::Disconnected << "simpleConnect"
                                      << "power_settings_new" << false << false;
        QTest::newRow("connecting") << State::Connecting << "simpleConnecting"
                                    << "power_settings_new" << true << false;
        QTest::newRow("connected") << State::Connected << "simpleProtected"
                                   << "check" << false << true;
        // Says what happens, not "Connecting...".
        QTest::newRow("disconnecting") << State::Disconnecting << "disconnecting"
                                       << "power_settings_new" << true << false;
        QTest::newRow("error") << State::Error << "simpleRetry"
                               << "refresh" << false << false;
    }
    void buttonLookPerState() {
        QFETCH(State, state);
        QFETCH(QString, label);
        QFETCH(QString, icon);
        QFETCH(bool, busy);
        QFETCH(bool, doubleTaps);
        // The theme arguments are the same for every row, because the label and the icon are what
        // this test compares; the colours have their own test.
        const auto look = SimpleDashboardRules::buttonLook(state, true, kNeutral, kBorder);
        QCOMPARE(look.labelKey, label);
        QCOMPARE(look.icon, icon);
        QCOMPARE(SimpleDashboardRules::isBusy(state), busy);
        QCOMPARE(SimpleDashboardRules::acceptsDoubleTap(state), doubleTaps);
    }

    // The same state is asked for with the dark flag on and off, and the gradient must differ.
    void buttonColoursFollowTheTheme() {
        const auto dark = SimpleDashboardRules::buttonLook(State::Connected, true, kNeutral, kBorder);
        const auto light = SimpleDashboardRules::buttonLook(State::Connected, false, kNeutral, kBorder);
        QCOMPARE(dark.gradientStart, QColor::fromRgba(0xFF004D28));
        QCOMPARE(light.gradientStart, QColor::fromRgba(0xFFE8F5E9));
        QCOMPARE(dark.borderWidth, 2.5);
        QCOMPARE(dark.scale, SimpleDashboardRules::Scale::Glow);
        const auto idle = SimpleDashboardRules::buttonLook(State::Disconnected, true, kNeutral, kBorder);
        // rgb() leaves the alpha out, so the neutral colour and its reduced opacity are checked
        // separately.
        QCOMPARE(idle.accent.rgb(), kNeutral.rgb());
        // QColor stores alpha as an integer, so 0.7 does not come back exactly and needs a small
        // tolerance.
        QVERIFY(std::abs(idle.accent.alphaF() - 0.7) < 0.001);
        QVERIFY(std::abs(idle.border.alphaF() - 0.5) < 0.001);
        QCOMPARE(idle.labelSize, 15);
    }

    void statusLineDisconnectingIsOrange() {
        const auto line = SimpleDashboardRules::statusLine(State::Disconnecting, kNeutral);
        QCOMPARE(line.key, QStringLiteral("disconnecting"));
        QCOMPARE(line.color, kOrange);
        // The disconnected line uses the neutral colour it was given, unlike the fixed orange
        // above.
        QCOMPARE(SimpleDashboardRules::statusLine(State::Disconnected, kNeutral).color, kNeutral);
    }

    void layerMaths() {
        QCOMPARE(SimpleDashboardRules::shakeOffset(0), 0.0);
        // The end of the shake is compared with a tolerance, since a calculated zero may keep a
        // tiny rounding error.
        QVERIFY(std::abs(SimpleDashboardRules::shakeOffset(1)) < 1e-9);
        // For a size of 130 the wave grows from 0.4 x 130 = 52 to 0.9 x 130 = 117.
        QCOMPARE(SimpleDashboardRules::waveRadius(130, 0), 52.0);
        QCOMPARE(SimpleDashboardRules::waveRadius(130, 1), 117.0);
        QCOMPARE(SimpleDashboardRules::waveOpacity(0.1), 0.4); // capped
        // The opacity falls as the wave spreads: 1 - 0.8 = 0.2. At 0.1 the same sum would give
        // 0.9, which is where the cap of 0.4 applies.
        QVERIFY(std::abs(SimpleDashboardRules::waveOpacity(0.8) - 0.2) < 1e-9);
        // The second wave runs half a cycle apart from the first: 0.75 + 0.5 = 1.25, which wraps
        // to 0.25.
        QCOMPARE(SimpleDashboardRules::waveProgress(0.75, 1), 0.25);
        QCOMPARE(SimpleDashboardRules::idleRingDiameter(1), 236.0);
        QCOMPARE(SimpleDashboardRules::idleRingOpacity(1), 0.3);
        QCOMPARE(SimpleDashboardRules::idleGlow(0.5), 0.08);
        // The shimmer's centre starts at -1 and ends at 2, outside the span from 0 to 1 on both
        // sides.
        QCOMPARE(SimpleDashboardRules::shimmerCentre(0), -1.0);
        QCOMPARE(SimpleDashboardRules::shimmerCentre(1), 2.0);
    }

    // The percentage is cut, not rounded, so 99.9 % reads 99 and a full 100 is not shown early.
    void dataUseTexts_data() {
        QTest::addColumn<double>("usedGb");
        QTest::addColumn<double>("limitGb");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("50 of 500") << 50.0 << 500.0 << "50.0 / 500 GB" << 10 << kGreen;
        // The two texts treat the same value differently: the amount rounds 99.96 up to 100.0,
        // while 99.96 / 200 is 49.98 % and is cut to 49.
        QTest::newRow("99.96 rounds to one decimal below 100")
            << 99.96 << 200.0 << "100.0 / 200 GB" << 49 << kGreen;
        // A limit of 9000 GB is treated as unlimited, so the text leaves it out. The share, about
        // 0.14 %, is cut to 0.
        QTest::newRow("unlimited shows the used amount") << 12.5 << 9000.0 << "12.5 GB" << 0 << kGreen;
        // The limit of 70 % belongs to orange; 69.9 % just below it stays green.
        QTest::newRow("exactly 70 % is orange") << 70.0 << 100.0 << "70.0 / 100 GB" << 70 << kOrange;
        QTest::newRow("69.9 % is green") << 69.9 << 100.0 << "69.9 / 100 GB" << 69 << kGreen;
        QTest::newRow("99.9 % reads 99") << 99.9 << 100.0 << "99.9 / 100 GB" << 99 << kOrange;
    }
    void dataUseTexts() {
        QFETCH(double, usedGb);
        QFETCH(double, limitGb);
        QFETCH(QString, amount);
        QFETCH(int, percent);
        QFETCH(QColor, colour);
        // The table is in GB for reading, but the functions take bytes. Rounding to the nearest
        // byte keeps a product such as 69.9 x kGiB from losing a byte to truncation.
        const qint64 used = qint64(std::llround(usedGb * SimpleDashboardRules::kGiB));
        const qint64 limit = qint64(std::llround(limitGb * SimpleDashboardRules::kGiB));
        QCOMPARE(SimpleDashboardRules::trafficAmount(used, limit), amount);
        // The percentage and the colour take a fraction from 0 to 1, so use above the limit is
        // held at 1. No row has a limit of zero, which this division could not handle.
        const double fraction = std::clamp(double(used) / double(limit), 0.0, 1.0);
        QCOMPARE(SimpleDashboardRules::trafficPercent(fraction), percent);
        QCOMPARE(SimpleDashboardRules::trafficColor(fraction), colour);
    }

    // The width stays between 0.02 and 1: no use still leaves a visible strip, and a fraction of
    // 1.4 cannot run past the full bar.
    void barKeepsASliver() {
        QCOMPARE(SimpleDashboardRules::barWidth(0), 0.02);
        QCOMPARE(SimpleDashboardRules::barWidth(0.5), 0.5);
        QCOMPARE(SimpleDashboardRules::barWidth(1.4), 1.0);
    }

    void speedAndPing() {
        QCOMPARE(SimpleDashboardRules::formatSpeed(12.34), QStringLiteral("12.3 Mbps"));
        // Speeds are rounded to one decimal, so 0.05 shows as 0.1 and not as 0.0.
        QCOMPARE(SimpleDashboardRules::formatSpeed(0.05), QStringLiteral("0.1 Mbps"));
        QCOMPARE(SimpleDashboardRules::pingColor(49), kGreen);
        // The change of colour lies at 50 itself: 49 is still green.
        QCOMPARE(SimpleDashboardRules::pingColor(50), kOrange);
    }

    // While busy the opacity swings by 0.01 around 0.03 with the wave: 0.03 at 0, 0.04 at a
    // quarter and 0.02 at three quarters. Connected scales 0.035 by the glow, so half a glow gives
    // 0.0175. Disconnected and Error ignore both inputs, and their rows pass non-zero values to
    // show it.
    void backgroundTintPerState_data() {
        QTest::addColumn<State>("state");
        QTest::addColumn<double>("wave");
        QTest::addColumn<double>("glow");
        QTest::addColumn<double>("opacity");
        QTest::newRow("disconnected: nothing") << State::Disconnected << 0.3 << 1.0 << 0.0;
        QTest::newRow("connecting, wave at 0") << State::Connecting << 0.0 << 0.0 << 0.03;
        QTest::newRow("connecting, wave at a quarter") << State::Connecting << 0.25 << 0.0 << 0.04;
        QTest::newRow("disconnecting, wave at three quarters") << State::Disconnecting << 0.75 << 0.0 << 0.02;
        QTest::newRow("connected, glow up") << State::Connected << 0.5 << 1.0 << 0.035;
        QTest::newRow("connected, glow half") << State::Connected << 0.5 << 0.5 << 0.0175;
        QTest::newRow("error: steady") << State::Error << 0.6 << 0.2 << 0.04;
    }
    void backgroundTintPerState() {
        QFETCH(State, state);
        QFETCH(double, wave);
        QFETCH(double, glow);
        QFETCH(double, opacity);
        // The opacities are products and sums of doubles, so they are compared with a tolerance
        // and not for exact equality.
        QVERIFY(std::abs(BackgroundGlow::tintOpacity(state, wave, glow) - opacity) < 1e-9);
        // Disconnected must also report that there is nothing to draw, not merely an opacity of
        // zero.
        QCOMPARE(BackgroundGlow::tint(state).drawn, state != State::Disconnected);
    }

    // The flag selects the dark base colour when true and the light one when false. The radius and
    // the centre belong to the tint of a state and are checked on one state each.
    void backgroundBaseColours() {
        QCOMPARE(BackgroundGlow::baseColor(true), QColor::fromRgba(0xFF121218));
        QCOMPARE(BackgroundGlow::baseColor(false), QColor::fromRgba(0xFFF4F4F8));
        QCOMPARE(BackgroundGlow::tint(State::Connected).radius, 0.7);
        QCOMPARE(BackgroundGlow::tint(State::Connecting).centre, QPointF(0, -0.2));
    }
};

QTEST_GUILESS_MAIN(TestSimpleDashboardRules)
#include "tst_simple_dashboard_rules.moc"
