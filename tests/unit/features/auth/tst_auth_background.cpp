/*
 * Checks the animated backdrop of the sign-in screens at two levels: plain functions that make
 * particles and compute frames and glows, and the scene item that draws them. A count and a seed
 * give a fixed particle list, particleAt turns one particle and a progress value into position and
 * alpha, and the scene is then compared with those same functions. The backdrop's colours are
 * checked twice, from a grabbed window and from the mesh calculation. The tests share no state, so
 * their order does not matter.
 */
#include "features/auth/widgets/auth_background_geometry.h"
#include "features/auth/widgets/auth_background_scene.h"
#include "features/auth/widgets/auth_particle.h"

#include <QImage>
#include <QQuickWindow>
#include <QSGGeometry>
#include <QTest>

#include <numbers>
#include <tuple>

using namespace AuthBackgroundGeometry;

// Qt Test runs the private slots one by one and repeats a slot for the rows of the slot with the
// same name plus _data, so the two have to be renamed together.
class TestAuthBackground : public QObject {
    Q_OBJECT
private slots:
    void sameSeedGivesSameParticles_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("seed");
        QTest::newRow("sign-in") << 30 << 42;
        QTest::newRow("sign-up") << 25 << 99;
        QTest::newRow("recovery") << 20 << 77;
        QTest::newRow("welcome") << 24 << 7;
    }
    void sameSeedGivesSameParticles() {
        QFETCH(int, count);
        QFETCH(int, seed);
        const auto first = generateAuthParticles(count, seed);
        QCOMPARE(first.size(), count);
        QCOMPARE(generateAuthParticles(count, seed), first);
        QVERIFY(generateAuthParticles(count, seed + 1) != first);
        // A shorter list is the start of the longer one: the draws go particle by particle.
        QCOMPARE(generateAuthParticles(count / 2, seed), first.mid(0, count / 2));
    }

    // Pinned values: the pattern must not change with the compiler or the machine.
    void generatorIsPinnedAcrossPlatforms() {
        const auto particles = generateAuthParticles(2, 42);
        QCOMPARE(particles.size(), 2);
        // Six draws go to one particle, in the order x, y, size, speed, opacity, phase, scaled as
        // low + span * draw: size is 0.5 + 2.5 * 0.2786 = 1.1965. Adding, dropping or reordering a
        // draw shifts the ones after it and changes the pattern.
        const AuthParticle &p = particles.first();
        // The first six outputs of splitmix64 seeded with 42, top 53 bits / 2^53.
        QCOMPARE(p.x, 0.7415648787718233);
        QCOMPARE(p.y, 0.1599103928769201);
        QCOMPARE(p.size, 0.5 + 2.5 * 0.27860113025513866);
        QCOMPARE(p.speed, 0.05 + 0.15 * 0.34419071652363753);
        QCOMPARE(p.opacity, 0.1 + 0.4 * 0.03803016854024621);
        QCOMPARE(p.phase, 2 * std::numbers::pi * 0.8682280765465323);
    }

    // Draws lie in [0, 1), so the upper ends are exclusive: 0.05 + 0.15 * draw stays below 0.20. A
    // count of zero or less gives an empty list.
    void everyFieldWithinItsRange() {
        const auto particles = generateAuthParticles(2000, 12345);
        QCOMPARE(particles.size(), 2000);
        for (const AuthParticle &p : particles) {
            QVERIFY(p.x >= 0 && p.x < 1);
            QVERIFY(p.y >= 0 && p.y < 1);
            QVERIFY(p.size >= 0.5 && p.size < 3.0);
            QVERIFY(p.speed >= 0.05 && p.speed < 0.20);
            QVERIFY(p.opacity >= 0.1 && p.opacity < 0.5);
            QVERIFY(p.phase >= 0 && p.phase < 2 * std::numbers::pi);
        }
        QVERIFY(generateAuthParticles(0, 1).isEmpty());
        QVERIFY(generateAuthParticles(-4, 1).isEmpty());
    }

    void glowsAtStartOfCycle() {
        const Glow one = firstGlow(1000, 800, 0);
        QCOMPARE(one.centre, QPointF(100, 120));
        QCOMPARE(one.radius, 550.0);
        QCOMPARE(one.color.rgb(), QColor(0x6C, 0x63, 0xFF).rgb());
        QVERIFY(qAbs(one.color.alphaF() - 0.06) < 0.005);
        const Glow two = secondGlow(1000, 800, 0);
        QCOMPARE(two.centre, QPointF(870, 560));
        QCOMPARE(two.radius, 450.0);
        QVERIFY(qAbs(two.color.alphaF() - 0.05) < 0.005);
        // A quarter turn later the first glow has swung 30 px right and the second 20 px left.
        QVERIFY(qAbs(firstGlow(1000, 800, 0.25).centre.x() - 130) < 1e-9);
        QVERIFY(qAbs(secondGlow(1000, 800, 0.25).centre.x() - 850) < 1e-9);
    }

    // The expected cycle is (t * speed + phase / 2π) mod 1, and it is the q of the height formula
    // below. Early rows isolate one term, later ones combine them.
    void particleFrame_data() {
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("phase");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("cycle");
        QTest::addColumn<double>("expectedY");
        // y = (start - 0.3 q + 1.3) mod 1: the value before the modulo lies in [1, 2.3).
        QTest::newRow("start of cycle") << 0.5 << 0.1 << 0.0 << 0.0 << 0.0 << 0.8;
        QTest::newRow("rises with its cycle") << 0.5 << 0.1 << 0.0 << 1.0 << 0.1 << 0.77;
        QTest::newRow("half cycle") << 0.1 << 0.1 << std::numbers::pi << 0.0 << 0.5 << 0.25;
        // 0.9 + 1.3 = 2.2, so taking off a single 1 would leave 1.2, outside the range; the wrap
        // has to take off both.
        QTest::newRow("past two wraps twice") << 0.9 << 0.1 << 0.0 << 0.0 << 0.0 << 0.2;
        QTest::newRow("later in the cycle") << 0.3 << 0.1 << std::numbers::pi << 1.0 << 0.6 << 0.42;
        // q = 0.2 + 0.95 = 1.15 wraps to 0.15 first, then y = 0.5 - 0.045 + 1.3 = 1.755 wraps to
        // 0.755. The unwrapped 1.15 would give 0.455.
        QTest::newRow("cycle wraps") << 0.5 << 0.2 << 1.9 * std::numbers::pi << 1.0 << 0.15 << 0.755;
    }
    void particleFrame() {
        QFETCH(double, y);
        QFETCH(double, speed);
        QFETCH(double, phase);
        QFETCH(double, t);
        QFETCH(double, cycle);
        QFETCH(double, expectedY);
        const AuthParticle p{.x = 0.5, .y = y, .size = 1, .speed = speed, .opacity = 0.4, .phase = phase};
        const ParticleFrame frame = particleAt(p, t);
        QVERIFY2(qAbs(frame.cycle - cycle) < 1e-9, qPrintable(QString::number(frame.cycle)));
        QVERIFY2(qAbs(frame.y - expectedY) < 1e-9, qPrintable(QString::number(frame.y)));
        QVERIFY(frame.cycle >= 0 && frame.cycle < 1);
        QVERIFY(frame.y >= 0 && frame.y < 1);
        // The sideways sway is recomputed from the frame's own cycle, which ties x to the same q
        // as y. In the half-cycle row the sine's argument is 2π, so x is back at 0.5.
        QVERIFY(qAbs(frame.x - (0.5 + 0.04 * std::sin(2 * std::numbers::pi * frame.cycle + phase))) < 1e-12);
        QVERIFY(frame.alpha >= 0 && frame.alpha <= 0.4);
    }

    void wrapStaysBelowOne() {
        QCOMPARE(wrapUnit(1.0), 0.0);
        QCOMPARE(wrapUnit(2.25), 0.25);
        QCOMPARE(wrapUnit(-0.25), 0.75);
        QVERIFY(wrapUnit(-1e-18) < 1.0); // rounds to 1 without the guard
    }

    // Both t = 0 and t = 1 are included, so 50 particles give 50050 frames. Checking ranges alone
    // needs no expected values and reaches wrap points that no table row names.
    void framesStayInRangeOverManyProgressValues() {
        const auto particles = generateAuthParticles(50, 3);
        for (int step = 0; step <= 1000; ++step) {
            const double t = step / 1000.0;
            for (const AuthParticle &p : particles) {
                const ParticleFrame f = particleAt(p, t);
                QVERIFY(f.y >= 0 && f.y < 1);
                QVERIFY(f.cycle >= 0 && f.cycle < 1);
                QVERIFY(f.alpha >= 0 && f.alpha <= p.opacity + 1e-12);
                QVERIFY(f.x > p.x - 0.0400001 && f.x < p.x + 0.0400001);
            }
        }
    }

    // A particle at the bottom of its twinkle gets alpha 0 (the painter draws it transparent).
    void twinkleReachesZeroAlpha() {
        // At t = 0, q = phase / 2π; with phase = π/2, sin(4πq + phase) = sin(3π/2) = -1.
        const AuthParticle p{
            .x = 0.5, .y = 0.5, .size = 2, .speed = 0.1, .opacity = 0.5, .phase = 0.5 * std::numbers::pi};
        const ParticleFrame f = particleAt(p, 0);
        QVERIFY(f.alpha < 1e-12);
        QVERIFY(f.alpha >= 0);
    }

    // The scene puts each particle where the geometry says, in the accent colour.
    void sceneDrawsParticlesAtTheirFramePositions() {
        // A black window without fill or glows leaves the particles as the one source of colour,
        // so a blue pixel has to come from a dot.
        QQuickWindow window;
        window.setColor(Qt::black);
        window.resize(400, 300);
        AuthBackgroundScene scene(window.contentItem());
        scene.setSize(QSizeF(400, 300));
        scene.setActive(false); // hold the progress still
        scene.setFill(AuthBackgroundScene::NoFill);
        scene.setDrawGlows(false);
        scene.setParticleCount(40);
        scene.setParticleSeed(11);
        scene.setProgress(0.37);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage image = window.grabWindow();
        QVERIFY(!image.isNull());
        // The grabbed image is in device pixels: at a scale factor of 2 it is 800 wide and sx is
        // 2, so positions in item units have to be scaled first.
        const double sx = image.width() / 400.0, sy = image.height() / 300.0;
        int checked = 0;
        for (const AuthParticle &p : scene.particles()) {
            const ParticleFrame f = particleAt(p, 0.37);
            const QPoint at(int(f.x * 400 * sx), int(f.y * 300 * sy));
            // Faint or small dots may be too dark at their centre pixel to judge, and the sway can
            // carry a dot past the edge, where there is no pixel to read. At alpha 0.2 the
            // accent's blue of 255 still gives about 51 over black, well above the limit of 20.
            if (f.alpha < 0.2 || p.size < 1.5 || !image.rect().contains(at))
                continue;
            const QColor pixel = QColor::fromRgb(image.pixel(at));
            QVERIFY2(pixel.blue() > 20,
                     qPrintable(QStringLiteral("no dot at %1,%2").arg(at.x()).arg(at.y())));
            QVERIFY(pixel.blue() > pixel.green());
            ++checked;
        }
        // Without this count the test would also pass when the loop had skipped all the particles.
        QVERIFY(checked > 3);
    }

    // The backdrop under the particles: the fill the screen asks for, and the two glows over it.
    void sceneDrawsItsFillAndGlows_data() {
        QTest::addColumn<int>("fill");
        QTest::addColumn<bool>("glows");
        QTest::addColumn<QPointF>("at"); // fractions of the area
        QTest::addColumn<QColor>("expected");
        const QColor background(0x12, 0x12, 0x18), middle(0x16, 0x16, 0x20);
        QTest::newRow("diagonal: top-left corner")
            << int(AuthBackgroundScene::DiagonalFill) << false << QPointF(0.02, 0.02) << background;
        QTest::newRow("diagonal: centre")
            << int(AuthBackgroundScene::DiagonalFill) << false << QPointF(0.5, 0.5) << middle;
        // Along the line from the top-left to the bottom-right corner of the 400 x 300 scene, the
        // point (312, 3) projects to (312 * 400 + 3 * 300) / 250000 = 0.503. It is far from the
        // centre but shares its colour.
        QTest::newRow("diagonal: across its axis from the centre")
            << int(AuthBackgroundScene::DiagonalFill) << false << QPointF(0.78, 0.01) << middle;
        QTest::newRow("welcome: top") << int(AuthBackgroundScene::WelcomeFill) << false << QPointF(0.3, 0.01)
                                      << QColor(0x0D, 0x0B, 0x2E);
        QTest::newRow("welcome: at 45 %") << int(AuthBackgroundScene::WelcomeFill) << false
                                          << QPointF(0.7, 0.45) << QColor(0x1A, 0x0A, 0x3E);
        QTest::newRow("welcome: bottom")
            << int(AuthBackgroundScene::WelcomeFill) << false << QPointF(0.5, 0.99) << background;
        // At t = 0 the accent glow is centred at (0.1 w, 0.15 h) at 6 % over the fill.
        const QColor accent(0x6C, 0x63, 0xFF);
        auto over = [](const QColor &base, const QColor &top, double alpha) {
            return QColor(qRound(base.red() * (1 - alpha) + top.red() * alpha),
                          qRound(base.green() * (1 - alpha) + top.green() * alpha),
                          qRound(base.blue() * (1 - alpha) + top.blue() * alpha));
        };
        // The base here is not the corner colour: (40, 45) lies 0.118 along the diagonal, which is
        // 0.236 of the way to the middle colour. Red is then 18 + 4 * 0.236 = 19 and blue 24 + 8 *
        // 0.236 = 26, the 0x13 and 0x1A below.
        QTest::newRow("diagonal with glows: the accent glow's centre")
            << int(AuthBackgroundScene::DiagonalFill) << true << QPointF(0.1, 0.15)
            << over(QColor(0x13, 0x13, 0x1A), accent, 0.06);
        QTest::newRow("no fill with glows: the accent glow's centre")
            << int(AuthBackgroundScene::NoFill) << true << QPointF(0.1, 0.15)
            << over(Qt::black, accent, 0.06);
        QTest::newRow("no fill, no glows: the window shows through")
            << int(AuthBackgroundScene::NoFill) << false << QPointF(0.5, 0.5) << QColor(Qt::black);
    }
    // The window's pixels and the mesh's colour function are held against the same expected value,
    // so the two ways of drawing cannot drift apart unnoticed. The window gets more slack, 3
    // levels against 1.
    void sceneDrawsItsFillAndGlows() {
        QFETCH(int, fill);
        QFETCH(bool, glows);
        QFETCH(QPointF, at);
        QFETCH(QColor, expected);
        QQuickWindow window;
        window.setColor(Qt::black);
        window.resize(400, 300);
        AuthBackgroundScene scene(window.contentItem());
        scene.setSize(QSizeF(400, 300));
        scene.setActive(false);
        scene.setFill(AuthBackgroundScene::Fill(fill));
        scene.setDrawGlows(glows);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage image = window.grabWindow();
        QVERIFY(!image.isNull());
        const QColor pixel =
            image.pixelColor(int(at.x() * (image.width() - 1)), int(at.y() * (image.height() - 1)));
        const int off = qMax(qAbs(pixel.red() - expected.red()), qMax(qAbs(pixel.green() - expected.green()),
                                                                      qAbs(pixel.blue() - expected.blue())));
        QVERIFY2(off <= 3,
                 qPrintable(QStringLiteral("%1 where %2 was expected").arg(pixel.name(), expected.name())));

        // The other renderers draw the same colours from the mesh's vertices (premultiplied: over
        // no fill that is the colour over black).
        const Glow drawn[2] = {firstGlow(400, 300, 0), secondGlow(400, 300, 0)};
        // A null glow pointer means no glows, the counterpart of setDrawGlows(false). The point is
        // in item coordinates, not pixels, so the window's scale factor plays no part.
        const QRgb mesh =
            AuthBackgroundScene::backdropColorAt(QPointF(at.x() * 400, at.y() * 300), QSizeF(400, 300),
                                                 AuthBackgroundScene::Fill(fill), glows ? drawn : nullptr);
        const int meshOff =
            qMax(qAbs(qRed(mesh) - expected.red()),
                 qMax(qAbs(qGreen(mesh) - expected.green()), qAbs(qBlue(mesh) - expected.blue())));
        QVERIFY2(meshOff <= 1, qPrintable(QStringLiteral("mesh colour %1 where %2 was expected")
                                              .arg(QColor::fromRgba(mesh).name(), expected.name())));
    }

    // The mesh covers the item once, is opaque over a fill, and its cells are fine enough that the
    // colour between the vertices stays within a level and a half of the exact one, glow centres
    // and the fills' bends included, wherever the glows have drifted and at any size.
    void backdropMeshFollowsTheBackdrop_data() {
        QTest::addColumn<int>("fill");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("progress");
        // The progress values move the glow centres to different places within the cells. The last
        // two rows change the size too, since cells fine enough at one size may be too coarse at
        // another.
        for (const double t : {0.0, 0.37, 0.81}) {
            QTest::addRow("welcome, 1100x720, t=%g", t)
                << int(AuthBackgroundScene::WelcomeFill) << QSizeF(1100, 720) << t;
            QTest::addRow("diagonal, 1100x720, t=%g", t)
                << int(AuthBackgroundScene::DiagonalFill) << QSizeF(1100, 720) << t;
            QTest::addRow("no fill, 1100x720, t=%g", t)
                << int(AuthBackgroundScene::NoFill) << QSizeF(1100, 720) << t;
        }
        QTest::newRow("welcome, small") << int(AuthBackgroundScene::WelcomeFill) << QSizeF(360, 640) << 0.5;
        QTest::newRow("diagonal, large")
            << int(AuthBackgroundScene::DiagonalFill) << QSizeF(2560, 1440) << 0.2;
    }
    void backdropMeshFollowsTheBackdrop() {
        QFETCH(int, fill);
        QFETCH(QSizeF, size);
        QFETCH(double, progress);
        const auto kind = AuthBackgroundScene::Fill(fill);
        const Glow glows[2] = {firstGlow(size.width(), size.height(), progress),
                               secondGlow(size.width(), size.height(), progress)};
        // The geometry starts without vertices or indices, so what the checks read was put there
        // by buildBackdropMesh. The index type has to stay 16-bit, because the indices are read
        // back as quint16 below.
        QSGGeometry geometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0,
                             QSGGeometry::UnsignedShortType);
        AuthBackgroundScene::buildBackdropMesh(geometry, size, kind, glows);
        QVERIFY(geometry.indexCount() > 0);
        QCOMPARE(geometry.indexCount() % 3, 0);

        const QSGGeometry::ColoredPoint2D *vertices = geometry.vertexDataAsColoredPoint2D();
        float left = vertices[0].x, right = left, top = vertices[0].y, bottom = top;
        for (int i = 0; i < geometry.vertexCount(); ++i) {
            left = qMin(left, vertices[i].x);
            right = qMax(right, vertices[i].x);
            top = qMin(top, vertices[i].y);
            bottom = qMax(bottom, vertices[i].y);
            // With 255 at the vertices, interpolation keeps the area between them opaque as well.
            // Without a fill the alpha follows the glows and is compared in the triangle loop
            // instead.
            if (kind != AuthBackgroundScene::NoFill)
                QCOMPARE(vertices[i].a, uchar(255));
        }
        QCOMPARE(QRectF(QPointF(left, top), QPointF(right, bottom)), QRectF(QPointF(0, 0), size));

        const quint16 *indices = geometry.indexDataAsUShort();
        double area = 0;
        double worst = 0;
        for (int i = 0; i < geometry.indexCount(); i += 3) {
            const QSGGeometry::ColoredPoint2D &p = vertices[indices[i]];
            const QSGGeometry::ColoredPoint2D &q = vertices[indices[i + 1]];
            const QSGGeometry::ColoredPoint2D &r = vertices[indices[i + 2]];
            // Half the cross product of two edges; the absolute value makes the winding direction
            // irrelevant. For (0, 0), (10, 0), (0, 10) it is 100 / 2 = 50. As the bounds already
            // match the item, a gap makes the sum too small and an overlap too large.
            area += qAbs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
            // Half-way along each edge and at the centre.
            for (const auto &[u, v, w] : {std::tuple{0.5, 0.5, 0.0}, std::tuple{0.0, 0.5, 0.5},
                                          std::tuple{0.5, 0.0, 0.5}, std::tuple{1 / 3.0, 1 / 3.0, 1 / 3.0}}) {
                // The weights add up to 1, so they give a point of the triangle, and applied to
                // the vertex colours they give the linear blend a renderer shows there. Away from
                // the vertices the error of too large a cell becomes visible.
                const QRgb exact = AuthBackgroundScene::backdropColorAt(
                    QPointF(u * p.x + v * q.x + w * r.x, u * p.y + v * q.y + w * r.y), size, kind, glows);
                // The blend is left unrounded: vertex reds of 18 and 23 give 20.5 half-way, which
                // is 0.5 off an exact 21. One maximum is kept over all channels and points, so the
                // final message reports the worst one.
                worst = qMax(worst, qAbs(u * p.r + v * q.r + w * r.r - qRed(exact)));
                worst = qMax(worst, qAbs(u * p.g + v * q.g + w * r.g - qGreen(exact)));
                worst = qMax(worst, qAbs(u * p.b + v * q.b + w * r.b - qBlue(exact)));
                worst = qMax(worst, qAbs(u * p.a + v * q.a + w * r.a - qAlpha(exact)));
            }
        }
        QVERIFY(qAbs(area - size.width() * size.height()) < 1);     // no gaps, no overlaps
        QVERIFY2(worst <= 1.5, qPrintable(QString::number(worst))); // the vertices' rounding included
    }

    // No window or parent is needed to get the particle list. A change of progress must move the
    // same particles, since a new list per frame would make them jump about.
    void sceneKeepsItsParticlesAcrossFrames() {
        AuthBackgroundScene scene;
        scene.setParticleCount(24);
        scene.setParticleSeed(7);
        const auto before = scene.particles();
        scene.setProgress(0.3);
        scene.setProgress(0.9);
        QCOMPARE(scene.particles(), before);
        QCOMPARE(before, generateAuthParticles(24, 7));
    }
};

// The windows need a GUI application object, which QTEST_MAIN creates. The moc file is included
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestAuthBackground)
#include "tst_auth_background.moc"
