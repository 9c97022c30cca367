/*
 * Looks up one character's code in the chosen edition's table and shows a picture of how that
 * character splits. Typing a character or picking an edition runs cxSlot. cxSlot calls showbm for
 * the code and, only if that succeeds, showcf for the picture. showcf reads the picture from a
 * local resource pack; if the pack is missing it falls to selectUrl, which either downloads
 * through MzUrl and getPic or offers the download page. Every network read goes through
 * blockingGet, which runs a local event loop so the caller gets the body synchronously.
 */
#include "gui/codetable/cftj.h"

#include "core/app/datafolder.h"
#include "core/app/settings.h"
#include "core/app/settingsstore.h"
#include "core/codetable/codelookup.h"
#include "core/codetable/codetablecache.h"
#include "core/codetable/splitdiagramsource.h"
#include "core/online/httpapi.h"
#include "core/session/clipboard.h"
#include "core/session/messageboxes.h"
#include "core/text/waiter.h"

#include "ui_cftj.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QResource>

cftj::cftj(Services services, QWidget *parent)
    : FramelessDialog(parent)
    , ui(std::make_unique<Ui::cftj>())
    , s_(std::move(services))
{
    // A null manager in Services makes the window create its own, parented to the window. This
    // must happen before the next line, which already uses s_.network.
    if (!s_.network)
        s_.network = new QNetworkAccessManager(this);
    // Online means a GET of the base URL returned a non-empty body without error. The constructor
    // blocks until that reply ends.
    online_ = !blockingGet(QUrl(s_.baseUrl)).isEmpty();
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    // The one-character limit, together with the selectAll in on_lineEdit_textChanged, makes each
    // new key replace the character.
    ui->lineEdit->setMaxLength(1);
    // Each .txt file in listFolder, sorted by name, becomes an edition entry without its
    // extension, e.g. "abc.txt" gives "abc".
    for (const QString &name :
         QDir(s_.listFolder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        ui->comboBox->addItem(name.chopped(4));
    // The stored edition is selected only if an entry with exactly that text exists.
    ui->comboBox->setCurrentText(s_.settings.Bb);
    setupTitleBar(ui->lab_Ico, ui->lab_Title, ui->btnMenu_Close);
    // setupUi has already connected the slots by name, so setting the text below runs a full
    // lookup during construction.
    const QString clip = s_.clipboard.text();
    if (!clip.isEmpty() && isCommonCharacter(clip.at(0))) {
        ui->lineEdit->setText(clip.left(1));
        ui->lineEdit->selectAll();
    }
}

cftj::~cftj() = default;

cftj *cftj::showNew(Clipboard &clipboard, MessageBoxes &boxes, Waiter &waiter, CodeTableCache &cache,
                    QWidget *parent, std::function<void(const QUrl &)> openUrl)
{
    const QString folder = QStringLiteral("编码文件");
    // downloadPage is built from the edition current when the window opens; choosing another
    // edition later does not change it.
    Services services{settings(), &saveSettings, clipboard, boxes, nullptr, waiter, cache, std::move(openUrl),
                      HttpAPI::baseUrl(),
                      // The packs are served as files at the site root.
                      QUrl(HttpAPI::siteRoot() + QLatin1Char('/') + settings().Bb + QStringLiteral(".rcc")),
                      folder, DataFolder::filePath(folder)};
    auto *window = new cftj(std::move(services), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

bool cftj::isCommonCharacter(QChar c)
{
    // The common-character set is read from the resource once, on the first call, and shared by
    // every window. If the file cannot be opened the set is empty and no character counts as
    // common.
    static const QString common = [] {
        QFile file(QStringLiteral(":/image/GB.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return !c.isSpace() && common.contains(c);
}

void cftj::on_lineEdit_textChanged(const QString &text)
{
    // The old code and picture are cleared first, so an emptied field leaves both blank.
    ui->code->clear();
    ui->picture->clear();
    character_ = text;
    // The next key replaces the character instead of being refused by the one-character limit.
    ui->lineEdit->selectAll();
    if (!character_.isEmpty())
        cxSlot();
}

void cftj::on_comboBox_activated(int index)
{
    s_.settings.Bb = ui->comboBox->itemText(index);
    if (s_.save)
        s_.save();
    if (!character_.isEmpty())
        cxSlot();
}

void cftj::cxSlot()
{
    // A table that cannot be read or parsed stops the picture and shows the format message
    // instead.
    if (showbm())
        showcf();
    else
        s_.boxes.showInfoBox(QStringLiteral("编码文件格式异常，请参考默认文件格式！"));
}

bool cftj::showbm()
{
    const QString path = s_.tableFolder + QLatin1Char('/') + s_.settings.Bb + QStringLiteral(".txt");
    // A missing table file is not an error: no code is shown, but the picture is still looked for.
    if (!QFileInfo::exists(path))
        return true;
    const auto table = s_.cache.open(path);
    if (!table)
        return false;
    const CodeLookup::CharCode found = CodeLookup::lookupCharacter(*table, character_);
    // ok with an empty code leaves the code label blank and still counts as success.
    if (!found.ok)
        return false;
    if (!found.code.isEmpty())
        ui->code->setText(found.code);
    return true;
}

void cftj::showcf()
{
    const QString pack = SplitDiagramSource::packPath(s_.tableFolder, s_.settings.Bb);
    if (!QFileInfo::exists(pack)) {
        selectUrl();
        return;
    }
    const QString absolute = QFileInfo(pack).absoluteFilePath();
    // The pack is registered only while one pixmap is read and is unregistered right after. If
    // registration fails, nothing is shown and no download is offered.
    if (!QResource::registerResource(absolute))
        return;
    const QPixmap picture(SplitDiagramSource::resourcePath(s_.settings.Bb, character_));
    if (!picture.isNull())
        ui->picture->setPixmap(picture);
    QResource::unregisterResource(absolute);
}

void cftj::selectUrl()
{
    // Offline, the page opens only if the user agrees and openUrl was given.
    if (online_)
        MzUrl();
    else if (s_.boxes.showQuestionBox(QStringLiteral("缺少拆分库，是否下载？")) && s_.openUrl)
        s_.openUrl(s_.downloadPage);
}

void cftj::MzUrl()
{
    s_.waiter.wait(100);
    // The format and URL are kept in members so that getPic, re-entered through selectUrl, uses
    // the current edition and character.
    format_ = SplitDiagramSource::downloadFormat(s_.settings.Bb);
    url_ = SplitDiagramSource::webUrl(s_.baseUrl, s_.settings.Bb, character_);
    getPic();
}

void cftj::getPic()
{
    QPixmap picture;
    // A failed request yields an empty body, which loadFromData rejects, so network errors take
    // the retry path.
    if (picture.loadFromData(blockingGet(url_), format_.constData())) {
        ui->picture->setPixmap(picture);
        auto *api = new HttpAPI(this);
        // The callback ignores the search result and only schedules deletion of the HttpAPI
        // object.
        api->doSearch([api](bool, ReplyList) { api->deleteLater(); }, character_, s_.settings.Bb);
        return;
    }
    // retries_ is never reset. The first failing character gets four attempts (retries_ 0→1→2→3,
    // then stop); later failures get one attempt each.
    if (retries_ >= kMaxRetries)
        return;
    ++retries_;
    selectUrl();
}

QByteArray cftj::blockingGet(const QUrl &url)
{
    QNetworkReply *reply = s_.network->get(QNetworkRequest(url));
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that is already finished would never emit finished again, so the loop would wait
    // forever.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    // The reply is deleted later because it may still be inside its own signal emission.
    reply->deleteLater();
    return body;
}
