/*
 * Turns clipboard contents, chosen files, article-folder entries and common-character lists into
 * the session's current text, and reshapes that text, all by driving a TextSink. Segment texts
 * pass through parse, which checks the content length against TextFileReader::maxLength before
 * loadText ends any publication and hands the segment to the sink. Raw texts go through
 * setRawTitle, setCurrentText and endPublication. File reads pass their status through acceptRead,
 * which picks the notice. Pauses go through the Waiter, and shuffles draw from the RandomSource
 * given at construction.
 */
#include "core/text/textloader.h"

#include "core/app/settingsstore.h"
#include "core/session/clipboard.h"
#include "core/text/commoncharacters.h"
#include "core/text/segmenttext.h"
#include "core/text/textfilereader.h"
#include "core/text/textshuffle.h"
#include "core/text/textsink.h"
#include "core/text/waiter.h"

#include <QDir>

namespace
{
// Duration of the loader's own notices; showTitleNotice returns only after it, so each such notice
// also pauses the caller for that long.
constexpr int kNoticeMs = 1500;
// A certified segment with exactly this number is refused by shSlot.
constexpr int kTournamentSegment = 100000;
} // namespace

const QString TextLoader::noTextNotice =
    QStringLiteral("暂无文本(如有跟打文本而无法载入，请在菜单→载文中更改获取方式)！");
const QString TextLoader::tooLongNotice = QStringLiteral("文本过长（超过一百万字），未载入！");
const QString TextLoader::notTextNotice = QStringLiteral("所选文件不是文本文件，未载入！");
const QString TextLoader::emptyClipboardNotice = QStringLiteral("剪切板中没有文本！");
const QString TextLoader::competitionToolTip = QStringLiteral("比赛认证段");

TextLoader::TextLoader(TextSink &sink, Clipboard &clipboard, Waiter &waiter, RandomSource &random,
                       const QString &articleFolder)
    : sink_(sink)
    , clipboard_(clipboard)
    , waiter_(waiter)
    , random_(random)
    , articles_(articleFolder)
{
}

// Both parse and loadCommonList install their segments through here.
void TextLoader::loadText(int segment, const QString &title, const QString &content)
{
    // The publication ends before the notice's wait, so no publishing step runs inside it.
    sink_.endPublication();
    sink_.loadSegment(segment, title, content);
}

// Shared by parseSegmentText and sdzwSlot, which differ only in the notices they show. When
// SegmentText::parse rejects the text, nothing reaches the sink.
TextLoader::ParseOutcome TextLoader::parse(const QString &text)
{
    SegmentText::Parsed parsed;
    if (!SegmentText::parse(text, &parsed))
        return ParseOutcome::NoSegment;
    // Only the parsed content is measured, not the whole input: content of exactly maxLength units
    // still loads, and one more unit is TooLong.
    if (parsed.content.size() > TextFileReader::maxLength)
        return ParseOutcome::TooLong;
    loadText(parsed.segment, parsed.title, parsed.content);
    // After loadText: installing a text clears this tool tip.
    if (SegmentText::isCompetitionSegment(parsed.segment)) {
        sink_.setSegmentToolTip(competitionToolTip);
        // This request runs only for competition segments, after the tool tip is set.
        sink_.requestTextInfo();
    }
    return ParseOutcome::Loaded;
}

bool TextLoader::parseSegmentText(const QString &text)
{
    const ParseOutcome outcome = parse(text);
    // A text without a segment returns false silently; only a too-long content gets a notice.
    if (outcome == ParseOutcome::TooLong)
        sink_.showTitleNotice(tooLongNotice, kNoticeMs);
    return outcome == ParseOutcome::Loaded;
}

bool TextLoader::sdzwSlot()
{
    const ParseOutcome outcome = parse(clipboard_.text());
    // Both failures share the 200 ms wait and the minimising of the group window, so a too-long
    // clipboard also minimises it; only the notice text differs.
    if (outcome != ParseOutcome::Loaded) {
        waiter_.wait(200);
        sink_.minimiseGroupWindow();
        sink_.showTitleNotice(outcome == ParseOutcome::TooLong ? tooLongNotice : noTextNotice, kNoticeMs);
    }
    // This wait runs on success too, so every call pauses at least 50 ms.
    waiter_.wait(50);
    return outcome == ParseOutcome::Loaded;
}

// Unlike loadText, this neither resets the session nor shows a notice, so callers reset first when
// they need to.
void TextLoader::installRaw(const QString &title, const QString &text)
{
    sink_.setRawTitle(title);
    sink_.setCurrentText(text);
    sink_.endPublication();
}

void TextLoader::getClipboard()
{
    const QString text = clipboard_.text();
    // The check comes before resetSession, so a too-long clipboard leaves both the session and the
    // text as they were.
    if (text.size() > TextFileReader::maxLength) {
        sink_.showTitleNotice(tooLongNotice, kNoticeMs);
        return;
    }
    // The reset comes before the empty check, so an empty clipboard still restarts the session.
    sink_.resetSession();
    if (text.isEmpty()) {
        // The labels change, the text stays: the user sees that the clipboard was read.
        sink_.setRawTitle(QStringLiteral("剪切板"));
        sink_.endPublication();
        sink_.showTitleNotice(emptyClipboardNotice, kNoticeMs);
        return;
    }
    installRaw(QStringLiteral("剪切板"), text);
}

