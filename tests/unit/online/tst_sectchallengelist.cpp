// The opponents of a sect challenge and the random pick among them.
#include "core/online/sectchallengelist.h"

#include <QJsonObject>
#include <QtTest>

namespace
{

/// A list of users "u<id>" in sect "派", ids as given.
QJsonArray users(const QList<int> &ids)
{
    // Each user gets the id as a string, the sect "派", an empty special title and the name "u"
    // plus the id, so id 3 displays as "派u3".
    QJsonArray out;
    for (int id : ids)
        out.append(QJsonObject{{"userId", QString::number(id)},
                               {"sectName", QStringLiteral("派")},
                               {"specialTitle", QString()},
                               {"showUsername", QStringLiteral("u%1").arg(id)}});
    return out;
}

} // namespace

class TestSectChallengeList : public QObject
{
    Q_OBJECT
private slots:
    void displayEntry_data();
    void displayEntry();
    void readsInOrder();
    void randomTarget_data();
    void randomTarget();
    void sharedNameNeverMeansHimself_data();
    void sharedNameNeverMeansHimself();
    void messages_data();
    void messages();
    void heading_data();
    void heading();
};

void TestSectChallengeList::displayEntry_data()
{
    QTest::addColumn<QString>("sect");
    QTest::addColumn<QString>("special");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("entry");
    // A plain entry is the sect followed directly by the name. A special title sits in 【】 between
    // them, followed by a space. Without a sect the name stands alone.
    QTest::newRow("plain") << "武当" << QString() << "张三"
                           << "武当张三";
    QTest::newRow("special title") << "武当"
                                   << "掌门"
                                   << "张三"
                                   << "武当【掌门】 张三";
    QTest::newRow("no sect") << QString() << QString() << "张三"
                             << "张三";
}

void TestSectChallengeList::displayEntry()
{
    QFETCH(QString, sect);
    QFETCH(QString, special);
    QFETCH(QString, name);
    QFETCH(QString, entry);
    QCOMPARE(SectChallengeList::displayEntry(sect, special, name), entry);
}

void TestSectChallengeList::readsInOrder()
{
    // Ids 3 then 1 come out in list order, not sorted. The added user has a numeric userId, yet it
    // reads back as the string "9".
    QJsonArray list = users({3, 1});
    list.append(
        QJsonObject{{"userId", 9}, {"sectName", "峨眉"}, {"specialTitle", "侠"}, {"showUsername", "李四"}});
    // The arguments are the user list, the id of the user himself and the drawn number that
    // randomTarget uses.
    const SectChallengeList l(list, QStringLiteral("1"), 0);
    QCOMPARE(l.entries(), (QStringList{"派u3", "派u1", "峨眉【侠】 李四"}));
    QCOMPARE(l.userId(QStringLiteral("峨眉【侠】 李四")), QStringLiteral("9"));
    QCOMPARE(l.userId(QStringLiteral("派u3")), QStringLiteral("3"));
    // An entry that is not in the list maps to an empty id.
    QVERIFY(l.userId(QStringLiteral("无名")).isEmpty());
    // An empty list stays empty whatever the drawn number.
    QVERIFY(SectChallengeList(QJsonArray(), QStringLiteral("1"), 5).isEmpty());
}

void TestSectChallengeList::randomTarget_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<quint32>("drawn");
    QTest::addColumn<QString>("target");
    // The user himself has id 7.
    QTest::newRow("drawn other") << QList<int>{1, 2, 3} << quint32(1) << "派u2";
    QTest::newRow("drawn modulo size") << QList<int>{1, 2, 3} << quint32(5) << "派u3";
    // When the user himself is the only entry, there is nobody to challenge and the target is
    // empty.
    QTest::newRow("only himself") << QList<int>{7} << quint32(0) << QString();
    // When the draw lands on the user himself, another entry is returned: in {7, 2} draw 0 gives
    // "派u2", and in {1, 7, 3} draw 1 gives "派u1".
    QTest::newRow("himself drawn first") << QList<int>{7, 2} << quint32(0) << "派u2";
    QTest::newRow("himself drawn later") << QList<int>{1, 7, 3} << quint32(1) << "派u1";
    QTest::newRow("himself after the drawn one") << QList<int>{1, 2, 7} << quint32(1) << "派u2";
    QTest::newRow("himself first, other drawn") << QList<int>{7, 2, 3} << quint32(2) << "派u3";
    QTest::newRow("himself second, first drawn") << QList<int>{1, 7} << quint32(0) << "派u1";
}

