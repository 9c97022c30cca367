/*
 * Connects the code lookup dialog's widgets to a CodeLookupModel and the shared Clipboard. The
 * constructor fills the table combo box from listFolder and then opens its current entry, so a
 * table is open before the first search. Choosing another entry reopens through init. Searching
 * passes the input text and the check box to the model, and paste and copy move text between the
 * clipboard and the two text fields.
 */
#include "gui/codetable/bmcx.h"

#include "core/app/datafolder.h"
#include "core/session/clipboard.h"
#include "gui/shell/iconhelper.h"

#include "ui_bmcx.h"

#include <QEvent>

bmcx::bmcx(CodeTableCache &cache, Clipboard &clipboard, const QString &tableFolder, const QString &listFolder,
           QWidget *parent)
    : FramelessDialog(parent)
    , ui(std::make_unique<Ui::bmcx>())
    , clipboard_(clipboard)
    , model_(cache, tableFolder)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    IconHelper::instance()->setGlyph(ui->btnMenu_Max, QChar(0xF096), 10);
    // A double click on the title bar is caught in eventFilter below and toggles maximising.
    ui->widget_title->installEventFilter(this);
    ui->mabiao->addItems(CodeLookupModel::tableNames(listFolder));
    setupTitleBar(ui->lab_Ico, ui->lab_Title, ui->btnMenu_Close);
    // init must follow addItems: currentText is then the first listed table, or empty when the
    // folder lists none.
    init();
}

bmcx::~bmcx() = default;

bmcx *bmcx::showNew(CodeTableCache &cache, Clipboard &clipboard, QWidget *parent)
{
    // The same relative name serves as the table folder as given and, resolved through
    // DataFolder::filePath, as the folder whose tables are listed.
    const QString folder = QStringLiteral("编码文件");
    auto *window = new bmcx(cache, clipboard, folder, DataFolder::filePath(folder), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

void bmcx::init()
{
    model_.open(ui->mabiao->currentText());
}

bool bmcx::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->widget_title && event->type() == QEvent::MouseButtonDblClick) {
        on_btnMenu_Max_clicked();
        // Returning true consumes the double click, so the base class never sees it.
        return true;
    }
    return FramelessDialog::eventFilter(watched, event);
}

void bmcx::on_mabiao_activated(int)
{
    init();
}

void bmcx::on_search_clicked()
{
    const auto result = model_.search(ui->txt1->toPlainText(), ui->checkBox->isChecked());
    // When the search yields nothing, the previous output stays in place.
    if (result)
        ui->txt2->setPlainText(*result);
}

void bmcx::on_paste_clicked()
{
    ui->txt1->setPlainText(clipboard_.text());
}

void bmcx::on_copy_clicked()
{
    clipboard_.setText(ui->txt2->toPlainText());
}

void bmcx::on_btnMenu_Max_clicked()
{
    toggleMaximized(ui->btnMenu_Max);
}
