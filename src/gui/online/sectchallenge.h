// The sect challenge window: pick an opponent, leave two messages, start the challenge.
#pragma once

#include "core/online/sectchallengelist.h"

#include <QPointer>
#include <QWidget>

#include <memory>

struct BaseInfo;
class HttpAPI;

namespace Ui
{
class sectChallenge;
}

/// Frameless and application-modal. Asks the service for the opponents at once; an accepted
/// challenge closes the window and hands the service's reply to the main window.
class sectChallenge : public QWidget
{
    Q_OBJECT
public:
    /// The competition type and challenge text name are read from onlineValues().
    explicit sectChallenge(const BaseInfo &info, QWidget *parent = nullptr);
    ~sectChallenge() override;

    /// `getSectChallengeList`: fills the opponents; an empty or refused list closes the window.
    void getSectChallengeList();
    /// `doSectChallenge`: sends the challenge started by button (1 chosen, 2 random).
    void doSectChallenge(int button);

    /// The displayed entry of the user being challenged.
    QString targetEntry() const;
    /// The random pick of the last list; empty before a list arrived.
    QString randomTarget() const { return list_.randomTarget(); }

signals:
    void sendSectChallengeText(const int &code, const QString &msg, const int &competitionType,
                               const int &button);

private slots:
    void on_button_clicked();
    void on_randomChallengeBtn_clicked();

private:
    void startChallenge(const QString &entry, int button);

    std::unique_ptr<Ui::sectChallenge> ui;
    SectChallengeList list_;
    QPointer<HttpAPI> api_;
};
