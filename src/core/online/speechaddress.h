// The address of one speech request: what the speech service is asked to read aloud.
#pragma once

#include <QString>
#include <QUrl>

/// Builds the GET address of the speech service from its settings and the text.
class SpeechAddress
{
public:
    /// The levels and voice name of the settings (`Spd`, `Pit`, `Vol`, `Per`).
    struct Voice {
        int speed = 5;
        int pitch = 5;
        int volume = 5;
        QString name;
    };

    /// "小丫" → "0", "小竹" → "1", "小小" → "3", "小美" → "4"; any other name → "4".
    static QString voiceNumber(const QString &name);
    /// The MD5 digest of the user name's UTF-8 bytes as 32 lower-case hexadecimal digits: a stable
    /// identifier that does not show the name.
    static QString userTag(const QString &userName);
    /// The service before any base information names one: "/text2audio" of our own site.
    static QString defaultServiceUrl();

    /// serviceUrl (the default when empty) + "?lan=zh&tok=…&ctp=1&cuid=…&spd=…&pit=…&vol=…&per=…&tex=…",
    /// levels of 0 sent as 5, the text percent-encoded as UTF-8.
    static QUrl build(const QString &serviceUrl, const QString &token, const QString &userName, Voice voice,
                      const QString &text);
};
