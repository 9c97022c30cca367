// The split-diagram window: one character, its code and the picture of how it splits.
#pragma once

#include "gui/shell/framelessdialog.h"

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <memory>

namespace Ui
{
class cftj;
}

class Clipboard;
class CodeTableCache;
class MessageBoxes;
class QNetworkAccessManager;
class Waiter;
struct Settings;

/// "拆分图解". The edition is the setting `Bb`; codes come from tableFolder + "/" + `Bb` + ".txt" through
/// the shared cache, pictures from tableFolder + "/" + `Bb` + ".rcc" or else from the web service.
class cftj : public FramelessDialog
{
    Q_OBJECT

public:
    /// What the window uses; every reference must outlive it.
    struct Services {
        Settings &settings;
        std::function<bool()> save; ///< writes the settings after `Bb` changed
        Clipboard &clipboard;
        MessageBoxes &boxes;
        QNetworkAccessManager *network = nullptr; ///< the blocking GETs; nullptr: the window's own
        Waiter &waiter;
        CodeTableCache &cache;
        std::function<void(const QUrl &)> openUrl; ///< the system browser
        QString baseUrl;                           ///< the service base (site root + "/index.php")
        QUrl downloadPage;                         ///< where the picture packs are offered
        QString tableFolder;                       ///< "编码文件" relative to the working folder
        QString listFolder;                        ///< the data folder's "编码文件"
    };

    /// Asks the service (blocking) whether it answers, then takes the clipboard's first character when
    /// it is a common one.
    explicit cftj(Services services, QWidget *parent = nullptr);
    ~cftj() override;

    /// `cftjSlot` of the main window: a new window on the program's settings and the service of
    /// `ServiceUrl`, opening pages through openUrl; it deletes itself when closed.
    static cftj *showNew(Clipboard &clipboard, MessageBoxes &boxes, Waiter &waiter, CodeTableCache &cache,
                         QWidget *parent, std::function<void(const QUrl &)> openUrl);

    /// Failed downloads tried again so far (at most kMaxRetries for the window's life).
    int retries() const { return retries_; }
    bool online() const { return online_; }
    static constexpr int kMaxRetries = 3;

private slots:
    void on_lineEdit_textChanged(const QString &text);
    void on_comboBox_activated(int index);

private:
    void cxSlot();
    bool showbm();
    void showcf();
    void selectUrl();
    void MzUrl();
    void getPic();
    QByteArray blockingGet(const QUrl &url);
    static bool isCommonCharacter(QChar c);

    std::unique_ptr<Ui::cftj> ui;
    Services s_;
    QString character_;
    bool online_ = false;
    QByteArray format_;
    QUrl url_;
    int retries_ = 0;
};
