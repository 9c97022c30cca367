/*
 * Describes the settings dialog as data: six pages of captioned rows, each field naming a Settings
 * key, a control kind and its range, items or tooltip. pages() builds the list once, and
 * editedKeys flattens it into the keys the dialog owns. value and setValue reach members by key
 * name through the settings table. A dialog works on a draft from forOpening and writes back with
 * store, which copies only the edited keys. withDefaults resets only those same keys.
 */
#include "core/app/settingsdialogmodel.h"

#include "core/app/shortcuttable.h"

#include <QDir>

#include <algorithm>

namespace
{

// Upper spin bound for fields that have no practical limit.
constexpr int kUnlimited = 999999999;

// The builders fill only the members their control uses; the others keep SettingField's defaults.
SettingField text(const char *key)
{
    return {QLatin1String(key), SettingControl::Text};
}

SettingField toggle(const char *key, const QString &toolTip = QString())
{
    SettingField f{QLatin1String(key), SettingControl::Toggle};
    f.toolTip = toolTip;
    return f;
}

SettingField spin(const char *key, int minimum, int maximum, const QString &toolTip = QString())
{
    SettingField f{QLatin1String(key), SettingControl::Spin};
    f.minimum = minimum;
    f.maximum = maximum;
    f.toolTip = toolTip;
    return f;
}

SettingField combo(const char *key, const QStringList &items, const QString &toolTip = QString())
{
    SettingField f{QLatin1String(key), SettingControl::Combo};
    f.items = items;
    f.toolTip = toolTip;
    return f;
}

SettingRow row(const QString &caption, const QList<SettingField> &fields)
{
    return {caption, fields};
}

SettingPage basicPage()
{
    // KongGe is an int in the table, so storesIndex makes the combo store the chosen position: 0,
    // 1 or 2 in this item order.
    SettingField kongGe = combo("KongGe", {QStringLiteral("空格右手键位"), QStringLiteral("空格左手键位"),
                                           QStringLiteral("不统计空格")});
    kongGe.storesIndex = true;
    return {QStringLiteral("基本设置"),
            QStringLiteral("btnJiben"),
            {
                row(QStringLiteral("输入法:"), {text("ShuRuFa"), toggle("ShuRuFa2")}),
                row(QStringLiteral("键法:"), {kongGe}),
                row(QStringLiteral("个性签名:"), {text("QianMing"), toggle("QianMing2")}),
                row(QStringLiteral("翻页字数:"), {spin("Fanye", 20, 600)}),
                row(QStringLiteral("预览字数(前/后)："), {spin("Yulanq", 0, 10), spin("Yulanh", 0, 10)}),
                row(QStringLiteral("编码文件:"), {combo("BianMa", {})}),
                row(QStringLiteral("编码提示:"), {toggle("BianMa2")}),
                row(QStringLiteral("自动测码:"), {toggle("Zdcm")}),
                row(QStringLiteral("词组标记:"), {toggle("Czbj")}),
                row(QStringLiteral(";'选重:"), {toggle("SymbolSelectRepeat")}),
                row(QStringLiteral("错字收集:"), {toggle("CuoZiSj")}),
                row(QStringLiteral("慢字收集:"),
                    {toggle("ManZiSj"),
                     spin("Limitmz", 0, kUnlimited, QStringLiteral("低于某瞬时速度时收集上屏的字"))}),
                row(QStringLiteral("键盘名称:"), {text("Jpname"), toggle("Openjp")}),
            }};
}

SettingPage resultPage()
{
    // fields and captions are parallel lists, and the loop pairs them by index. Both must keep the
    // same length (16) and order, or captions.at(i) runs past its end or pairs a caption with the
    // wrong toggle.
    const QList<QPair<const char *, QString>> fields = {
        {"Sudu", QStringLiteral("平均每分钟打字总数")},
        {"Jijian", QStringLiteral("平均每秒按键数量")},
        {"Machang", QStringLiteral("平均每字按键数量")},
        {"Zishu", QStringLiteral("跟打字数")},
        {"Shijian", QStringLiteral("跟打用时")},
        {"Huigai", QStringLiteral("字已上屏时按下BackSpace的次数")},
        {"Tuige", QStringLiteral("字未上屏时按下BackSpace的次数")},
        {"Huiche", QStringLiteral("回车使用量")},
        {"Jianshu", QStringLiteral("总按键数")},
        {"Xuanchong", QStringLiteral("使用数字及分号引号选重码的键数")},
        {"Jianzhun", QStringLiteral("按键精准度")},
        {"Jianfa", QStringLiteral("左右手按键比率\n长按键时，显示0.00%\n左手按键为0时，显示-100.00%\n"
                                  "右手按键为0时，显示+100.00%\n其余情况为正常情况，100.00%"
                                  "说明左右手按键比率为1:1")},
        {"Chongda", QStringLiteral("重打的次数")},
        {"Daci", QStringLiteral("打词字数占跟打总数的比率")},
        {"Cuozi", QStringLiteral("打错的字数")},
        {"Peakvalue", QStringLiteral("最佳速度、击键、码长组合")},
    };
    const QStringList captions = {
        QStringLiteral("速度:"), QStringLiteral("击键:"), QStringLiteral("码长:"), QStringLiteral("字数:"),
        QStringLiteral("时间:"), QStringLiteral("回改:"), QStringLiteral("退格:"), QStringLiteral("回车:"),
        QStringLiteral("键数:"), QStringLiteral("选重:"), QStringLiteral("键准:"), QStringLiteral("键法:"),
        QStringLiteral("重打:"), QStringLiteral("打词:"), QStringLiteral("错字:"), QStringLiteral("峰值:"),
    };
    SettingPage page{QStringLiteral("成绩栏"), QStringLiteral("btnChengji"), {}};
    for (int i = 0; i < fields.size(); ++i)
        page.rows << row(captions.at(i), {toggle(fields.at(i).first, fields.at(i).second)});
    return page;
}

SettingPage shortcutPage()
{
    SettingPage page{QStringLiteral("快捷键设置"), QStringLiteral("btnKuaijie"), {}};
    // One text row per ShortcutTable row, in its order. Only Kjlb gets a tooltip.
    for (const ShortcutRow &r : ShortcutTable::rows()) {
        SettingField f{r.key, SettingControl::Text};
        if (r.key == QLatin1String("Kjlb"))
            f.toolTip = QStringLiteral("全局快捷键，重启软件后才能注销之前的快捷键。");
        page.rows << row(r.caption, {f});
    }
    return page;
}

SettingPage groupPage()
{
    // Both Gdzw and Gdjs share these items, so a stored value must be one of these three texts to
    // match an item.
    const QStringList afterSend = {QStringLiteral("激活跟打器"), QStringLiteral("最小化窗口"),
                                   QStringLiteral("不处理")};
    // Cypm is the one field here shown as a CheckBox rather than a Toggle.
    SettingField ranking{QStringLiteral("Cypm"), SettingControl::CheckBox};
    return {QStringLiteral("跟打设置"),
            QStringLiteral("btnGenda"),
            {
                row(QStringLiteral("群名过滤英文:"), {toggle("Gdyw")}),
                row(QStringLiteral("群名过滤数字:"), {toggle("Gdsz")}),
                row(QStringLiteral("群名长度限制:"), {toggle("Gdcd"), spin("Gdcdlim", 0, kUnlimited)}),
                row(QStringLiteral("发送速度限制:"), {toggle("Gdsd"), spin("Gdsdlim", 0, kUnlimited)}),
                row(QStringLiteral("潜水跟打:"), {toggle("Gdqs")}),
                row(QStringLiteral("发送延时:"), {spin("Gdyslim", 200, kUnlimited)}),
                row(QStringLiteral("有错字不发送:"), {toggle("Gdcz")}),
                row(QStringLiteral("载文后:"), {combo("Gdzw", afterSend)}),
                row(QStringLiteral("发文后:"), {combo("Gdjs", afterSend)}),
                row(QStringLiteral("换群后:"),
                    {combo("Gdhq", {QStringLiteral("不处理"), QStringLiteral("载入文本"),
                                    QStringLiteral("载入赛文")})}),
                row(QStringLiteral("参与排名"), {ranking}),
            }};
}

SettingPage soundPage()
{
    const QString keep = QStringLiteral("范围 ：1-9，建议保持默认值");
    return {QStringLiteral("声音设置"),
            QStringLiteral("btnTingda"),
            {
                row(QStringLiteral("听打语速:"),
                    {spin("Spd", 1, 9, QStringLiteral("范围 ：1-9，数值越高语速越快"))}),
                row(QStringLiteral("听打音调:"), {spin("Pit", 1, 9, keep)}),
                row(QStringLiteral("听打音量:"), {spin("Vol", 1, 9, keep)}),
                row(QStringLiteral("播音员:"), {combo("Per",
                                                      {QStringLiteral("小丫"), QStringLiteral("小竹"),
                                                       QStringLiteral("小小"), QStringLiteral("小美")},
                                                      QStringLiteral("强烈建议使用萝莉音小美同学哦！"))}),
                row(QStringLiteral("播放延时(s):"),
                    {spin("PlayDelay", 0, kUnlimited, QStringLiteral("载文后播放语音的延时时间"))}),
                row(QStringLiteral("BGM:"), {toggle("Bgm")}),
            }};
}

SettingPage advancedPage()
{
    return {QStringLiteral("高级设置"),
            QStringLiteral("btnGaoji"),
            {
                row(QStringLiteral("弹窗速度限制:"), {toggle("Limit"), spin("Limitsudu", 0, kUnlimited)}),
                row(QStringLiteral("跟打时显示实时数据:"), {toggle("ShiShi")}),
                row(QStringLiteral("跟打结束显示成绩弹窗:"), {toggle("TanChuang")}),
                row(QStringLiteral("载文时去除空格:"), {toggle("Quchu")}),
                row(QStringLiteral("标点符号替换:"),
                    {toggle("Tihuan", QStringLiteral("全角转半角，英文符号转中文符号。"))}),
                row(QStringLiteral("关闭弹窗后重打:"), {toggle("GbtanChuang")}),
                row(QStringLiteral("显示置顶成绩栏:"), {toggle("Showcj")}),
                row(QStringLiteral("速度击键码长变色:"), {toggle("BianSe")}),
                row(QStringLiteral("发文回到原点乱序处理:"), {toggle("Fwjslx")}),
                row(QStringLiteral("计时模式(s):"), {toggle("Jsms"), spin("Jsmstime", 0, kUnlimited)}),
            }};
}

} // namespace

