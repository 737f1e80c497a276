// Stand-in of the tunnel engine for development and tests: serves the engine channels on a local
// socket and never touches a real network interface. It prints no link or key.
//
//   qorvane-engine-sim --socket PATH [--script FILE.json] [--demo]
//
// --demo prints each acknowledged call (never its links); see scenario.h for the script format.

#include "engine_model.h"
#include "engine_server.h"
#include "scenario.h"

#include <QCborValue>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in tunnel engine"));
    parser.addHelpOption();
    const QCommandLineOption socketOption(QStringLiteral("socket"), QStringLiteral("Local socket path."),
                                          QStringLiteral("path"));
    const QCommandLineOption scriptOption(QStringLiteral("script"), QStringLiteral("Scenario script (JSON)."),
                                          QStringLiteral("file"));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("Print every acknowledged call."));
    parser.addOptions({socketOption, scriptOption, demoOption});
    parser.process(app);

    if (!parser.isSet(socketOption)) {
        std::fputs("qorvane-engine-sim: --socket PATH is required\n", stderr);
        return 2;
    }
    EngineModel model(parser.isSet(demoOption));
    if (parser.isSet(scriptOption)) {
        QFile file(parser.value(scriptOption));
        QJsonParseError jsonError;
        const QJsonDocument doc = file.open(QIODevice::ReadOnly)
                                      ? QJsonDocument::fromJson(file.readAll(), &jsonError)
                                      : QJsonDocument();
        QString error = QStringLiteral("cannot read the script");
        const auto scenario =
            doc.isObject() ? Scenario::parse(QCborValue::fromJsonValue(doc.object()), error) : std::nullopt;
        if (!scenario) {
            std::fprintf(stderr, "qorvane-engine-sim: bad script: %s\n", qPrintable(error));
            return 2;
        }
        model.setScenario(*scenario);
    }
    EngineServer server(model);
    QString error;
    if (!server.listen(parser.value(socketOption), error)) {
        std::fprintf(stderr, "qorvane-engine-sim: %s\n", qPrintable(error));
        return 1;
    }
    std::fputs("qorvane-engine-sim: listening\n", stdout);
    std::fflush(stdout);
    return app.exec();
}
