#pragma once

#include "shared/services/haptics.h"

#include <QList>

// Haptics that remember every kind asked for, in order, instead of playing it.
// Install with scope.override<Haptics>(std::make_unique<RecordingHaptics>()).
class RecordingHaptics : public Haptics {
public:
    void play(Kind kind) override { played.append(kind); }

    QList<Kind> played;
};
