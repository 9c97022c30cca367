// The code lookup window: a text, a chosen code table and the text rendered with codes.
#pragma once

#include "core/codetable/codelookupmodel.h"
#include "gui/shell/framelessdialog.h"

#include <memory>

namespace Ui
{
class bmcx;
}

class Clipboard;
class CodeTableCache;

/// "编码查询". Lists the tables of listFolder, opens them relative to tableFolder through the shared
/// cache. Application-modal; each menu choice opens a new one.
class bmcx : public FramelessDialog
{
    Q_OBJECT

public:
    /// cache and clipboard must outlive the window.
    bmcx(CodeTableCache &cache, Clipboard &clipboard, const QString &tableFolder, const QString &listFolder,
         QWidget *parent = nullptr);
    ~bmcx() override;

    /// `bmcxSlot`: opens a new window on "编码文件" (relative to the working folder), listing the
    /// tables of the data folder's "编码文件"; it deletes itself when closed.
    static bmcx *showNew(CodeTableCache &cache, Clipboard &clipboard, QWidget *parent);

    /// `init`: opens the table named in the combo box.
    void init();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_mabiao_activated(int index);
    void on_search_clicked();
    void on_paste_clicked();
    void on_copy_clicked();
    void on_btnMenu_Max_clicked();

private:
    std::unique_ptr<Ui::bmcx> ui;
    Clipboard &clipboard_;
    CodeLookupModel model_;
};
