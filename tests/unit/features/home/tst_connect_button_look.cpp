// The connect button's looks, geometry and animation clocks.

#include "features/home/utils/connect_button_clocks.h"
#include "features/home/utils/connect_button_look.h"

#include <QtTest>

#include <cmath>
#include <numbers>

using namespace std::chrono_literals;
using State = VpnConnectionState;
using Clocks = ConnectButtonClocks;

namespace {
// Theme colours that the caller passes in. The tests expect the first back as the glow when
// disconnected, and the second, faded, as the neutral border.
const QColor kTextSecondary = QColor::fromRgba(0xFF9CA3AF);
const QColor kBorder = QColor::fromRgba(0xFF2E2E3E);
} // namespace

// Tests two halves that meet in the painted button. ConnectButtonLook turns a state and progress
// values into colours, sizes and shapes, while ConnectButtonClocks turns a state and elapsed time
// into those progress values. Both are plain calculations, so the tests pass in time steps and
// compare numbers, with no widget and no real waiting. The clocks keep their position between
// calls, so the order of setState() and advance() matters.
class TstConnectButtonLook : public QObject {
    Q_OBJECT

private slots:
    // Connecting and disconnecting share icon and gradient and differ in the glow. Of these rows,
    // connected alone has the wider border.
    void appearanceByState_data() {
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QRgb>("glow");
        QTest::addColumn<double>("borderWidth");
        QTest::addColumn<QRgb>("gradientStart");
        QTest::addColumn<QRgb>("gradientEnd");
        QTest::newRow("disconnected dark") << State::Disconnected << true << "shield" << kTextSecondary.rgba()
                                           << 1.5 << QRgb(0xFF282838) << QRgb(0xFF1C1C26);
        QTest::newRow("disconnected light")
            << State::Disconnected << false << "shield" << kTextSecondary.rgba() << 1.5 << QRgb(0xFFECEFF1)
            << QRgb(0xFFE0E0E0);
        QTest::newRow("connecting") << State::Connecting << true << "power_settings_new" << QRgb(0xFF3B82F6)
                                    << 1.5 << QRgb(0xFF241850) << QRgb(0xFF181530);
        QTest::newRow("connected light") << State::Connected << false << "check" << QRgb(0xFF00E676) << 2.5
                                         << QRgb(0xFFE8F5E9) << QRgb(0xFFC8E6C9);
        QTest::newRow("disconnecting glows orange")
            << State::Disconnecting << true << "power_settings_new" << QRgb(0xFFFF9800) << 1.5
            << QRgb(0xFF241850) << QRgb(0xFF181530);
        QTest::newRow("error light") << State::Error << false << "refresh" << QRgb(0xFFFF9800) << 1.5
                                     << QRgb(0xFFFFF3E0) << QRgb(0xFFFFE0B2);
    }
    void appearanceByState() {
        QFETCH(State, state);
        QFETCH(bool, dark);
        QFETCH(QString, icon);
        QFETCH(QRgb, glow);
        QFETCH(double, borderWidth);
        QFETCH(QRgb, gradientStart);
        QFETCH(QRgb, gradientEnd);
        const auto look = ConnectButtonLook::appearance(state, dark, kTextSecondary, kBorder);
        QCOMPARE(look.icon, icon);
        QCOMPARE(look.glowColor.rgba(), glow);
        QCOMPARE(look.borderWidth, borderWidth);
        QCOMPARE(look.gradientStart.rgba(), gradientStart);
        QCOMPARE(look.gradientEnd.rgba(), gradientEnd);
    }

