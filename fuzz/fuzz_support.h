#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// Shared by the fuzz targets: quiet output (the debug log echoes every line to standard output,
// which would drown libFuzzer's own report) and a check that aborts, so a broken rule counts as a
// finding just like a crash.
namespace Fuzz {

inline void quietStdout() {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

[[noreturn]] inline void fail(const char *rule, const char *file, int line) {
    std::fprintf(stderr, "fuzz: rule broken at %s:%d: %s\n", file, line, rule);
    std::abort();
}

inline QByteArray bytes(const uint8_t *data, size_t size) {
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace Fuzz

#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            Fuzz::fail(#cond, __FILE__, __LINE__);                                                           \
    } while (0)
