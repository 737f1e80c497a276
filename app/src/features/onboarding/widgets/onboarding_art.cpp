/*
 * Converts the artwork's C++ structs into maps and lists that QML can read by key. The numbers
 * come from the OnboardingArtwork functions; what is added here is the handling of loose input
 * from the views, where step numbers are clamped and unknown particle indexes give an empty map.
 * The key strings are the contract with the views: a renamed key compiles, but the view then reads
 * undefined.
 */
#include "features/onboarding/widgets/onboarding_art.h"

#include "features/onboarding/widgets/onboarding_artwork.h"

#include <algorithm>

namespace {

// The one place that names a glow's keys, shared by the list functions and autoConnectGlow().
QVariantMap glowMap(const OnboardingArtwork::Glow &glow) {
    return {{QStringLiteral("x"), glow.centre.x()},
            {QStringLiteral("y"), glow.centre.y()},
            {QStringLiteral("radius"), glow.radius},
            {QStringLiteral("color"), glow.color}};
}

QVariantList glowList(const QList<OnboardingArtwork::Glow> &glows) {
    QVariantList list;
    for (const auto &glow : glows)
        list.append(glowMap(glow));
    return list;
}

// Brings a view's integer into the enum's range: -1 becomes Searching, and a number past Error
// becomes Error. This relies on Searching and Error staying the first and last enumerators.
AutoConnectStep stepOf(int index) {
    return AutoConnectStep(std::clamp(index, int(AutoConnectStep::Searching), int(AutoConnectStep::Error)));
}

} // namespace

QColor OnboardingArt::base() const {
    return QColor::fromRgba(OnboardingArtwork::kBase);
}

int OnboardingArt::particleCount() const {
    return int(OnboardingArtwork::risingParticles().size());
}

QColor OnboardingArt::introAccent(int page) const {
    return OnboardingArtwork::introAccent(page);
}

QVariantList OnboardingArt::introGlows(qreal width, qreal height, qreal t, int page) const {
    return glowList(OnboardingArtwork::introGlows(width, height, t, page));
}

QVariantList OnboardingArt::permissionGlows(const QString &step, qreal width, qreal height) const {
    // The match is exact and case-sensitive; another string, such as "Battery" or an empty one,
    // gives the VPN glows.
    const auto which = step == QLatin1String("battery") ? OnboardingArtwork::PermissionStep::Battery
                                                        : OnboardingArtwork::PermissionStep::Vpn;
    return glowList(OnboardingArtwork::permissionGlows(which, width, height));
}

QColor OnboardingArt::stepColor(int step) const {
    return OnboardingArtwork::stepColor(stepOf(step));
}

QVariantMap OnboardingArt::autoConnectGlow(int step, qreal width, qreal height) const {
    return glowMap(OnboardingArtwork::autoConnectGlow(stepOf(step), width, height));
}

QVariantMap OnboardingArt::particle(int index) const {
    const auto &particles = OnboardingArtwork::risingParticles();
    // QList::at() requires an index within the list, so with 30 particles -1 and 30 are turned
    // away here.
    if (index < 0 || index >= particles.size())
        return {};
    return {{QStringLiteral("size"), particles.at(index).size},
            {QStringLiteral("color"), particles.at(index).color}};
}

// Holds just the values that depend on t; size and colour are fixed and come from particle(), so a
// view need not fetch them again for a new frame.
QVariantMap OnboardingArt::particleFrame(int index, qreal t) const {
    const auto &particles = OnboardingArtwork::risingParticles();
    if (index < 0 || index >= particles.size())
        return {};
    const auto frame = OnboardingArtwork::particleAt(particles.at(index), t);
    return {{QStringLiteral("x"), frame.x},
            {QStringLiteral("y"), frame.y},
            {QStringLiteral("alpha"), frame.alpha}};
}

QVariantMap OnboardingArt::infoLayout(qreal height) const {
    const auto layout = OnboardingArtwork::infoPageLayout(height);
    return {{QStringLiteral("tall"), layout.tall},
            {QStringLiteral("illustrationHeight"), layout.illustrationHeight},
            {QStringLiteral("gap"), layout.gapUnderIllustration},
            {QStringLiteral("titleSize"), layout.titleSize},
            {QStringLiteral("subtitleSize"), layout.subtitleSize}};
}

QPointF OnboardingArt::onCircle(qreal radius, qreal degrees) const {
    // With the origin as centre the result is a plain offset: radius 10 at 90 degrees gives about
    // (0, 10), which is straight down.
    return OnboardingArtwork::pointOnCircle(QPointF(0, 0), radius, degrees);
}