    void disconnectingKeepsABlueIconAndTheNeutralBorder() {
        const auto look = ConnectButtonLook::appearance(State::Disconnecting, true, kTextSecondary, kBorder);
        // rgb() leaves out the alpha, so colour and opacity are compared separately.
        QCOMPARE(look.iconColor.rgb(), QColor::fromRgba(0xFF3B82F6).rgb());
        // alphaF() returns a float. QColor keeps 16 bits per channel and 0.8 * 65535 is the whole
        // number 52428, so this opacity comes back without rounding loss; 0.6 does too, as 39321.
        QCOMPARE(look.iconColor.alphaF(), 0.8f);
        QCOMPARE(look.borderColor.rgb(), kBorder.rgb());
        QCOMPARE(look.borderColor.alphaF(), 0.6f);
    }

    // spinColor() has an answer for states without an arc as well, and orange is special to
    // disconnecting.
    void arcAndRingFollowTheBusyState_data() {
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("arc");
        QTest::addColumn<bool>("ring");
        QTest::addColumn<bool>("particles");
        QTest::addColumn<QRgb>("spin");
        QTest::newRow("connecting: blue arc and the ring")
            << State::Connecting << true << true << false << QRgb(0xFF3B82F6);
        QTest::newRow("disconnecting: orange arc, no ring")
            << State::Disconnecting << true << false << false << QRgb(0xFFFF9800);
        QTest::newRow("connected: particles only")
            << State::Connected << false << false << true << QRgb(0xFF3B82F6);
        QTest::newRow("error: nothing") << State::Error << false << false << false << QRgb(0xFF3B82F6);
    }
    void arcAndRingFollowTheBusyState() {
        QFETCH(State, state);
        QFETCH(bool, arc);
        QFETCH(bool, ring);
        QFETCH(bool, particles);
        QFETCH(QRgb, spin);
        QCOMPARE(ConnectButtonLook::showsArc(state), arc);
        QCOMPARE(ConnectButtonLook::showsDotRing(state), ring);
        QCOMPARE(ConnectButtonLook::showsParticles(state), particles);
        QCOMPARE(ConnectButtonLook::spinColor(state).rgba(), spin);
    }

    // The second argument is the pulse. Connected multiplies its base by it, as in 0.15 * 0.92 =
    // 0.138, while the other states checked here ignore it and use a fixed strength, and the
    // circle stays at full size.
    void glowsBreatheOnlyWhileConnected() {
        using namespace ConnectButtonLook;
        QCOMPARE(ambientGlowAlpha(State::Connected, 0.92), 0.15 * 0.92);
        QCOMPARE(ambientGlowAlpha(State::Connecting, 0.92), 0.1);
        QCOMPARE(ambientGlowAlpha(State::Error, 0.92), 0.04);
        QCOMPARE(glowRingAlpha(State::Connected, 0.96), 0.35 * 0.96);
        QCOMPARE(glowRingAlpha(State::Disconnected, 0.96), 0.35 * 0.25);
        QCOMPARE(glowRingAlpha(State::Disconnecting, 0.96), 0.35 * 0.5);
        QCOMPARE(circleScale(State::Connected, 0.92), 0.92);
        QCOMPARE(circleScale(State::Disconnected, 0.92), 1.0);
    }

    // For a button of 180 the boxes come out 16, 32, 40, 48 and 80 larger, and the icon is 0.36 of
    // the diameter. The arc, ring and particle tests below use 196, 212 and 228 from here.
    void sizesFollowTheDiameter() {
        const auto s = ConnectButtonLook::sizes(180);
        QCOMPARE(s.arcBox, 196.0);
        QCOMPARE(s.dotRingBox, 212.0);
        QCOMPARE(s.glowRing, 220.0);
        QCOMPARE(s.whole, 228.0);
        QCOMPARE(s.ambientGlow, 260.0);
        QVERIFY(qFuzzyCompare(s.icon, 64.8));
    }

