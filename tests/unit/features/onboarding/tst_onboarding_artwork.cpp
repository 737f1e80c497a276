/*
 * Checks the drawing maths behind the onboarding pages without opening a window: colours, glow
 * positions, particle motion, layout sizes and points on a circle. The functions take sizes, pages
 * or steps, and for moving parts a time from 0 to 1, and return plain values that the tests
 * compare with fixed numbers. Small tolerances stand where floating-point or colour rounding could
 * spoil an exact match.
 */
#include "features/onboarding/widgets/onboarding_artwork.h"

#include <QSet>
#include <QTest>

using namespace OnboardingArtwork;

class TestOnboardingArtwork : public QObject {
    Q_OBJECT
private slots:
    void introAccentClampsThePage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QRgb>("accent");
        QTest::newRow("-1 takes the first") << -1 << QRgb(0xFF6C63FF);
        QTest::newRow("1") << 1 << QRgb(0xFF00D4FF);
        QTest::newRow("2") << 2 << QRgb(0xFF00E676);
        // Page numbers outside the range are pulled to the nearest end. The first and last page
        // share one accent, so -1 and 7 expect the same colour.
        QTest::newRow("7 takes the last") << 7 << QRgb(0xFF6C63FF);
    }
    void introAccentClampsThePage() {
        QFETCH(int, page);
        QFETCH(QRgb, accent);
        QCOMPARE(introAccent(page).rgba(), accent);
        // The glow has an alpha of its own, so the comparison uses rgb(), which leaves alpha out
        // on both sides.
        QCOMPARE(introGlows(400, 800, 0, page).first().color.rgb(), QColor::fromRgba(accent).rgb());
    }

    void introGlowsDriftOnACircleAndTheSecondStays() {
        const auto start = introGlows(400, 800, 0, 0);
        QCOMPARE(start.size(), 2);
        QCOMPARE(start[0].centre, QPointF(200, 120));
        QCOMPARE(start[0].radius, 260.0);
        QVERIFY(qAbs(start[0].color.alphaF() - 0.07) < 0.005);
        const auto quarter = introGlows(400, 800, 0.25, 0);
        // A quarter of the cycle carries the first glow from (200, 120) to (280, 80), so 80 right
        // and 40 up. The second stays at 85% of both sides: 340 of 400 and 680 of 800.
        QVERIFY(qAbs(quarter[0].centre.x() - 280) < 1e-9);
        QVERIFY(qAbs(quarter[0].centre.y() - 80) < 1e-9);
        QCOMPARE(quarter[1].centre, QPointF(340, 680));
        QCOMPARE(quarter[1].radius, 160.0);
        QVERIFY(qAbs(quarter[1].color.alphaF() - 0.04) < 0.005);
    }

    void theParticleWrapsSeamlesslyOverOneCycle() {
        const Particle p{0.3, 0.7, 1.0, 4, QColor(Qt::green)};
        const ParticleFrame start = particleAt(p, 0);
        const ParticleFrame end = particleAt(p, 1);
        QVERIFY(qAbs(start.x - end.x) < 1e-12);
        QVERIFY(qAbs(start.y - end.y) < 1e-12);
        QVERIFY(qAbs(start.alpha - end.alpha) < 1e-12);
        // Halfway it has risen by half the height and wrapped to the bottom.
        QVERIFY(qAbs(particleAt(p, 0.5).y - 0.2) < 1e-12);
        // A rise of 0.9 from 0.7 gives -0.2, and the wrap adds one to reach 0.8.
        QVERIFY(qAbs(particleAt(p, 0.9).y - 0.8) < 1e-12);
    }

    void particlesAreMadeOnceFromTheFixedSeed() {
        const QList<Particle> &particles = risingParticles();
        QCOMPARE(particles.size(), 30);
        // Equal addresses prove that both calls return the same list, so repeated calls do not
        // make new particles.
        QCOMPARE(&risingParticles(), &particles);
        const QList<QRgb> colours = {0xFF00E676, 0xFF00D9FF, 0xFF6D28D9, 0xFF3B82F6};
        QSet<QRgb> seen;
        for (const Particle &p : particles) {
            QVERIFY(p.x >= 0 && p.x < 1);
            QVERIFY(p.y >= 0 && p.y < 1);
            QVERIFY(p.speed >= 0.3 && p.speed < 1.0);
            QVERIFY(p.size >= 2 && p.size < 6);
            QVERIFY(colours.contains(p.color.rgba()));
            seen.insert(p.color.rgba());
            // The times are the start, a point on the way and nearly the end of a cycle. At each,
            // y must stay inside the page, alpha above zero and the sideways sway within 0.02 of
            // the particle's own x.
            for (double t : {0.0, 0.37, 0.999}) {
                const ParticleFrame frame = particleAt(p, t);
                QVERIFY(frame.y >= 0 && frame.y < 1);
                QVERIFY(frame.alpha > 0 && frame.alpha <= 0.6);
                QVERIFY(qAbs(frame.x - p.x) <= 0.02);
            }
        }
        QVERIFY(seen.size() > 1);
    }

    void infoPageIsTallOnlyAboveSixHundredPixels_data() {
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("tall");
        QTest::addColumn<double>("box");
        QTest::addColumn<double>("title");
        QTest::newRow("600: short") << 600.0 << false << 200.0 << 26.0;
        // A tall page gives the box 38% of its height: 601 makes 228.38, while 1000 would make 380
        // and is capped at 280. At exactly 600 the page is still short and the box is 200.
        QTest::newRow("601: tall") << 601.0 << true << 228.38 << 32.0;
        QTest::newRow("1000: box capped") << 1000.0 << true << 280.0 << 32.0;
    }
    void infoPageIsTallOnlyAboveSixHundredPixels() {
        QFETCH(double, height);
        QFETCH(bool, tall);
        QFETCH(double, box);
        QFETCH(double, title);
        const InfoPageLayout layout = infoPageLayout(height);
        QCOMPARE(layout.tall, tall);
        QVERIFY(qAbs(layout.illustrationHeight - box) < 1e-9);
        QCOMPARE(layout.titleSize, title);
        QCOMPARE(layout.gapUnderIllustration, tall ? 40.0 : 24.0);
        QCOMPARE(layout.subtitleSize, tall ? 16.0 : 14.0);
    }

    void stepBackgroundsUseTheStepColour() {
        const Glow glow = autoConnectGlow(AutoConnectStep::Error, 500, 1000);
        QCOMPARE(glow.centre, QPointF(250, 300));
        QCOMPARE(glow.radius, 300.0);
        QCOMPARE(glow.color.rgb(), QColor::fromRgba(0xFFFF4444).rgb());
        QCOMPARE(stepColor(AutoConnectStep::Done).rgba(), QRgb(0xFF00E676));
        const auto battery = permissionGlows(PermissionStep::Battery, 500, 1000);
        QCOMPARE(battery[1].centre, QPointF(100, 850));
        QCOMPARE(battery[0].color.rgb(), QColor::fromRgba(0xFF00E676).rgb());
    }

    void badgesSitOnTheirCircle() {
        // Angles are in degrees from the positive x axis, so -90 points straight up and y is 100 -
        // 90 = 10. At 30 degrees the point lies near (177.9, 145).
        const QPointF top = pointOnCircle(QPointF(100, 100), 90, -90);
        QVERIFY(qAbs(top.x() - 100) < 1e-9 && qAbs(top.y() - 10) < 1e-9);
        const QPointF lowerRight = pointOnCircle(QPointF(100, 100), 90, 30);
        QVERIFY(lowerRight.x() > 100 && lowerRight.y() > 100); // clockwise: y grows downwards
    }
};

QTEST_GUILESS_MAIN(TestOnboardingArtwork)
#include "tst_onboarding_artwork.moc"
