#include "gui/shell/skinloader.h"

#include "core/app/datafolder.h"
#include "core/app/skincatalog.h"
#include "gui/shell/contrast.h"
#include "gui/shell/guiresources.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QPalette>

bool SkinLoader::apply(const QString &stem, SkinSheet *loaded)
{
    SkinSheet sheet;
    if (!read(stem, &sheet))
        return false;
    install(sheet);
    if (loaded)
        *loaded = sheet;
    return true;
}

bool SkinLoader::read(const QString &stem, SkinSheet *sheet)
{
    GuiResources::ensureLoaded();
    const QString path = SkinCatalog::sheetPath(stem, DataFolder::path());
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *sheet = SkinSheet::fromBytes(file.readAll());
    return true;
}

void SkinLoader::install(const SkinSheet &sheet)
{
    const QColor paletteColor(sheet.paletteColorName());
    // A sheet too short for its colour keeps the palette it had.
    if (paletteColor.isValid()) {
        QPalette palette(paletteColor);
        // Links in dialogs and message boxes keep Qt's pure blue otherwise, which a dark skin swallows;
        // a blue or violet of our own, moved until it reads on the skin's colour.
        const bool dark = paletteColor.lightness() < 128;
        palette.setColor(QPalette::Link, Contrast::readableVersion(linkColour(dark), {paletteColor}));
        palette.setColor(
            QPalette::LinkVisited,
            Contrast::readableVersion(QColor(dark ? QStringLiteral("#C59CFF") : QStringLiteral("#7B3FB8")),
                                      {paletteColor}));
        QApplication::setPalette(palette);
    }
    qApp->setStyleSheet(sheet.text());
}

QColor SkinLoader::linkColour(bool darkSurface)
{
    return darkSurface ? QColor(0x6C, 0xB6, 0xFF) : QColor(0x15, 0x65, 0xC0);
}
