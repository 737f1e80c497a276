/*
 * Checks how server records and connection links are read from JSON, written back and edited. Most
 * fixtures go through two parsers, one giving a CBOR map and one a fast tree, and both must lead
 * to the same model or to the same ModelFormatError. Missing and null members are accepted, while
 * a value of the wrong kind fails the reading for some members and is ignored for others. The link
 * tests then replace ports in URIs and in configuration texts, where input that cannot be edited
 * comes back unchanged.
 */
#include "core/json/strict_json.h"
#include "shared/models/model_format_error.h"
#include "shared/models/vpn_models.h"

#include <QCborArray>
#include <QJsonDocument>
#include <QTest>

#include <list>

namespace {

// Fixtures are written with ' for " to keep them readable; no fixture holds an apostrophe.
QCborMap json(const char *text) {
    // A fixture that does not parse stops the whole run, so a typing error in a test is not
    // mistaken for a failure of the model.
    const auto parsed = StrictJson::parse(QByteArray(text).replace('\'', '"'));
    if (!parsed || !parsed->isMap())
        qFatal("bad fixture: %s", text);
    return parsed->toMap();
}

// The same fixture as a node of the fast tree (kept alive for the whole test run).
JsonNode node(const char *text) {
    // A list does not move its elements as it grows, so a tree whose root was handed out earlier
    // stays at the same address.
    static std::list<JsonTree> trees;
    auto parsed = JsonTree::parse(QByteArray(text).replace('\'', '"'));
    if (!parsed)
        qFatal("bad fixture: %s", text);
    trees.push_back(std::move(*parsed));
    return trees.back().root();
}

// Used only in failure messages, where it spells out the fields so that a mismatch can be found by
// eye.
QString describe(const ServerModel &s) {
    // An absent optional prints as "none", which keeps it apart from a present but empty text.
    auto opt = [](const auto &v) { return v ? QVariant(*v).toString() : QStringLiteral("none"); };
    return QStringLiteral(
               "id=%1 name=%2 country=%3 code=%4 host=%5 cpu=%6 ram=%7 protocols=[%8] cdn=%9 ping=%10 "
               "ports=%11/%12/%13/%14")
        .arg(s.id, s.name, s.country, s.countryCode, s.hostname)
        .arg(s.cpuLoad)
        .arg(s.ramLoad)
        .arg(s.protocols.join(QLatin1Char('|')), opt(s.cdnUrl), opt(s.pingMs), opt(s.portStandard),
             opt(s.portRestricted), opt(s.portCdn), opt(s.portHysteria2));
}

// Gives the model expected from a record with just an id: the name falls back to "Unknown" and the
// rest keeps its defaults. Rows then set only the fields they are about.
ServerModel server(QString id, QString name = QStringLiteral("Unknown")) {
    ServerModel s;
    s.id = std::move(id);
    s.name = std::move(name);
    return s;
}

} // namespace

// Each slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
// once for each row.
class TestVpnModels : public QObject {
    Q_OBJECT
private slots:
    void serverReadsLeniently_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<ServerModel>("expected");

