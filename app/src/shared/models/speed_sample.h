#pragma once

#include <QObject>

// One download/upload reading of the engine's statistics stream, in megabits per second; a value
// missing from the event is 0.
struct SpeedSample {
    Q_GADGET
    Q_PROPERTY(double download MEMBER download CONSTANT)
    Q_PROPERTY(double upload MEMBER upload CONSTANT)

public:
    double download = 0;
    double upload = 0;

    friend bool operator==(const SpeedSample &a, const SpeedSample &b) {
        return a.download == b.download && a.upload == b.upload;
    }
    friend bool operator!=(const SpeedSample &a, const SpeedSample &b) { return !(a == b); }
};
