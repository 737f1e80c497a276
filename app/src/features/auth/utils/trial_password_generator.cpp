/*
 * Builds a password by drawing one alphabet index per character from a replaceable source of
 * 32-bit words.
 */
#include "features/auth/utils/trial_password_generator.h"

#include <QRandomGenerator>

namespace {
const QString kAlphabet =
    QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$");
} // namespace

const QString &TrialPasswordGenerator::alphabet() {
    return kAlphabet;
}

TrialPasswordGenerator::TrialPasswordGenerator()
    : m_source([] { return std::uint32_t(QRandomGenerator::system()->generate()); }) {}

TrialPasswordGenerator::TrialPasswordGenerator(WordSource source) : m_source(std::move(source)) {}

int TrialPasswordGenerator::drawIndex() const {
    const std::uint64_t size = std::uint64_t(kAlphabet.size());
    // Widened to 64 bits because 2^32 does not fit in 32. With 66 characters the remainder is 4,
    // so the limit is 4294967292 and only the top four words are drawn again.
    const std::uint64_t limit = (std::uint64_t(1) << 32) - ((std::uint64_t(1) << 32) % size);
    for (;;) {
        const std::uint64_t word = m_source();
        if (word < limit)
            return int(word % size);
    }
}

QString TrialPasswordGenerator::generate() const {
    QString password;
    password.reserve(kLength);
    for (int i = 0; i < kLength; ++i)
        password.append(kAlphabet.at(drawIndex()));
    return password;
}
