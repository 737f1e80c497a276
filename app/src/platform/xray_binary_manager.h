#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;
class QQmlEngine;
class QJSEngine;

// Manager of a separately downloaded tunnel-engine binary. The desktop engine ships with the app,
// so nothing is ever downloaded; the download sheet still watches these values.
class XrayBinaryManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool downloading READ isDownloading NOTIFY downloadingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
public:
    double progress() const { return m_progress; }
    bool isDownloading() const { return m_downloading; }
    QString error() const { return m_error.value_or(QString()); }
    bool hasError() const { return m_error.has_value(); }

    // The path of the extracted binary; none here, at once, without touching any value.
    virtual QCoro::Task<std::optional<QString>> downloadAndExtract();
    // Forgets the last failure (before a retry).
    Q_INVOKABLE void clearError() { setError(std::nullopt); }
    // Stops a running download (there never is one here) and resets the flag and the progress.
    Q_INVOKABLE void cancelDownload();

    static std::unique_ptr<XrayBinaryManager> provide(AppScope &scope);

signals:
    void progressChanged();
    void downloadingChanged();
    void errorChanged();

protected:
    // For a manager that really downloads (and for tests that play one).
    void setProgress(double progress);
    void setDownloading(bool downloading);
    void setError(std::optional<QString> error);

private:
    double m_progress = 0.0;
    bool m_downloading = false;
    std::optional<QString> m_error;
    std::unique_ptr<QObject> m_download; // handle of a running download; always empty here
};
