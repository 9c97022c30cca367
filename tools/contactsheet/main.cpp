// Draws the contact sheet of the built-in skins: the main window in each skin with a session half
// typed, then the settings dialog, a message box and the speed chart in the darkest and the lightest
// skin. Usage: mz-contactsheet <out.png> [tile folder]
#include "core/app/datafolder.h"
#include "core/app/settingsstore.h"
#include "core/app/skincatalog.h"
#include "core/app/typingrecords.h"
#include "core/session/resulttable.h"
#include "core/session/typingsession.h"
#include "gui/chart/chart.h"
#include "gui/main/frmmain.h"
#include "gui/settings/setting.h"
#include "gui/shell/frmmessagebox.h"
#include "gui/shell/skinloader.h"
#include "gui/text/fwstate.h"
#include "platform/platform.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <memory>

namespace
{

// The text loaded into every main window. It has 48 characters, so half of it is 24 characters,
// well past index 7.
const QString kText = QStringLiteral(
    "春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。床前明月光，疑是地上霜。举头望明月，低头思故乡。");

// Five rounds of event processing with 20 ms sleeps, about 100 ms in total. This lets pending
// layouts, paints and timers run before a grab.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

QImage mainWindowIn(const QString &stem, Platform &platform, TypingRecords &records)
{
    // Settings are reset and the style is set before frmMain is built, so the window is created
    // with this skin's settings.
    settings() = Settings();
    settings().Style = stem;
    SkinLoader::apply(stem);
    frmMain window(platform, records);
    window.resize(685, 475);
    window.show();
    window.setWindowOpacity(1.0);
    window.session()->loadText(1, QStringLiteral("春晓"), kText);
    auto *typing = window.findChild<QTextEdit *>(QStringLiteral("textEdit2"));
    typing->setFocus();
    // Half the text, one character of it wrong.
    QString typed = kText.left(kText.size() / 2);
    // Replacing the character at index 7 leaves exactly one wrong character among the 24 typed.
    typed[7] = QChar(0x5BF9);
    for (const QChar c : typed) {
        // Each character arrives as its own input-method commit, the way text reaches the editor
        // from an input method, rather than as key events.
        QInputMethodEvent commit;
        commit.setCommitString(c);
        QApplication::sendEvent(typing, &commit);
    }
    settle();
    // A title notice with a link, shown last so that no start-up notice replaces it, and a result row
    // with a figure in each of the session's colours.
    ResultTable &results = window.session()->resultTable();
    results.setRow(0, {QStringLiteral("45.67"), QStringLiteral("3.21"), QStringLiteral("2.10")});
    const QStringList colours = {QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")};
    for (int column = 0; column < colours.size(); ++column)
        results.setCellColour(0, column, colours.at(column));
    // The title is emitted only after settle(), so this notice is the one left in the title.
    emit window.session()->titleTextChanged(QStringLiteral(
        "墨竹跟打器[<font color='red';>排名第3</font>] <a href='https://example.org/'>查看排行</a>"));
    QApplication::processEvents();
    return window.grab().toImage();
}

// Lays the three grabs in a row on a grey background with 12 px after each one. For widths 400,
// 300 and 500 the row is 1236 px wide, trailing gap included, and as tall as the tallest grab.
QImage otherWindows(const QString &stem)
{
    SkinLoader::apply(stem);
    Setting dialog;
    dialog.show();
    frmMessageBox box;
    box.setMessage(QStringLiteral("确定要清空成绩栏吗？"), 1);
    box.show();
    chart speed;
    speed.show();
    settle();
    const QList<QImage> shots = {dialog.grab().toImage(), box.grab().toImage(), speed.grab().toImage()};
    int width = 0;
    int height = 0;
    for (const QImage &shot : shots) {
        width += shot.width() + 12;
        height = qMax(height, shot.height());
    }
    QImage row(width, height, QImage::Format_RGB32);
    row.fill(QColor(QStringLiteral("#808080")));
    QPainter painter(&row);
    int x = 0;
    for (const QImage &shot : shots) {
        painter.drawImage(x, 0, shot);
        x += shot.width() + 12;
    }
    return row;
}

/// Every window the menus open, each grabbed and closed again, saved into `tiles` (for a closer look
/// than the sheet gives).
void everyWindowIn(const QString &stem, Platform &platform, TypingRecords &records, const QString &tiles)
{
    settings() = Settings();
    settings().Style = stem;
    SkinLoader::apply(stem);
    frmMain window(platform, records);
    window.show();
    settle();
    const QStringList commands = {"showSetting", "showFawen",         "bmcxSlot", "cftjSlot",
                                  "aboutSlot",   "stretchFactorSlot", "login",    "sectChallengeSlot"};
    for (const QString &command : commands) {
        bool captured = false;
        // Some commands open a modal dialog and block inside it. The timer fires 600 ms later
        // inside that nested loop, grabs every visible top-level window except the main window and
        // menus, rejects dialogs, closes them and sets captured. A dialog that was rejected lets
        // the command return.
        QTimer::singleShot(600, [&] {
            int n = 0;
            for (QWidget *shown : QApplication::topLevelWidgets()) {
                if (shown == &window || !shown->isVisible() || qobject_cast<QMenu *>(shown))
                    continue;
                // The login window's soft keyboard has the smallest buttons of all.
                if (auto *keyboard = shown->findChild<QPushButton *>(QStringLiteral("btnKey"))) {
                    keyboard->click();
                    settle();
                }
                shown->grab().save(
                    QStringLiteral("%1/window-%2-%3-%4.png").arg(tiles, stem, command).arg(n++));
                if (auto *dialog = qobject_cast<QDialog *>(shown))
                    dialog->reject();
                shown->close();
            }
            captured = true;
        });
        // Login is started through the menu action whose text matches, while every other command
        // goes through runCommand.
        if (command == QLatin1String("login")) {
            for (QAction *action : window.findChild<QMenuBar *>()->actions())
                if (action->text() == QStringLiteral("登录"))
                    action->trigger();
        } else {
            window.runCommand(command);
        }
        // Commands that return without blocking still wait here until the timer has grabbed their
        // windows, so each command's windows are closed before the next command starts.
        while (!captured)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    auto *status = new Fwstate;
    status->show();
    settle();
    status->grab().save(QStringLiteral("%1/window-%2-fwstate-0.png").arg(tiles, stem));
    status->close();
}

double luminanceOf(const QString &stem)
{
    SkinSheet sheet;
    SkinLoader::read(stem, &sheet);
    const QColor colour(sheet.paletteColorName());
    // Relative luminance of the skin's palette colour with the BT.709 weights. White gives 1.0 and
    // pure green gives 0.7152.
    return 0.2126 * colour.redF() + 0.7152 * colour.greenF() + 0.0722 * colour.blueF();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: mz-contactsheet <out.png> [tile folder]");
        // Exit code 2 means a usage error, and 1 (below) means the sheet could not be saved.
        return 2;
    }
    // Both paths are resolved before the current folder moves to scratch, so relative arguments
    // still point into the caller's folder.
    const QString out = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    const QString tiles =
        argc > 2 ? QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[2])) : QString();
    // Settings, records and collections go to a scratch folder, never into the caller's.
    QTemporaryDir scratch;
    QDir::setCurrent(scratch.path());
    DataFolder::capture();
    std::unique_ptr<Platform> platform = Platform::createNull();
    QSettings store(scratch.filePath(QStringLiteral("records.ini")), QSettings::IniFormat);
    TypingRecords records(store);

