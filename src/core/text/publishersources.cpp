/*
 * Builds the publisher's row list once from the mode and the article names, then appends web
 * titles behind it. Every question about a row is answered from its position relative to
 * localRows_, which the constructor fixes, so the push order there and the checks in kind() must
 * stay in step.
 */
#include "core/text/publishersources.h"

#include <QJsonArray>
#include <QJsonDocument>

const QString PublisherSources::clipboardEntry = QStringLiteral("剪切板");
const QString PublisherSources::wrongEntry = QStringLiteral("错字收集");
const QString PublisherSources::slowEntry = QStringLiteral("慢字收集");
const QString PublisherSources::progressEntry = QStringLiteral("跟打进度");
const QString PublisherSources::localEndEntry = QStringLiteral("---以上为本地文本---");
const QString PublisherSources::challengeMode = QStringLiteral("挑战");

PublisherSources::PublisherSources(const QString &mode, const QStringList &articles)
    : challenge_(mode == challengeMode)
{
    rows_ << clipboardEntry;
    if (!challenge_) {
        rows_ << wrongEntry << slowEntry << progressEntry << articles << localEndEntry;
    }
    // Taken after the closing row is pushed, so localRows_ − 1 is that row in publish mode; e.g.
    // two articles give 7 local rows: 0 the clipboard, 4 and 5 the articles, 6 the closing row.
    localRows_ = rows_.size();
}

void PublisherSources::appendWebTitles(const QStringList &titles)
{
    rows_ << titles;
    webLoaded_ = true;
}

PublisherSources::Kind PublisherSources::kind(int row) const
{
    if (row < 0 || row >= rows_.size())
        return Kind::None;
    // Checked before the fixed rows because in challenge mode localRows_ is 1, so row 1 is a web
    // title there, not the wrong-character collection.
    if (row >= localRows_)
        return Kind::Web;
    if (row == 0)
        return Kind::Clipboard;
    // Publish mode only from here: the fixed rows, the articles, the closing row.
    if (row == 1)
        return Kind::WrongCollection;
    if (row == 2)
        return Kind::SlowCollection;
    if (row == 3)
        return Kind::Progress;
    if (row == localRows_ - 1)
        return Kind::LocalEnd;
    return Kind::Article;
}

int PublisherSources::webRowOf(const QString &title) const
{
    for (int row = localRows_; row < rows_.size(); ++row) {
        if (rows_.at(row) == title)
            return row;
    }
    return -1;
}

bool PublisherSources::isEditable(Kind kind)
{
    return kind == Kind::Clipboard || kind == Kind::WrongCollection || kind == Kind::SlowCollection;
}

QStringList PublisherSources::parseTitles(const QString &msg, bool *ok)
{
    const QJsonDocument doc = QJsonDocument::fromJson(msg.toUtf8());
    if (ok)
        *ok = doc.isArray();
    QStringList titles;
    // A reply that is not an array yields an empty array here, so the loop adds nothing.
    const QJsonArray array = doc.array();
    for (const QJsonValue &value : array) {
        if (value.isString())
            titles << value.toString();
    }
    return titles;
}
