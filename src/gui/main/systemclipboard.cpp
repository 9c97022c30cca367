/*
 * Passes the core's clipboard reads and writes straight to the application clipboard, as plain
 * text.
 */
#include "gui/main/systemclipboard.h"

#include <QClipboard>
#include <QGuiApplication>

QString SystemClipboard::text() const
{
    return QGuiApplication::clipboard()->text();
}

void SystemClipboard::setText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}
