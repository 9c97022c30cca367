// The service's administration command: accounts, texts, competitions and rankings from a shell.
#pragma once

#include <QStringList>
#include <QTextStream>

class Clock;
class ServiceConfig;

/// `mozhu-server admin [--db FILE | --pg OPTIONS] VERB ...` works on the same storage as the
/// running service (the schema is created or upgraded first). Verbs:
///   create-user NAME          the password is the first line of standard input
///   set-password NAME         likewise
///   add-articles PATH         a "*.txt" file or a folder of them (title = file name)
///   add-competition-texts PATH  texts queued for the coming competitions, oldest first
///   open-today                today's four competitions, the cloud groups' competitions and
///                             the airdrop, created when missing; one name per line
///   rankings --kind K [--period N] [--group NUMBER] [--limit N]
///   rankings --title TITLE [--limit N]
///                             place, user, speed, keystrokes, code length, uploads (TAB-separated)
/// Passwords never travel on the command line, where every user of the machine could read them.
class AdminCommand
{
public:
    AdminCommand(const ServiceConfig &config, const Clock &clock, QTextStream &in, QTextStream &out,
                 QTextStream &err);

    /// Runs one verb; returns the process exit code: 0 done, 1 refused or failed, 2 usage.
    int run(const QStringList &args);
    static QString usage();

private:
    const ServiceConfig &m_config;
    const Clock &m_clock;
    QTextStream &m_in;
    QTextStream &m_out;
    QTextStream &m_err;
};
