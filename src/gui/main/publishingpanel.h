// The main window's publishing commands, its status window and the publisher window.
#pragma once

#include "core/session/sessionfigures.h"
#include "core/session/systemclock.h"
#include "core/session/systemrandom.h"
#include "core/text/publishercontext.h"
#include "core/text/publishingcycle.h"
#include "core/text/publishingwindow.h"
#include "gui/main/commandregistrar.h"
#include "gui/text/fwstate.h"

#include <QObject>
#include <QPointer>

#include <functional>

class MainWindow;
class TextLoader;
class TypingSession;
struct MainWindowContext;

/// Runs the publication for the main window: opens the publisher (`showFawen`, `challengeSlot`,
/// `commonFawen`), receives its article (`infoRecv`), and carries `fxSlot`, `tzSlot` and `saveSlot`,
/// the periodic timer and the status window. The cycle's window side is implemented here over the
/// typing session and the text loader; the status window follows the main window's events.
class PublishingPanel : public QObject, public PublishingWindow
{
    Q_OBJECT

public:
    using CommandRegistrar = ::CommandRegistrar;

    /// The context's services and loader must outlive the panel; the publisher's collections are
    /// the session's.
    PublishingPanel(const MainWindowContext &context, TextLoader &loader);

    /// Registers showFawen, challengeSlot, fxSlot, tzSlot and saveSlot.
    void registerCommands(const CommandRegistrar &add);

    PublishingCycle &cycle() { return cycle_; }
    const PublishingCycle &cycle() const { return cycle_; }
    PublisherContext &context() { return context_; }
    /// The status window while it exists.
    Fwstate *statusWindow() const { return status_; }

    /// The boss key hid or showed the main window: the status window follows while a publication
    /// runs.
    void followBossKey(bool visible);
    /// The main window closed: the status window goes with it.
    void hideStatusWindow();

    // PublishingWindow
    int mode() const override;
    bool isWholeArticle() const override;
    void setWholeArticle(bool whole) override;
    void resetSession() override;
    void setSegment(int number, const QString &title) override;
    void setCurrentText(const QString &text) override;
    void shuffleCurrentText() override;
    void shareSegment() override;
    void readAloud(const QString &text) override;
    void openStatusWindow() override;
    void showStatusWindow() override;
    void closeStatusWindow() override;
    void sendState(const QString &title, const QString &segmentLabel, const QString &article,
                   const QString &publishedText) override;
    void showTitleNotice(const QString &text, int durationMs) override;
    void showInfoBox(const QString &text) override;
    bool askQuestion(const QString &text) override;

public slots:
    /// 发文: the publisher in mode "发文".
    void showFawen();
    /// 挑战系统: the publisher in mode "挑战".
    void challengeSlot();
    /// Opens a new publisher window, first asking whether a running publication is to end.
    void commonFawen();
    void infoRecv(const int &size, const QString &title, const QString &article, const QString &firstSegment,
                  const QString &notice);
    void fxSlot();
    void tzSlot();
    void saveSlot();

signals:
    /// The publisher in challenge mode started a challenge on title.
    void challengeRequested(const QString &title);
    /// Listen-and-type mode: a new segment is to be read aloud.
    void readAloudRequested(const QString &text);
    /// The publication's figures after every new segment.
    void state(const QString &title, const QString &segmentLabel, const QString &article,
               const QString &publishedText);

private:
    MainWindow &window_;
    TypingSession &session_;
    TextLoader &loader_;
    SystemClock timer_;
    SystemRandom random_;
    PublisherContext context_;
    PublishingCycle cycle_;
    QPointer<Fwstate> status_;
};
