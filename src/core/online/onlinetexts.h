// Texts the web service hands out to type along: random texts and the web chat group's text.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class Clipboard;
class HttpAPI;
class TextLoader;
class TextSink;

/// Requests a text from the service and installs it through the text loaders. Outcomes other than
/// an installed text are reported as title notices.
class OnlineTexts : public QObject
{
    Q_OBJECT
public:
    /// The segment number a random text is installed as.
    static constexpr int kRandomTextSegment = 1;

    /// All references must outlive this object.
    OnlineTexts(TextLoader &loader, TextSink &sink, Clipboard &clipboard, QObject *parent = nullptr);

    /// `getRandomTextSlot` ("随机文本"): code 0 installs `name`/`content` as segment 1 and marks the
    /// text certified; a failure, a refusal or any other code shows "网络错误！" for 1500 ms.
    void getRandomText();

    /// `loadTextFromWebGroup`: code 0 puts the text on the clipboard in the segment format and loads
    /// it as a fetched segment; code 1 shows the service's message (it stays); a failure "网络错误！"
    /// for 1500 ms; other codes nothing.
    void loadTextFromWebGroup();

    /// The clipboard text of a web group reply: "\n" title "\n" content "\n-----第" dh "段\n".
    static QString webGroupSegment(const QString &title, const QString &content, int segment);

signals:
    /// A title notice in rich text (service words escaped); durationMs -1 stays.
    void titleNotice(const QString &text, int durationMs);

private:
    TextLoader &loader_;
    TextSink &sink_;
    Clipboard &clipboard_;
    QPointer<HttpAPI> randomApi_;
    QPointer<HttpAPI> webGroupApi_;
};
