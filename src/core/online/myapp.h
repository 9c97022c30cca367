// Application-wide helpers of the web client: request signing and the JSON payload reader.
#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

class SessionClock;

/// Signs parameter maps for the web service and reads the JSON carried in a reply's "msg".
class myApp
{
public:
    using Params = QMap<QString, QString>;

    /// What a signature depends on besides the caller's parameters.
    struct Signing {
        qint64 timestamp = 0; ///< whole seconds since 1970-01-01 UTC
        QString token;        ///< left out when empty
        QString version;
        QString salt;
    };

    /// The common parameters added to `params`: from "pc", timestamp, token (only when non-empty),
    /// version. An equal key of the caller's is overwritten.
    static Params withCommon(Params params, const Signing &signing);

    /// The text the digest covers, less the salt: every pair with a non-empty value in key order,
    /// raw (no escaping), joined by "&".
    static QString rawString(const Params &params);

    /// MD5 (lower-case hex) of the UTF-8 bytes of rawString(params) + salt.
    static QString digest(const Params &params, const QString &salt);

    /// The request body: the common parameters added, every non-empty pair in key order with its
    /// value percent-encoded (so "&", "=" and "+" inside a value stay inside it), then
    /// "sign=" + digest of the raw string as the last pair.
    static QString signParams(const Params &params, const Signing &signing);

    /// signParams with the process-wide token, the program version, the `SignSalt` setting and the
    /// current time. An empty map yields the common parameters alone (signed page links).
    static QString signParams(const Params &params = Params());

    /// The signing inputs of this moment (process-wide token, version, salt, clock).
    static Signing currentSigning();

    /// The salt in use: the `SignSalt` setting, or the built-in value when that is empty.
    static QString signSalt();

    /// Parses text as a JSON object. A text that is not a JSON document logs "String NULL" followed by
    /// the text and yields an empty object; a document that is not an object yields an empty object.
    static QJsonObject QStringToJson(const QString &text);

    /// The time source of the timestamp; nullptr returns to the system clock. Not owned.
    static void setClock(const SessionClock *clock);
};
