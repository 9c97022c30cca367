/*
 * Process-wide icon-font holder: the first instance() call creates it under a mutex as a child of
 * the application object, registering the font from the embedded resources. setGlyph then sizes
 * the one shared font and puts it, with a glyph as text, on a widget.
 */
#include "gui/shell/iconhelper.h"

#include "gui/shell/guiresources.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>

IconHelper *IconHelper::instance()
{
    static QMutex mutex;
    static IconHelper *self = nullptr;
    QMutexLocker lock(&mutex);
    if (!self)
        self = new IconHelper(QCoreApplication::instance());
    return self;
}

IconHelper::IconHelper(QObject *parent)
    : QObject(parent)
{
    // The resources must be registered before the font file inside them can be read.
    GuiResources::ensureLoaded();
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/image/fontawesome-webfont.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty())
        iconFont_ = QFont(families.first());
}

void IconHelper::setGlyph(QLabel *label, QChar glyph, int pointSize)
{
    iconFont_.setPointSize(pointSize);
    label->setFont(iconFont_);
    label->setText(glyph);
}

void IconHelper::setGlyph(QAbstractButton *button, QChar glyph, int pointSize)
{
    iconFont_.setPointSize(pointSize);
    button->setFont(iconFont_);
    button->setText(glyph);
}
