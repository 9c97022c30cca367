/*
 * Window for starting a sect challenge. It shows the heading and rule, asks the service for the
 * ranking of the current text and fills the opponent box from it. Either button checks the two
 * messages, stores them in the settings and sends the challenge with the opponent's user id. Both
 * requests use a fresh HttpAPI child whose callback schedules its own deletion and reads only the
 * last reply pair, where a first value of 0 means success. The shared onlineValues carry the
 * competition type, the text name and the chosen target between the steps.
 */
#include "gui/online/sectchallenge.h"

#include "ui_sectchallenge.h"

#include "core/app/settingsstore.h"
#include "core/online/baseinfo.h"
#include "core/online/httpapi.h"
#include "core/online/myapp.h"
#include "core/online/onlinevalues.h"
#include "core/online/servicereply.h"
#include "core/online/webpages.h"
#include "gui/shell/messageboxes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTime>

sectChallenge::sectChallenge(const BaseInfo &info, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , ui(std::make_unique<Ui::sectChallenge>())
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("门派挑战"));
    const OnlineValues &o = onlineValues();
    // Names from the service are shown as they are, never as markup.
    ui->lab_Title->setTextFormat(Qt::PlainText);
    ui->lab_Title->setText(SectChallengeList::heading(o.competitionType, o.challengeTextName,
                                                      o.currentAirdropId, o.airdropTextName));
    ui->label_rule->setTextFormat(Qt::PlainText);
    ui->lineEdit->setText(settings().ChallengeSuccessContent);
    ui->lineEdit_2->setText(settings().ChallengeFailContent);
    ui->label_rule->setText(info.sectChallengeRule.isEmpty() ? SectChallengeList::defaultRule()
                                                             : info.sectChallengeRule);
    ui->label_link->setText(QStringLiteral("<a href='%1'>%2</a> ")
                                .arg(HttpAPI::baseUrl() + WebPages::sectChallengePost(),
                                     QStringLiteral("查看墨竹江湖全新玩法！")));
    connect(ui->btnMenu_Close, &QPushButton::clicked, this, &QWidget::close);
    getSectChallengeList();
}

sectChallenge::~sectChallenge() = default;

QString sectChallenge::targetEntry() const
{
    return onlineValues().challengeTargetName;
}

void sectChallenge::getSectChallengeList()
{
    // api_ points at the latest request. The window is its parent, so the request is freed with
    // the window if no reply comes.
    auto *api = new HttpAPI(this);
    api_ = api;
    const OnlineValues &o = onlineValues();
    api->getSectChallengeList(
        [this, api](bool ok, ReplyList replies) {
            api->deleteLater();
            // A list that cannot be fetched leaves the window open and empty.
            if (!ok || replies.isEmpty())
                return;
            const ReplyPair reply = replies.last();
            if (reply.first != 0) {
                showErrorBox(reply.second);
                close();
                return;
            }
            const QJsonArray rank =
                myApp::QStringToJson(reply.second).value(QStringLiteral("rankResult")).toArray();
            if (rank.isEmpty()) {
                showErrorBox(QStringLiteral("该文本暂无人跟打，无法发起挑战哦！"));
                close();
                return;
            }
            const QTime now = QTime::currentTime();
            // The seed is the milliseconds within the current minute, 0 to 59999; at 12:00:07.250
            // it is 7250. One generated number goes to the list for its random pick.
            QRandomGenerator random(static_cast<quint32>(now.msec() + now.second() * 1000));
            list_ = SectChallengeList(rank, onlineValues().userId, random.generate());
            ui->comboBox->clear();
            ui->comboBox->addItems(list_.entries());
        },
        o.challengeTextName, o.competitionType);
}

void sectChallenge::on_button_clicked()
{
    startChallenge(ui->comboBox->currentText(), 1);
}

void sectChallenge::on_randomChallengeBtn_clicked()
{
    // Before any list has arrived, the random target is empty, and startChallenge rejects it with
    // the empty-user error.
    startChallenge(list_.randomTarget(), 2);
}

void sectChallenge::startChallenge(const QString &entry, int button)
{
    if (entry.isEmpty()) {
        showErrorBox(QStringLiteral("挑战用户不能为空！"));
        return;
    }
    OnlineValues &o = onlineValues();
    // The target and its user id are stored before the messages are checked, so they stay set when
    // the check fails.
    o.challengeTargetName = entry;
    o.challengeUserId = list_.userId(entry);
    const QString success = ui->lineEdit->text();
    const QString fail = ui->lineEdit_2->text();
    const QString error = SectChallengeList::messageError(success, fail);
    if (!error.isEmpty()) {
        showErrorBox(error);
        return;
    }
    // The messages are saved before sending. Only the pressed button is then disabled until a
    // reply comes; 1 means the chosen-opponent button.
    settings().ChallengeSuccessContent = success;
    settings().ChallengeFailContent = fail;
    saveSettings();
    (button == 1 ? ui->button : ui->randomChallengeBtn)->setEnabled(false);
    doSectChallenge(button);
}

void sectChallenge::doSectChallenge(int button)
{
    auto *api = new HttpAPI(this);
    api_ = api;
    const OnlineValues &o = onlineValues();
    api->sectChallenge(
        [this, api, button](bool ok, ReplyList replies) {
            api->deleteLater();
            // A failed transfer changes nothing; the pressed button stays disabled.
            if (!ok || replies.isEmpty())
                return;
            // Any delivered reply, success or error, re-enables both buttons.
            ui->button->setEnabled(true);
            ui->randomChallengeBtn->setEnabled(true);
            const ReplyPair reply = replies.last();
            if (reply.first != 0) {
                showErrorBox(reply.second);
                return;
            }
            const int type = onlineValues().competitionType;
            close();
            // In this branch reply.first is always 0; the reply text and the pressed button go on
            // to the receiver.
            emit sendSectChallengeText(reply.first, reply.second, type, button);
        },
        o.challengeUserId, o.competitionType, o.challengeTextName);
}
