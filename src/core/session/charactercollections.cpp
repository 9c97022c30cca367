#include "core/session/charactercollections.h"

#include "core/app/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTextCodec>

#include <algorithm>

const QString CharacterCollections::wrongFileName = QStringLiteral("错字收集.txt");
const QString CharacterCollections::slowFileName = QStringLiteral("慢字收集.txt");

// The files are plain text in the system's default encoding.
QString CharacterCollections::readFile(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    if (!*ok)
        return QString();
    return QTextCodec::codecForLocale()->toUnicode(file.readAll());
}

bool CharacterCollections::writeFile(const QString &path, const QString &text)
{
    return AtomicFile::write(path, QTextCodec::codecForLocale()->fromUnicode(text));
}

QString CharacterCollections::distinct(const QString &text)
{
    QString out;
    QSet<QChar> seen;
    for (const QChar c : text) {
        if (!seen.contains(c)) {
            seen.insert(c);
            out += c;
        }
    }
    return out;
}

void CharacterCollections::feedWrong(const Change &change)
{
    const int h = change.typed.size();
    if (h <= 0) {
        // The area was emptied (a new text, a retype): its first character is a growth again. Left
        // at the last text's length, a one-character text was never judged, and the last character
        // of the collection could never be practised away.
        wrongBaseline_ = 0;
        return;
    }
    if (wrongBaseline_ < h) {
        const bool practising = change.title == QStringLiteral("错字收集");
        for (int i = 0; i < h && i < change.reference.size(); ++i) {
            const QChar expected = change.reference.at(i);
            if (expected == change.typed.at(i)) {
                if (practising)
                    wrong_.remove(expected);
            } else {
                wrong_ += expected;
            }
        }
        wrong_ = distinct(wrong_);
    }
    wrongBaseline_ = h;
}

void CharacterCollections::feedSlow(const Change &change, int limitPerMinute)
{
    const int h = change.typed.size();
    if (h <= 0)
        return;
    if (slowBaseline_ < h) {
        // An invalid last growth time gives 0 minutes: the first growth never counts as slow.
        const double minutes = lastGrowth_.isValid() ? lastGrowth_.msecsTo(change.now) / 1000.0 / 60.0 : 0.0;
        lastGrowth_ = change.now;
        const QString page = change.reference.left(h);
        const int k = change.lastInput.size() == 1 ? 1 : std::min<int>(change.lastInput.size(), page.size());
        const QString justTyped = page.right(k);
        if (minutes != 0.0 && (h - slowBaseline_) / minutes <= limitPerMinute) {
            slow_ += justTyped;
        } else if (change.title == QStringLiteral("慢字收集")) {
            for (const QChar c : justTyped)
                slow_.remove(c);
        }
        slow_ = distinct(slow_);
    }
    slowBaseline_ = h;
}

void CharacterCollections::load(const QString &folder)
{
    bool ok = false;
    const QString wrong = readFile(QDir(folder).filePath(wrongFileName), &ok);
    if (ok)
        wrong_ = wrongInFile_ = wrong;
    const QString slow = readFile(QDir(folder).filePath(slowFileName), &ok);
    if (ok)
        slow_ = slowInFile_ = slow;
}

void CharacterCollections::save(const QString &folder) const
{
    if (wrong_ != wrongInFile_ && writeFile(QDir(folder).filePath(wrongFileName), wrong_))
        wrongInFile_ = wrong_;
    if (slow_ != slowInFile_ && writeFile(QDir(folder).filePath(slowFileName), slow_))
        slowInFile_ = slow_;
}