const QList<SettingPage> &SettingsDialogModel::pages()
{
    // The function-local static is built on the first call and lives to program exit, so the
    // returned reference stays valid for callers that keep it.
    static const QList<SettingPage> all = {basicPage(), resultPage(), shortcutPage(),
                                           groupPage(), soundPage(),  advancedPage()};
    return all;
}

// Keys come out page by page in row and field order. Keys on no page, such as X, Y or Style, are
// never touched by store or withDefaults.
QStringList SettingsDialogModel::editedKeys()
{
    QStringList keys;
    for (const SettingPage &page : pages()) {
        for (const SettingRow &r : page.rows) {
            for (const SettingField &f : r.fields)
                keys << f.key;
        }
    }
    return keys;
}

// Compares the key against every table name in turn and returns at the first match. An unknown key
// gives an invalid QVariant.
QVariant SettingsDialogModel::value(const Settings &values, const QString &key)
{
#define MZ_SETTINGS_GET(type, name, def)                                                                     \
    if (key == QLatin1String(#name))                                                                         \
        return QVariant::fromValue<type>(values.name);
    MZ_SETTINGS_TABLE(MZ_SETTINGS_GET)
#undef MZ_SETTINGS_GET
    return QVariant();
}

// value<type>() converts the variant, so an unconvertible variant leaves the member
// default-constructed. It returns false only when no table row has this name.
bool SettingsDialogModel::setValue(Settings &values, const QString &key, const QVariant &value)
{
#define MZ_SETTINGS_SET(type, name, def)                                                                     \
    if (key == QLatin1String(#name)) {                                                                       \
        values.name = value.value<type>();                                                                   \
        return true;                                                                                         \
    }
    MZ_SETTINGS_TABLE(MZ_SETTINGS_SET)
#undef MZ_SETTINGS_SET
    return false;
}

// A voice value of 0 becomes 5 so its spin starts inside its 1–9 range. The two names are
// unescaped because store saves them HTML-escaped.
Settings SettingsDialogModel::forOpening(const Settings &stored)
{
    Settings draft = stored;
    for (int *voice : {&draft.Spd, &draft.Pit, &draft.Vol}) {
        if (*voice == 0)
            *voice = 5;
    }
    draft.ShuRuFa = htmlUnescaped(stored.ShuRuFa);
    draft.Jpname = htmlUnescaped(stored.Jpname);
    return draft;
}

Settings SettingsDialogModel::withDefaults(const Settings &draft)
{
    // Holds the table defaults through the member initialisers.
    const Settings defaults;
    // Only edited keys are reset. For example, the window's X and Y keep the draft's values.
    Settings result = draft;
    for (const QString &key : editedKeys())
        setValue(result, key, value(defaults, key));
    return result;
}

bool SettingsDialogModel::store(const Settings &draft, Settings &target)
{
    // This comparison must come before the loop, because the loop overwrites target.BianMa.
    const bool codeTableChanged = draft.BianMa != target.BianMa;
    for (const QString &key : editedKeys())
        setValue(target, key, value(draft, key));
    // The names go into the result line and the service's pages as HTML.
    target.ShuRuFa = draft.ShuRuFa.toHtmlEscaped();
    // These assignments replace the plain copies the loop made, since both keys are edited text
    // fields.
    target.Jpname = draft.Jpname.toHtmlEscaped();
    return codeTableChanged;
}

QStringList SettingsDialogModel::codeTableFiles(const QString &folder)
{
    // Only regular files matching *.txt are listed, by name only. A missing folder gives an empty
    // list. The sort ignores case, so "b.txt" comes before "C.txt".
    QStringList files = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files);
    std::sort(files.begin(), files.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return files;
}

QString SettingsDialogModel::navigationCaption(const QString &name, bool current)
{
    // For example, "基本设置" with current true becomes "【基本设置】→"; otherwise the name is returned
    // unchanged.
    return current ? QStringLiteral("【") + name + QStringLiteral("】→") : name;
}

// Undoes the four entities that toHtmlEscaped produces. Other entities are left as text.
QString SettingsDialogModel::htmlUnescaped(const QString &text)
{
    QString plain = text;
    plain.replace(QLatin1String("&lt;"), QLatin1String("<"));
    plain.replace(QLatin1String("&gt;"), QLatin1String(">"));
    plain.replace(QLatin1String("&quot;"), QLatin1String("\""));
    // Last, so "&amp;lt;" becomes "&lt;" and not "<".
    plain.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return plain;
}
