#pragma once

#include <QObject>

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Clock;

// The provider scope: creates each service and notifier on first read and keeps it for the run.
// It is the only place that wires objects together.
//
// A provided type T declares `static std::unique_ptr<T> provide(AppScope &scope)`, which reads its
// dependencies from the scope. Tests replace any type with override<T>() before it is first read.
// Objects are destroyed in the reverse order of their creation.
class AppScope {
public:
    AppScope();
    ~AppScope();
    AppScope(const AppScope &) = delete;
    AppScope &operator=(const AppScope &) = delete;

    template <typename T> T &get() {
        const std::type_index key(typeid(T));
        if (auto it = m_instances.find(key); it != m_instances.end())
            return *static_cast<T *>(it->second);
        if (!m_creating.insert(key).second)
            cycle(typeid(T).name());
        std::unique_ptr<T> created;
        try {
            created = T::provide(*this);
        } catch (...) {
            // A provider that fails (e.g. one that must be injected) can be read again later.
            m_creating.erase(key);
            throw;
        }
        m_creating.erase(key);
        T *raw = created.get();
        m_instances[key] = raw;
        m_owned.emplace_back(std::move(created));
        return *raw;
    }

    template <typename T> bool has() const { return m_instances.count(std::type_index(typeid(T))) > 0; }

    // Owned replacement.
    template <typename T, typename Impl> void override(std::unique_ptr<Impl> instance) {
        T *raw = instance.get();
        m_instances[std::type_index(typeid(T))] = raw;
        m_owned.emplace_back(std::move(instance));
    }
    // Borrowed replacement; the caller keeps it alive longer than the scope.
    template <typename T> void override(T *instance) { m_instances[std::type_index(typeid(T))] = instance; }

    Clock &clock();

    // The scope of this run, read only by the composition root (app_wiring.cpp, qml_singletons.h)
    // for the objects QML makes itself. Set by start-up (or by a test).
    static AppScope *current();
    static void setCurrent(AppScope *scope);
    // Whether a scope was set (by start-up or a test) rather than made on demand.
    static bool hasCurrent();

private:
    [[noreturn]] static void cycle(const char *type);

    std::unordered_map<std::type_index, void *> m_instances;
    std::unordered_set<std::type_index> m_creating;
    std::vector<std::shared_ptr<void>> m_owned;
};
