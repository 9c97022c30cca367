#include "gui/shell/skinloader.h"

#include "core/app/datafolder.h"
#include "core/app/skincatalog.h"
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
    if (paletteColor.isValid())
        QApplication::setPalette(QPalette(paletteColor));
    qApp->setStyleSheet(sheet.text());
}
