/*
 * Builds the menu bar and the context menu as plain data, each entry pairing a caption with a
 * command name. The helpers e and sub shorten entry and submenu construction; separate functions
 * assemble each branch, and menuBar joins them in display order. From the settings, GetWay feeds
 * the fetch submenu, while StylePriorityFlag and OpenChartFlag choose captions; mode picks the
 * checked mode entry. Several submenus are built empty or partly filled and are marked
 * runTimeFilled.
 */
#include "core/app/menutree.h"

#include "core/text/fetchmenu.h"

#include <QStringList>

namespace
{

// Captions are read as UTF-8 because they hold Chinese text; command names are plain ASCII and are
// read as Latin-1.
MenuEntry e(const char *caption, const char *command)
{
    return MenuEntry::entry(QString::fromUtf8(caption), QString::fromLatin1(command));
}

MenuEntry sub(const char *caption, const QList<MenuEntry> &children)
{
    // The children are copied from the QList into the std::vector that MenuEntry::menu takes.
    return MenuEntry::menu(QString::fromUtf8(caption),
                           std::vector<MenuEntry>(children.begin(), children.end()));
}

QList<MenuEntry> mainMenu(const Settings &values)
{
    return {
        e("设置", "showSetting"),
        e("发文", "showFawen"),
        sub("载文", FetchMenu::entries(values.GetWay)),
    };
}

QList<MenuEntry> functionMenu(const Settings &values)
{
    // One tooltip text, shared by the two colour submenus below.
    const QString onlyCustom = QStringLiteral("仅开启自定义优先时生效");
    return {
        sub("皮肤", {}).runTimeFilled(),
        sub("外观",
            {e("外观重置", "resetAppearanceSlot"), e("字体", "fontSlot"),
             e("打开背景图", "backgroundImageSlot"),
             e("开启背景图全屏", "fullScreenBackgroundSlot")
                 .withToolTip(QStringLiteral("仅打开背景图时生效")),
             e(values.StylePriorityFlag ? "开启系统优先" : "开启自定义优先", "stylePrioritySlot"),
             sub("字体颜色\t", {e("对照区", "ztcdSlot"), e("跟打区", "ztcgSlot")}).withToolTip(onlyCustom),
             sub("背景颜色\t", {e("对照区", "dbjSlot"), e("跟打区", "gbjSlot"), e("成绩栏", "cbjSlot")})
                 .withToolTip(onlyCustom),
             sub("对错色\t", {e("打对色", "rcSlot"), e("打错色", "wcSlot")}),
             sub("标记颜色\t", {e("词组标记颜色一", "bjoneSlot"), e("词组标记颜色二", "bjtwoSlot")}),
             e("编码提示颜色", "bmcolorSlot"), e("界面比例设置", "stretchFactorSlot")}),
        sub("快捷键列表",
            {e("重打", "doResetSlot"), e("换群", "changeGroupSlot"), e("乱序", "lxSlot"),
             e("词组乱序", "czlxSlot"), e("暂停", "doStopSlot"), e("暂停/结束(自由模式)", "pauseSlot"),
             e("老板键", ""), e("检验真伪", "checkSlot")}),
        e("打开自带输入法", "inputSlot"),
        e("测试理论码长", "mcSlot"),
        e("打法诊断", "diagnosisSlot"),
        e(values.OpenChartFlag ? "关闭曲线图" : "启用曲线图", "openChartSlot"),
        e("打开曲线图", "showChartSlot"),
        e("成绩统计", "statisticsSlot"),
        e("保存跟打进度", "saveSlot"),
        e("清空成绩栏", "qkSlot"),
        e("手动上传成绩", "uploadcjSlot"),
        e("我的打字记录", "myrecordSlot"),
        e("下载我的打字记录", "excelSlot"),
        e("上传底部打字记录", "uploadjlSlot"),
        e("一键上传文本", "uploadtxtSlot"),
        e("上传当前文本", "uploadctxtSlot"),
    };
}

// Used by both the publish menu and the context menu, so the four entries are the same in both.
QList<MenuEntry> commonCharacterEntries()
{
    return {e("常用单字前五百", "qwSlot"), e("常用单字中五百", "zwSlot"), e("常用单字后五百", "hwSlot"),
            e("常用单字前1500", "ywSlot")};
}

QList<MenuEntry> publishMenu()
{
    QList<MenuEntry> items = {e("打开", "openSlot"), e("随机文本", "getRandomTextSlot"),
                              e("获取空投", "getCurrentAirdropTextSlot"), e("剪切板", "getClipboard"),
                              e("去除空格", "qcSlot")};
    // The resulting order is the five opening entries, the four common-character entries, the
    // run-time article submenu, and then the four sending entries.
    items += commonCharacterEntries();
    items += {sub("文章", {}).runTimeFilled(), e("发送成绩", "cjSlot"), e("分享发文", "shSlot"),
              e("发下一段", "fxSlot"), e("停止发文", "tzSlot")};
    return items;
}

QList<MenuEntry> modeMenu(int mode)
{
    const QString group = QStringLiteral("mode");
    // With mode 0 to 3, exactly one entry is checked; any other mode leaves all four unchecked.
    return {e("\t跟打模式", "gdSlot").inGroup(group, mode == 0),
            e("\t自由模式", "zySlot").inGroup(group, mode == 1),
            e("\t盲打模式", "mdSlot").inGroup(group, mode == 2),
            e("\t听打模式", "voiceTypingSlot").inGroup(group, mode == 3)};
}

} // namespace

