// The keys and commits of one session, in the order they happened, for the analysis after it.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

/// A per-session record of the physical keys the key source delivered and of the texts committed to
/// the typing area. Appending costs a store into reserved memory: the typing path pays no allocation
/// and no look-up. Keys between two commits belong to the later one (the analysis decides that).
class KeyLog
{
public:
    /// One entry; a commit's text lies in the log's text buffer.
    struct Event {
        enum Kind : quint8 { Key, Commit };
        qint64 ms = 0;       ///< milliseconds of the log's time source
        qint32 value = 0;    ///< Key: the virtual-key code; Commit: offset of the text in the buffer
        qint32 position = 0; ///< Commit: the session position the text starts at
        qint32 length = 0;   ///< Commit: UTF-16 units of the text
        Kind kind = Key;
    };

    /// Milliseconds from some fixed start; the default counts from the log's construction.
    using TimeSource = std::function<qint64()>;

    explicit KeyLog(TimeSource now = {});

    /// A key-down counted by the key monitor.
    void key(int vk)
    {
        Event e;
        e.ms = now_();
        e.value = vk;
        events_.push_back(e);
        ++keys_;
    }
    /// Text committed at a session position.
    void commit(int position, QStringView text);

    /// Empties the log at a session's counter reset; the reserved memory stays.
    void clear();
    /// The keys after the last commit.
    std::vector<Event> pendingKeys() const;
    /// Appends keys taken with pendingKeys.
    void restore(const std::vector<Event> &keys);

    const std::vector<Event> &events() const { return events_; }
    QStringView text(const Event &commit) const
    {
        return QStringView(text_).mid(commit.value, commit.length);
    }
    int keyCount() const { return keys_; }
    int commitCount() const { return int(events_.size()) - keys_; }

private:
    TimeSource now_;
    std::vector<Event> events_;
    QString text_;
    int keys_ = 0;
};
