/*
 * Returns fixed built-in data as plain literals: five classical passages as (title, content) pairs
 * and two cloud groups as (name, number) pairs. Both lists are rebuilt on every call, with no
 * storage or shared state.
 */
#include "seedtexts.h"

QVector<QPair<QString, QString>> SeedTexts::articles()
{
    // Each passage is split across adjacent literals that the compiler joins, so the stored
    // content has no line breaks of its own.
    return {
        {QStringLiteral("陋室铭"),
         QStringLiteral(
             "山不在高，有仙则名。水不在深，有龙则灵。斯是陋室，惟吾德馨。苔痕上阶绿，草色入帘青。谈笑有"
             "鸿儒，往来无白丁。可以调素琴，阅金经。无丝竹之乱耳，无案牍之劳形。南阳诸葛庐，西蜀子云亭。"
             "孔子云：何陋之有？")},
        {QStringLiteral("爱莲说"),
         QStringLiteral(
             "水陆草木之花，可爱者甚蕃。晋陶渊明独爱菊。自李唐来，世人甚爱牡丹。予独爱莲之出淤泥而不染，"
             "濯清涟而不妖，中通外直，不蔓不枝，香远益清，亭亭净植，可远观而不可亵玩焉。予谓菊，花之隐逸"
             "者也；牡丹，花之富贵者也；莲，花之君子者也。")},
        {QStringLiteral("桃花源记"),
         QStringLiteral(
             "晋太元中，武陵人捕鱼为业。缘溪行，忘路之远近。忽逢桃花林，夹岸数百步，中无杂树，芳草鲜美，"
             "落英缤纷。渔人甚异之，复前行，欲穷其林。林尽水源，便得一山，山有小口，仿佛若有光。便舍船，"
             "从口入。初极狭，才通人。复行数十步，豁然开朗。")},
        {QStringLiteral("岳阳楼记"),
         QStringLiteral(
             "至若春和景明，波澜不惊，上下天光，一碧万顷；沙鸥翔集，锦鳞游泳；岸芷汀兰，郁郁青青。而或长"
             "烟一空，皓月千里，浮光跃金，静影沉璧，渔歌互答，此乐何极！登斯楼也，则有心旷神怡，宠辱偕忘，"
             "把酒临风，其喜洋洋者矣。")},
        {QStringLiteral("千字文"),
         QStringLiteral(
             "天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。寒来暑往，秋收冬藏。闰余成岁，律吕调阳。云腾致雨，"
             "露结为霜。金生丽水，玉出昆冈。剑号巨阙，珠称夜光。果珍李柰，菜重芥姜。")},
    };
}

QVector<QPair<QString, QString>> SeedTexts::cloudGroups()
{
    // The group numbers are strings rather than integers, so they are stored and compared as text.
    return {
        {QStringLiteral("墨竹云跟打一群"), QStringLiteral("20141201")},
        {QStringLiteral("墨竹云跟打二群"), QStringLiteral("20141202")},
    };
}
