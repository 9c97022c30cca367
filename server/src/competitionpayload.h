// The reply object of a competition text, shared by competition loads and sect challenges.
#pragma once

#include <QJsonObject>
#include <QString>

class Competition;
class ServiceContext;

class CompetitionPayload
{
public:
    /// period, name, content, tips, winner_music_url (the music the leader chose), winner_username,
    /// url, skill_key. A listening
    /// competition's `url` points at this service's speech of the content.
    static QJsonObject build(ServiceContext &ctx, const Competition &c);
    /// The absolute "/text2audio" address that speaks `text` with the default voice.
    static QString speechUrl(ServiceContext &ctx, const QString &text);
};
