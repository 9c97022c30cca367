/*
 * Parses the decoded table text once into line records that hold offsets into the kept text, and
 * registers each line's word with the index entry lines used by phrase marking, the code length
 * and the code map. fromText splits the lines and hands them to addLine in file order, so every
 * first-line or last-line choice follows that order. word, code, find and mapCode afterwards only
 * read those offsets.
 */
#include "core/codetable/codetable.h"

std::shared_ptr<const CodeTable> CodeTable::fromText(const QString &text)
{
    std::shared_ptr<CodeTable> table(new CodeTable);
    table->text_ = text;
    const QString &t = table->text_;
    const int n = t.size();
    table->lines_.reserve(t.count(QLatin1Char('\n')) + 1);
    table->index_ = WordIndex(t);
    int begin = 0;
    while (begin < n) {
        int end = t.indexOf(QLatin1Char('\n'), begin);
        // next skips the LF; a last line without LF ends at the text's end, and a trailing LF adds
        // no empty line because begin then reaches n.
        const int next = end < 0 ? n : end + 1;
        if (end < 0)
            end = n;
        // The CR of a CR LF ending is left out, so "ab cd\r\n" covers only "ab cd".
        if (end > begin && t.at(end - 1) == QLatin1Char('\r'))
            --end;
        table->addLine(begin, end);
        begin = next;
    }
    table->lines_.squeeze();
    table->entries_.squeeze();
    return table;
}

CodeTable::Entry &CodeTable::entryFor(QStringView word)
{
    const int id = index_.insert(word, entries_.size());
    // An id equal to the current size marks a word not seen before, which gets a fresh entry.
    if (id == entries_.size())
        entries_.append(Entry());
    return entries_[id];
}

void CodeTable::addLine(int begin, int end)
{
    Line line;
    line.begin = begin;
    const QChar *s = text_.constData();
    // Split at runs of whitespace; only the first two fields and the field count matter.
    int fields = 1;
    int firstEnd = -1;
    int secondEnd = -1;
    int secondStart = -1;
    // Each whitespace run ends a field: "ab  cd ef" sets firstEnd 2, secondStart 4, secondEnd 6
    // and three fields, so the code is "cd"; "ab " gives two fields with an empty code, and " ab"
    // an empty word.
    for (int i = begin; i < end;) {
        if (!isSpace(s[i])) {
            ++i;
            continue;
        }
        const int runStart = i;
        while (i < end && isSpace(s[i]))
            ++i;
        if (fields == 1) {
            firstEnd = runStart;
            secondStart = i;
        } else if (fields == 2) {
            secondEnd = runStart;
        }
        ++fields;
    }
    // A line without whitespace is all word, with an empty code placed at its end.
    if (firstEnd < 0) {
        line.fields = 0;
        line.wordEnd = end;
        line.codeBegin = line.codeEnd = end;
    } else {
        line.fields = qMin(fields, 3);
        line.wordEnd = firstEnd;
        line.codeBegin = secondStart;
        line.codeEnd = secondEnd < 0 ? end : secondEnd;
    }
    lines_.append(line);
    const int number = lines_.size();

    const QStringView word(s + line.begin, line.wordEnd - line.begin);
    // Phrase marking only considers words of at least two units.
    if (word.size() >= 2) {
        Entry &entry = entryFor(word);
        if (entry.markLine == 0)
            entry.markLine = number;
        if (word.contains(QLatin1Char('|')))
            pipePhraseLines_.append(number);
    }
    if (line.fields == 2) {
        lastSplitWellFormed_ = true;
        if (!word.isEmpty()) {
            Entry &entry = entryFor(word);
            // A later line takes over the code map only while the kept line's code is empty.
            if (entry.mapLine == 0 || this->code(entry.mapLine).isEmpty())
                entry.mapLine = number;
            // Words containing "_" feed neither the code length line nor the per-character table.
            if (!word.contains(QLatin1Char('_'))) {
                if (entry.lengthLine == 0)
                    entry.lengthLine = number;
                // Later lines overwrite earlier ones, so each unit ends with its last such line.
                for (QChar c : word)
                    lastLengthLineWith_[c.unicode()] = number;
            }
        } else {
            hasEmptyLengthWord_ = true;
            if (emptyWordMapLine_ == 0 || this->code(emptyWordMapLine_).isEmpty())
                emptyWordMapLine_ = number;
        }
    } else if (line.fields > 0) {
        // Lines with three or more fields clear the flag; lines without whitespace leave it as it
        // was.
        lastSplitWellFormed_ = false;
    }
}

QStringView CodeTable::word(int line) const
{
    const Line &l = lines_.at(line - 1);
    return QStringView(text_.constData() + l.begin, l.wordEnd - l.begin);
}

QStringView CodeTable::code(int line) const
{
    const Line &l = lines_.at(line - 1);
    return QStringView(text_.constData() + l.codeBegin, l.codeEnd - l.codeBegin);
}

const CodeTable::Entry *CodeTable::find(QStringView word) const
{
    const int id = index_.value(word);
    return id < 0 ? nullptr : &entries_.at(id);
}

QString CodeTable::mapCode(QStringView word) const
{
    // The empty word has no index entry and uses its own map line.
    if (word.isEmpty())
        return emptyWordMapLine_ == 0 ? QString() : code(emptyWordMapLine_).toString();
    const Entry *entry = find(word);
    if (!entry || entry->mapLine == 0)
        return QString();
    return code(entry->mapLine).toString();
}
