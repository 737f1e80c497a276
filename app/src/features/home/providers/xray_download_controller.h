#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>

class XrayBinaryManager;

// The engine-download sheet's logic over the binary manager: one download at a time, retry after
// a failure, cancel, and the caption under the bar. The manager reports progress and failures; a
// download that ends with neither a path nor a failure is shown as a failure of its own (with the
// generic error text), never as a download still running.
//
//   downloading --path--> succeeded(path)
//   downloading --manager error, or no path and no error--> failed --retry()--> downloading
//   downloading, failed --cancel()--> cancelled()
class XrayDownloadController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    // True while no progress has been reported: the bar moves on its own.
    Q_PROPERTY(bool indeterminate READ indeterminate NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    explicit XrayDownloadController(QObject *parent = nullptr); // wired in app_wiring.cpp
    explicit XrayDownloadController(XrayBinaryManager &manager, QObject *parent = nullptr);

    double progress() const;
    bool indeterminate() const { return progress() <= 0.0; }
    QString caption() const { return captionFor(progress()); }
    bool hasError() const;
    QString errorText() const;

    // "n%" with the fraction dropped while progress is above 0, else the connecting text.
    static QString captionFor(double progress);

    // Starts the download unless one is under way (the sheet calls it once when it opens).
    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void cancel();

signals:
    void changed();
    void succeeded(const QString &path);
    void cancelled();

private:
    QCoro::Task<> run();

    QPointer<XrayBinaryManager> m_manager;
    bool m_started = false;
    bool m_closed = false;
    // The failure of a download that ended with no path and no error of the manager's.
    std::optional<QString> m_ownError;
};
