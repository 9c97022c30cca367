// A bounded memory of answers read from storage, shared by the service's threads.
#pragma once

#include <QHash>
#include <mutex>
#include <shared_mutex>

/// What was read once and is asked on every request (a session's account, an upload's text),
/// kept so that the request's own statement only has to check it still holds. At `capacity`
/// entries it starts over: everything in it can be read again.
template <class Key, class Value> class BoundedMemory
{
public:
    explicit BoundedMemory(int capacity)
        : m_capacity(capacity)
    {
    }

    bool find(const Key &key, Value *value) const
    {
        std::shared_lock<std::shared_mutex> lock(m_mutex);
        const auto found = m_entries.constFind(key);
        if (found == m_entries.constEnd())
            return false;
        *value = *found;
        return true;
    }
    void remember(const Key &key, const Value &value)
    {
        std::unique_lock<std::shared_mutex> lock(m_mutex);
        if (m_entries.size() >= m_capacity && !m_entries.contains(key))
            m_entries.clear();
        m_entries.insert(key, value);
    }
    void forget(const Key &key)
    {
        std::unique_lock<std::shared_mutex> lock(m_mutex);
        m_entries.remove(key);
    }
    void forgetAll()
    {
        std::unique_lock<std::shared_mutex> lock(m_mutex);
        m_entries.clear();
    }

private:
    const int m_capacity;
    mutable std::shared_mutex m_mutex;
    QHash<Key, Value> m_entries;
};
