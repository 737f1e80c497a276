#include "core/scope/app_scope.h"

#include "core/async/clock.h"

#include <QtGlobal>

namespace {
AppScope *g_current = nullptr;
}

AppScope::AppScope() = default;

AppScope::~AppScope() {
    while (!m_owned.empty())
        m_owned.pop_back();
    if (g_current == this)
        g_current = nullptr;
}

Clock &AppScope::clock() {
    return get<Clock>();
}

AppScope *AppScope::current() {
    // The running app reaches this first through a QML singleton; start-up may have set its own.
    if (!g_current) {
        static AppScope processScope;
        g_current = &processScope;
    }
    return g_current;
}

void AppScope::setCurrent(AppScope *scope) {
    g_current = scope;
}

bool AppScope::hasCurrent() {
    return g_current != nullptr;
}

void AppScope::cycle(const char *type) {
    qFatal("AppScope: dependency cycle while creating %s", type);
}