    const QStringList stems = SkinCatalog::builtInStems();
    QList<QImage> windows;
    for (const QString &stem : stems) {
        windows << mainWindowIn(stem, *platform, records);
        if (!tiles.isEmpty())
            windows.last().save(tiles + QLatin1Char('/') + stem + QStringLiteral(".png"));
    }
    QString darkest = stems.first();
    QString lightest = stems.first();
    // The comparisons are strict, so on a tie the stem listed first is kept. Every stem's sheet is
    // read again for each comparison.
    for (const QString &stem : stems) {
        if (luminanceOf(stem) < luminanceOf(darkest))
            darkest = stem;
        if (luminanceOf(stem) > luminanceOf(lightest))
            lightest = stem;
    }
    if (!tiles.isEmpty()) {
        // "black" and "lightbrown" are always covered as well. If one of them is also the darkest
        // or lightest skin, it runs twice and its tiles are overwritten.
        for (const QString &stem : {darkest, lightest, QStringLiteral("black"), QStringLiteral("lightbrown")})
            everyWindowIn(stem, *platform, records, tiles);
    }
    const QImage dark = otherWindows(darkest);
    const QImage light = otherWindows(lightest);
    if (!tiles.isEmpty()) {
        dark.save(tiles + QStringLiteral("/others-") + darkest + QStringLiteral(".png"));
        light.save(tiles + QStringLiteral("/others-") + lightest + QStringLiteral(".png"));
    }

    const int columns = 4;
    const int gap = 16;
    const int label = 22;
    // Every tile is given the size of the first grab. With 13 skins the grid has (13 + 3) / 4 = 4
    // rows.
    const QSize tile = windows.first().size();
    const int rows = (windows.size() + columns - 1) / columns;
    // Each grid cell is a tile plus a 16 px gap, and each row adds a 22 px label band. With
    // 685×475 tiles and narrower other-window rows, the width is 4 × 701 + 16 = 2820 and each grid
    // row takes 513 px.
    const int width = qMax(columns * (tile.width() + gap), qMax(dark.width(), light.width())) + gap;
    const int height =
        rows * (tile.height() + gap + label) + 2 * (qMax(dark.height(), light.height()) + gap + label) + gap;
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(QColor(QStringLiteral("#808080")));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(Qt::white);
    for (int i = 0; i < windows.size(); ++i) {
        const int x = gap + (i % columns) * (tile.width() + gap);
        const int y = gap + (i / columns) * (tile.height() + gap + label);
        // The label baseline sits 16 px down, which matches the 16 px font, and the image starts
        // below the 22 px label band.
        painter.drawText(x, y + 16, SkinCatalog::labelOf(stems.at(i)) + QStringLiteral("  ") + stems.at(i));
        painter.drawImage(x, y + label, windows.at(i));
    }
    // The dark row and then the light row start under the grid, each one under its own label.
    int y = gap + rows * (tile.height() + gap + label);
    for (const auto &row : {qMakePair(darkest, dark), qMakePair(lightest, light)}) {
        painter.drawText(gap, y + 16, SkinCatalog::labelOf(row.first) + QStringLiteral("  ") + row.first);
        painter.drawImage(gap, y + label, row.second);
        y += row.second.height() + gap + label;
    }
    painter.end();
    if (!sheet.save(out)) {
        qWarning("cannot write %s", qPrintable(out));
        return 1;
    }
    return 0;
}