    // The offset behaves as 8 * sin(6 * pi * t) * (1 - t). At t = 1/12 the sine is 1, which leaves
    // 8 * 11/12 = 7.33, the first and largest swing.
    void shakeSwingsThreeTimesAndDiesOut() {
        using ConnectButtonLook::shakeOffset;
        QCOMPARE(shakeOffset(0), 0.0);
        QVERIFY(std::abs(shakeOffset(1)) < 1e-12);
        QVERIFY(qFuzzyCompare(shakeOffset(1.0 / 12), 8 * (1 - 1.0 / 12)));
        int signChanges = 0;
        // Starts just after zero, because the offset at 0 has no sign to compare with.
        double previous = shakeOffset(0.001);
        for (int i = 2; i < 1000; ++i) {
            const double now = shakeOffset(i / 1000.0);
            QVERIFY(std::abs(now) <= 8);
            signChanges += (now > 0) != (previous > 0);
            previous = now;
        }
        // Three full swings cross zero at 1/6, 2/6, 3/6, 4/6 and 5/6; the two ends are not
        // counted.
        QCOMPARE(signChanges, 5);
    }

    void arcStartsAtTheProgressTurn() {
        const auto a = ConnectButtonLook::arc(196, 0.25);
        // The circle is inset by 2 on each side. A stroke of 3 reaches 1.5 beyond its path, so it
        // stays inside the box.
        QCOMPARE(a.circle, QRectF(2, 2, 192, 192));
        // Angles are in radians: a quarter of the progress is a quarter turn, and the sweep is
        // three quarters of a circle whatever the start.
        QVERIFY(qFuzzyCompare(a.startAngle, std::numbers::pi / 2));
        QVERIFY(qFuzzyCompare(a.sweep, 1.5 * std::numbers::pi));
        QCOMPARE(a.stroke, 3.0);
    }

    void dotRingWavesStayWithinTheirBrightnessBand() {
        const auto dots = ConnectButtonLook::dotRing(212, 0.3);
        QCOMPARE(dots.size(), 24);
        // The starting values lie outside the band on the far side, so the first dot replaces
        // both.
        double dimmest = 1, brightest = 0;
        for (const auto &dot : dots) {
            // The dots sit on a circle 2 inside the box: 212 / 2 - 2 = 104 around the centre at
            // 106.
            QVERIFY(qFuzzyCompare(QLineF(QPointF(106, 106), dot.centre).length(), 104.0));
            // Size follows brightness, from 1.29 at alpha 0.15 to 1.62 at alpha 0.7.
            QVERIFY(qFuzzyCompare(dot.radius, 1.2 + 0.6 * dot.alpha));
            dimmest = std::min(dimmest, dot.alpha);
            brightest = std::max(brightest, dot.alpha);
        }
        QCOMPARE(dimmest, 0.15);
        QCOMPARE(brightest, 0.7);
        // Dot 0 sits at the progress angle.
        const double theta = 2 * std::numbers::pi * 0.3;
        QVERIFY(qFuzzyCompare(dots[0].centre.x(), 106 + 104 * std::cos(theta)));
    }