QList<MenuEntry> MenuTree::menuBar(const Settings &values, int mode)
{
    return {
        sub("菜单", mainMenu(values)),
        sub("换群", {e("刷新", "sxSlot"), e("潜水", "qmenuActionClick"), e("墨竹中文网", "qmenuActionClick")})
            .runTimeFilled(),
        sub("云跟打", {}).runTimeFilled(),
        sub("模式", modeMenu(mode)),
        sub("练习", {e("编码查询", "bmcxSlot"), e("拆分图解", "cftjSlot"), e("字根练习", "zgSlot"),
                     e("薄弱字词练习", "weakDrillSlot")}),
        sub("功能", functionMenu(values)),
        sub("发文", publishMenu()),
        sub("墨竹杯赛文", {e("载入墨竹杯赛文", "getNormalCompetitionTextSlot"),
                           e("门派挑战", "sectChallengeSlot"), e("查看墨竹杯赛文排行", "swrankSlot")}),
        sub("听打赛赛文",
            {e("载入听打赛赛文", "voiceCompetitionSlot"), e("门派挑战", "voiceSectChallengeSlot"),
             e("查看听打赛排行", "voiceCompetitionRankSlot"), e("听打规则", "voiceCompetitionRulesSlot")}),
        sub("锦标赛赛文", {e("载入锦标赛赛文", "jbsaiwenSlot"), e("门派挑战", "tournamentSectChallengeSlot"),
                           e("查看锦标赛排行", "jbswrankSlot"), e("锦标赛规则", "jbrulesSlot")}),
        sub("启明杯赛文", {e("载入启明杯赛文", "keyStarSlot"), e("门派挑战", "keyStarSectChallengeSlot"),
                           e("查看启明杯排行", "keyStarRankSlot"), e("启明杯规则", "keyStarRulesSlot")}),
        e("挑战系统", "challengeSlot"),
        e("任务系统", "lwSlot"),
        e("墨竹畅聊", "mzChatSlot"),
        e("墨竹战场", "battleSlot"),
        e("排行榜", "rankSlot"),
        sub("帮助",
            {e("访问官网", "webSlot"), e("下载安卓版", "androidurlSlot"), e("下载IOS版", "iosurlSlot"),
             e("下载地址", "xzSlot"), e("加入官方群", "qqSlot"), e("关注贴吧", "tbSlot"),
             e("关于", "aboutSlot"), e("使用教程", "tutorialSlot"), e("更新软件", "updateSlot")}),
        e("复位", "fuwSlot"),
    };
}

QList<MenuEntry> MenuTree::contextMenu()
{
    // The context menu uses no settings or mode, so its mode submenu is empty and no caption
    // depends on a flag.
    QList<MenuEntry> items = {e("设置", "showSetting"),
                              e("发文", "showFawen"),
                              MenuEntry::line(),
                              sub("模式", {}),
                              MenuEntry::line(),
                              e("打开", "openSlot"),
                              e("剪切板", "getClipboard"),
                              e("去除空格", "qcSlot"),
                              MenuEntry::line()};
    items += commonCharacterEntries();
    return items;
}
