// The user's settings: one value per key of "CONFIG/settings.ini", group AppConfig.
#pragma once

#include <QString>
#include <QStringList>

/// The settings table in file order: ENTRY(type, key, built-in default).
/// The order is the order in which the keys stand in the file.
#define MZ_SETTINGS_TABLE(ENTRY)                                                                             \
    /* input method, keyboard and signature on the result line */                                            \
    ENTRY(QString, ShuRuFa, QString())                                                                       \
    ENTRY(bool, ShuRuFa2, false)                                                                             \
    ENTRY(QString, Jpname, QString())                                                                        \
    ENTRY(bool, Openjp, false)                                                                               \
    ENTRY(QString, QianMing, QString())                                                                      \
    ENTRY(bool, QianMing2, false)                                                                            \
    /* code table and counting */                                                                            \
    ENTRY(bool, Czbj, false)                                                                                 \
    ENTRY(bool, SymbolSelectRepeat, true)                                                                    \
    ENTRY(QString, BianMa, QStringLiteral("86.txt"))                                                         \
    ENTRY(bool, BianMa2, false)                                                                              \
    ENTRY(bool, Zdcm, false)                                                                                 \
    ENTRY(int, KongGe, 0)                                                                                    \
    ENTRY(bool, CuoZiSj, false)                                                                              \
    ENTRY(int, Limitmz, 60)                                                                                  \
    ENTRY(bool, ManZiSj, false)                                                                              \
    ENTRY(int, Fanye, 500)                                                                                   \
    ENTRY(int, Yulanq, 10)                                                                                   \
    ENTRY(int, Yulanh, 10)                                                                                   \
    /* result fields */                                                                                      \
    ENTRY(bool, Sudu, true)                                                                                  \
    ENTRY(bool, Jijian, true)                                                                                \
    ENTRY(bool, Machang, true)                                                                               \
    ENTRY(bool, Zishu, true)                                                                                 \
    ENTRY(bool, Shijian, true)                                                                               \
    ENTRY(bool, Huigai, true)                                                                                \
    ENTRY(bool, Tuige, true)                                                                                 \
    ENTRY(bool, Huiche, true)                                                                                \
    ENTRY(bool, Jianshu, true)                                                                               \
    ENTRY(bool, Xuanchong, true)                                                                             \
    ENTRY(bool, Jianzhun, true)                                                                              \
    ENTRY(bool, Jianfa, true)                                                                                \
    ENTRY(bool, Chongda, true)                                                                               \
    ENTRY(bool, Daci, true)                                                                                  \
    ENTRY(bool, Cuozi, true)                                                                                 \
    ENTRY(bool, Peakvalue, true)                                                                             \
    /* shortcuts */                                                                                          \
    ENTRY(QString, Kjsz, QStringLiteral("F1"))                                                               \
    ENTRY(QString, Kjfw, QStringLiteral("F2"))                                                               \
    ENTRY(QString, Kjcd, QStringLiteral("F3"))                                                               \
    ENTRY(QString, Kjlx, QStringLiteral("CTRL+L"))                                                           \
    ENTRY(QString, Kjzt, QStringLiteral("Return"))                                                           \
    ENTRY(QString, Kjzj, QStringLiteral("F8"))                                                               \
    ENTRY(QString, Kjfx, QStringLiteral("CTRL+P"))                                                           \
    ENTRY(QString, Kjtz, QStringLiteral("CTRL+T"))                                                           \
    ENTRY(QString, Kjzd, QStringLiteral("F4"))                                                               \
    ENTRY(QString, Kjsd, QStringLiteral("CTRL+F4"))                                                          \
    ENTRY(QString, Kjhq, QStringLiteral("F5"))                                                               \
    ENTRY(QString, Kjcj, QStringLiteral("F9"))                                                               \
    ENTRY(QString, Kjlb, QStringLiteral("ALT+Q"))                                                            \
    ENTRY(QString, Kjjy, QStringLiteral("ALT+D"))                                                            \
    ENTRY(QString, Kjcf, QStringLiteral("CTRL+F"))                                                           \
    ENTRY(QString, Kjsh, QStringLiteral("F7"))                                                               \
    ENTRY(QString, Kjzw, QStringLiteral("ALT+E"))                                                            \
    ENTRY(QString, Kjcz, QStringLiteral("ALT+L"))                                                            \
    ENTRY(QString, Kjsw, QStringLiteral("SHIFT+F4"))                                                         \
    ENTRY(QString, Kjsj, QStringLiteral("CTRL+R"))                                                           \
    /* chat group handling */                                                                                \
    ENTRY(bool, Gdyw, true)                                                                                  \
    ENTRY(bool, Gdsz, true)                                                                                  \
    ENTRY(bool, Gdqs, false)                                                                                 \
    ENTRY(bool, Gdcz, true)                                                                                  \
    ENTRY(int, Gdcdlim, 20)                                                                                  \
    ENTRY(bool, Gdcd, true)                                                                                  \
    ENTRY(int, Gdsdlim, 200)                                                                                 \
    ENTRY(bool, Gdsd, false)                                                                                 \
    ENTRY(int, Gdyslim, 350)                                                                                 \
    ENTRY(bool, Cypm, true)                                                                                  \
    ENTRY(bool, Uploadcj, true)                                                                              \
    ENTRY(QString, Gdzw, QStringLiteral("激活跟打器"))                                                       \
    ENTRY(QString, Gdjs, QStringLiteral("激活跟打器"))                                                       \
    ENTRY(QString, Gdhq, QStringLiteral("载入赛文"))                                                         \
    /* listen-and-type voice */                                                                              \
    ENTRY(int, Spd, 5)                                                                                       \
    ENTRY(int, Pit, 5)                                                                                       \
    ENTRY(int, Vol, 5)                                                                                       \
    ENTRY(int, PlayDelay, 1)                                                                                 \
    ENTRY(QString, Per, QStringLiteral("小竹"))                                                              \
    ENTRY(bool, Bgm, true)                                                                                   \
    /* behaviour switches */                                                                                 \
    ENTRY(bool, ShiShi, true)                                                                                \
    ENTRY(bool, Quchu, true)                                                                                 \
    ENTRY(bool, Tihuan, true)                                                                                \
    ENTRY(bool, Showcj, true)                                                                                \
    ENTRY(bool, BianSe, true)                                                                                \
    ENTRY(bool, TanChuang, false)                                                                            \
    ENTRY(bool, GbtanChuang, true)                                                                           \
    ENTRY(bool, Limit, false)                                                                                \
    ENTRY(int, Limitsudu, 200)                                                                               \
    ENTRY(bool, Fwjslx, false)                                                                               \
    ENTRY(int, Jsmstime, 300)                                                                                \
    ENTRY(bool, Jsms, false)                                                                                 \
    /* built-in input method */                                                                              \
    ENTRY(bool, Opensrf, false)                                                                              \
    ENTRY(bool, Zchongfu, true)                                                                              \
    ENTRY(bool, Tishi, false)                                                                                \
    ENTRY(bool, Onlye, false)                                                                                \
    ENTRY(bool, Dingzi, true)                                                                                \
    ENTRY(bool, Fyxc, true)                                                                                  \
    ENTRY(QString, Zdmc, QStringLiteral("4"))                                                                \
    ENTRY(QString, Dpmc, QStringLiteral("4"))                                                                \
    ENTRY(QString, Qpmc, QStringLiteral("4"))                                                                \
    ENTRY(QString, Hcaction, QStringLiteral("上屏英文"))                                                     \
    ENTRY(QString, Kgaction, QStringLiteral("清屏"))                                                         \
    ENTRY(QString, Position, QStringLiteral("跟随光标"))                                                     \
    ENTRY(QString, Hxnum, QStringLiteral("10"))                                                              \
    ENTRY(QString, Mabiao, QStringLiteral("五笔"))                                                           \
    /* appearance and window */                                                                              \
    ENTRY(QString, Style, QStringLiteral("silverywhite"))                                                    \
    ENTRY(QString, Font1, QString())                                                                         \
    ENTRY(int, GetWay, 0)                                                                                    \
    ENTRY(int, Pattern, 0)                                                                                   \
    ENTRY(int, X, 0)                                                                                         \
    ENTRY(int, Y, 0)                                                                                         \
    ENTRY(int, Width, 685)                                                                                   \
    ENTRY(int, Height, 475)                                                                                  \
    ENTRY(QString, Ztcd, QStringLiteral("#000000"))                                                          \
    ENTRY(QString, Ztcg, QStringLiteral("#000000"))                                                          \
    ENTRY(QString, Dbj, QStringLiteral("#f4f7fc"))                                                           \
    ENTRY(QString, Gbj, QStringLiteral("#f4f7fc"))                                                           \
    ENTRY(QString, Tbj, QStringLiteral("#f4f7fc"))                                                           \
    ENTRY(QString, Rc, QStringLiteral("#ccc"))                                                               \
    ENTRY(QString, Wc, QStringLiteral("#FF3030"))                                                            \
    ENTRY(QString, Zdname, QString())                                                                        \
    ENTRY(int, Dheight, 6)                                                                                   \
    ENTRY(int, Gheight, 2)                                                                                   \
    ENTRY(int, Theight, 2)                                                                                   \
    ENTRY(QString, Bjone, QStringLiteral("#0000ff"))                                                         \
    ENTRY(QString, Bjtwo, QStringLiteral("#FFC125"))                                                         \
    ENTRY(QString, Bmcolor, QStringLiteral("#FF3030"))                                                       \
    /* publisher */                                                                                          \
    ENTRY(bool, Zdhd, false)                                                                                 \
    ENTRY(QString, Zdhd2, QStringLiteral("击键"))                                                            \
    ENTRY(double, Zdhd3, 10.0)                                                                               \
    ENTRY(double, Zdhd4, 200.0)                                                                              \
    ENTRY(QString, Zdhd5, QStringLiteral("乱序"))                                                            \
    ENTRY(int, Fwzs, 100)                                                                                    \
    ENTRY(double, Fwmc, 2.0)                                                                                 \
    ENTRY(int, Fwhg, 0)                                                                                      \
    ENTRY(int, Fwtg, 0)                                                                                      \
    ENTRY(int, Fwxc, 0)                                                                                      \
    ENTRY(double, Fwjz, 100.0)                                                                               \
    ENTRY(bool, FullScreenFlag, false)                                                                       \
    ENTRY(QString, Bb, QStringLiteral("86"))                                                                 \
    ENTRY(bool, Dl, false)                                                                                   \
    ENTRY(QString, Fw, QStringLiteral("跟打结束自动发文"))                                                   \
    ENTRY(int, Fwtime, 30)                                                                                   \
    /* split diagrams, challenges and radical practice */                                                    \
    ENTRY(QString, ChallengeSuccessContent, QStringLiteral("承让了！"))                                      \
    ENTRY(QString, ChallengeFailContent, QStringLiteral("是在下输了！"))                                     \
    ENTRY(QString, Pra, QStringLiteral("全部字根"))                                                          \
    ENTRY(QString, Zgver, QStringLiteral("86"))                                                              \
    ENTRY(QString, Wro, QString())                                                                           \
    ENTRY(QString, Wro2, QString())                                                                          \
    ENTRY(QString, Sitem, QString())                                                                         \
    ENTRY(QString, Sitem2, QString())                                                                        \
    ENTRY(QString, Spra, QString())                                                                          \
    ENTRY(int, Snum, 0)                                                                                      \
    ENTRY(bool, Bm, true)                                                                                    \
    /* appearance switches */                                                                                \
    ENTRY(bool, OpenChartFlag, false)                                                                        \
    ENTRY(bool, OpenBackground, false)                                                                       \
    ENTRY(bool, FullScreenBackground, false)                                                                 \
    ENTRY(bool, StylePriorityFlag, false)                                                                    \
    /* key of the 哈希 field of the result line; the web service checks with the same key */               \
    ENTRY(QString, ResultHmacKey, QStringLiteral("2021042716"))                                              \
    /* the web service: its site root and the salt of the request signature (the service uses the same) */   \
    ENTRY(QString, ServiceUrl, QStringLiteral("http://127.0.0.1:8765"))                                      \
    ENTRY(QString, SignSalt, QStringLiteral("MoZhu#Sign@2014v168"))                                          \
    /* 加入官方群 copies this group number */                                                           \
    ENTRY(QString, GroupNumber, QStringLiteral("20141200"))                                                  \
    /* the help pages: a relative address lies below ServiceUrl */                                           \
    ENTRY(QString, ForumUrl, QStringLiteral("index.php/Help/forum"))                                         \
    ENTRY(QString, TutorialUrl, QStringLiteral("index.php/Help/tutorial"))

