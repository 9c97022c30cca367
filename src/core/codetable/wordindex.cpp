/*
 * Keys live in a linear-probing table whose size is a power of two. Each slot holds an offset and
 * length into the base string plus the key's FNV hash. insert stores every prefix of a word and
 * grows the table before each new key. find and slotFor probe from the spread hash until they
 * reach a match or an empty slot; an empty slot always exists because grow keeps the table at most
 * three quarters full.
 */
#include "core/codetable/wordindex.h"

namespace
{

quint32 spread(quint32 hash)
{
    // The mask keeps only the low bits, so the high bits are mixed down first.
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    return hash;
}

} // namespace

WordIndex::WordIndex(QStringView base)
    : base_(base)
{
}

quint32 WordIndex::hashOf(QStringView word)
{
    quint32 hash = kSeed;
    for (QChar c : word)
        hash = step(hash, c);
    return hash;
}

const WordIndex::Slot *WordIndex::find(QStringView key, quint32 hash) const
{
    const int mask = slots_.size() - 1;
    // Slots are never removed, so an empty slot ends every probe chain.
    for (int i = int(spread(hash)) & mask;; i = (i + 1) & mask) {
        const Slot &slot = slots_.at(i);
        if (slot.offset < 0)
            return nullptr;
        // Hash and length are compared before the characters, so most non-matches cost no string
        // comparison.
        if (slot.hash == hash && slot.length == key.size() && base_.mid(slot.offset, slot.length) == key)
            return &slot;
    }
}

WordIndex::Slot &WordIndex::slotFor(QStringView key, quint32 hash)
{
    const int mask = slots_.size() - 1;
    for (int i = int(spread(hash)) & mask;; i = (i + 1) & mask) {
        Slot &slot = slots_[i];
        if (slot.offset < 0 ||
            (slot.hash == hash && slot.length == key.size() && base_.mid(slot.offset, slot.length) == key))
            return slot;
    }
}

void WordIndex::grow()
{
    // At most three quarters full: probes stay short and the slots stay near 16 bytes per key.
    if (4 * (count_ + 1) <= 3 * slots_.size())
        return;
    const QVector<Slot> old = slots_;
    // Starts at 64 and doubles, keeping the size a power of two; with 48 keys in 64 slots, the
    // 49th gives 4 * 49 = 196 > 192 and the table grows to 128.
    slots_ = QVector<Slot>(old.isEmpty() ? 64 : old.size() * 2);
    for (const Slot &slot : old) {
        if (slot.offset >= 0)
            slotFor(base_.mid(slot.offset, slot.length), slot.hash) = slot;
    }
}

int WordIndex::insert(QStringView word, int value)
{
    if (word.isEmpty())
        return -1;
    Q_ASSERT(word.data() >= base_.data() && word.data() + word.size() <= base_.data() + base_.size());
    // Storing an offset instead of a view keeps each slot at four 32-bit fields.
    const qint32 offset = qint32(word.data() - base_.data());
    quint32 hash = kSeed;
    // Every prefix of a stored key is stored too, so a walk can stop at the first unknown prefix.
    int result = -1;
    for (int len = 1; len <= word.size(); ++len) {
        hash = step(hash, word.at(len - 1));
        const QStringView key = word.left(len);
        // Growing must come before slotFor, because reallocating the array would invalidate the
        // returned slot reference.
        grow();
        Slot &slot = slotFor(key, hash);
        if (slot.offset < 0) {
            slot.offset = offset;
            slot.length = len;
            slot.hash = hash;
            ++count_;
        }
        if (len == word.size()) {
            // An existing value is kept, so inserting a word a second time returns its first
            // value.
            if (slot.value < 0)
                slot.value = value;
            result = slot.value;
        }
    }
    return result;
}

int WordIndex::value(QStringView word) const
{
    if (count_ == 0 || word.isEmpty())
        return -1;
    const Slot *slot = find(word, hashOf(word));
    return slot ? int(slot->value) : -1;
}
