// The Qorvane.App module's plugin: the QML engine loads it by itself when a document imports the
// module, and its engine hook runs the App's start-up before any type of the module is created.
#include "frame/app_main.h"

#include <QtQml/qqmlextensionplugin.h>

extern void qml_register_types_Qorvane_App();
Q_GHS_KEEP_REFERENCE(qml_register_types_Qorvane_App)

class Qorvane_AppPlugin : public QQmlEngineExtensionPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlEngineExtensionInterface_iid)

public:
    explicit Qorvane_AppPlugin(QObject *parent = nullptr) : QQmlEngineExtensionPlugin(parent) {
        volatile auto registration = &qml_register_types_Qorvane_App;
        Q_UNUSED(registration)
    }

    void initializeEngine(QQmlEngine *engine, const char *uri) override {
        Q_UNUSED(uri)
        AppMain::start(engine);
    }
};

#include "app_plugin.moc"
