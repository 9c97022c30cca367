/*
 * Each helper builds a parentless box on the stack, sets message and style, and returns exec()'s
 * result. The warning box sets its caption after setMessage, so the caller's title replaces the
 * style's "错误".
 */
#include "gui/shell/messageboxes.h"

#include "gui/shell/frmmessagebox.h"
#include "gui/shell/frmmessagebox2.h"

namespace
{

template <typename Box> int runBox(const QString &msg, int style)
{
    Box box;
    box.setMessage(msg, style);
    return box.exec();
}

} // namespace

int showInfoBox(const QString &msg)
{
    return runBox<frmMessageBox>(msg, 0);
}

int showErrorBox(const QString &msg)
{
    return runBox<frmMessageBox>(msg, 2);
}

int showWarningBox(const QString &caption, const QString &msg)
{
    frmMessageBox box;
    box.setMessage(msg, 2);
    box.setCaption(caption);
    return box.exec();
}

int showQuestionBox(const QString &msg)
{
    return runBox<frmMessageBox>(msg, 1);
}

int showResultBox(const QString &msg)
{
    return runBox<frmMessageBox2>(msg, 0);
}
