// qorvane-backend-sim: the stand-in for the service's backend and the public services, on
// 127.0.0.1 only.
//
//   qorvane-backend-sim [--port-file PATH] [--port N] [--fixtures DIR]
//
// It listens on N (default: a free port of its choosing) and writes the port, as decimal text, to
// PATH once it is listening. Fixtures come from DIR (default: the source tree's fixtures folder).

#include "sim_context.h"
#include "sim_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSaveFile>

#include <csignal>
#include <cstdio>

#include <sys/prctl.h>

// One line per area of the backend; each lives in routes_<area>.cpp.
void registerControlRoutes(SimContext &ctx);
void registerPublicRoutes(SimContext &ctx);
void registerCatalogueRoutes(SimContext &ctx);
void registerAuthRoutes(SimContext &ctx);
void registerAccountRoutes(SimContext &ctx);
void registerSupportRoutes(SimContext &ctx);
void registerPingRoutes(SimContext &ctx);
void registerDashboardRoutes(SimContext &ctx);
void registerDiagnosticsRoutes(SimContext &ctx);
void registerTilesRoutes(SimContext &ctx);

static void (*const kRouteAreas[])(SimContext &) = {
    registerControlRoutes,     registerPublicRoutes, registerCatalogueRoutes, registerAuthRoutes,
    registerAccountRoutes,     registerPingRoutes,   registerSupportRoutes,   registerDashboardRoutes,
    registerDiagnosticsRoutes, registerTilesRoutes,
};

int main(int argc, char **argv) {
    // Ends with the process that started it (a test killed by its time-out leaves no stand-in behind).
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("qorvane-backend-sim");

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption portFileOpt("port-file", "Write the listening port to this file.", "path");
    const QCommandLineOption portOpt("port", "Port to listen on (0: any free port).", "port", "0");
    const QCommandLineOption fixturesOpt("fixtures", "Folder of fixture files.", "dir",
                                         QORVANE_BACKEND_FIXTURES);
    parser.addOptions({portFileOpt, portOpt, fixturesOpt});
    parser.process(app);

    SimContext context(QDir(parser.value(fixturesOpt)).absolutePath());
    for (auto area : kRouteAreas)
        area(context);

    SimServer server(context);
    const quint16 port = server.listen(QHostAddress::LocalHost, parser.value(portOpt).toUShort());
    if (port == 0) {
        std::fprintf(stderr, "qorvane-backend-sim: cannot listen on 127.0.0.1\n");
        return 1;
    }
    // The same port on [::1] for the IPv6-only services; a machine without IPv6 loopback just
    // goes without it.
    if (server.listen(QHostAddress::LocalHostIPv6, port) == 0)
        std::fprintf(stderr, "qorvane-backend-sim: no [::1] listener\n");
    if (parser.isSet(portFileOpt)) {
        // Written whole through a rename, so a reader never sees a half-written number.
        QSaveFile file(parser.value(portFileOpt));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(port)) < 0 || !file.commit()) {
            std::fprintf(stderr, "qorvane-backend-sim: cannot write the port file\n");
            return 1;
        }
    }
    std::fprintf(stdout, "qorvane-backend-sim listening on 127.0.0.1:%u\n", unsigned(port));
    std::fflush(stdout);
    return app.exec();
}
