#include "core/platform/virtualkey.h"
#include "platform/x11/x11windowbridge.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// A bare X window made on a connection of the test, with chosen title properties.
class RawWindow
{
public:
    explicit RawWindow(Display *display, bool overrideRedirect = false)
        : display_(display)
    {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = overrideRedirect;
        window_ = XCreateWindow(display_, DefaultRootWindow(display_), 10, 10, 120, 80, 0, CopyFromParent,
                                InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    }
    ~RawWindow()
    {
        if (window_)
            XDestroyWindow(display_, window_);
        XSync(display_, False);
    }
    Window id() const { return window_; }
    void setProperty(const char *name, const char *type, const QByteArray &value)
    {
        XChangeProperty(display_, window_, XInternAtom(display_, name, False),
                        XInternAtom(display_, type, False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(value.constData()), value.size());
    }
    void map()
    {
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    void destroy()
    {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
        window_ = 0;
    }

private:
    Display *display_;
    Window window_ = 0;
};

void setWindowList(Display *display, Window on, const char *name, const QVector<Window> &windows)
{
    XChangeProperty(display, on, XInternAtom(display, name, False), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(windows.constData()), windows.size());
    XSync(display, False);
}

// A window with a line edit, titled as asked.
struct EditWindow {
    QWidget widget;
    QLineEdit *edit = new QLineEdit(&widget);
    explicit EditWindow(const QString &title)
    {
        widget.setWindowTitle(title);
        widget.resize(300, 120);
        widget.show();
    }
    WindowHandle handle() const { return widget.winId(); }
};
} // namespace

class tst_X11WindowBridge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(bridge_.isOpen());
        display_ = XOpenDisplay(nullptr);
        QVERIFY(display_);
        // Registered twice: under openbox, and with MZ_NO_WM=1 on a bare display.
        managed_ = qgetenv("MZ_NO_WM") != "1";
        QCOMPARE(bridge_.hasWindowManager(), managed_);
    }

    void cleanupTestCase()
    {
        if (display_)
            XCloseDisplay(display_);
    }

    void listsQtWindowByChineseTitle()
    {
        EditWindow window(QStringLiteral("打字交流群"));
        QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
        QVERIFY(bridge_.topLevelWindows().contains(window.handle()));
        QCOMPARE(bridge_.title(window.handle()), QStringLiteral("打字交流群"));
        QVERIFY(bridge_.isVisible(window.handle()));
        QVERIFY(bridge_.isEnabled(window.handle()));

        window.widget.hide();
        QTRY_VERIFY(!bridge_.isVisible(window.handle()));
    }

    void titleSources()
    {
        RawWindow both(display_);
        // A toolkit that writes UTF-8 bytes into a WM_NAME marked Latin-1: the UTF-8 name wins.
        both.setProperty("WM_NAME", "STRING", QStringLiteral("中文群").toUtf8());
        both.setProperty("_NET_WM_NAME", "UTF8_STRING", QStringLiteral("中文群").toUtf8());
        RawWindow latin(display_);
        latin.setProperty("WM_NAME", "STRING", QByteArray("Caf\xe9"));
        both.map();
        latin.map();
        QCOMPARE(bridge_.title(both.id()), QStringLiteral("中文群"));
        QCOMPARE(bridge_.title(latin.id()), QStringLiteral("Café"));
        // Topmost first: the window mapped last is above (a manager lists it once it has framed it).
        QTRY_VERIFY(bridge_.topLevelWindows().contains(both.id()) &&
                    bridge_.topLevelWindows().contains(latin.id()));
        const QList<WindowHandle> windows = bridge_.topLevelWindows();
        QVERIFY(windows.indexOf(latin.id()) < windows.indexOf(both.id()));
    }

    void unmappedAndOverrideRedirectWindows()
    {
        RawWindow unmapped(display_);
        RawWindow popup(display_, true);
        popup.map();
        XSync(display_, False);
        QVERIFY(!bridge_.isVisible(unmapped.id()));
        QVERIFY(!bridge_.topLevelWindows().contains(popup.id()));
    }

    void inputHintDisablesWindow()
    {
        RawWindow window(display_);
        XWMHints hints{};
        hints.flags = InputHint;
        hints.input = False;
        XSetWMHints(display_, window.id(), &hints);
        window.map();
        // A manager maps the window when it has framed it.
        QTRY_VERIFY(bridge_.isVisible(window.id()));
        QVERIFY(!bridge_.isEnabled(window.id()));
    }

