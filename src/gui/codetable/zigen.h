// The radical drill window: a radical's picture, the key typed for it, the sets and the saved progress.
#pragma once

#include "core/codetable/radicaldrill.h"
#include "gui/shell/framelessdialog.h"

#include <functional>
#include <memory>

namespace Ui
{
class zigen;
}

/// "字根练习". Every key typed into `lineEdit` is judged at once by the drill; the window shows what the
/// drill holds. Application-modal, of fixed size; each menu choice opens a new one.
class zigen : public FramelessDialog
{
    Q_OBJECT

public:
    /// Fills the two boxes from the drill's folders, loads the set of `Pra` and sets the hint box from `Bm`.
    explicit zigen(RadicalDrill::Services services, QWidget *parent = nullptr);
    ~zigen() override;

    /// `zgSlot`: a new window on the given settings, random source and the data folder's "字根"; it
    /// deletes itself when closed.
    static zigen *showNew(Settings &settings, std::function<bool()> save, RandomSource &random,
                          QWidget *parent);

    const RadicalDrill &drill() const { return drill_; }

    /// How long the save button reads "保存成功".
    static constexpr int kSavedCaptionMs = 500;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_comboBox_2_activated(int index);
    void on_comboBox_activated(int index);
    void on_checkBox_clicked(bool checked);
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void on_btnMenu_Min_clicked();
    void on_btnMenu_Max_clicked();

private:
    void fillContents();
    void showDrill();

    std::unique_ptr<Ui::zigen> ui;
    RadicalDrill drill_;
};
