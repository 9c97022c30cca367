/*
 * Builds the on-screen keyboard's key list once, in a function-local static, and answers questions
 * about it: lookup by object name through a lazily built name-to-index hash, reverse lookup by the
 * caption shown in a mode, the caption itself, the skin property per kind, and the punctuation a
 * key commits in Chinese mode. Every pointer handed out points into that static vector, which is
 * never changed after it is built, so the pointers stay valid for the program's life.
 */
#include "core/ime/imekeyboard.h"

#include <QHash>

namespace
{

std::vector<ImeKey> buildKeys()
{
    std::vector<ImeKey> keys;
    // Keys are appended in call order, so the vector holds digits, letters, symbols, then the
    // three function keys; withCaption returns the first hit in this order.
    auto add = [&keys](const QString &name, ImeKey::Kind kind, const QString &key, const QString &chinese,
                       int row, int column, int span = 1) {
        keys.push_back(ImeKey{name, kind, key, chinese, row, column, span});
    };
    // Symbol keys in their numbering; the first nine change their caption with the mode.
    struct Symbol {
        const char *key;
        const char *chinese;
        int row;
        int column;
    };
    static const Symbol symbols[] = {
        {";", "；", 0, 11}, {"'", "‘", 0, 12}, {"?", "？", 0, 13}, {"!", "！", 0, 14},  {"(", "（", 1, 10},
        {")", "）", 1, 11}, {",", "，", 2, 9}, {".", "。", 2, 10}, {"\\", "、", 2, 11}, {"/", "", 2, 12},
        {":", "", 1, 12},   {"\"", "", 1, 13}, {"@", "", 1, 14},   {"$", "", 1, 15},    {"^", "", 2, 13},
        {"_", "", 2, 14},   {"<", "", 3, 8},   {">", "", 3, 9},    {"#", "", 2, 15},    {"%", "", 3, 10},
        {"&", "", 3, 11},   {"*", "", 3, 12},
    };
    const QString digitOrder = QStringLiteral("1234567890");
    for (int i = 0; i < digitOrder.size(); ++i)
        add(QStringLiteral("btn") + digitOrder.at(i), ImeKey::Number, digitOrder.at(i), QString(), 0, i);
    add(QStringLiteral("btn00"), ImeKey::Number, QStringLiteral("00"), QString(), 0, 10);
    const QString rows[] = {QStringLiteral("qwertyuiop"), QStringLiteral("asdfghjkl"),
                            QStringLiteral("zxcvbnm")};
    for (int r = 0; r < 3; ++r) {
        const int first = r == 2 ? 1 : 0; // the mode key opens the last row
        for (int i = 0; i < rows[r].size(); ++i)
            add(QStringLiteral("btn") + rows[r].at(i), ImeKey::Letter, rows[r].at(i), QString(), r + 1,
                first + i);
    }
    static const QString punctuation = QStringLiteral(";',./\\");
    int number = 0;
    for (const Symbol &s : symbols) {
        const QString key = QString::fromUtf8(s.key);
        add(QStringLiteral("btnOther%1").arg(++number),
            punctuation.contains(key) ? ImeKey::Punctuation : ImeKey::Other, key,
            QString::fromUtf8(s.chinese), s.row, s.column);
    }
    add(QStringLiteral("btnDelete"), ImeKey::Function, QString(), QString(), 0, 15);
    add(QStringLiteral("btnType"), ImeKey::Function, QString(), QString(), 3, 0);
    add(QStringLiteral("btnSpace"), ImeKey::Function, QString(), QString(), 3, 13, 3);
    return keys;
}

} // namespace

const std::vector<ImeKey> &ImeKeyboard::keys()
{
    // Built on the first call; C++ runs this initialisation once even with concurrent callers.
    static const std::vector<ImeKey> all = buildKeys();
    return all;
}

const ImeKey *ImeKeyboard::find(const QString &name)
{
    // Indices are stored rather than pointers, and they hold because keys() never changes. A
    // duplicate name would keep the last index, since QHash::insert replaces.
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> map;
        for (std::size_t i = 0; i < keys().size(); ++i)
            map.insert(keys()[i].name, int(i));
        return map;
    }();
    const auto it = byName.constFind(name);
    return it == byName.constEnd() ? nullptr : &keys()[std::size_t(*it)];
}

const ImeKey *ImeKeyboard::withCaption(const QString &caption, ImeMode mode)
{
    if (caption.isEmpty())
        return nullptr;
    for (const ImeKey &key : keys()) {
        // Function keys are skipped, so "←", "空格" and the mode captions never resolve. Example:
        // "Q" in Upper mode matches btnq, whose key "q" is upper-cased for the comparison; in
        // Lower mode it matches nothing.
        if (key.kind != ImeKey::Function && ImeKeyboard::caption(key, mode) == caption)
            return &key;
    }
    return nullptr;
}

QString ImeKeyboard::caption(const ImeKey &key, ImeMode mode)
{
    if (key.name == QLatin1String("btnDelete"))
        return QStringLiteral("←");
    if (key.name == QLatin1String("btnSpace"))
        return QStringLiteral("空格");
    if (key.name == QLatin1String("btnType"))
        return modeCaption(mode);
    // The name checks come first because function keys have empty key text; letters ignore
    // chineseCaption, and a symbol with an empty one, such as "/", falls back to its key in
    // Chinese mode.
    if (key.kind == ImeKey::Letter)
        return mode == ImeMode::Upper ? key.key.toUpper() : key.key;
    if (mode == ImeMode::Chinese && !key.chineseCaption.isEmpty())
        return key.chineseCaption;
    return key.key;
}

const char *ImeKeyboard::propertyName(ImeKey::Kind kind)
{
    switch (kind) {
    case ImeKey::Letter:
        return "btnLetter";
    case ImeKey::Number:
        return "btnNum";
    case ImeKey::Punctuation:
        return "btnFuhao";
    case ImeKey::Other:
        return "btnOther";
    case ImeKey::Function:
        break;
    }
    return "";
}

QString ImeKeyboard::modeCaption(ImeMode mode)
{
    switch (mode) {
    case ImeMode::Chinese:
        return QStringLiteral("中文");
    case ImeMode::Lower:
        return QStringLiteral("小写");
    case ImeMode::Upper:
        break;
    }
    return QStringLiteral("大写");
}

QString ImeKeyboard::chinesePunctuation(const QString &key)
{
    static const QHash<QString, QString> map = {
        {QStringLiteral(";"), QStringLiteral("；")}, {QStringLiteral("'"), QStringLiteral("’")},
        {QStringLiteral(","), QStringLiteral("，")}, {QStringLiteral("."), QStringLiteral("。")},
        {QStringLiteral("/"), QStringLiteral("/")},  {QStringLiteral("\\"), QStringLiteral("、")},
    };
    // A key outside the map, such as a letter or an Other symbol, gives an empty QString.
    return map.value(key);
}
