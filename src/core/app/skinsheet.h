// What the program reads out of a skin's style sheet.
#pragma once

#include <QByteArray>
#include <QString>

/// A skin file's text and the few facts the program takes from it.
class SkinSheet
{
public:
    /// The bytes up to the first NUL, read as Latin-1.
    static SkinSheet fromBytes(const QByteArray &bytes);

    QString text() const { return text_; }

    /// The seven characters at index 20 to 26, the colour of the first line
    /// "QPalette{background:#RRGGBB;}". Shorter sheets give a shorter or empty text.
    QString paletteColorName() const { return text_.mid(20, 7); }

    /// The skin paints the text areas or the result table itself.
    bool stylesTextAreas() const { return text_.contains(QLatin1String("QTextEdit{background-color")); }
    bool stylesTable() const { return text_.contains(QLatin1String("QTableView{background-color")); }

    /// The panel colour of the trailing colour block, the second of its eight colours; empty when the
    /// text has no "TextColor:" or what follows it does not split into exactly eight parts.
    QString blockPanelColour() const { return blockPanelColour(text_); }
    static QString blockPanelColour(const QString &text);

private:
    QString text_;
};
