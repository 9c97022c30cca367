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
    GuiResources::ensureLoaded();
    const QString path = SkinCatalog::sheetPath(stem, DataFolder::path());
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const SkinSheet sheet = SkinSheet::fromBytes(file.readAll());
    const QColor paletteColor(sheet.paletteColorName());
    // A sheet too short for its colour keeps the default palette.
    if (paletteColor.isValid())
        QApplication::setPalette(QPalette(paletteColor));
    qApp->setStyleSheet(sheet.text());
    if (loaded)
        *loaded = sheet;
    return true;
}