// Only '/' counts as a separator. For "/a/b/x.txt", slash is 4 and dot is 6, giving "x". For
// "/a.b/file", the dot lies before the slash, so the whole "file" is kept.
QString TextLoader::titleFromPath(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot > slash)
        return path.mid(slash + 1, dot - slash - 1);
    return path.mid(slash + 1);
}

void TextLoader::openSlot()
{
    // Without a chooser from setFileChooser, the action does nothing.
    if (!chooser_)
        return;
    const QString path =
        chooser_(QStringLiteral("打开"), QDir::currentPath(), QStringLiteral("File (*.txt *.txty *.*)"));
    if (path.isEmpty())
        return;
    // This is recorded before the read, so lastOpenedPath names the chosen file even when it fails
    // to load.
    lastOpenedPath_ = path;
    const TextFileReader::Result file = TextFileReader::read(path);
    // CannotOpen needs its own box here, because acceptRead returns false for it without any
    // notice.
    if (file.status == TextFileReader::Status::CannotOpen) {
        sink_.showWarningBox(QStringLiteral("ERROR"), QStringLiteral("Can't open this file"));
        return;
    }
    if (!acceptRead(file))
        return;
    // Unlike getClipboard, the reset happens only once the file has been accepted, so a rejected
    // file leaves the session running.
    sink_.setRawTitle(titleFromPath(path));
    sink_.resetSession();
    sink_.setCurrentText(file.text);
    sink_.endPublication();
}

bool TextLoader::acceptRead(const TextFileReader::Result &file)
{
    switch (file.status) {
    case TextFileReader::Status::Ok:
        return true;
    case TextFileReader::Status::TooLarge:
        sink_.showTitleNotice(tooLongNotice, kNoticeMs);
        return false;
    case TextFileReader::Status::NotText:
        sink_.showTitleNotice(notTextNotice, kNoticeMs);
        return false;
    case TextFileReader::Status::CannotOpen:
        return false;
    }
    // This is reached only for a status value outside the enumerators.
    return false;
}

void TextLoader::menu1ActionClick(const QString &entryText)
{
    // The reset comes before the lookup, so an entry without a path or a rejected file still
    // restarts the session.
    sink_.resetSession();
    const QString path = articles_.pathOf(entryText);
    if (path.isEmpty())
        return;
    // Here an unopenable file fails silently, unlike in openSlot.
    const TextFileReader::Result file = TextFileReader::read(path);
    if (!acceptRead(file))
        return;
    installRaw(entryText, file.text);
}

bool TextLoader::loadCommonList(const QString &name)
{
    const CommonCharacters::List *list = CommonCharacters::find(name);
    if (!list)
        return false;
    loadText(1, list->name, list->text);
    // Certification is set only after loadText returns, that is, after the notice's wait.
    sink_.setCertified(true);
    return true;
}

void TextLoader::qwSlot()
{
    // The four slots pick lists by position, so lists() must hold at least four entries.
    loadCommonList(CommonCharacters::lists().at(0).name);
}

void TextLoader::zwSlot()
{
    loadCommonList(CommonCharacters::lists().at(1).name);
}

void TextLoader::hwSlot()
{
    loadCommonList(CommonCharacters::lists().at(2).name);
}

void TextLoader::ywSlot()
{
    loadCommonList(CommonCharacters::lists().at(3).name);
}

void TextLoader::qcSlot()
{
    sink_.setCurrentText(TextShuffle::removeWhiteSpace(sink_.fullText()));
    sink_.resetSession();
}

void TextLoader::lxSlot()
{
    // In free mode nothing happens, not even a reset.
    if (sink_.isFreeMode())
        return;
    sink_.resetSession();
    sink_.setCurrentText(TextShuffle::shuffleCharacters(sink_.fullText(), random_));
}

void TextLoader::czlxSlot()
{
    // The setting is checked before free mode, so its notice appears in free mode too; a duration
    // of -1 leaves the notice standing.
    if (!settings().Czbj) {
        sink_.showTitleNotice(QStringLiteral("词组乱序需要开启词组标记功能"), -1);
        return;
    }
    if (sink_.isFreeMode())
        return;
    sink_.resetSession();
    const QString shuffled = TextShuffle::shufflePhrases(sink_.phraseSegmentedText(), random_);
    // An empty shuffle result, for example from an empty phrase text, keeps the current text,
    // although the session has already been reset.
    if (!shuffled.isEmpty())
        sink_.setCurrentText(shuffled);
}

void TextLoader::shSlot()
{
    // Both conditions are needed: an uncertified segment with this number can still be shared.
    if (sink_.isCertified() && sink_.segmentNumber() == kTournamentSegment) {
        sink_.showTitleNotice(QStringLiteral("锦标赛禁止分享发文"), -1);
        return;
    }
    // This is what the publisher has yet to send: an article of 5000 with 1200 published gives
    // 3800.
    const int remaining = sink_.publisherArticleLength() - sink_.publishedLength();
    clipboard_.setText(
        SegmentText::shareText(sink_.title(), sink_.fullText(), sink_.segmentLabel(), remaining));
    // sendToGroup pastes the clipboard, so setText must come first.
    sink_.sendToGroup();
}
