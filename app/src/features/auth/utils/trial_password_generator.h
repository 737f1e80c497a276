#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// Makes the password of a quick sign-up: 16 characters, each drawn independently and uniformly
// from a–z, A–Z, 0–9 and !@#$ (66 characters), from the operating system's random source.
// The password is handed straight to the sign-up request; nothing shows, logs or stores it.
class TrialPasswordGenerator {
public:
    static constexpr int kLength = 16;
    static const QString &alphabet();

    // A source of uniform 32-bit words; the default reads QRandomGenerator::system().
    using WordSource = std::function<std::uint32_t()>;

    TrialPasswordGenerator();
    explicit TrialPasswordGenerator(WordSource source);

    QString generate() const;

    // An index in [0, 66), uniform: words at or above the largest multiple of 66 below 2^32 are
    // drawn again, so every character keeps the same chance (a plain modulo would favour some).
    int drawIndex() const;

private:
    WordSource m_source;
};
