// The publisher's source list: the local entries, then the titles the web service offers.
#pragma once

#include <QString>
#include <QStringList>

/// The rows of the publisher's list in order. Publish mode: "剪切板", "错字收集", "慢字收集",
/// "跟打进度", the article names, "---以上为本地文本---"; challenge mode: "剪切板" only. Web titles
/// follow the local rows in reply order.
class PublisherSources
{
public:
    enum class Kind { Clipboard, WrongCollection, SlowCollection, Progress, LocalEnd, Article, Web, None };

    static const QString clipboardEntry;
    static const QString wrongEntry;
    static const QString slowEntry;
    static const QString progressEntry;
    static const QString localEndEntry;
    /// The mode that lists only the clipboard and the service's challenge texts.
    static const QString challengeMode;

    /// articles: the article names, already sorted and without ".txt" (ArticleMenu::names).
    PublisherSources(const QString &mode, const QStringList &articles);

    /// Every row, local rows first.
    QStringList rows() const { return rows_; }
    /// 1 in challenge mode, 5 + number of articles in publish mode.
    int localRowCount() const { return localRows_; }
    bool challenge() const { return challenge_; }

    /// Appends the titles in order; they become web rows.
    void appendWebTitles(const QStringList &titles);
    /// The web titles received so far.
    QStringList webTitles() const { return rows_.mid(localRows_); }
    /// True once a title list arrived (even an empty one).
    bool webTitlesLoaded() const { return webLoaded_; }

    /// What the row stands for; None outside the list.
    Kind kind(int row) const;
    bool isWebRow(int row) const { return row >= localRows_ && row < rows_.size(); }
    /// The row of the first web title equal to title, or -1.
    int webRowOf(const QString &title) const;

    /// True for the three entries whose preview the user edits: the clipboard and both collections.
    static bool isEditable(Kind kind);

    /// The title list of a getTxt reply: "msg" holds a JSON array of texts. Non-text items are
    /// skipped; anything but an array gives an empty list and ok false.
    static QStringList parseTitles(const QString &msg, bool *ok = nullptr);

private:
    QStringList rows_;
    int localRows_ = 0;
    bool challenge_ = false;
    bool webLoaded_ = false;
};
