/*
 * Shows the service's last TypingDiagnosis as a summary, a table of key loss per cause and a table
 * of the costliest words, plus a comparison of theoretical code length across tables. refresh
 * rebuilds every part from the service, and the local fill helper rebuilds a whole table from its
 * headers and rows. The constructor refreshes once, then again after each diagnosed signal, but
 * only while the window is visible; a hidden window stays stale until refresh is called.
 */
#include "gui/diagnosis/diagnosiswindow.h"

#include "core/diagnosis/diagnosisservice.h"
#include "gui/shell/iconhelper.h"

#include "ui_diagnosiswindow.h"

#include <QEvent>
#include <QHeaderView>

namespace
{

// With zero or one decimal, 12.0 becomes "12", 12.5 stays "12.5" and 12.34 becomes "12.3".
QString keys(double value)
{
    // Keys of split commits are shares; whole numbers stay whole.
    return QString::number(value, 'f', qFuzzyCompare(value, double(qRound(value))) ? 0 : 1);
}

void fill(QTableWidget *table, const QStringList &headers, const QVector<QStringList> &rows)
{
    // clear drops items and headers, so empty headers and rows leave a blank table.
    table->clear();
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        // A row shorter than the header count leaves its last cells empty.
        for (int c = 0; c < rows.at(r).size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
    }
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
}

} // namespace

DiagnosisWindow::DiagnosisWindow(DiagnosisService &service, QWidget *parent)
    : FramelessDialog(parent)
    , ui(std::make_unique<Ui::DiagnosisWindow>())
    , service_(service)
{
    ui->setupUi(this);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    IconHelper::instance()->setGlyph(ui->btnMenu_Max, QChar(0xF096), 10);
    ui->widget_title->installEventFilter(this);
    connect(ui->btnMenu_Max, &QPushButton::clicked, this, [this] { toggleMaximized(ui->btnMenu_Max); });
    setupTitleBar(ui->lab_Ico, ui->lab_Title, ui->btnMenu_Close);
    // Diagnoses that arrive while the window is hidden are skipped.
    connect(&service_, &DiagnosisService::diagnosed, this, [this] {
        if (isVisible())
            refresh();
    });
    refresh();
}

DiagnosisWindow::~DiagnosisWindow() = default;

void DiagnosisWindow::refresh()
{
    showDiagnosis(service_.last());
    showTables();
}

void DiagnosisWindow::showDiagnosis(const TypingDiagnosis &d)
{
    // Any status other than Ready shows only the status line and empties both tables.
    if (d.status() != TypingDiagnosis::Status::Ready) {
        ui->summary->setText(d.statusLine());
        fill(ui->causeTable, {}, {});
        fill(ui->wordTable, {}, {});
        return;
    }
    ui->summary->setText(d.statusLine() + QStringLiteral("\n字数 %1，按键 %2，最短编码 %3 键")
                                              .arg(d.characters())
                                              .arg(keys(d.keys()))
                                              .arg(d.idealKeys()));
    QVector<QStringList> causes;
    // There is one row per cause, in enum order from 0 to CauseCount - 1, including causes with no
    // loss.
    for (int c = 0; c < TypingDiagnosis::CauseCount; ++c) {
        const auto cause = TypingDiagnosis::Cause(c);
        causes.append({TypingDiagnosis::causeName(cause), keys(d.loss(cause)),
                       QString::number(d.lossPerCharacter(cause), 'f', 2)});
    }
    fill(ui->causeTable, {QStringLiteral("原因"), QStringLiteral("损失键数"), QStringLiteral("码长损失")},
         causes);
    QVector<QStringList> words;
    // Words keep the order in which costliest returns them.
    for (const TypingDiagnosis::Word &w : d.costliest()) {
        words.append({w.text, QString::number(w.occurrences), w.pressed, keys(w.keys), w.idealCode,
                      keys(w.loss), TypingDiagnosis::causeName(w.cause)});
    }
    fill(ui->wordTable,
         {QStringLiteral("字词"), QStringLiteral("次数"), QStringLiteral("实际按键"), QStringLiteral("键数"),
          QStringLiteral("最短编码"), QStringLiteral("损失"), QStringLiteral("主因")},
         words);
}

void DiagnosisWindow::showTables()
{
    QVector<QStringList> rows;
    for (const CodeLengthComparison::Row &row : service_.compareTables()) {
        QString value;
        // The checks run in order: an unopened table, then empty text shown as a dash, then a
        // malformed table, and only then the value.
        if (!row.opened)
            value = QStringLiteral("无法打开");
        else if (row.result.textLength == 0)
            value = QStringLiteral("—");
        else if (!row.result.wellFormed)
            value = QStringLiteral("格式不对");
        else
            value = QString::number(row.value(), 'f', 2);
        rows.append({row.table, value});
    }
    fill(ui->tableComparison, {QStringLiteral("码表"), QStringLiteral("理论码长")}, rows);
}

bool DiagnosisWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on the title bar toggles maximising and is consumed.
    if (watched == ui->widget_title && event->type() == QEvent::MouseButtonDblClick) {
        toggleMaximized(ui->btnMenu_Max);
        return true;
    }
    return FramelessDialog::eventFilter(watched, event);
}
