/*
 * Implements the window side of PublishingCycle over the main window, the typing session and the
 * text loader. Menu commands set the publisher mode and open a Form. The Form's article reaches
 * the cycle through infoRecv, and fxSlot, tzSlot and saveSlot pass straight to the cycle. The
 * cycle calls back the PublishingWindow overrides here, which hand the work to the session, the
 * loader or the status window. The status window is held in a QPointer, which reads null once the
 * window is destroyed, so every use checks it first.
 */
#include "gui/main/publishingpanel.h"

#include "core/session/typingsession.h"
#include "core/text/textloader.h"
#include "gui/main/mainwindow.h"
#include "gui/main/mainwindowcontext.h"
#include "gui/main/mainwindowevents.h"
#include "gui/shell/messageboxes.h"
#include "gui/text/form.h"
#include "gui/text/fwstate.h"

// cycle_ takes timer_ and random_ by reference. They are declared before it, so they are already
// constructed when it is.
PublishingPanel::PublishingPanel(const MainWindowContext &context, TextLoader &loader)
    : QObject(context.window.widget())
    , window_(context.window)
    , session_(context.session)
    , loader_(loader)
    , cycle_(*this, timer_, random_)
{
    // The Form reads its collections, clipboard and mode from context_, so these must be set
    // before any Form is built.
    context_.collections = &session_.collections();
    context_.clipboard = &context.clipboard;
    MainWindowEvents &events = context.events;
    // The status window is told the main window's new position each time the window moves.
    connect(&events, &MainWindowEvents::moved, this, [this](int x, int y) {
        if (status_)
            status_->recvzbgb(x, y);
    });
    // Back to normal size, the status window of a running publication shows again.
    connect(&events, &MainWindowEvents::maximisedChanged, this, [this](bool maximised) {
        if (!maximised && cycle_.isPublishing())
            showStatusWindow();
    });
    // The boss key's hide and show reach the status window through followBossKey.
    connect(&events, &MainWindowEvents::visibilityToggled, this, &PublishingPanel::followBossKey);
    connect(&events, &MainWindowEvents::closing, this, &PublishingPanel::hideStatusWindow);
}

void PublishingPanel::registerCommands(const CommandRegistrar &add)
{
    addMethodCommands<PublishingPanel>(add, this,
                                       {
                                           {"showFawen", &PublishingPanel::showFawen},
                                           {"challengeSlot", &PublishingPanel::challengeSlot},
                                           {"fxSlot", &PublishingPanel::fxSlot},
                                           {"tzSlot", &PublishingPanel::tzSlot},
                                           {"saveSlot", &PublishingPanel::saveSlot},
                                       });
}

void PublishingPanel::showFawen()
{
    // The mode text goes into context_ first, because commonFawen builds the Form from context_.
    context_.mode = QStringLiteral("发文");
    commonFawen();
}

void PublishingPanel::challengeSlot()
{
    context_.mode = QStringLiteral("挑战");
    commonFawen();
}

void PublishingPanel::commonFawen()
{
    // The publisher is built only when it is to be shown: a refused opening costs no web request.
    if (!cycle_.prepareOpening())
        return;
    auto *form = new Form(context_, window_.widget());
    // The Form deletes itself when closed; the panel keeps no pointer to it.
    form->setAttribute(Qt::WA_DeleteOnClose);
    connect(form, &Form::infoSend, this, &PublishingPanel::infoRecv);
    connect(form, &Form::challengeSend, this, &PublishingPanel::challengeRequested);
    form->show();
}

void PublishingPanel::infoRecv(const int &size, const QString &title, const QString &article,
                               const QString &firstSegment, const QString &notice)
{
    cycle_.infoRecv(size, title, article, firstSegment, notice);
}

void PublishingPanel::fxSlot()
{
    cycle_.fxSlot();
}

void PublishingPanel::tzSlot()
{
    cycle_.tzSlot();
}

void PublishingPanel::saveSlot()
{
    cycle_.saveSlot();
}

void PublishingPanel::followBossKey(bool visible)
{
    // Outside a publication, the boss key leaves the status window alone.
    if (!cycle_.isPublishing() || !status_)
        return;
    status_->setVisible(visible);
}

void PublishingPanel::hideStatusWindow()
{
    if (status_)
        status_->hide();
}

int PublishingPanel::mode() const
{
    return session_.mode();
}

bool PublishingPanel::isWholeArticle() const
{
    return session_.currentText().wholeArticle;
}

void PublishingPanel::setWholeArticle(bool whole)
{
    session_.setWholeArticle(whole);
}

void PublishingPanel::resetSession()
{
    session_.resetSlot();
}

void PublishingPanel::setSegment(int number, const QString &title)
{
    session_.setSegment(number, title);
}

void PublishingPanel::setCurrentText(const QString &text)
{
    session_.setCurrentText(text);
}

void PublishingPanel::shuffleCurrentText()
{
    loader_.lxSlot();
}

void PublishingPanel::shareSegment()
{
    loader_.shSlot();
}

void PublishingPanel::readAloud(const QString &text)
{
    emit readAloudRequested(text);
}

void PublishingPanel::openStatusWindow()
{
    // Any earlier status window is closed before the new one replaces status_. Every later
    // sendState reaches the new window through the state signal.
    closeStatusWindow();
    status_ = new Fwstate(window_.widget());
    connect(this, &PublishingPanel::state, status_, &Fwstate::recvstate);
    connect(status_, &Fwstate::stopRequested, this, [this] { cycle_.stopFromStatusWindow(); });
    showStatusWindow();
}

void PublishingPanel::showStatusWindow()
{
    // Nothing shows while the window is maximised. The maximisedChanged handler calls this again
    // once the window is back to normal size.
    if (!status_ || window_.isMaximised())
        return;
    // Built while the main window was maximised, it stands beside the window's normal place now.
    status_->recvzbgb(window_.widget()->x(), window_.widget()->y());
    status_->show();
    // Showing the status window would take the focus, so it is handed back to the typing area.
    window_.focusTypingArea();
}

void PublishingPanel::closeStatusWindow()
{
    if (status_)
        status_->close();
}

void PublishingPanel::sendState(const QString &title, const QString &segmentLabel, const QString &article,
                                const QString &publishedText)
{
    emit state(title, segmentLabel, article, publishedText);
}

void PublishingPanel::showTitleNotice(const QString &text, int durationMs)
{
    window_.showTitleNotice(text, durationMs);
}

void PublishingPanel::showInfoBox(const QString &text)
{
    ::showInfoBox(text);
}

bool PublishingPanel::askQuestion(const QString &text)
{
    // Only a result of 1 counts as yes; every other result counts as no.
    return showQuestionBox(text) == 1;
}
