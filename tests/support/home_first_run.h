#pragma once

#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "shared/providers/build_info.h"
#include "support/test_support.h"

// Marks the home page's first-run extras as seen (the coach marks and this version's what's-new
// sheet), so that a test about another page is not covered by them a second after "/home" shows.
inline void plantHomeFirstRunSeen(PreferenceStore &prefs) {
    runTask(prefs.set(Prefs::tutorialDone, true));
    runTask(prefs.set(Prefs::lastSeenVersion, BuildInfo::version()));
}