void TestSectChallengeList::randomTarget()
{
    QFETCH(QList<int>, ids);
    QFETCH(quint32, drawn);
    QFETCH(QString, target);
    const SectChallengeList l(users(ids), QStringLiteral("7"), drawn);
    QCOMPARE(l.randomTarget(), target);
    // In every row the chosen entry must not map back to id 7.
    QVERIFY(l.userId(l.randomTarget()) != QStringLiteral("7"));
}

void TestSectChallengeList::sharedNameNeverMeansHimself_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<quint32>("drawn");
    // Every user shows as "派乙"; the user himself has id 7. Found by fuzzing: his entry replaced the id
    // of the other user of that name, so the random challenge went to himself.
    QTest::newRow("himself after the other") << QList<int>{9, 7} << quint32(0);
    QTest::newRow("himself before the other, other drawn") << QList<int>{7, 9} << quint32(1);
    QTest::newRow("himself before the other, himself drawn") << QList<int>{7, 9} << quint32(0);
    QTest::newRow("between two others") << QList<int>{8, 7, 9} << quint32(2);
}

void TestSectChallengeList::sharedNameNeverMeansHimself()
{
    QFETCH(QList<int>, ids);
    QFETCH(quint32, drawn);
    QJsonArray list = users(ids);
    // Every display name becomes "乙", so all entries read "派乙" and looking one up by its entry is
    // ambiguous.
    for (int i = 0; i < list.size(); ++i) {
        QJsonObject user = list.at(i).toObject();
        user.insert(QStringLiteral("showUsername"), QStringLiteral("乙"));
        list[i] = user;
    }
    const SectChallengeList l(list, QStringLiteral("7"), drawn);
    QCOMPARE(l.randomTarget(), QStringLiteral("派乙"));
    // The shared entry must still map to another user's id, never to his own and never to nothing.
    QVERIFY(!l.userId(l.randomTarget()).isEmpty());
    QVERIFY(l.userId(l.randomTarget()) != QStringLiteral("7"));
}

void TestSectChallengeList::messages_data()
{
    QTest::addColumn<int>("success");
    QTest::addColumn<int>("fail");
    QTest::addColumn<QString>("error");
    // Each message may have up to 200 characters; 201 is the first length refused, and empty
    // messages pass.
    QTest::newRow("both 200") << 200 << 200 << QString();
    QTest::newRow("empty") << 0 << 0 << QString();
    QTest::newRow("success 201") << 201 << 10 << "挑战成功留言字数不能大于200字！";
    QTest::newRow("fail 201") << 10 << 201 << "挑战失败留言字数不能大于200字！";
    // When both messages are too long, only the success-message error comes back, so that message
    // is checked first.
    QTest::newRow("both too long") << 300 << 300 << "挑战成功留言字数不能大于200字！";
}

void TestSectChallengeList::messages()
{
    QFETCH(int, success);
    QFETCH(int, fail);
    QFETCH(QString, error);
    // Each message is a run of one repeated character at the length given in the row.
    QCOMPARE(SectChallengeList::messageError(QString(success, QChar(0x8D62)), QString(fail, QChar(0x8F93))),
             error);
}

void TestSectChallengeList::heading_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("airdropId");
    QTest::addColumn<QString>("airdropName");
    QTest::addColumn<QString>("heading");
    // Types 0, 1, 2 and 4 give a fixed heading that ignores the title and the airdrop.
    QTest::newRow("cup") << 0 << "-1" << QString() << "墨竹杯门派挑战";
    QTest::newRow("listening") << 1 << "-1" << QString() << "听打赛门派挑战";
    QTest::newRow("tournament") << 2 << "-1" << QString() << "锦标赛门派挑战";
    QTest::newRow("key cup") << 4 << "5"
                             << "春晓"
                             << "启明杯门派挑战";
    // Type -1 gives the text heading. The airdrop suffix is added only when the airdrop id is not
    // "-1" and the airdrop name equals the title; with id "-1" and the same name, or id "5" and
    // another name, there is no suffix.
    QTest::newRow("text") << -1 << "-1"
                          << "春晓"
                          << "挑战-春晓";
    QTest::newRow("text of the airdrop") << -1 << "5"
                                         << "春晓"
                                         << "挑战-春晓（完成挑战，即可获取空投物资）";
    QTest::newRow("airdrop of another text") << -1 << "5"
                                             << "静夜思"
                                             << "挑战-春晓";
}

void TestSectChallengeList::heading()
{
    QFETCH(int, type);
    QFETCH(QString, airdropId);
    QFETCH(QString, airdropName);
    QFETCH(QString, heading);
    QCOMPARE(SectChallengeList::heading(type, QStringLiteral("春晓"), airdropId, airdropName), heading);
}

QTEST_GUILESS_MAIN(TestSectChallengeList)
#include "tst_sectchallengelist.moc"
