// The same service over PostgreSQL: a throw-away cluster, then accounts, uploads and rankings.
#include "postgrescluster.h"
#include "servicefixture.h"

#include <QJsonArray>
#include <QtTest>

class tst_ServerPostgres : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void accountsUploadsAndRankings();
    void restartKeepsData();

private:
    PostgresCluster cluster;
    ServiceFixture f;
};

void tst_ServerPostgres::initTestCase()
{
    QString reason;
    if (!cluster.start(&reason))
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL here: ") + reason));
    f.config.dbDriver = QStringLiteral("QPSQL");
    f.config.postgresOptions = cluster.options();
    QString error;
    QVERIFY2(f.start(&error), qPrintable(error));
}

void tst_ServerPostgres::accountsUploadsAndRankings()
{
    const QString ann = f.newUser(QStringLiteral("安然"));
    const QString ben = f.newUser(QStringLiteral("ben"));
    QVERIFY(!ann.isEmpty() && !ben.isEmpty());
    QCOMPARE(f.login(QStringLiteral("ben"), QStringLiteral("not-it")), QString());
    QCOMPARE(f.post(QStringLiteral("/Api/Sign/sign"), {}, ann).value(QStringLiteral("error")).toInt(), 0);

    const QJsonObject cup =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/Text/getContent"),
                                       {{QStringLiteral("competitionType"), QStringLiteral("4")}}, ann));
    const QString name = cup.value(QStringLiteral("name")).toString();
    QVERIFY(name.startsWith(QStringLiteral("启明杯第")));
    QCOMPARE(cup.value(QStringLiteral("skill_key")).toString().size(), 1);
    for (const auto &row :
         {qMakePair(ann, QStringLiteral("88.00")), qMakePair(ben, QStringLiteral("99.00"))}) {
        const QJsonObject reply = f.post(QStringLiteral("/Api/Rank/uploadResult"),
                                         {{QStringLiteral("textTitle"), name},
                                          {QStringLiteral("speed"), row.second},
                                          {QStringLiteral("keystrokes"), QStringLiteral("5.00")},
                                          {QStringLiteral("maChang"), QStringLiteral("2.00")},
                                          {QStringLiteral("wordNum"), QStringLiteral("100")},
                                          {QStringLiteral("wrongNum"), QStringLiteral("0")},
                                          {QStringLiteral("isFirstSubmit"), QStringLiteral("1")}},
                                         row.first);
        QCOMPARE(reply.value(QStringLiteral("error")).toInt(), 0);
    }
    const QJsonArray list =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/Rank/getSectChallengeList"),
                                       {{QStringLiteral("competitionType"), QStringLiteral("4")}}, ann))
            .value(QStringLiteral("rankResult"))
            .toArray();
    QCOMPARE(list.size(), 2);
    QVERIFY(list.at(0)
                .toObject()
                .value(QStringLiteral("showUsername"))
                .toString()
                .startsWith(QStringLiteral("ben")));
    const QString page = QString::fromUtf8(f.get(QStringLiteral("/index.php/Rank/keyStarCompetitionRank")));
    QVERIFY(page.indexOf(QStringLiteral("<td>ben</td>")) < page.indexOf(QStringLiteral("<td>安然</td>")));
    QVERIFY(page.indexOf(QStringLiteral("<td>ben</td>")) > 0);
}

void tst_ServerPostgres::restartKeepsData()
{
    f.stop();
    QString error;
    QVERIFY2(f.start(&error), qPrintable(error));
    const QString token = f.login(QStringLiteral("安然"), QStringLiteral("secret-安然"));
    QCOMPARE(token.size(), 64);
    const QJsonObject info =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo"), {}, token));
    QCOMPARE(info.value(QStringLiteral("score")).toInt(), 5 + 1);
}

QTEST_GUILESS_MAIN(tst_ServerPostgres)
#include "tst_serverpostgres.moc"
