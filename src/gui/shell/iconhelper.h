// The icon font every frameless window draws its title-bar glyphs with.
#pragma once

#include <QFont>
#include <QObject>

class QLabel;
class QAbstractButton;

/// Process-wide holder of the FontAwesome font, registered once from the resources.
class IconHelper : public QObject
{
    Q_OBJECT

public:
    /// The shared object, created on first call (a child of the application object).
    static IconHelper *instance();

    /// Gives the widget the icon font at the point size and the glyph as its text.
    void setGlyph(QLabel *label, QChar glyph, int pointSize);
    void setGlyph(QAbstractButton *button, QChar glyph, int pointSize);

    /// The icon font's family, empty when the font could not be registered.
    QString family() const { return iconFont_.family(); }

private:
    explicit IconHelper(QObject *parent);
    QFont iconFont_;
};
