/*
 * Holds the common-character tables as UTF-16 literals and builds them once, on the first call to
 * lists(), into one static list that entries() and find() then walk. The fourth list is the other
 * three texts joined in their order, so its text repeats theirs rather than having a table of its
 * own. find() hands out a pointer into that static list, which lives until the program ends.
 */
#include "core/text/commoncharacters.h"

namespace
{

// clang-format off
const char16_t first500[] =
    u"的一是了不在有个人这上中大为来我到出要以时和地们得可下对生也"
    u"子就过能他会多发说而于自之用年行家方后作成开面事好小心前所道"
    u"法如进着同经分定都然与本还其当起动已两点从问里主实天高去现长"
    u"此三将无国全文理明日些看只公等十意正外想间把情者没重相那向知"
    u"因样学应又手但信关使种见力名二处门并口么先位头回话很再由身入"
    u"内第平被给次别几月真立新通少机打水果最部何安接报声才体今合性"
    u"西你放表目加常做己老四件解路更走比总金管光工结提任东原便美及"
    u"教难世至气神山数利书代直色场变记张必受交非服化求风度太万各算"
    u"边王什快许连五活思该步海指物则女或完马强言条特命感清带认保望"
    u"转传儿制干计民白住字它义车像反象题却流且即深近形取往系量论告"
    u"息让决未花收满每华业南觉电空眼听远师元请容她军士百办语期北林"
    u"识半夫客战院城候单音台死视领失司亲始极双令改功程爱德复切随李"
    u"员离轻观青足落叫根怎持精送众影八首包准兴红达早尽故房引火站似"
    u"找备调断设格消拉照布友整术石展紧据终周式举飞片虽易运笑云建谈"
    u"界务写钱商乐推注越千微若约英集示呢待坐议乎留称品志黑存六造低"
    u"江念产刻节尔吃势依图共曾响底装具喜严九况跟罗须显热病证刚治绝"
    u"群市阳确究久除闻答段官政类黄武七支费父统";

// Each table is a null-terminated char16_t array formed by joining adjacent literals, so its line
// breaks add no characters to the text.
const char16_t middle500[] =
    u"府查般斯倒突号树拿克初广奇愿欢希母香破谁致线急古既句京甚仍晚"
    u"争游龙余护另器细木权星哪苦孩试朝阿队居害独讲错局男差参社换选"
    u"止际假汉够诉资密案史较环投静宝专修室区料帮衣竟模脸善兵考规联"
    u"团冷玉施派纪采历顾春责夜画惊银负续吗简章左块索酒值态按陈河巴"
    u"冲阵境助角户乱呼灵脚继楼景怕停铁异谢否伤兰置医良承福科属围需"
    u"退基右速适药怀击买素背岁土忙充排价质遇端列印贵疑露哥杀标招血"
    u"礼弟亮齐穿脑委州某顺省讨尚维板散项状追笔副层沙养读习永草胡济"
    u"执察归富座雨堂威忽苏船罪敢妇村著食导免温莫掌激慢托胜险寻守波"
    u"雷沉秀职验靠楚略族藏丽渐刘仅肯担扬盘唐钟级毛营坚松皮供店饭范"
    u"哈赶吧雪斗效临农味恶烟园烈配杂短卫跳孙曲封抓移顿律卖艺旧朋救"
    u"防脱翻划迎痛校窗宣乡杨叶警限湖软掉财词压挥超屋秋跑忘馆暗班党"
    u"宗坏技困登姐预耳席梦朱组旁份禁套亚益探康增诗戏伯晓含劳恩顶君"
    u"庄谓付田毕纸研虚怪宁替犯灯优您姓例丝盖误架幸隐股毒娘占智佛床"
    u"米凡介征彩演射祖欲束获舞圣伙梅普借私源镇睡缓升纳织歌宫概野醒"
    u"夏互积街牌休摇洋败监骨批兄刀网率庭熟创访硬仁菜丁绿牛避阴拍雄"
    u"秘缺卷姑尼油恐玩释遍握球降虑荣策肉妈迷检伸欧攻练育危厅啊睛摆"
    u"茶勇判材抱亦妻吸喝趣嘴逐操午吉浪轮默毫冰";

const char16_t last500[] =
    u"珠鼓阶孔徐固偏陆诸遗爷述帝闭补编巨透弄尤鲁拥录吴墙货弱敌挑宽"
    u"迹抽忍折输稳皇桌献蒙纷麻洗评挂童尊舍唯博剧乃混弹附迟敬杯鱼控"
    u"塞剑厚佳测训牙洞淡盛县芳雅革款横累择乘刺载猛逃构赵杜庆途奔虎"
    u"巧抗针徒圆闪谷绍聚额健诚鲜泪闲均序震仿缘戴婚篇亡奶忠烦赛闹协"
    u"杰残懂丹柳妹映桥叹愈旅授享暴偷蓝氏寒宜弃丰延辈抢颜赞典冒眉烧"
    u"厂唱径库川辞伴怒型纯贝票隔穷拜审伦悲柔启减页纵扫伟迫振瑞丈梁"
    u"洲枪央触予孤缩洛损促番罢宋奋销幕犹锁珍抬陪妙摸峰劲镜沈夺昨哭"
    u"讯貌谋泰侧贫扶阻贴申岸彼赏版抵泽插迅凭伊潮咱仙符宇肩尝递燕洁"
    u"拒郎凝净遭仪薄卡末勒乌森诺呀壮忧沿惯丢季企壁惜婆袋朗零辛忆努"
    u"舒枝凤灭韩胆灰旦孟陷俗绕疾瞧洪甲帐糊泛皆碰吹码奉箱倾胸堆狂仲"
    u"圈冬餐厉腿尖括佩鬼欣垂跃港骗融撞塔紫荡敏郑赖滑允鸟课暂瓦祥染"
    u"滚浮粗刑辆狗扑稍秦扎魂岛腾臣琴悉络摩措域冠竹殊豪呆萨旋喊寄悄"
    u"倍祝剩督旗返召彻宾甘吐乔腰拔幅违详臂尺饮颗涉逼竞培惠亏叔伏唤"
    u"鸡邻池怨奥侯骑漫拖俊尾恨贯凌兼询碎晨罚铺浓伍宿泉井繁粉绪筑恢"
    u"匹尘辉魔仰董描距盗渡勤劝莲坦搭挺踪幽截荒恰慧邦颇焦醉废掩签丧"
    u"灾鼻侵陶肃裁俱磨析奖匆瓶泥拾凉麦钢涌潜隆津搞蛋奈扰耐傅锦播墨"
    u"偶捕惑飘屈鸣挤毁斜啦污赤慰饰锋覆汤寿跨羊";
// clang-format on

QList<CommonCharacters::List> buildLists()
{
    // With no size given, fromUtf16 reads up to the terminating null, so each string holds exactly
    // the characters of its literal.
    const QString first = QString::fromUtf16(first500);
    const QString middle = QString::fromUtf16(middle500);
    const QString last = QString::fromUtf16(last500);
    // This order is both the menu order of entries() and the search order of find(); each command
    // is the main window's slot for that list.
    return {
        {QStringLiteral("常用单字前五百"), QStringLiteral("qwSlot"), first},
        {QStringLiteral("常用单字中五百"), QStringLiteral("zwSlot"), middle},
        {QStringLiteral("常用单字后五百"), QStringLiteral("hwSlot"), last},
        {QStringLiteral("常用单字前1500"), QStringLiteral("ywSlot"), first + middle + last},
    };
}

} // namespace

const QList<CommonCharacters::List> &CommonCharacters::lists()
{
    // A function-local static is built on first use only, with its initialisation made thread-safe
    // by the language; every later call returns the same list.
    static const QList<List> all = buildLists();
    return all;
}

QList<MenuEntry> CommonCharacters::entries()
{
    QList<MenuEntry> result;
    // Each entry keeps MenuEntry's defaults: not checkable, in no exclusive group, no tool tip.
    for (const List &list : lists())
        result.append({list.name, list.command});
    return result;
}

const CommonCharacters::List *CommonCharacters::find(const QString &name)
{
    for (const List &list : lists()) {
        // The comparison is exact and case-sensitive; the first match is returned.
        if (list.name == name)
            return &list;
    }
    // Any other name, the empty one included, gives nullptr, which callers must check before use.
    return nullptr;
}