    void windowManagerClientListIsUsedOnlyWhenAlive()
    {
        if (managed_)
            QSKIP("plays a window manager: runs in the registration without openbox");
        RawWindow first(display_);
        RawWindow second(display_);
        RawWindow check(display_);
        RawWindow unlisted(display_);
        const Window root = DefaultRootWindow(display_);
        setWindowList(display_, check.id(), "_NET_SUPPORTING_WM_CHECK", {check.id()});
        setWindowList(display_, root, "_NET_SUPPORTING_WM_CHECK", {check.id()});
        setWindowList(display_, root, "_NET_CLIENT_LIST_STACKING", {first.id(), second.id()});
        QVERIFY(bridge_.hasWindowManager());
        // Topmost first, and only the managed clients.
        QCOMPARE(bridge_.topLevelWindows(), (QList<WindowHandle>{second.id(), first.id()}));

        // A manager that died leaves its properties behind; they must not be trusted.
        check.destroy();
        QVERIFY(!bridge_.hasWindowManager());
        QVERIFY(bridge_.topLevelWindows().contains(unlisted.id()));

        XDeleteProperty(display_, root, XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False));
        XDeleteProperty(display_, root, XInternAtom(display_, "_NET_CLIENT_LIST_STACKING", False));
        XSync(display_, False);
    }

    void windowManagerRequests()
    {
        if (managed_)
            QSKIP("plays a window manager: runs in the registration without openbox");
        // The test's connection plays the window manager: it receives what the bridge asks for.
        const Window root = DefaultRootWindow(display_);
        RawWindow check(display_);
        RawWindow client(display_);
        XSelectInput(display_, root, SubstructureRedirectMask);
        setWindowList(display_, check.id(), "_NET_SUPPORTING_WM_CHECK", {check.id()});
        setWindowList(display_, root, "_NET_SUPPORTING_WM_CHECK", {check.id()});
        QVERIFY(bridge_.hasWindowManager());
        QList<XEvent> events;
        const auto received = [&](int type, const char *messageType) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                events.append(event);
            }
            for (const XEvent &event : qAsConst(events)) {
                if (event.type != type)
                    continue;
                if (type == MapRequest && event.xmaprequest.window == client.id())
                    return true;
                if (type == ClientMessage && event.xclient.window == client.id() &&
                    event.xclient.message_type == XInternAtom(display_, messageType, False))
                    return true;
            }
            return false;
        };

        QVERIFY(bridge_.activate(client.id()));
        QTRY_VERIFY(received(ClientMessage, "_NET_ACTIVE_WINDOW"));
        QVERIFY(bridge_.minimize(client.id()));
        QTRY_VERIFY(received(ClientMessage, "WM_CHANGE_STATE"));
        QVERIFY(bridge_.restore(client.id()));
        QTRY_VERIFY(received(MapRequest, nullptr));

        // An iconic client is still visible; its outer rectangle includes the frame.
        const Atom wmState = XInternAtom(display_, "WM_STATE", False);
        const long iconic[2] = {IconicState, 0};
        XChangeProperty(display_, client.id(), wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(iconic), 2);
        const long extents[4] = {4, 6, 20, 8}; // left, right, top, bottom
        XChangeProperty(display_, client.id(), XInternAtom(display_, "_NET_FRAME_EXTENTS", False),
                        XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(extents),
                        4);
        XSync(display_, False);
        QVERIFY(bridge_.isVisible(client.id()));
        QCOMPARE(bridge_.windowRect(client.id()), QRect(10 - 4, 10 - 20, 120 + 4 + 6, 80 + 20 + 8));
        QCOMPARE(bridge_.clientSize(client.id()), QSize(120, 80));

        XSelectInput(display_, root, NoEventMask);
        XDeleteProperty(display_, root, XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False));
        XSync(display_, False);
    }

    void activationGivesFocus()
    {
        EditWindow first(QStringLiteral("甲群"));
        EditWindow second(QStringLiteral("乙群"));
        QVERIFY(QTest::qWaitForWindowExposed(&first.widget));
        QVERIFY(QTest::qWaitForWindowExposed(&second.widget));
        QVERIFY(bridge_.activate(second.handle()));
        QTRY_VERIFY(second.widget.isActiveWindow());
        QTRY_COMPARE(bridge_.activeWindow(), second.handle());
        QVERIFY(bridge_.activate(first.handle()));
        QTRY_VERIFY(first.widget.isActiveWindow());
        QTRY_COMPARE(bridge_.activeWindow(), first.handle());
        QVERIFY(!second.widget.isActiveWindow());
    }

    // The focus on an inner window of a top-level counts for the top-level.
    void activeWindowIsTheTopLevelOfTheFocus()
    {
        EditWindow window(QStringLiteral("内层群"));
        QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
        QVERIFY(bridge_.activate(window.handle()));
        QTRY_COMPARE(bridge_.activeWindow(), window.handle());
        RawWindow inner(display_);
        XReparentWindow(display_, inner.id(), Window(window.handle()), 0, 0);
        inner.map();
        XSetInputFocus(display_, inner.id(), RevertToParent, CurrentTime);
        XSync(display_, False);
        QTRY_COMPARE(bridge_.activeWindow(), window.handle());
        // A focus that follows the pointer names no window (a manager would take the focus back).
        if (!managed_) {
            XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
            XSync(display_, False);
            QCOMPARE(bridge_.activeWindow(), WindowHandle(0));
        }
    }

    // openbox hands the focus over and frames its clients: the bridge reads both back.
    void realManagerActivatesAndFrames()
    {
        if (!managed_)
            QSKIP("needs a window manager");
        EditWindow window(QStringLiteral("框架群"));
        window.widget.move(100, 120);
        QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
        EditWindow other(QStringLiteral("别的群"));
        QVERIFY(QTest::qWaitForWindowExposed(&other.widget));
        QVERIFY(bridge_.activate(other.handle()));
        QTRY_COMPARE(bridge_.activeWindow(), other.handle());
        QVERIFY(bridge_.activate(window.handle()));
        QTRY_COMPARE(bridge_.activeWindow(), window.handle());
        QTRY_VERIFY(window.widget.isActiveWindow());
        // The outer rectangle holds the client area and the title bar above it.
        QTRY_VERIFY(bridge_.windowRect(window.handle()).height() >
                    bridge_.clientSize(window.handle()).height());
        const QRect outer = bridge_.windowRect(window.handle());
        const QRect client(window.widget.mapToGlobal(QPoint(0, 0)), bridge_.clientSize(window.handle()));
        QVERIFY2(outer.contains(client), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(outer.x())
                                                        .arg(outer.y())
                                                        .arg(outer.width())
                                                        .arg(outer.height())));
        QVERIFY(outer.top() < client.top());
    }

    void syntheticKeysReachTheFocusedWindow()
    {
        EditWindow window(QStringLiteral("键入群"));
        QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
        QVERIFY(bridge_.activate(window.handle()));
        QTRY_VERIFY(window.widget.isActiveWindow());
        window.edit->setFocus();
        for (int vk : {int('A'), int('B')}) {
            QVERIFY(bridge_.sendKey(vk, true));
            QVERIFY(bridge_.sendKey(vk, false));
        }
        bridge_.sendKey(VirtualKey::Shift, true);
        bridge_.sendKey('1', true);
        bridge_.sendKey('1', false);
        bridge_.sendKey(VirtualKey::Shift, false);
        QTRY_COMPARE(window.edit->text(), QStringLiteral("ab!"));

        // Ctrl+A selects all, so the next key replaces the text.
        bridge_.sendKey(VirtualKey::Control, true);
        bridge_.sendKey('A', true);
        bridge_.sendKey('A', false);
        bridge_.sendKey(VirtualKey::Control, false);
        bridge_.sendKey('C', true);
        bridge_.sendKey('C', false);
        QTRY_COMPARE(window.edit->text(), QStringLiteral("c"));
    }

    void clickInTheMiddleOfAWindow()
    {
        QPushButton button(QStringLiteral("点我"));
        button.setWindowTitle(QStringLiteral("点击群"));
        button.setGeometry(200, 150, 240, 100);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QSignalSpy clicked(&button, &QPushButton::clicked);
        const QSize client = bridge_.clientSize(button.winId());
        QCOMPARE(client, QSize(240, 100));
        // Without a manager the outer rectangle is the client's; a manager adds its frame around it.
        if (!managed_)
            QCOMPARE(bridge_.windowRect(button.winId()).topLeft(), button.mapToGlobal(QPoint(0, 0)));
        else
            QTRY_VERIFY(bridge_.windowRect(button.winId()).top() < button.mapToGlobal(QPoint(0, 0)).y());
        const QRect outer = bridge_.windowRect(button.winId());
        bridge_.moveMouse(QPoint(outer.left() + client.width() / 2, outer.top() + client.height() / 2));
        bridge_.leftButton(true);
        bridge_.leftButton(false);
        QTRY_COMPARE(clicked.count(), 1);
    }

    void minimiseAndRestore()
    {
        EditWindow window(QStringLiteral("最小化群"));
        QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
        QVERIFY(bridge_.minimize(window.handle()));
        QTRY_VERIFY(!window.widget.windowHandle()->isExposed());
        // Minimised windows still count as visible, so they can be restored before pasting.
        QVERIFY(bridge_.isVisible(window.handle()));
        QVERIFY(bridge_.restore(window.handle()));
        QTRY_VERIFY(window.widget.windowHandle()->isExposed());
        QVERIFY(bridge_.activate(window.handle()));
        QTRY_VERIFY(window.widget.isActiveWindow());
        QTRY_COMPARE(bridge_.activeWindow(), window.handle());
    }

    void goneWindowsFailQuietly()
    {
        RawWindow window(display_);
        window.map();
        const WindowHandle gone = window.id();
        window.destroy();
        QCOMPARE(bridge_.title(gone), QString());
        QVERIFY(!bridge_.isVisible(gone));
        QVERIFY(!bridge_.isEnabled(gone));
        QVERIFY(!bridge_.activate(gone));
        QVERIFY(!bridge_.restore(gone));
        QCOMPARE(bridge_.windowRect(gone), QRect());
        // A manager drops it from its client list when it has seen it go.
        QTRY_VERIFY(!bridge_.topLevelWindows().contains(gone));
    }

private:
    X11WindowBridge bridge_;
    Display *display_ = nullptr;
    bool managed_ = true;
};

QTEST_MAIN(tst_X11WindowBridge)
#include "tst_x11windowbridge.moc"
