/*
 * Holds the fixed table of twenty shortcut rows, each tying a settings key to a member of Settings
 * through a pointer-to-member. The table also holds the dialog caption, the menu caption, a
 * command name, and whether Return in the typing area runs that command. Every lookup reads the
 * key texts from the Settings passed in through that pointer, so the same table serves the stored
 * values and a dialog draft. row() and returnKey() search the table in order; returnCommand()
 * chains them; hasConflict() and introduction() read the key texts directly.
 */
#include "core/app/shortcuttable.h"

#include <QStringList>

const QList<ShortcutRow> &ShortcutTable::rows()
{
    // Row order matters. returnKey() picks the first matching row, and the last three rows never
    // handle Return.
    static const QList<ShortcutRow> table = {
        {QStringLiteral("Kjsz"), &Settings::Kjsz, QStringLiteral("设置:"), QStringLiteral("设置"),
         QStringLiteral("showSetting"), true},
        {QStringLiteral("Kjfw"), &Settings::Kjfw, QStringLiteral("发文:"), QStringLiteral("发文"),
         QStringLiteral("showFawen"), true},
        {QStringLiteral("Kjcd"), &Settings::Kjcd, QStringLiteral("重打:"), QStringLiteral("重打"),
         QStringLiteral("doResetSlot"), true},
        {QStringLiteral("Kjlx"), &Settings::Kjlx, QStringLiteral("乱序:"), QStringLiteral("乱序"),
         QStringLiteral("lxSlot"), true},
        {QStringLiteral("Kjzt"), &Settings::Kjzt, QStringLiteral("暂停:"), QStringLiteral("暂停"),
         QStringLiteral("doStopSlot"), true},
        {QStringLiteral("Kjzj"), &Settings::Kjzj, QStringLiteral("暂停/结束:"),
         QStringLiteral("暂停/结束(自由模式)"), QStringLiteral("pauseSlot"), true},
        {QStringLiteral("Kjfx"), &Settings::Kjfx, QStringLiteral("发下一段:"), QStringLiteral("发下一段"),
         QStringLiteral("fxSlot"), true},
        {QStringLiteral("Kjtz"), &Settings::Kjtz, QStringLiteral("停止发文:"), QStringLiteral("停止发文"),
         QStringLiteral("tzSlot"), true},
        {QStringLiteral("Kjsd"), &Settings::Kjsd, QStringLiteral("手动载文:"),
         QStringLiteral("从QQ窗口剪切板"), QStringLiteral("sdzwSlot"), true},
        {QStringLiteral("Kjzd"), &Settings::Kjzd, QStringLiteral("载文:"), QStringLiteral("载文"),
         QStringLiteral("zdzwSlot"), true},
        {QStringLiteral("Kjhq"), &Settings::Kjhq, QStringLiteral("换群:"), QStringLiteral("换群"),
         QStringLiteral("changeGroupSlot"), true},
        {QStringLiteral("Kjcj"), &Settings::Kjcj, QStringLiteral("发送成绩:"), QStringLiteral("发送成绩"),
         QStringLiteral("cjSlot"), true},
        {QStringLiteral("Kjlb"), &Settings::Kjlb, QStringLiteral("老板键:"), QStringLiteral("老板键"),
         QStringLiteral("bossSlot"), true},
        {QStringLiteral("Kjjy"), &Settings::Kjjy, QStringLiteral("检验真伪:"), QStringLiteral("检验真伪"),
         QStringLiteral("checkSlot"), true},
        {QStringLiteral("Kjcf"), &Settings::Kjcf, QStringLiteral("拆分图解:"), QStringLiteral("拆分图解"),
         QStringLiteral("cftjSlot"), true},
        {QStringLiteral("Kjsh"), &Settings::Kjsh, QStringLiteral("分享发文:"), QStringLiteral("分享发文"),
         QStringLiteral("shSlot"), true},
        {QStringLiteral("Kjzw"), &Settings::Kjzw, QStringLiteral("剪切板:"), QStringLiteral("剪切板"),
         QStringLiteral("getClipboard"), true},
        {QStringLiteral("Kjcz"), &Settings::Kjcz, QStringLiteral("词组乱序:"), QStringLiteral("词组乱序"),
         QStringLiteral("czlxSlot"), false},
        {QStringLiteral("Kjsw"), &Settings::Kjsw, QStringLiteral("载入赛文:"), QStringLiteral("载入赛文"),
         QStringLiteral("loadCompetitionTextSlot"), false},
        {QStringLiteral("Kjsj"), &Settings::Kjsj, QStringLiteral("随机文本:"), QStringLiteral("随机文本"),
         QStringLiteral("getRandomTextSlot"), false},
    };
    return table;
}

const ShortcutRow *ShortcutTable::row(const QString &key)
{
    // Linear search; the returned pointer points into the static table, so it stays valid for the
    // life of the process.
    for (const ShortcutRow &r : rows()) {
        if (r.key == key)
            return &r;
    }
    return nullptr;
}

QString ShortcutTable::returnKey(const Settings &values)
{
    for (const ShortcutRow &r : rows()) {
        // The match is exact and case-sensitive, so "return" or "RETURN" selects no row.
        if (r.returnHandled && values.*r.value == QLatin1String("Return"))
            return r.key;
    }
    return QString();
}

QString ShortcutTable::returnCommand(const Settings &values)
{
    // No row has an empty key, so an empty returnKey() yields nullptr and an empty command.
    const ShortcutRow *r = row(returnKey(values));
    return r ? r->command : QString();
}

bool ShortcutTable::hasConflict(const Settings &values)
{
    QString list;
    for (const ShortcutRow &r : rows()) {
        // The two service-text keys are left out of the check.
        if (r.key == QLatin1String("Kjsw") || r.key == QLatin1String("Kjsj"))
            continue;
        // Each key text is wrapped in brackets on its own line, so counting "[F3]" never matches
        // inside "[CTRL+F3]".
        list += QLatin1Char('[') + values.*r.value + QStringLiteral("]\n");
    }
    // Empty key texts become "[]" and are removed, leaving empty lines that the split skips; two
    // unset keys are thus no conflict.
    list.remove(QStringLiteral("[]"));
    const QStringList lines = list.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // Example: Kjcd "F3" and Kjzd "F3" give "[F3]\n[F3]\n", where "[F3]" occurs twice, so the
        // result is true.
        if (list.count(line) > 1)
            return true;
    }
    // This is a substring test, so any checked key text containing "CTRL+O" or "CTRL+S" anywhere
    // counts as a conflict.
    return list.contains(QLatin1String("CTRL+O")) || list.contains(QLatin1String("CTRL+S"));
}

QString ShortcutTable::introduction(const Settings &values)
{
    const QList<QPair<QString, QString>> items = {
        {values.Kjcd, QStringLiteral("重打 ")}, {values.Kjzd, QStringLiteral("载文 ")},
        {values.Kjhq, QStringLiteral("换群 ")}, {values.Kjlx, QStringLiteral("乱序 ")},
        {values.Kjzt, QStringLiteral("暂停 ")}, {values.Kjzj, QStringLiteral("暂停/结束(自由模式)")},
    };
    QString text;
    for (const auto &item : items) {
        // Unset keys drop out along with their action caption, and the fixed order of the items
        // list is kept.
        if (!item.first.isEmpty())
            text += item.first + item.second;
    }
    // Every occurrence of "Return" is replaced; for example, Kjzt "Return" contributes "回车暂停 ".
    return text.replace(QLatin1String("Return"), QStringLiteral("回车"));
}