        // A numeric id is turned into text.
        QTest::newRow("only an integer id") << QByteArray("{'id': 7}") << server(QStringLiteral("7"));
        {
            // The id text keeps the kind of number, so 7 and 7.0 give two different ids and thus
            // two different servers.
            ServerModel s = server(QStringLiteral("7.0"));
            QTest::newRow("real id keeps its point") << QByteArray("{'id': 7.0}") << s;
        }
        // Null acts like a missing member throughout: the name becomes "Unknown" and the id an
        // empty text, with no error.
        QTest::newRow("null members are absent")
            << QByteArray("{'id': null, 'name': null, 'country': null, 'cpuLoad': null, 'protocols': null,"
                          "'cdnUrl': null, 'pingMs': null, 'ping': null, 'portStandard': null}")
            << server(QString());
        {
            ServerModel s = server(QStringLiteral("es-1"), QStringLiteral("Madrid"));
            s.country = QStringLiteral("Spain");
            // The fallback copies the whole country name, so the code is not sure to have two
            // letters. The flag test below covers such a code.
            s.countryCode = QStringLiteral("Spain");
            QTest::newRow("empty code falls back to country")
                << QByteArray("{'id':'es-1','name':'Madrid','country':'Spain','countryCode':''}") << s;
        }
        {
            ServerModel s = server(QStringLiteral("us-1"));
            // The code is not put into upper case on reading; the flag lookup accepts either case.
            s.countryCode = QStringLiteral("us");
            QTest::newRow("code kept as sent") << QByteArray("{'id':'us-1','countryCode':'us'}") << s;
        }
        {
            ServerModel s = server(QStringLiteral("p"));
            // The text is cut at its commas into five pieces. Two of them are empty after trimming
            // and are dropped, which leaves three.
            s.protocols = QStringList{QStringLiteral("vless"), QStringLiteral("hysteria2"),
                                      QStringLiteral("wireguard")};
            QTest::newRow("protocols text: lower, trimmed, no empty pieces")
                << QByteArray("{'id':'p','protocols':' VLESS ,,Hysteria2,  , WireGuard'}") << s;
        }
        {
            ServerModel s = server(QStringLiteral("p"));
            // Array elements are trimmed and lowered too, and the number becomes text, but a blank
            // element keeps its place as an empty text. Only the comma form drops blanks.
            s.protocols = QStringList{QStringLiteral("vless"), QString(), QStringLiteral("7")};
            QTest::newRow("protocols array keeps a blank element")
                << QByteArray("{'id':'p','protocols':['  VLESS', '  ', 7]}") << s;
        }
        // An object here is ignored and does not fail the reading, unlike a load or port of the
        // wrong kind.
        QTest::newRow("protocols of another kind give none")
            << QByteArray("{'id':'p','protocols':{'a':1}}") << server(QStringLiteral("p"));
        {
            ServerModel s = server(QStringLiteral("x"));
            // A null pingMs counts as absent, so ping is used, and 41.9 becomes 41.
            s.pingMs = 41;
            QTest::newRow("ping fallback cut toward zero")
                << QByteArray("{'id':'x','pingMs':null,'ping':41.9}") << s;
        }
        {
            ServerModel s = server(QStringLiteral("x"));
            // Cutting toward zero gives -3, where rounding down would give -4.
            s.pingMs = -3;
            QTest::newRow("negative ping cut toward zero") << QByteArray("{'id':'x','pingMs':-3.7}") << s;
        }
        {
            ServerModel s = server(QStringLiteral("x"));
            s.portStandard = 8443;
            // The server's own portRestricted wins over the 1 in the ports object, and 2053.9 is
            // cut to 2053. The CDN port is in neither place and stays absent.
            s.portRestricted = 2053;
            s.portHysteria2 = 4443;
            QTest::newRow("ports object fills absent ports")
                << QByteArray("{'id':'x','portRestricted':2053.9,"
                              "'ports':{'standard':8443,'restricted':1,'hysteria2':4443}}")
                << s;
        }
        // A list has no named ports to take, so it counts as no ports and not as an error.
        QTest::newRow("ports array gives no port")
            << QByteArray("{'id':'x','ports':[8443,2053]}") << server(QStringLiteral("x"));
        {
            ServerModel s = server(QStringLiteral("de-1"), QStringLiteral("Frankfurt"));
            s.country = QStringLiteral("Germany");
            s.countryCode = QStringLiteral("DE");
            s.hostname = QStringLiteral("de1.example.net");
            s.cpuLoad = 12;
            s.ramLoad = 40.5;
            s.protocols = QStringList{QStringLiteral("vless")};
            s.cdnUrl = QStringLiteral("cdn.example.net");
            s.pingMs = 20;
            // The restricted and hysteria2 ports are not in the record, so they must stay absent
            // even when the other members are filled.
            s.portStandard = 443;
            s.portCdn = 2096;
            QTest::newRow("full record")
                << QByteArray(
                       "{'id':'de-1','name':'Frankfurt','country':'Germany','countryCode':'DE',"
                       "'hostname':'de1.example.net','cpuLoad':12,'ramLoad':40.5,'protocols':['vless'],"
                       "'cdnUrl':'cdn.example.net','pingMs':20,'portStandard':443,'portCdn':2096}")
                << s;
        }
    }
    void serverReadsLeniently() {
        QFETCH(QByteArray, text);
        QFETCH(ServerModel, expected);
        const ServerModel actual = ServerModel::fromJson(json(text.constData()));
        // The comparison needs sameFields, because == looks at the id alone and would pass with
        // every other field wrong.
        QVERIFY2(actual.sameFields(expected),
                 qPrintable(describe(actual) + QStringLiteral("\n   expected ") + describe(expected)));
        // The tree reader is separate input to the same model, so the row must hold for it as
        // well.
        const ServerModel fromTree = ServerModel::fromJson(node(text.constData()));
        QVERIFY2(fromTree.sameFields(expected), qPrintable(describe(fromTree)));
    }

    void serverOfTheWrongKindFailsTheReading_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("cpuLoad as text") << QByteArray("{'id':'x','cpuLoad':'12'}");
        QTest::newRow("ramLoad as bool") << QByteArray("{'id':'x','ramLoad':true}");
        QTest::newRow("cdnUrl as number") << QByteArray("{'id':'x','cdnUrl':5}");
        // The usable ping beside it does not help: the fallback is for an absent or null pingMs,
        // not for one of the wrong kind.
        QTest::newRow("pingMs as text") << QByteArray("{'id':'x','pingMs':'20','ping':20}");
        QTest::newRow("ping as text") << QByteArray("{'id':'x','ping':'20'}");
        QTest::newRow("port as text") << QByteArray("{'id':'x','portStandard':'443'}");
        // The check reaches into the ports object too, although a ports value that is itself no
        // object is ignored.
        QTest::newRow("ports member as text") << QByteArray("{'id':'x','ports':{'cdn':'443'}}");
        // The value is a number, but 1e12 is beyond the 2147483647 a 32-bit int can hold, so it is
        // refused and not wrapped.
        QTest::newRow("ping no int can hold") << QByteArray("{'id':'x','pingMs':1e12}");
    }
    void serverOfTheWrongKindFailsTheReading() {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(ModelFormatError, ServerModel::fromJson(json(text.constData())));
        QVERIFY_THROWS_EXCEPTION(ModelFormatError, ServerModel::fromJson(node(text.constData())));
    }

    void healthIsTheMeanLoadBelow85_data() {
        QTest::addColumn<double>("cpu");
        QTest::addColumn<double>("ram");
        QTest::addColumn<bool>("healthy");
        // The limit is exclusive: a mean of exactly 85 is no longer healthy.
        QTest::newRow("85/85") << 85.0 << 85.0 << false;
        QTest::newRow("84.9/85") << 84.9 << 85.0 << true;
        // One load may be at its maximum: (100 + 69) / 2 = 84.5 is under the limit, while 70 in
        // the next row makes the mean exactly 85.
        QTest::newRow("100/69") << 100.0 << 69.0 << true;
        QTest::newRow("100/70") << 100.0 << 70.0 << false;
        QTest::newRow("idle") << 0.0 << 0.0 << true;
    }
    void healthIsTheMeanLoadBelow85() {
        QFETCH(double, cpu);
        QFETCH(double, ram);
        QFETCH(bool, healthy);
        ServerModel s;
        s.cpuLoad = cpu;
        s.ramLoad = ram;
        QCOMPARE(s.isHealthy(), healthy);
    }

    void flagComesFromTheTwoLetterCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("flag");
        QTest::newRow("US") << QStringLiteral("US") << QStringLiteral("🇺🇸");
        // A lower-case code gives the same flag, which matters because codes are kept as sent.
        QTest::newRow("us") << QStringLiteral("us") << QStringLiteral("🇺🇸");
        // A code that does not have two letters, such as a country name taken as fallback, gives
        // the globe.
        QTest::newRow("Spain") << QStringLiteral("Spain") << QStringLiteral("🌐");
        QTest::newRow("empty") << QString() << QStringLiteral("🌐");
        QTest::newRow("one letter") << QStringLiteral("D") << QStringLiteral("🌐");
    }
    void flagComesFromTheTwoLetterCode() {
        QFETCH(QString, code);
        QFETCH(QString, flag);
        ServerModel s;
        s.countryCode = code;
        QCOMPARE(s.flagEmoji(), flag);
    }

    void serversAreEqualByIdAndHashAlike() {
        ServerModel a = ServerModel::fromJson(json("{'id':'s','cpuLoad':10,'protocols':'vless'}"));
        ServerModel b = ServerModel::fromJson(json("{'id':'s','cpuLoad':90}"));
        QVERIFY(a == b);
        // Equal servers must hash alike or hashed containers would hold duplicates, so the hash
        // may not include a field that == leaves out, such as the load. The same goes for
        // std::hash below.
        QCOMPARE(qHash(a), qHash(b));
        QCOMPARE(std::hash<ServerModel>{}(a), std::hash<ServerModel>{}(b));
        QVERIFY(!a.sameFields(b));
        QVERIFY(a != ServerModel::fromJson(json("{'id':'t'}")));
        QVERIFY(a.supportsProtocol(QStringLiteral("vless")));
        // The name is matched exactly. Reading stores protocols in lower case, so callers have to
        // ask in lower case.
        QVERIFY(!a.supportsProtocol(QStringLiteral("VLESS")));
    }

    void copyWithReplacesOnlyAGivenPing() {
        ServerModel s = ServerModel::fromJson(json("{'id':'s','pingMs':30,'cpuLoad':5}"));
        QCOMPARE(s.copyWith(12).pingMs, std::optional<int>(12));
        // An empty argument means keep the ping, so copyWith cannot be used to clear one.
        QVERIFY(s.copyWith(std::nullopt).sameFields(s));
        QCOMPARE(s.copyWith(12).cpuLoad, 5.0);
    }

    void cachedRecordReadsBackToTheSameServer() {
        QList<ServerModel> servers;
        // This record takes the detours of the reader: a numeric id, letters outside ASCII, a
        // blank protocol, an empty address, ping in place of pingMs and a nested ports object.
        // What is written must be the result of those steps, for example a ping of 41.
        servers << ServerModel::fromJson(json(
            "{'id':7,'name':'Łódź ✓','country':'Poland','countryCode':'pl',"
            "'hostname':'pl.example.net','cpuLoad':85,'ramLoad':12.25,'protocols':['vless','','hysteria2'],"
            "'cdnUrl':'','ping':41.9,'ports':{'standard':443,'restricted':2053,'cdn':2096,'hysteria2':8443}"
            "}"));
        servers << ServerModel::fromJson(json("{'id':'bare'}"));
        QCborArray records;
        for (const ServerModel &s : servers)
            records << s.toJson();
        const QCborMap first = records.at(0).toMap();
        // Every field is written, and the ports lie flat in the record, not in a ports object.
        QCOMPARE(first.size(), 14);
        QStringList keys;
        for (auto it = first.cbegin(); it != first.cend(); ++it)
            keys << it.key().toString();
        QCOMPARE(keys, (QStringList{"id", "name", "country", "countryCode", "hostname", "cpuLoad", "ramLoad",
                                    "protocols", "cdnUrl", "pingMs", "portStandard", "portRestricted",
                                    "portCdn", "portHysteria2"}));
        // An absent value is written as an explicit null. A missing key would read as undefined,
        // for which isNull is false, so this also proves that the key is there.
        QVERIFY(records.at(1).toMap().value(QLatin1String("pingMs")).isNull());

        // Goes through actual text, so number formats and the encoding of the names are part of
        // the round trip.
        const auto back = StrictJson::parse(StrictJson::serialize(records));
        QVERIFY(back);
        for (int i = 0; i < servers.size(); ++i) {
            const ServerModel read = ServerModel::fromJson(back->toArray().at(i).toMap());
            QVERIFY2(read.sameFields(servers.at(i)), qPrintable(describe(read)));
        }
        // Records that went through Qt's own JSON text read back the same too.
        const QJsonObject viaQt =
            QJsonDocument::fromJson(QJsonDocument(records.at(0).toMap().toJsonObject()).toJson()).object();
        // QJsonObject sorts its keys, so this also shows that reading does not depend on the order
        // of the members.
        QVERIFY(ServerModel::fromJson(viaQt).sameFields(servers.at(0)));
    }

    void linksReadTextsAndRealPorts() {
        const char *fixture =
            "{'vlessLink':'vless://a@h:443','vlessLinkCdn':null,"
            "'cdnLink':'vless://c@cdn:443','hysteria2Link':'','wgConfig':'[Interface]',"
            "'alternativePorts':[8443,'2053','x',0,-1,443.0,'443.0',70000,65535,null,true,'  2087 ']}";
        // The null vlessLinkCdn lets cdnLink take its place, in the same way as ping stands in for
        // pingMs.
        const VpnLinks links = VpnLinks::fromJson(json(fixture));
        QVERIFY(VpnLinks::fromJson(node(fixture)) == links);
        QCOMPARE(links.vlessLink, std::optional<QString>(QStringLiteral("vless://a@h:443")));
        QCOMPARE(links.vlessLinkRestricted, std::nullopt);
        QCOMPARE(links.vlessLinkCdn, std::optional<QString>(QStringLiteral("vless://c@cdn:443")));
        // An empty link stays a present, empty text; only a missing or null member becomes
        // nullopt.
        QCOMPARE(links.hysteria2Link, std::optional<QString>(QString()));
        QCOMPARE(links.wgConfig, std::optional<QString>(QStringLiteral("[Interface]")));
        QCOMPARE(links.awgConfig, std::nullopt);
        // Whole numbers from 1 to 65535 are kept in their order, also when written as text with
        // blanks around them. Zero, -1 and 70000 are out of range, 443.0 is dropped both as a
        // number and as text, and the other kinds are skipped without failing the reading.
        QCOMPARE(links.alternativePorts, (QList<int>{8443, 2053, 65535, 2087}));

        const VpnLinks preferCdn =
            VpnLinks::fromJson(json("{'vlessLinkCdn':'vless://own@cdn:1','cdnLink':'vless://other@cdn:2'}"));
        // With both members present, vlessLinkCdn wins over cdnLink.
        QCOMPARE(preferCdn.vlessLinkCdn, std::optional<QString>(QStringLiteral("vless://own@cdn:1")));
        // A text where the list should be gives no ports, while a link of the wrong kind fails the
        // reading, as the next test shows.
        QCOMPARE(VpnLinks::fromJson(json("{'alternativePorts':'443'}")).alternativePorts, QList<int>{});
    }

    void linksOfTheWrongKindFailTheReading_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("vlessLink number") << QByteArray("{'vlessLink':1}");
        QTest::newRow("vlessLinkRestricted list") << QByteArray("{'vlessLinkRestricted':[]}");
        QTest::newRow("hysteria2Link bool") << QByteArray("{'hysteria2Link':false}");
        QTest::newRow("wgConfig object") << QByteArray("{'wgConfig':{}}");
        QTest::newRow("awgConfig number") << QByteArray("{'awgConfig':3}");
        QTest::newRow("vlessLinkCdn number") << QByteArray("{'vlessLinkCdn':3}");
        // The fallback member is held to the same rule as the member it stands in for.
        QTest::newRow("cdnLink number") << QByteArray("{'cdnLink':3}");
    }
    void linksOfTheWrongKindFailTheReading() {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(ModelFormatError, VpnLinks::fromJson(json(text.constData())));
        QVERIFY_THROWS_EXCEPTION(ModelFormatError, VpnLinks::fromJson(node(text.constData())));
    }

    void portReplacementEditsOnlyTheAuthority_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("expected");
        // Text outside the port must survive character by character. Taking the URI apart and
        // encoding it anew could change escapes such as %2F or %20.
        QTest::newRow("vless reality")
            << QStringLiteral(
                   "vless://"
                   "0f3c-uuid@de1.example.net:443?type=tcp&security=reality&sni=a.b&pbk=K%2Fx#DE%20Frankfurt")
            << QStringLiteral("vless://"
                              "0f3c-uuid@de1.example.net:2053?type=tcp&security=reality&sni=a.b&pbk=K%2Fx#DE%"
                              "20Frankfurt");
        // A missing port is added at the end of the authority, before the query.
        QTest::newRow("no port yet") << QStringLiteral("vless://id@host?x=1")
                                     << QStringLiteral("vless://id@host:2053?x=1");
        QTest::newRow("hysteria2 with path")
            << QStringLiteral("hysteria2://p%40ss@h2.example.net:8443/?sni=h2&obfs=salamander#Name")
            << QStringLiteral("hysteria2://p%40ss@h2.example.net:2053/?sni=h2&obfs=salamander#Name");
        // The colons inside the brackets belong to the address; only the one after the closing
        // bracket starts the port.
        QTest::newRow("IPv6 host") << QStringLiteral("vless://id@[2001:db8::1]:443#x")
                                   << QStringLiteral("vless://id@[2001:db8::1]:2053#x");
        // The capitals in the host are kept, which a normalising URI class would not promise.
        QTest::newRow("no user part")
            << QStringLiteral("vless://Host.Example:80") << QStringLiteral("vless://Host.Example:2053");
        QTest::newRow("empty port") << QStringLiteral("vless://id@h:/p")
                                    << QStringLiteral("vless://id@h:2053/p");
        // The authority ends at the # sign, so neither the at sign nor the colon in the fragment
        // may be taken for its own.
        QTest::newRow("at sign in fragment")
            << QStringLiteral("vless://id@h:443#a@b:1") << QStringLiteral("vless://id@h:2053#a@b:1");
        // From here on the rows hold links without a usable authority. They come back as they
        // were, not as an error or nullopt.
        QTest::newRow("not a URI") << QStringLiteral("not a uri") << QStringLiteral("not a uri");
        QTest::newRow("no authority") << QStringLiteral("mailto:a@b.c") << QStringLiteral("mailto:a@b.c");
        QTest::newRow("port not a number")
            << QStringLiteral("vless://id@h:44x3?a") << QStringLiteral("vless://id@h:44x3?a");
        QTest::newRow("empty host") << QStringLiteral("vless://id@:443") << QStringLiteral("vless://id@:443");
        QTest::newRow("open bracket")
            << QStringLiteral("vless://id@[::1:443") << QStringLiteral("vless://id@[::1:443");
        QTest::newRow("space in authority")
            << QStringLiteral("vless://id@h st:443") << QStringLiteral("vless://id@h st:443");
        // Without brackets the last number could be part of the address or a port, so nothing is
        // replaced.
        QTest::newRow("bare IPv6 without brackets")
            << QStringLiteral("vless://id@::1:443") << QStringLiteral("vless://id@::1:443");
    }
    void portReplacementEditsOnlyTheAuthority() {
        QFETCH(QString, link);
        QFETCH(QString, expected);
        QCOMPARE(VpnLinks::replacePort(link, 2053), std::optional<QString>(expected));
    }

    void portOverrideTouchesTheFourLinksOnly() {
        VpnLinks links;
        links.vlessLink = QStringLiteral("vless://a@h:443?x#y");
        links.vlessLinkRestricted = QStringLiteral("vless://b@h:80");
        links.vlessLinkCdn = QStringLiteral("not a uri");
        links.hysteria2Link = QString();
        // This text holds an endpoint with a port, so it would show if the override reached into
        // the configurations.
        links.wgConfig = QStringLiteral("[Peer]\nEndpoint = h:51820");
        links.awgConfig = std::nullopt;
        links.alternativePorts = {8443};
        // The result is a changed copy. The original keeps its values and serves as the reference
        // below.
        const VpnLinks over = links.withPortOverride(2053);
        QCOMPARE(over.vlessLink, std::optional<QString>(QStringLiteral("vless://a@h:2053?x#y")));
        QCOMPARE(over.vlessLinkRestricted, std::optional<QString>(QStringLiteral("vless://b@h:2053")));
        QCOMPARE(over.vlessLinkCdn, links.vlessLinkCdn);
        QCOMPARE(over.hysteria2Link, std::optional<QString>(QString()));
        QCOMPARE(over.wgConfig, links.wgConfig);
        QCOMPARE(over.awgConfig, std::nullopt);
        QCOMPARE(over.alternativePorts, QList<int>{8443});
        // A number that cannot be a port changes nothing.
        QVERIFY(links.withPortOverride(0) == links);
        // 70000 lies above 65535, the highest port number.
        QVERIFY(links.withPortOverride(70000) == links);
    }

    void endpointPortChangesOnlyTheEndpointLine_data() {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name") << "[Interface]\nAddress = 10.0.0.2/32\n[Peer]\nEndpoint = vpn.example:51820\n"
                              << "[Interface]\nAddress = 10.0.0.2/32\n[Peer]\nEndpoint = vpn.example:443\n";
        // The line keeps its spacing and its ending: the port stops before the carriage return,
        // which stays in place.
        QTest::newRow("no blanks, carriage return") << "Endpoint=1.2.3.4:51820\r\nPublicKey = k"
                                                    << "Endpoint=1.2.3.4:443\r\nPublicKey = k";
        QTest::newRow("bracketed IPv6") << "Endpoint = [2001:db8::1]:51820"
                                        << "Endpoint = [2001:db8::1]:443";
        // The last group of a bare IPv6 address looks like a port after a colon but must not be
        // replaced.
        QTest::newRow("bare IPv6 has no port") << "Endpoint = 2001:db8::1"
                                               << "Endpoint = 2001:db8::1";
        // Unlike in a link, a missing port is not added here, and an empty one is not filled.
        QTest::newRow("no port") << "Endpoint = vpn.example"
                                 << "Endpoint = vpn.example";
        QTest::newRow("empty port") << "Endpoint = vpn.example:"
                                    << "Endpoint = vpn.example:";
        QTest::newRow("other keys untouched") << "AllowedIPs = 0.0.0.0/0\nPersistentKeepalive = 25"
                                              << "AllowedIPs = 0.0.0.0/0\nPersistentKeepalive = 25";
    }
    void endpointPortChangesOnlyTheEndpointLine() {
        QFETCH(QString, config);
        QFETCH(QString, expected);
        QCOMPARE(VpnLinks::replaceEndpointPort(config, 443), std::optional<QString>(expected));
        // Port 0 is not valid, so each configuration of the table must come back as it went in.
        QCOMPARE(VpnLinks::replaceEndpointPort(config, 0), std::optional<QString>(config));
    }

    void portForOneProtocolLeavesTheOthers() {
        VpnLinks links;
        links.vlessLink = QStringLiteral("vless://a@h:443");
        links.vlessLinkRestricted = QStringLiteral("vless://b@h:80");
        links.vlessLinkCdn = QStringLiteral("vless://c@cdn:443");
        links.hysteria2Link = QStringLiteral("hysteria2://d@h:4443");
        links.wgConfig = QStringLiteral("Endpoint = h:51820");
        links.awgConfig = QStringLiteral("Endpoint = h:51821");
        const VpnLinks wg = links.withPortFor(VpnProtocol::Wireguard, 51000);
        QCOMPARE(wg.wgConfig, std::optional<QString>("Endpoint = h:51000"));
        // Copying the original and changing one field lets a single comparison prove that all
        // other fields stayed the same.
        VpnLinks expected = links;
        expected.wgConfig = wg.wgConfig;
        QVERIFY(wg == expected);
        const VpnLinks vless = links.withPortFor(VpnProtocol::VlessReality, 8443);
        QCOMPARE(vless.vlessLink, std::optional<QString>("vless://a@h:8443"));
        // This protocol has two links, the normal and the restricted one, and both get the port.
        QCOMPARE(vless.vlessLinkRestricted, std::optional<QString>("vless://b@h:8443"));
        QCOMPARE(vless.vlessLinkCdn, links.vlessLinkCdn);
        QCOMPARE(vless.hysteria2Link, links.hysteria2Link);
        QCOMPARE(links.withPortFor(VpnProtocol::Cdn, 2053).vlessLinkCdn,
                 std::optional<QString>("vless://c@cdn:2053"));
        // Auto stands for no single protocol, so there is no link to change.
        QVERIFY(links.withPortFor(VpnProtocol::Auto, 8443) == links);
    }

    void enumerationsKeepOrderNamesAndTexts() {
        // Pins the numbers at both ends of each enumeration, so inserting or moving a value shows
        // up here.
        QCOMPARE(int(VpnProtocol::Auto), 0);
        QCOMPARE(int(VpnProtocol::AmneziaWg), 5);
        QCOMPARE(int(VpnConnectionState::Disconnected), 0);
        QCOMPARE(int(VpnConnectionState::Error), 4);
        const QStringList names{"auto", "vlessReality", "hysteria2", "cdn", "wireguard", "amneziaWg"};
        const QStringList shown{"Auto", "VLESS+Reality", "Hysteria2", "CDN", "WireGuard", "AmneziaWG"};
        for (int i = 0; i < 6; ++i) {
            const VpnProtocol p = kAllVpnProtocols[i];
            // The place in the array equals the number of the value, so one index serves the array
            // and both name lists.
            QCOMPARE(int(p), i);
            QCOMPARE(vpnProtocolName(p), names.at(i));
            QCOMPARE(vpnProtocolDisplayName(p), shown.at(i));
            // Names and display texts must lead back to the same value, since each has its own
            // lookup.
            QCOMPARE(vpnProtocolFromName(names.at(i)), std::optional(p));
            QCOMPARE(vpnProtocolFromDisplayName(shown.at(i)), std::optional(p));
        }
        QCOMPARE(vpnProtocolText(VpnProtocol::VlessReality), QStringLiteral("VpnProtocol.vlessReality"));
        // The lookup wants the exact name; part of a display text in capitals gives nullopt and
        // not a nearest match.
        QCOMPARE(vpnProtocolFromName(QStringLiteral("VLESS")), std::nullopt);
        QCOMPARE(vpnConnectionStateText(VpnConnectionState::Disconnecting),
                 QStringLiteral("VpnConnectionState.disconnecting"));
        QCOMPARE(SpeedSample{}.download, 0.0);
    }
};

// Reading and editing these models needs no window, so a plain core application is enough.
QTEST_GUILESS_MAIN(TestVpnModels)
#include "tst_vpn_models.moc"
