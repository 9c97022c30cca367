// The result table's model: cells, colour names, column switches and widths.
#include "core/app/settings.h"
#include "core/session/resulttable.h"

#include <QSignalSpy>
#include <QtTest>

class TestResultTable : public QObject
{
    Q_OBJECT
private slots:
    void cellsAndColours()
    {
        ResultTable table;
        // Writing to row 1 grows the model to two rows; cell text is centred.
        table.setCell(1, 3, QStringLiteral("12"));
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.data(table.index(1, 3)).toString(), QStringLiteral("12"));
        QCOMPARE(table.data(table.index(1, 3), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

        // Setting a colour emits one dataChanged whose role list holds only ColourRole.
        QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
        table.setCellColour(1, 0, QStringLiteral("red"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(2).value<QVector<int>>(), QVector<int>{ResultTable::ColourRole});
        QCOMPARE(table.data(table.index(1, 0), ResultTable::ColourRole).toString(), QStringLiteral("red"));
        // The model names colours only; the view turns them into brushes.
        QCOMPARE(table.data(table.index(1, 0), Qt::ForegroundRole), QVariant());
        // A cell that was never coloured gives an invalid variant, not an empty string.
        QCOMPARE(table.data(table.index(1, 1), ResultTable::ColourRole), QVariant());

        // clearRow empties the text and the colour of the row.
        table.clearRow(1);
        QCOMPARE(table.cellColour(1, 0), QString());
        QCOMPARE(table.cell(1, 3), QString());
    }

    // columnLayoutChanged fires only when the set of hidden columns changes: Machang hides column
    // 2, Daci hides column 13, and applying the same settings again emits nothing.
    void columnSwitchesAndWidths()
    {
        ResultTable table;
        QSignalSpy layout(&table, &ResultTable::columnLayoutChanged);
        Settings settings;
        table.applyColumnSwitches(settings);
        QCOMPARE(layout.count(), 0); // all on, as the table starts
        settings.Machang = false;
        settings.Daci = false;
        table.applyColumnSwitches(settings);
        QCOMPARE(layout.count(), 1);
        for (int column = 0; column < ResultTable::kColumns; ++column)
            QCOMPARE(table.isColumnHidden(column), column == 2 || column == 13);
        table.applyColumnSwitches(settings);
        QCOMPARE(layout.count(), 1);

        // The wide layout makes column 0 130 wide and column 14 86 wide; the count has reached 3
        // after the width changes and the emptying.
        table.useWideSpeedColumn();
        QCOMPARE(table.columnWidth(0), 130);
        QCOMPARE(table.columnWidth(14), 86);
        table.removeAllRows();
        QVERIFY(table.isColumnHidden(2)); // emptying keeps the layout
        table.resetColumnWidths();
        QCOMPARE(table.columnWidth(0), ResultTable::kDefaultWidth);
        QCOMPARE(layout.count(), 3);
    }
};

QTEST_GUILESS_MAIN(TestResultTable)
#include "tst_resulttable.moc"
