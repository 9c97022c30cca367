#include "core/history/sessionrecord.h"

namespace
{

// "12.34" or the penalised/unpenalised pair "11.00/12.34": the first number counts.
double leadingNumber(const QString &cell)
{
    return cell.section(QLatin1Char('/'), 0, 0).trimmed().toDouble();
}

} // namespace

void SessionRecord::setFromRowCells(const QStringList &cells)
{
    const auto cell = [&cells](int i) { return i < cells.size() ? cells.at(i) : QString(); };
    speed = leadingNumber(cell(0));
    keystrokes = leadingNumber(cell(1));
    codeLength = leadingNumber(cell(2));
    characters = cell(3).toInt();
    // 时间 (cell 4) is a display form; the recorder takes the exact elapsed time instead.
    backspaces = cell(5).toInt();
    imeBackspaces = cell(6).toInt();
    enters = cell(7).toInt();
    keys = cell(8).toInt();
    selections = cell(9).toInt();
    accuracy = cell(10);
    handRatio = cell(11);
    retypes = cell(12).toInt();
    wordRate = cell(13);
    wrongCount = cell(14).toInt(); // "--" in listen mode reads as 0
}
