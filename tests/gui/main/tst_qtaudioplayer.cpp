// The window's media player on a system without any audio backend: a notice, never a crash.
#include "gui/main/qtaudioplayer.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestQtAudioPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void missingBackendIsANotice_data();
    void missingBackendIsANotice();

private:
    QTemporaryDir noPlugins_;
};

void TestQtAudioPlayer::initTestCase()
{
    // The window system is up; from here on Qt finds no plugin at all, so no media service either.
    QVERIFY(noPlugins_.isValid());
    QCoreApplication::setLibraryPaths({noPlugins_.path()});
}

void TestQtAudioPlayer::missingBackendIsANotice_data()
{
    QTest::addColumn<QUrl>("source");
    QTest::newRow("speech file") << QUrl::fromLocalFile(noPlugins_.filePath(QStringLiteral("1700000000")));
    QTest::newRow("leader's music") << QUrl(QStringLiteral("http://music.example/1.mp3"));
}

void TestQtAudioPlayer::missingBackendIsANotice()
{
    QFETCH(QUrl, source);
    QtAudioPlayer player;
    QSignalSpy failed(&player, &QtAudioPlayer::failed);
    QVERIFY(!player.mediaPlayer().isAvailable());
    player.play(source);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().at(0).toString(), QtAudioPlayer::noBackend());
    QVERIFY(!player.isPlaying());
    player.stop();
    QVERIFY(!player.isPlaying());
}

QTEST_MAIN(TestQtAudioPlayer)
#include "tst_qtaudioplayer.moc"
