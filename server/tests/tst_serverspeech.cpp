// The speech of "/text2audio" as a listener meets it: measured with sox, not by its bytes alone.
#include "servicefixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace
{

/// What sox's "stat" effect reports of a sound file.
struct Measure {
    // Every field stays 0 when speak() fails, so a failed request shows up as a failed comparison
    // in the test.
    double seconds = 0;
    double rms = 0;       ///< RMS amplitude, 0..1
    double frequency = 0; ///< rough fundamental frequency, Hz
};

const QString kShort = QStringLiteral("山不在高，有仙则名。");
// The long text has 24 syllables against the short text's 8, three times as many.
const QString kLong = QStringLiteral("山不在高，有仙则名。水不在深，有龙则灵。斯是陋室，惟吾德馨。");

/// The median fundamental frequency of the voiced frames of a 16-bit mono WAV at 22,050 Hz, found by
/// autocorrelation; sox only estimates zero crossings, which follow the formants.
double fundamental(const QByteArray &wav)
{
    const int rate = 22050;
    const int frame = 1024;
    QVector<double> samples;
    // Sample reading starts after a 44-byte header and takes each following pair of bytes as one
    // little-endian signed 16-bit sample.
    for (int i = 44; i + 1 < wav.size(); i += 2)
        samples << double(qFromLittleEndian<qint16>(wav.constData() + i));
    QVector<double> found;
    // A window needs 2 * frame samples because x[i + lag] reaches up to frame - 1 + 367 for the
    // longest lag.
    for (int start = 0; start + 2 * frame <= samples.size(); start += frame) {
        const double *x = samples.constData() + start;
        double energy = 0;
        for (int i = 0; i < frame; ++i)
            energy += x[i] * x[i];
        // A mean square below 500² means an RMS below 500 out of 32767, about 1.5% of full scale.
        if (energy / frame < 500.0 * 500.0)
            continue; // silence or a soft consonant
        int bestLag = 0;
        double best = 0;
        // Lags run from 22050/500 = 44 to 22050/60 = 367 samples, which covers about 60–500 Hz;
        // for example, a best lag of 100 gives 220.5 Hz.
        for (int lag = rate / 500; lag <= rate / 60; ++lag) {
            double sum = 0;
            double norm = 0;
            for (int i = 0; i < frame; ++i) {
                sum += x[i] * x[i + lag];
                norm += x[i + lag] * x[i + lag];
            }
            // The correlation is normalised by both windows' energies, so it reaches 1 for a
            // perfectly periodic frame regardless of loudness.
            const double r = norm > 0 ? sum / std::sqrt(energy * norm) : 0;
            if (r > best) {
                best = r;
                bestLag = lag;
            }
        }
        // Only frames whose best correlation exceeds 0.6 count as voiced; the rest are dropped.
        if (best > 0.6)
            found << double(rate) / bestLag;
    }
    if (found.isEmpty())
        return 0;
    std::sort(found.begin(), found.end());
    // The median ignores stray octave errors in a few frames; with an even count it takes the
    // upper middle value.
    return found.at(found.size() / 2);
}

} // namespace

class tst_ServerSpeech : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lengthGrowsWithTheText();
    void speedShortensTheSpeech();
    void levels_data();
    void levels();
    void voicesDiffer();

private:
    /// The service's speech of text with the four levels, measured; fails the test when the
    /// service or sox does not answer.
    Measure speak(const QString &text, int spd, int pit, int vol, int per);

    ServiceFixture f;
    // The token is fetched once from getBaseInfo in initTestCase and passed as "tok" on every
    // speech request.
    QString voiceToken;
    // The counter gives each saved WAV file its own name.
    int serial = 0;
};

void tst_ServerSpeech::initTestCase()
{
    QString error;
    QVERIFY2(f.start(&error), qPrintable(error));
    voiceToken = ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo")))
                     .value(QStringLiteral("voiceToken"))
                     .toString();
    QVERIFY(!voiceToken.isEmpty());
    QProcess sox;
    sox.start(QStringLiteral("sox"), {QStringLiteral("--version")});
    // Checking for sox up front stops the whole suite at once, instead of every later measurement
    // failing for the same reason.
    QVERIFY2(sox.waitForFinished(10000) && sox.exitCode() == 0,
             "sox is needed to measure the speech (scripts/packages.txt)");
}

