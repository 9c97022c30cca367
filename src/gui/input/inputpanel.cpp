/*
 * Main-window part that owns one frmInput. The panel is created on demand with no parent and
 * deleted in the destructor. createPanel connects the panel's counter signals to the session's key
 * monitor once. Every later call styles the panel again, reloads its table and switches it back
 * on. inputSlot then brings the panel up over the typing area.
 */
#include "gui/input/inputpanel.h"

#include "core/app/settings.h"
#include "core/session/typingsession.h"
#include "gui/input/frminput.h"
#include "gui/main/mainwindow.h"
#include "gui/main/mainwindowcontext.h"

#include <QWidget>

namespace
{
// How long the title-bar notice about an unreadable table stays up, in milliseconds.
constexpr int kNoticeMs = 8000;
} // namespace

// The typing area is the parent, so this object is destroyed with it.
InputPanel::InputPanel(MainWindowContext &context, QWidget *typingArea)
    : QObject(typingArea)
    , context_(context)
    , typingArea_(typingArea)
{
    if (context_.settings.Opensrf)
        createPanel();
}

InputPanel::~InputPanel()
{
    // The panel has no parent, so it is deleted here. If it is already gone, the QPointer gives
    // null and the delete does nothing.
    delete panel_.data();
}

frmInput *InputPanel::panel() const
{
    return panel_;
}

void InputPanel::registerCommands(const CommandRegistrar &add)
{
    add(QStringLiteral("inputSlot"), [this](const QString &) { inputSlot(); });
}

void InputPanel::createPanel()
{
    // The connections are made only when the panel is created, so repeated calls do not deliver
    // each count twice.
    if (!panel_) {
        panel_ = new frmInput;
        KeyMonitor &monitor = context_.session.keyMonitor();
        connect(panel_, &frmInput::selectionsAdded, this,
                [&monitor](int count) { monitor.counters().selections += count; });
        connect(panel_, &frmInput::backspacesAdded, this,
                [&monitor](int count) { monitor.counters().allBackspaces += count; });
        connect(panel_, &frmInput::revisionsAdded, this,
                [&monitor](int count) { monitor.counters().committedBackspaces += count; });
        // While the panel is on it counts its own selections; the key hook must not count digits.
        connect(panel_, &frmInput::switchedOffChanged, this,
                [&monitor](bool off) { monitor.setSystemInputMethod(off); });
        connect(panel_, &frmInput::tableMissing, this, [this](const QString &path) {
            context_.window.showTitleNotice(
                QStringLiteral("输入法码表无法打开：") + path + QStringLiteral("，没有候选字"), kNoticeMs);
        });
    }
    panel_->setPositionStyle(QStringLiteral("control"));
    // setColorStyle keeps the current colours for any name it does not know.
    panel_->setColorStyle(QStringLiteral("black"));
    panel_->setFontSize(10);
    panel_->applyStyle();
    // init starts the table load, which finishes later on the loader.
    panel_->init();
    // The panel stays hidden until focus reaches the typing area, or until inputSlot calls
    // focusChanged itself.
    panel_->hide();
    panel_->setSwitchedOff(false);
    // setSwitchedOff signals only on a change. On a freshly created panel the flag is already
    // false, so the monitor is set directly here.
    context_.session.keyMonitor().setSystemInputMethod(false);
}

void InputPanel::inputSlot()
{
    createPanel();
    // The typing area may hold the focus already: no focus change would show the panel then.
    if (typingArea_->hasFocus())
        panel_->focusChanged(nullptr, typingArea_);
    else
        context_.window.focusTypingArea();
}
