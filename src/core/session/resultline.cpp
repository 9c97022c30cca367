/*
 * Assembles a finished session's result line from display fields and settings, then appends the
 * error and suffix parts in a long and a short form. It also checks a pasted line by recomputing
 * its MD5 check code. The order is body, then appendErrors, then appendSuffix. The 校检 digest in
 * appendSuffix covers the long line as handed in, before the 输入法, 键盘 and 个签 parts, which check
 * strips off again when rebuilding the body.
 */
#include "core/session/resultline.h"

#include "core/app/settings.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <algorithm>

namespace
{

QString cutShort(const QString &text, int keep)
{
    // Example: keep 10 on a 12-character text gives its first 10 characters followed by "...", 13
    // characters in all.
    return text.size() > keep ? text.left(keep) + QStringLiteral("...") : text;
}

} // namespace

QString ResultLine::body(const Fields &f, const Settings &s)
{
    QString line = f.segmentLabel;
    // Each enabled field adds a space, its label and its value, in the fixed column order of the
    // calls below.
    auto add = [&line](bool on, const char *label, const QString &value) {
        if (on)
            line += QLatin1Char(' ') + QString::fromUtf8(label) + value;
    };
    add(s.Sudu, "速度", f.speed);
    add(s.Jijian, "击键", f.keystrokes);
    add(s.Machang, "码长", f.codeLength);
    add(s.Zishu, "字数", f.characters);
    add(s.Shijian, "时间", f.time);
    add(s.Huigai, "回改", f.huigai);
    add(s.Tuige, "退格", f.tuige);
    add(s.Huiche, "回车", f.huiche);
    add(s.Jianshu, "键数", f.keys);
    add(s.Xuanchong && !f.fallback, "选重", f.selections);
    add(s.Jianzhun, "键准", f.accuracy);
    add(s.Jianfa && !f.fallback, "键法", f.hand);
    add(s.Chongda, "重打", f.retypes);
    add(s.Daci, "打词", f.words);
    // 峰值 appears only when 速度, 击键 and 码长 are all switched on as well.
    add(s.Peakvalue && s.Sudu && s.Jijian && s.Machang, "峰值", f.peaks);
    return line;
}

ResultLine::Lines ResultLine::appendErrors(const QString &line, const QString &expected, const QString &typed)
{
    const QString full =
        QStringLiteral(" 错情[") + expected + QStringLiteral("√ ") + typed + QStringLiteral("×][错一罚五]");
    Lines lines{line + full, line};
    // The short form keeps the full 错情 part up to 10 expected characters; beyond that both sides
    // are cut to 10 and marked with "...", whatever the typed side's length.
    if (expected.size() <= 10)
        lines.shortLine += full;
    else
        lines.shortLine += QStringLiteral(" 错情[") + expected.left(10) + QStringLiteral("...√ ") +
                           typed.left(10) + QStringLiteral("...×][错一罚五]");
    return lines;
}

ResultLine::Lines ResultLine::appendSuffix(const QString &longLine, const QString &shortLine,
                                           const SuffixInput &in, const Settings &s)
{
    // Copied before anything is appended, so the check code covers only the body and 错情 part,
    // which is what check rebuilds from a pasted line.
    const QString checkBody = longLine;
    Lines lines{longLine, shortLine};
    if (s.ShuRuFa2) {
        lines.longLine += QStringLiteral(" 输入法:") + s.ShuRuFa;
        lines.shortLine += QStringLiteral(" 输入法:") + cutShort(s.ShuRuFa, 10);
    }
    if (s.Openjp) {
        lines.longLine += QStringLiteral(" 键盘:") + s.Jpname;
        lines.shortLine += QStringLiteral(" 键盘:") + cutShort(s.Jpname, 10);
    }
    if (s.QianMing2) {
        lines.longLine += QStringLiteral(" 个签:") + s.QianMing;
        lines.shortLine += QStringLiteral(" 个签:") + cutShort(s.QianMing, 15);
    }
    const QString tail = QStringLiteral(" 校检:") + checkCode(checkBody) + QStringLiteral(" 哈希") +
                         hashCode(s.ResultHmacKey, in.segment, in.finalSpeed, in.keystrokes, in.codeLength) +
                         QLatin1Char(' ') + programTitle() + in.versionSuffix;
    lines.longLine += tail;
    lines.shortLine += tail;
    // The 230-character cut comes after the tail, so a long short line can lose part of its hash
    // and title; the mode suffix is appended after the cut.
    lines.shortLine = lines.shortLine.left(230);

    QString mode;
    if (s.Pattern == 1)
        mode = QStringLiteral(" 自由模式");
    else if (s.Pattern == 2)
        mode = QStringLiteral(" 盲打模式");
    else if (s.Pattern == 3)
        mode = QStringLiteral(" 听打模式");
    lines.longLine += mode;
    lines.shortLine += mode;
    return lines;
}

QString ResultLine::checkCode(const QString &body)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(body.toUtf8(), QCryptographicHash::Md5).toHex().left(5));
}

QString ResultLine::hashCode(const QString &key, int segment, const QString &finalSpeed,
                             const QString &keystrokes, const QString &codeLength)
{
    // A settings file written before the key existed reads it as empty.
    const QString usedKey = key.isEmpty() ? Settings().ResultHmacKey : key;
    const QString message = QString::number(segment) + QLatin1Char('-') + finalSpeed + QLatin1Char('-') +
                            keystrokes + QLatin1Char('-') + codeLength;
    const QByteArray mac =
        QMessageAuthenticationCode::hash(message.toUtf8(), usedKey.toUtf8(), QCryptographicHash::Sha1)
            .toHex();
    // Only the last 8 of the 40 hex digits of the SHA-1 MAC are kept.
    return QString::fromLatin1(mac.right(8));
}

ResultLine::Verdict ResultLine::check(const QString &clipboardText)
{
    const QString text = clipboardText.trimmed();
    if (!text.contains(QStringLiteral("墨竹跟打器")))
        return Verdict::Foreign;
    // p + 3 skips the three characters of "校检:" to reach the 5 stored digits.
    const int p = text.indexOf(QStringLiteral("校检:"));
    if (p < 0)
        return Verdict::Forged;
    const QString stored = text.mid(p + 3, 5);

    // The body ends before the last 输入法 label, else the last 键盘, else the last 个签, else 校检 itself;
    // label − 1 also drops the space the builder put before that label.
    int label = text.lastIndexOf(QStringLiteral("输入法:"));
    if (label < 0)
        label = text.lastIndexOf(QStringLiteral("键盘:"));
    if (label < 0)
        label = text.lastIndexOf(QStringLiteral("个签:"));
    if (label < 0)
        label = p;
    const QString body = text.left(std::max(0, label - 1));
    return checkCode(body) == stored ? Verdict::Genuine : Verdict::Forged;
}

QString ResultLine::verdictText(Verdict verdict)
{
    // Forged leaves the switch so the function returns a text for any value.
    switch (verdict) {
    case Verdict::Foreign:
        return QStringLiteral("只能识别墨竹跟打器成绩！");
    case Verdict::Genuine:
        return QStringLiteral("成绩为真！");
    case Verdict::Forged:
        break;
    }
    return QStringLiteral("成绩为假！");
}
