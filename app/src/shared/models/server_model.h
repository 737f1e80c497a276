#pragma once

#include "core/json/json_tree.h"

#include <QCborMap>
#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// One server of the catalogue. An immutable value: a change makes a new value (copyWith).
// Two servers are equal when their ids are equal, whatever else differs, so a copy with a new
// ping is the same server; use sameFields() to compare every field.
struct ServerModel {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString country MEMBER country CONSTANT)
    Q_PROPERTY(QString countryCode MEMBER countryCode CONSTANT)
    Q_PROPERTY(QString hostname MEMBER hostname CONSTANT)
    Q_PROPERTY(double cpuLoad MEMBER cpuLoad CONSTANT)
    Q_PROPERTY(double ramLoad MEMBER ramLoad CONSTANT)
    Q_PROPERTY(QStringList protocols MEMBER protocols CONSTANT)
    // Optional values read as undefined in QML when absent.
    Q_PROPERTY(QVariant cdnUrl READ cdnUrlValue CONSTANT)
    Q_PROPERTY(QVariant pingMs READ pingMsValue CONSTANT)
    Q_PROPERTY(QVariant portStandard READ portStandardValue CONSTANT)
    Q_PROPERTY(QVariant portRestricted READ portRestrictedValue CONSTANT)
    Q_PROPERTY(QVariant portCdn READ portCdnValue CONSTANT)
    Q_PROPERTY(QVariant portHysteria2 READ portHysteria2Value CONSTANT)
    Q_PROPERTY(bool isHealthy READ isHealthy CONSTANT)
    Q_PROPERTY(QString flagEmoji READ flagEmoji CONSTANT)

public:
    // A server is healthy while the mean of its CPU and memory load stays below this (percent).
    static constexpr double kHealthyLoadLimit = 85.0;
    // The longest texts a catalogue record may hold (see fromJson).
    static constexpr qsizetype kMaxTextLength = 256;
    static constexpr qsizetype kMaxHostLength = 1024;
    static constexpr qsizetype kMaxProtocols = 32;

    QString id;
    QString name;
    QString country;
    QString countryCode;
    QString hostname;
    double cpuLoad = 0;
    double ramLoad = 0;
    QStringList protocols;
    std::optional<QString> cdnUrl;
    std::optional<int> pingMs;
    std::optional<int> portStandard;
    std::optional<int> portRestricted;
    std::optional<int> portCdn;
    std::optional<int> portHysteria2;

    // Reads a backend answer or a cached record (see the .cpp for the rules). Throws
    // ModelFormatError when a member that must be a number or a text is of another kind, and
    // ModelTooLongError when a text is past its limit.
    static ServerModel fromJson(const QCborMap &json);
    // The same rules over the fast tree (the catalogue answer); a node that is not an object
    // reads like an empty one.
    static ServerModel fromJson(const JsonNode &json);
    // For maps that already went through Qt's JSON parser. Qt 6.4 reads 443.0 as the integer 443;
    // that does not matter for a server (numbers are taken as reals or cut to integers anyway).
    static ServerModel fromJson(const QJsonObject &json);

    // The cached server record: the 14 fields under their own names, in field order, absent
    // optionals as null. fromJson() of it gives a value with the same fields.
    QCborMap toJson() const;

    // A copy with pingMs replaced when a value is given; none keeps the current one.
    ServerModel copyWith(std::optional<int> newPingMs) const;

    bool isHealthy() const { return (cpuLoad + ramLoad) / 2 < kHealthyLoadLimit; }
    // The country's flag from the two-letter code (case ignored); any other length gives "🌐".
    QString flagEmoji() const;
    Q_INVOKABLE bool supportsProtocol(const QString &protocol) const { return protocols.contains(protocol); }

    bool sameFields(const ServerModel &other) const;
    friend bool operator==(const ServerModel &a, const ServerModel &b) { return a.id == b.id; }
    friend bool operator!=(const ServerModel &a, const ServerModel &b) { return !(a == b); }

private:
    QVariant cdnUrlValue() const { return cdnUrl ? QVariant(*cdnUrl) : QVariant(); }
    QVariant pingMsValue() const { return pingMs ? QVariant(*pingMs) : QVariant(); }
    QVariant portStandardValue() const { return portStandard ? QVariant(*portStandard) : QVariant(); }
    QVariant portRestrictedValue() const { return portRestricted ? QVariant(*portRestricted) : QVariant(); }
    QVariant portCdnValue() const { return portCdn ? QVariant(*portCdn) : QVariant(); }
    QVariant portHysteria2Value() const { return portHysteria2 ? QVariant(*portHysteria2) : QVariant(); }
};

inline size_t qHash(const ServerModel &server, size_t seed = 0) {
    return qHash(server.id, seed);
}

template <> struct std::hash<ServerModel> {
    size_t operator()(const ServerModel &server) const noexcept { return qHash(server.id); }
};