/// All settings as plain values; a default-constructed object holds the built-in defaults.
/// Members carry the names of their keys in the file.
struct Settings {
// Each table row becomes a member initialised with its default, in table order. A
// default-constructed Settings is therefore exactly the built-in defaults, and withDefaults in the
// dialog model relies on that.
#define MZ_SETTINGS_MEMBER(type, key, def) type key = def;
    // keyNames, load, save and the dialog model's value and setValue expand this same table.
    // Adding a row adds the member together with its key, its file line and its dialog access, and
    // the row's type decides how load converts the stored text.
    MZ_SETTINGS_TABLE(MZ_SETTINGS_MEMBER)
#undef MZ_SETTINGS_MEMBER

    /// Reads every key from an INI file. A missing file leaves the values untouched and returns false.
    /// A key missing from an existing file reads as empty text, false or 0, except that
    /// Dheight, Gheight and Theight read as 0 become 6, 2 and 2 and Fwzs read as 0 becomes 100.
    bool load(const QString &path);

    /// Writes every key in table order, atomically, creating the folder. Lines the program does not
    /// own (unknown keys, other groups) are kept as they stand. Wro2 and Sitem2 (the 98 edition's
    /// radical practice) are written like the rest: kept as they stood, that edition's progress was
    /// lost at every start.
    bool save(const QString &path) const;

    /// The key names in file order.
    static QStringList keyNames();
};