    // Painting twice with the same progress must give the same particles. Sizes drawn afresh for
    // each paint would make them flicker.
    void particlesKeepTheirSizesFromPaintToPaint() {
        const auto first = ConnectButtonLook::particles(228, 0.4, 0.95);
        const auto second = ConnectButtonLook::particles(228, 0.4, 0.95);
        QCOMPARE(first.size(), 12);
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(first[i].radius, second[i].radius);
            // Undo the shrinking: each base size lies in 2 … 3.5.
            const double m = std::fmod(0.4 + i / 12.0, 1.0);
            const double base = first[i].radius / (1 - 0.6 * m);
            QVERIFY2(base >= 2 && base < 3.5, qPrintable(QString::number(base)));
            // qFuzzyCompare() is relative and unreliable near zero, so both sides are raised by 1.
            QVERIFY(qFuzzyCompare(first[i].alpha + 1, (1 - m) * 0.95 * 0.6 + 1));
            const double distance = QLineF(QPointF(114, 114), first[i].centre).length();
            // Particles travel outwards from 0.45 to 0.95 of the half box. At m = 0.4 the distance
            // is 114 * 0.65 = 74.1.
            QVERIFY(qFuzzyCompare(distance, 114 * (0.45 + 0.5 * m)));
        }
        // A later frame moves and fades them but the sizes come from the same draws.
        const auto later = ConnectButtonLook::particles(228, 0.0, 1.0);
        // At progress 0 particle 0 has not shrunk yet, so its radius is the base size that the
        // first frame showed times 0.76.
        QVERIFY(qFuzzyCompare(later[0].radius, first[0].radius / (1 - 0.6 * 0.4)));
    }

    // Each row lists what entering a state does to the six clocks. The icon pop restarts every
    // time, and the shake is left alone except on error, where it runs once. The ring clock also
    // repeats while disconnecting, although showsDotRing() is false there.
    void clockPlanPerState_data() {
        QTest::addColumn<State>("state");
        QTest::addColumn<QList<int>>("plan");
        using A = Clocks::Action;
        // The actions are turned into ints so that a plan can travel through a QList<int> test
        // column.
        auto row = [](std::initializer_list<A> actions) {
            QList<int> out;
            for (A a : actions)
                out << int(a);
            return out;
        };
        // spin, pulse, shake, icon pop, particles, ring
        QTest::newRow("disconnected")
            << State::Disconnected << row({A::Stop, A::Stop, A::Keep, A::Restart, A::Stop, A::Stop});
        QTest::newRow("connecting") << State::Connecting
                                    << row({A::Repeat, A::Stop, A::Keep, A::Restart, A::Stop, A::Repeat});
        QTest::newRow("connected") << State::Connected
                                   << row({A::Stop, A::RepeatReverse, A::Keep, A::Restart, A::Repeat,
                                           A::Stop});
        QTest::newRow("disconnecting")
            << State::Disconnecting << row({A::Repeat, A::Stop, A::Keep, A::Restart, A::Stop, A::Repeat});
        QTest::newRow("error") << State::Error
                               << row({A::Stop, A::Stop, A::RunOnce, A::Restart, A::Stop, A::Stop});
    }
    void clockPlanPerState() {
        QFETCH(State, state);
        QFETCH(QList<int>, plan);
        // The order of the returned plan is part of the check, since it is compared position by
        // position.
        const auto actual = Clocks::planFor(state);
        QList<int> got;
        for (auto a : actual)
            got << int(a);
        QCOMPARE(got, plan);
    }

    void leavingConnectedFreezesThePulseWhereItIs() {
        Clocks clocks(State::Connected);
        QVERIFY(clocks.running(Clocks::Pulse));
        QVERIFY(clocks.running(Clocks::Particles));
        // The pulse takes 2400 ms one way, and 1800 / 2400 = 0.75.
        clocks.advance(1800ms); // 3/4 of the way up
        const double frozen = clocks.raw(Clocks::Pulse);
        QVERIFY(qFuzzyCompare(frozen, 0.75));
        QVERIFY(clocks.setState(State::Disconnected));
        // A stopped clock must ignore time and also keep its value; going back to 0 would make the
        // button jump.
        clocks.advance(5000ms);
        QCOMPARE(clocks.raw(Clocks::Pulse), frozen);
        QVERIFY(!clocks.running(Clocks::Particles));
        // Back to connected it carries on from there.
        clocks.setState(State::Connected);
        // The remaining quarter takes 600 ms to the top. The next 600 ms lead back down to 0.75,
        // so the direction was kept as well.
        clocks.advance(600ms);
        QCOMPARE(clocks.raw(Clocks::Pulse), 1.0);
        clocks.advance(600ms);
        QVERIFY(qFuzzyCompare(clocks.raw(Clocks::Pulse), 0.75));
    }

    void pulseBreathesBackAndForthBetweenItsBounds() {
        Clocks clocks(State::Connected);
        QCOMPARE(clocks.pulse(), 0.92);
        clocks.advance(2400ms);
        QCOMPARE(clocks.pulse(), 1.0);
        clocks.advance(2400ms);
        QCOMPARE(clocks.pulse(), 0.92);
        // A long step (a stalled frame) folds over several periods without leaving the range.
        clocks.advance(3 * 4800ms + 1200ms);
        QVERIFY(qFuzzyCompare(clocks.raw(Clocks::Pulse), 0.5));
    }

    // The shake lasts 500 ms, passed here in two steps.
    void errorShakesOnceAndAnEqualStateDoesNothing() {
        Clocks clocks(State::Connecting);
        QCOMPARE(clocks.shakeOffset(), 0.0);
        QVERIFY(clocks.setState(State::Error));
        QVERIFY(clocks.running(Clocks::Shake));
        clocks.advance(250ms);
        QVERIFY(clocks.shakeOffset() != 0);
        clocks.advance(250ms);
        QVERIFY(!clocks.running(Clocks::Shake));
        QVERIFY(std::abs(clocks.shakeOffset()) < 1e-9);
        // Setting the same state returns false and restarts nothing, so a repeated error report
        // does not shake the button again.
        QVERIFY(!clocks.setState(State::Error));
        QVERIFY(!clocks.running(Clocks::Shake));
        // By now the 400 ms icon pop is over too, and the error plan repeats nothing, so no
        // further frames are needed.
        QVERIFY(!clocks.anyRunning());
    }

    void everyStateChangePopsTheIconFromNothing() {
        Clocks clocks(State::Disconnected);
        // A new object starts its pop as well, so the icon is at scale 0 before any time has
        // passed.
        QCOMPARE(clocks.iconScale(), 0.0);
        clocks.advance(400ms);
        QCOMPARE(clocks.iconScale(), 1.0);
        QVERIFY(!clocks.anyRunning());
        clocks.setState(State::Connecting);
        QCOMPARE(clocks.iconScale(), 0.0);
        clocks.advance(100ms);
        QVERIFY(clocks.iconScale() > 1.0); // the elastic overshoot
        QVERIFY(clocks.running(Clocks::Spin));
        QVERIFY(clocks.running(Clocks::Ring));
        clocks.advance(1200ms);
        // A turn takes 1200 ms and 1300 ms have passed, which leaves 1/12 of a turn. The added 1
        // again keeps qFuzzyCompare() away from small values.
        QVERIFY(qFuzzyCompare(clocks.spin() + 1, 1.0 + 1.0 / 12));
    }

    // The interval depends on which clocks are running at the moment. Connected drops from 40 to
    // 66 ms between frames once the 400 ms pop is over, while a spinning arc keeps the faster
    // rate. At 450 ms in error the pop has ended but the 500 ms shake has not.
    void framesSlowDownWhileTheButtonOnlyBreathes_data() {
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("after"); // ms since entering the state
        QTest::addColumn<int>("interval");
        QTest::newRow("connected, icon still popping") << State::Connected << 100 << 40;
        QTest::newRow("connected, only pulse and particles") << State::Connected << 500 << 66;
        QTest::newRow("connecting: the arc spins") << State::Connecting << 500 << 40;
        QTest::newRow("disconnecting: the arc spins") << State::Disconnecting << 500 << 40;
        QTest::newRow("error, shaking") << State::Error << 450 << 40;
    }
    void framesSlowDownWhileTheButtonOnlyBreathes() {
        QFETCH(State, state);
        QFETCH(int, after);
        QFETCH(int, interval);
        Clocks clocks(State::Disconnected);
        // Finishes the pop of the starting state, so the clocks measured below belong to the state
        // under test.
        clocks.advance(400ms);
        clocks.setState(state);
        clocks.advance(std::chrono::milliseconds(after));
        QCOMPARE(int(clocks.frameInterval().count()), interval);
    }
};

QTEST_GUILESS_MAIN(TstConnectButtonLook)
#include "tst_connect_button_look.moc"