Measure tst_ServerSpeech::speak(const QString &text, int spd, int pit, int vol, int per)
{
    Measure m;
    // The text goes last in the URL, percent-encoded as UTF-8.
    const QString path =
        QStringLiteral("/text2audio?lan=zh&tok=%1&ctp=1&cuid=0123&spd=%2&pit=%3&vol=%4&per=%5&tex=")
            .arg(voiceToken)
            .arg(spd)
            .arg(pit)
            .arg(vol)
            .arg(per) +
        QString::fromLatin1(QUrl::toPercentEncoding(text));
    int status = 0;
    const QByteArray wav = f.get(path, &status);
    if (status != 200) {
        qWarning("status %d", status);
        return m;
    }
    const QString file = f.dataPath(QStringLiteral("speech%1.wav").arg(++serial));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(wav) != wav.size())
        return m;
    out.close();
    QProcess sox;
    sox.start(QStringLiteral("sox"), {file, QStringLiteral("-n"), QStringLiteral("stat")});
    if (!sox.waitForFinished(30000) || sox.exitCode() != 0) {
        qWarning("sox failed: %s", sox.readAllStandardError().constData());
        return m;
    }
    // The "stat" effect writes its report to standard error, not standard output.
    const QString report = QString::fromUtf8(sox.readAllStandardError());
    auto value = [&report](const char *label) {
        // The label is a regular-expression fragment, which is why callers escape "(" and ")".
        // When there is no match, the capture is empty and the value is 0.
        const QRegularExpression re(QLatin1String(label) + QStringLiteral(":\\s*([-0-9.]+)"));
        return re.match(report).captured(1).toDouble();
    };
    m.seconds = value("Length \\(seconds\\)");
    m.rms = value("RMS\\s+amplitude");
    // Frequency comes from the autocorrelation in fundamental() rather than from sox's report.
    m.frequency = fundamental(wav);
    qInfo("spd %d pit %d vol %d per %d: %.2f s, RMS %.4f, %.0f Hz", spd, pit, vol, per, m.seconds, m.rms,
          m.frequency);
    return m;
}

void tst_ServerSpeech::lengthGrowsWithTheText()
{
    const Measure shortSpeech = speak(kShort, 5, 5, 5, 1);
    const Measure longSpeech = speak(kLong, 5, 5, 5, 1);
    QVERIFY(shortSpeech.seconds > 1.0); // ten syllables take more than a second
    QVERIFY(shortSpeech.rms > 0.01);    // and are heard
    // Three times the syllables: well over twice the time.
    QVERIFY2(
        longSpeech.seconds > 2.0 * shortSpeech.seconds,
        qPrintable(QStringLiteral("%1 s against %2 s").arg(longSpeech.seconds).arg(shortSpeech.seconds)));
}

void tst_ServerSpeech::speedShortensTheSpeech()
{
    const Measure slow = speak(kLong, 1, 5, 5, 1);
    const Measure normal = speak(kLong, 5, 5, 5, 1);
    const Measure fast = speak(kLong, 9, 5, 5, 1);
    // Each step of speed, 1 to 5 and 5 to 9, must shorten the speech by more than a factor of 1.2.
    QVERIFY2(slow.seconds > 1.2 * normal.seconds,
             qPrintable(QStringLiteral("%1 s against %2 s").arg(slow.seconds).arg(normal.seconds)));
    QVERIFY2(normal.seconds > 1.2 * fast.seconds,
             qPrintable(QStringLiteral("%1 s against %2 s").arg(normal.seconds).arg(fast.seconds)));
}

void tst_ServerSpeech::levels_data()
{
    QTest::addColumn<QString>("level");
    QTest::newRow("volume") << QStringLiteral("vol");
    QTest::newRow("pitch") << QStringLiteral("pit");
}

void tst_ServerSpeech::levels()
{
    QFETCH(QString, level);
    const bool volume = level == QLatin1String("vol");
    // Only the level under test moves: volume goes from 2 to 9, or pitch from 1 to 9, with the
    // other levels held at 5.
    const Measure low = volume ? speak(kShort, 5, 5, 2, 1) : speak(kShort, 5, 1, 5, 1);
    const Measure high = volume ? speak(kShort, 5, 5, 9, 1) : speak(kShort, 5, 9, 5, 1);
    if (volume) {
        QVERIFY2(high.rms > 2.0 * low.rms,
                 qPrintable(QStringLiteral("RMS %1 against %2").arg(high.rms).arg(low.rms)));
    } else {
        QVERIFY2(high.frequency > 1.15 * low.frequency,
                 qPrintable(QStringLiteral("%1 Hz against %2 Hz").arg(high.frequency).arg(low.frequency)));
    }
}

void tst_ServerSpeech::voicesDiffer()
{
    // The female voices (per 0 and 4) speak higher than the male voice (per 1).
    const Measure male = speak(kShort, 5, 5, 5, 1);
    const Measure female = speak(kShort, 5, 5, 5, 0);
    const Measure young = speak(kShort, 5, 5, 5, 4);
    // A failed request measures 0 Hz, which would let the frequency checks pass against the male
    // voice. Requiring nonzero lengths first rules that out.
    QVERIFY(male.seconds > 0 && female.seconds > 0 && young.seconds > 0);
    QVERIFY2(female.frequency > 1.15 * male.frequency,
             qPrintable(QStringLiteral("%1 Hz against %2 Hz").arg(female.frequency).arg(male.frequency)));
    QVERIFY2(young.frequency > 1.15 * male.frequency,
             qPrintable(QStringLiteral("%1 Hz against %2 Hz").arg(young.frequency).arg(male.frequency)));
}

QTEST_GUILESS_MAIN(tst_ServerSpeech)
#include "tst_serverspeech.moc"
