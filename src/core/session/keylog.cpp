#include "core/session/keylog.h"

#include <QElapsedTimer>

#include <memory>

namespace
{

// Room for a long session before the first reallocation (a 10,000-character text at about
// three keys per character).
constexpr std::size_t kReservedEvents = 40000;
constexpr int kReservedText = 20000;

} // namespace

KeyLog::KeyLog(TimeSource now)
    : now_(std::move(now))
{
    if (!now_) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        now_ = [timer] { return timer->elapsed(); };
    }
    events_.reserve(kReservedEvents);
    text_.reserve(kReservedText);
}

void KeyLog::commit(int position, QStringView text)
{
    Event e;
    e.ms = now_();
    e.kind = Event::Commit;
    e.value = text_.size();
    e.position = position;
    e.length = int(text.size());
    text_.append(text);
    events_.push_back(e);
}

void KeyLog::clear()
{
    events_.clear();
    // QString::clear() would drop the reserved buffer.
    text_.resize(0);
    keys_ = 0;
}

std::vector<KeyLog::Event> KeyLog::pendingKeys() const
{
    auto from = events_.end();
    while (from != events_.begin() && (from - 1)->kind == Event::Key)
        --from;
    return std::vector<Event>(from, events_.end());
}

void KeyLog::restore(const std::vector<Event> &keys)
{
    events_.insert(events_.end(), keys.begin(), keys.end());
    keys_ += int(keys.size());
}
