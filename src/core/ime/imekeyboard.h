// The keys of the input method's on-screen keyboard: names, kinds, captions and places.
#pragma once

#include "core/ime/imemode.h"

#include <QString>

#include <vector>

/// One key button of the panel. The object name, the kind (a dynamic property the skins address) and
/// the captions per mode are what the panel shows and what the engine acts on.
struct ImeKey {
    enum Kind {
        Letter,      ///< "btnLetter": the 26 letters
        Number,      ///< "btnNum": btn0 … btn9 and btn00
        Punctuation, ///< "btnFuhao": ; ' , . / \ (they build codes in Chinese mode)
        Other,       ///< "btnOther": every other symbol key
        Function,    ///< btnDelete, btnSpace, btnType
    };
    QString name;
    Kind kind = Other;
    /// The ASCII key the button stands for (empty for the function keys).
    QString key;
    /// The caption in Chinese mode where it differs from the key.
    QString chineseCaption;
    int row = 0;
    int column = 0;
    int columnSpan = 1;
};

/// The fixed layout of the on-screen keyboard.
class ImeKeyboard
{
public:
    static const std::vector<ImeKey> &keys();
    /// The key of that object name, or nullptr.
    static const ImeKey *find(const QString &name);
    /// The key button showing caption in mode, or nullptr.
    static const ImeKey *withCaption(const QString &caption, ImeMode mode);
    /// What the button shows in mode.
    static QString caption(const ImeKey &key, ImeMode mode);
    /// The dynamic property the key carries ("btnLetter", "btnNum", "btnFuhao", "btnOther"), or empty.
    static const char *propertyName(ImeKey::Kind kind);
    /// The mode key's caption: "中文", "小写" or "大写".
    static QString modeCaption(ImeMode mode);
    /// The Chinese punctuation a punctuation key commits on its own: ; → "；", ' → "’", , → "，",
    /// . → "。", / → "/", \ → "、".
    static QString chinesePunctuation(const QString &key);
};
