/*
 * Handles the 外观 and 皮肤 commands. It keeps the Appearance model appearance_ in step with the
 * settings and sets the style sheets of the window, the title bar and the three work areas.
 * applySkin runs in this order: title gradient, neutral sheets, skin load and install, styles of
 * the areas, picture and font, then the title colours. Session signals re-apply the blind style
 * and the reference paint. The title line's link and alert colours are fitted to a backdrop that
 * refreshTitle grabs from the shown window.
 */
#include "gui/main/appearancepanel.h"

#include "core/app/datafolder.h"
#include "core/app/settingsstore.h"
#include "core/app/skincatalog.h"
#include "core/app/skinsheet.h"
#include "core/codetable/codetableservice.h"
#include "core/online/webpages.h"
#include "core/session/typingsession.h"
#include "core/text/menuentry.h"
#include "gui/main/appearancedialogs.h"
#include "gui/main/mainwindow.h"
#include "gui/main/mainwindowcontext.h"
#include "gui/main/menubuilder.h"
#include "gui/shell/contrast.h"
#include "gui/shell/markupcolours.h"
#include "gui/shell/pageopener.h"
#include "gui/shell/skinloader.h"

#include <QAction>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtMath>

#include <algorithm>

namespace
{

// Every skin entry and the market entry share this command; skinActionClick tells them apart by
// their text.
const QString kSkinCommand = QStringLiteral("skinActionClick");
const QString kMarket = QStringLiteral("前往皮肤市场");
const QString kPictureOnlyBuiltIn =
    QStringLiteral("该功能仅自带皮肤支持，自定义皮肤请通过编辑皮肤源文件方式实现");
const QString kNoPicture = QStringLiteral("将背景图片命名为background.jpg放置于跟打器同目录images文件夹下");
// The notice colour the title line starts from before it is fitted to the title bar.
const QColor kAlert(Qt::red);

} // namespace

/// A colour entry of 外观: the key it sets, whether it needs custom priority, what follows.
struct AppearancePanel::ColourEntry {
    // command is the name the entry is registered under, and key is the Settings field the chosen
    // colour is written to. With customOnly, custom priority must be on. then restyles afterwards;
    // when it is null, the code table reloads its colours instead.
    const char *command;
    QString Settings::*key;
    bool customOnly;
    void (AppearancePanel::*then)();
};

AppearancePanel::AppearancePanel(const MainWindowContext &context, const AppearanceWidgets &widgets,
                                 AppearanceDialogs &dialogs)
    : QObject(widgets.window)
    , context_(context)
    , widgets_(widgets)
    , dialogs_(dialogs)
    , appearance_(context.settings)
{
    // Start-up installed the skin before any window existed; the window takes its facts from it.
    SkinSheet sheet;
    // If the stored skin cannot be read, appearance_ keeps the state it was built with from the
    // settings.
    if (SkinLoader::read(context_.settings.Style, &sheet))
        appearance_.skinLoaded(context_.settings.Style, sheet);
    connect(&context_.session, &TypingSession::colourSchemeRequested, this,
            &AppearancePanel::applyColourScheme);
    connect(&context_.session, &TypingSession::referenceTextSet, this, &AppearancePanel::paintReferenceText);
    // After the view has put the markup in place.
    connect(&context_.session, &TypingSession::referenceMarkupChanged, this,
            &AppearancePanel::keepMarkedTextReadable);
    // The title bar is only painted, and so only seen, once the window shows.
    if (widgets_.title) {
        // The title markup is kept now. The filter on the window calls refreshTitle on Show, when
        // a backdrop can first be grabbed.
        titleMarkup_ = widgets_.title->text();
        widgets_.window->installEventFilter(this);
    }
}

void AppearancePanel::registerCommands(const CommandRegistrar &add)
{
    add(kSkinCommand, [this](const QString &text) { skinActionClick(text); });
    addMethodCommands<AppearancePanel>(
        add, this,
        {
            {"fontSlot", &AppearancePanel::fontSlot},
            {"backgroundImageSlot", &AppearancePanel::backgroundImageSlot},
            {"fullScreenBackgroundSlot", &AppearancePanel::fullScreenBackgroundSlot},
            {"stylePrioritySlot", &AppearancePanel::stylePrioritySlot},
            {"resetAppearanceSlot", &AppearancePanel::resetAppearanceSlot},
        });
    // Static, because each command's lambda captures a reference to its entry, and that reference
    // must stay valid after this method returns.
    static const ColourEntry entries[] = {
        {"ztcdSlot", &Settings::Ztcd, true, &AppearancePanel::applyReferenceStyle},
        {"ztcgSlot", &Settings::Ztcg, true, &AppearancePanel::applyTypingStyle},
        {"dbjSlot", &Settings::Dbj, true, &AppearancePanel::applyReferenceStyle},
        {"gbjSlot", &Settings::Gbj, true, &AppearancePanel::applyTypingStyle},
        {"cbjSlot", &Settings::Tbj, true, &AppearancePanel::applyTableStyle},
        {"rcSlot", &Settings::Rc, false, nullptr},
        {"wcSlot", &Settings::Wc, false, nullptr},
    };
    for (const ColourEntry &entry : entries)
        add(QLatin1String(entry.command), [this, &entry](const QString &) { chooseColour(entry); });
    fillSkinMenu();
    // The entry's text names the state it switches to, not the one in effect.
    setEntryText(QStringLiteral("stylePrioritySlot"), appearance_.customPriority()
                                                          ? QStringLiteral("开启系统优先")
                                                          : QStringLiteral("开启自定义优先"));
}

// ---- skins ----

void AppearancePanel::fillSkinMenu()
{
    // Without a 皮肤 menu nothing is filled.
    QMenu *menu = context_.menus.menu(QStringLiteral("皮肤"));
    if (!menu)
        return;
    const QString current = context_.settings.Style;
    bool checked = false;
    QList<MenuEntry> entries;
    auto add = [&](const QString &text) {
        // Only the first label whose stem matches the current skin is checked, so two labels with
        // the same stem never both appear checked.
        const bool isCurrent = !checked && SkinCatalog::stemForText(text) == current;
        checked = checked || isCurrent;
        entries << MenuEntry::entry(text, kSkinCommand).inGroup(QStringLiteral("皮肤"), isCurrent);
    };
    for (const QString &label : SkinCatalog::menuLabels())
        add(label);
    for (const QString &name : SkinCatalog::userSkins(DataFolder::path()))
        add(name);
    // The market entry comes after the separator. It joins no group and is not checked.
    entries << MenuEntry::line() << MenuEntry::entry(kMarket, kSkinCommand);
    context_.menus.refill(menu, entries);
}

void AppearancePanel::markCurrentSkin()
{
    const QString current = context_.settings.Style;
    // Re-checks the entry of the skin in effect. Only checkable entries are considered, so the
    // market entry is skipped, and no match leaves the checks as they are.
    for (QAction *action : context_.menus.actions(kSkinCommand)) {
        if (action->isCheckable() && SkinCatalog::stemForText(action->text()) == current) {
            action->setChecked(true);
            return;
        }
    }
}

void AppearancePanel::skinActionClick(const QString &text)
{
    if (text == kMarket) {
        context_.pages.open(WebPages::open(WebPages::skinMarket()).url);
        return;
    }
    const QString stem = SkinCatalog::stemForText(text);
    // A skin that cannot be read is refused before anything changes: the window keeps its skin.
    SkinSheet sheet;
    // Clicking already checked the new entry in its exclusive group, so markCurrentSkin moves the
    // check back before the error is shown.
    if (!SkinLoader::read(stem, &sheet)) {
        markCurrentSkin();
        dialogs_.showError(QStringLiteral("皮肤“%1”无法读取，仍使用当前皮肤").arg(text));
        return;
    }
    // Style is saved before applySkin, which reads the skin again by that stem.
    context_.settings.Style = stem;
    saveSettings();
    applySkin();
    markCurrentSkin();
}

bool AppearancePanel::loadSkin(const QString &stem)
{
    SkinSheet sheet;
    // On failure neither appearance_ nor the installed sheet changes.
    if (!SkinLoader::read(stem, &sheet))
        return false;
    appearance_.skinLoaded(stem, sheet);
    SkinLoader::install(sheet);
    return true;
}

void AppearancePanel::applySkin()
{
    applyTitleGradient();
    // A sheet without a picture replaces every skin sheet before the new skin is installed.
    // applyAppearance sets the picture again if it is on.
    const QString neutral = Appearance::windowSheet(QString());
    for (QWidget *widget : {widgets_.window, static_cast<QWidget *>(widgets_.reference),
                            static_cast<QWidget *>(widgets_.typing), static_cast<QWidget *>(widgets_.table)})
        widget->setStyleSheet(neutral);
    // The result is ignored; if the read fails, appearance_ and the installed skin stay as they
    // were.
    loadSkin(context_.settings.Style);
    applyAppearance();
    // The title comes last because the bar behind it may have changed.
    refreshTitle();
}

void AppearancePanel::applyAppearance()
{
    applyReferenceStyle();
    applyTypingStyle();
    applyTableStyle();
    applyBackgroundPicture();
    applyTextFont();
}

// ---- the work areas ----

void AppearancePanel::setTextAreaSheet(QTextEdit *area, Appearance::Area which)
{
    // With no sheet from the model, the area keeps the sheet it has.
    if (const std::optional<QString> sheet = appearance_.textAreaSheet(which))
        area->setStyleSheet(*sheet);
}

void AppearancePanel::applyReferenceStyle()
{
    setTextAreaSheet(widgets_.reference, Appearance::Area::Reference);
    // In Free mode the reference text is not repainted, even when the model asks for it.
    if (appearance_.referenceRepaintWanted() && context_.session.mode() != TypingSession::Free)
        context_.session.richSlot();
}

void AppearancePanel::applyTypingStyle()
{
    // A skin or colour change during a blind session keeps the typed text hidden.
    if (blind_)
        applyBlindStyle();
    else
        setTextAreaSheet(widgets_.typing, Appearance::Area::Typing);
}

void AppearancePanel::applyTableStyle()
{
    widgets_.table->setStyleSheet(appearance_.tableSheet());
}

void AppearancePanel::applyBlindStyle()
{
    widgets_.typing->setStyleSheet(appearance_.blindSheet());
}

void AppearancePanel::applyColourScheme(bool blind)
{
    // blind_ is set first because applyTypingStyle reads it.
    blind_ = blind;
    applyTypingStyle();
    applyTextFont();
}

void AppearancePanel::applyTransparency()
{
    // Without picture mode, the areas get their normal sheets. With it, they get transparent
    // variants so the picture shows through, and a blind session still keeps its blind sheet.
    if (!appearance_.pictureMode()) {
        applyReferenceStyle();
        applyTypingStyle();
        applyTableStyle();
        return;
    }
    widgets_.reference->setStyleSheet(appearance_.transparentTextAreaSheet(Appearance::Area::Reference));
    if (blind_)
        applyBlindStyle();
    else
        widgets_.typing->setStyleSheet(appearance_.transparentTextAreaSheet(Appearance::Area::Typing));
    widgets_.table->setStyleSheet(Appearance::transparentTableSheet());
}

void AppearancePanel::applyBackgroundPicture()
{
    // A user skin returns early and touches neither the picture, the entries nor the transparency.
    if (appearance_.userSkin())
        return;
    if (context_.settings.OpenBackground) {
        const QString picture = Appearance::backgroundPicture();
        // With OpenBackground on but no picture file, the window sheet stays as it is, and only
        // the entries and the transparency are updated.
        if (!picture.isEmpty()) {
            widgets_.titleBar->setStyleSheet(QStringLiteral("background:none"));
            setEntryText(QStringLiteral("backgroundImageSlot"), QStringLiteral("关闭背景图"));
            widgets_.window->setStyleSheet(Appearance::windowSheet(picture));
        }
    }
    showPictureEntries();
    applyTransparency();
}

void AppearancePanel::showPictureEntries()
{
    setEntryText(QStringLiteral("fullScreenBackgroundSlot"), context_.settings.FullScreenBackground
                                                                 ? QStringLiteral("关闭背景图全屏")
                                                                 : QStringLiteral("开启背景图全屏"));
}

void AppearancePanel::applyTextFont()
{
    // Falls back to 微软雅黑 26 when no font has been stored.
    QFont font(QStringLiteral("微软雅黑"), 26);
    if (!context_.settings.Font1.isEmpty())
        font.fromString(context_.settings.Font1);
    widgets_.reference->document()->setDefaultFont(font);
    widgets_.typing->document()->setDefaultFont(font);
    keepOneLineInView(font);
}

void AppearancePanel::keepOneLineInView(const QFont &font)
{
    // However the window is split or sized, the typing area holds one whole line of its text.
    QTextEdit *typing = widgets_.typing;
    // Laid out as the area lays it out: a Chinese line takes the height of the fallback font that
    // draws it, which can be taller than the chosen font's own metrics.
    QTextDocument probe;
    probe.setDefaultFont(font);
    // The probe copies the typing area's document margin, so its height matches a line as the area
    // lays it out.
    probe.setDocumentMargin(typing->document()->documentMargin());
    probe.setPlainText(QStringLiteral("永A"));
    const int margins =
        2 * typing->frameWidth() + typing->contentsMargins().top() + typing->contentsMargins().bottom();
    // The height is rounded up and the frame and contents margins are added. For example, a probe
    // 40.2 high with a 1-pixel frame and no contents margins gives a minimum height of 43.
    typing->setMinimumHeight(qCeil(probe.size().height()) + margins);
    typing->ensureCursorVisible();
}

void AppearancePanel::applyTitleGradient()
{
    widgets_.titleBar->setStyleSheet(appearance_.titleBarSheet());
}

// ---- the title line ----

void AppearancePanel::showTitle(const QString &markup)
{
    // The markup is stored even without a label, so refreshTitle can show it later.
    titleMarkup_ = markup;
    if (!widgets_.title)
        return;
    // Until the bar has been seen there is nothing to fit the colours to: the markup as it is.
    if (titleBackdrop_.isEmpty()) {
        // Null colours mean the markup is shown without fitted colours.
        titleLink_ = titleAlert_ = titleAlertBand_ = QColor();
        widgets_.title->setText(markup);
        return;
    }
    const QColor text = widgets_.title->palette().color(QPalette::WindowText);
    // darkBar is set when readableOn gives black for the label's own text colour. It chooses which
    // link colour the skin loader offers.
    const bool darkBar = Contrast::readableOn(text) == QColor(Qt::black);
    titleLink_ = Contrast::readableVersion(SkinLoader::linkColour(darkBar), titleBackdrop_);
    const Contrast::Look alert = Contrast::lookOn(kAlert, titleBackdrop_);
    titleAlert_ = alert.ink;
    titleAlertBand_ = alert.band;
    widgets_.title->setText(MarkupColours::withColours(markup, titleLink_, titleAlert_, titleAlertBand_));
}

void AppearancePanel::refreshTitle()
{
    QLabel *label = widgets_.title;
    if (!label)
        return;
    QWidget *window = label->window();
    // A hidden or zero-sized label has nothing to grab, so the backdrop is cleared and the plain
    // markup is shown.
    if (!label->isVisible() || label->width() <= 0 || label->height() <= 0) {
        titleBackdrop_.clear();
        showTitle(titleMarkup_);
        return;
    }
    // What lies behind the line is what the user sees there: gradient, plain colour or picture.
    label->setText(QString());
    const QImage image = window->grab(QRect(label->mapTo(window, QPoint(0, 0)), label->size())).toImage();
    titleBackdrop_.clear();
    // The rows the text is drawn on, not the bar's edges.
    const int textHeight = std::min(label->fontMetrics().height(), image.height());
    const int firstRow = (image.height() - textHeight) / 2;
    for (int y = firstRow; y < firstRow + textHeight; ++y) {
        const QColor colour = image.pixelColor(image.width() / 2, y);
        // Each distinct colour is kept once, in row order.
        if (!titleBackdrop_.contains(colour))
            titleBackdrop_ << colour;
    }
    showTitle(titleMarkup_);
}

bool AppearancePanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only the window's Show triggers a refresh; other events pass on unchanged.
    if (watched == widgets_.window && event->type() == QEvent::Show)
        refreshTitle();
    return QObject::eventFilter(watched, event);
}

void AppearancePanel::paintReferenceText()
{
    const QString colour = appearance_.referenceTextBackground();
    // An empty colour from the model leaves the reference background untouched.
    if (colour.isEmpty())
        return;
    QTextCursor cursor(widgets_.reference->document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setBackground(QColor(colour));
    cursor.mergeCharFormat(format);
}

void AppearancePanel::keepMarkedTextReadable()
{
    const QColor text = widgets_.reference->palette().color(QPalette::Text);
    QTextDocument *document = widgets_.reference->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Skipped: fragments with no background mark, and fragments that already set their own
            // text colour.
            if (format.background().style() == Qt::NoBrush ||
                format.hasProperty(QTextFormat::ForegroundBrush))
                continue;
            const QColor mark = format.background().color();
            // A mark that contrasts enough with the area's text colour is left alone. Otherwise
            // only that fragment's range gets a text colour readable on the mark.
            if (Contrast::ratio(text, mark) >= Contrast::kReadable)
                continue;
            QTextCursor cursor(document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            QTextCharFormat readable;
            readable.setForeground(Contrast::readableOn(mark));
            cursor.mergeCharFormat(readable);
        }
    }
}

// ---- the entries of 外观 ----

void AppearancePanel::fontSlot()
{
    // The dialog starts from the font the text is shown in.
    const std::optional<QFont> font =
        dialogs_.chooseFont(widgets_.reference->document()->defaultFont(), widgets_.window);
    // A cancelled dialog changes nothing.
    if (!font)
        return;
    context_.settings.Font1 = font->toString();
    saveSettings();
    applyTextFont();
}

void AppearancePanel::backgroundImageSlot()
{
    // The picture is refused for user skins and when no picture file exists; both cases only show
    // a title notice.
    if (appearance_.userSkin()) {
        context_.window.showTitleNotice(kPictureOnlyBuiltIn, -1);
        return;
    }
    const QString picture = Appearance::backgroundPicture();
    if (picture.isEmpty()) {
        context_.window.showTitleNotice(kNoPicture, -1);
        return;
    }
    Settings &values = context_.settings;
    // The order after the toggle: window and bar sheets, transparency, font, then the title
    // colours refitted to the new backdrop, and saving last.
    values.OpenBackground = !values.OpenBackground;
    if (values.OpenBackground) {
        setEntryText(QStringLiteral("backgroundImageSlot"), QStringLiteral("关闭背景图"));
        widgets_.titleBar->setStyleSheet(QStringLiteral("background:none"));
        widgets_.window->setStyleSheet(Appearance::windowSheet(picture));
    } else {
        setEntryText(QStringLiteral("backgroundImageSlot"), QStringLiteral("打开背景图"));
        applyTitleGradient();
        widgets_.window->setStyleSheet(Appearance::windowSheet(QString()));
    }
    applyTransparency();
    applyTextFont();
    refreshTitle();
    saveSettings();
}

void AppearancePanel::fullScreenBackgroundSlot()
{
    if (appearance_.userSkin()) {
        context_.window.showTitleNotice(kPictureOnlyBuiltIn, -1);
        return;
    }
    // Only the caption and the transparency change here; the picture's sheet is not touched.
    context_.settings.FullScreenBackground = !context_.settings.FullScreenBackground;
    showPictureEntries();
    applyTransparency();
    applyTextFont();
    saveSettings();
}

void AppearancePanel::stylePrioritySlot()
{
    // Refused once typing has started, that is when the session position is past 0.
    if (context_.session.position() > 0) {
        dialogs_.showError(QStringLiteral("跟打过程中无法操作该功能！"));
        return;
    }
    Settings &values = context_.settings;
    values.StylePriorityFlag = !values.StylePriorityFlag;
    setEntryText(QStringLiteral("stylePrioritySlot"), values.StylePriorityFlag
                                                          ? QStringLiteral("开启系统优先")
                                                          : QStringLiteral("开启自定义优先"));
    saveSettings();
    // The whole skin is applied again under the new priority, then the session is reset.
    applySkin();
    context_.session.resetSlot();
}

void AppearancePanel::chooseColour(const ColourEntry &entry)
{
    // Entries marked customOnly need custom priority; the others are always allowed.
    if (entry.customOnly && !appearance_.customPriority()) {
        dialogs_.showError(QStringLiteral("请先开启自定义优先！"));
        return;
    }
    const QString colour = dialogs_.chooseColour(widgets_.window);
    if (colour.isEmpty())
        return;
    // Written through the pointer to member; for example, the rcSlot entry sets Settings::Rc.
    context_.settings.*entry.key = colour;
    saveSettings();
    if (!entry.then) {
        context_.codeTable.colorReload();
        return;
    }
    (this->*entry.then)();
    // The table keeps its font; the text areas' documents are given theirs again.
    if (entry.then != &AppearancePanel::applyTableStyle)
        applyTextFont();
}

void AppearancePanel::resetAppearanceSlot()
{
    // After the reset the three toggle entries get their off captions back, the skin is applied
    // again, and the code table reloads its colours.
    Appearance::reset(context_.settings);
    saveSettings();
    setEntryText(QStringLiteral("backgroundImageSlot"), QStringLiteral("打开背景图"));
    setEntryText(QStringLiteral("fullScreenBackgroundSlot"), QStringLiteral("开启背景图全屏"));
    setEntryText(QStringLiteral("stylePrioritySlot"), QStringLiteral("开启自定义优先"));
    applySkin();
    context_.codeTable.colorReload();
}

void AppearancePanel::setEntryText(const QString &command, const QString &text)
{
    // Changes every action registered under the command. The full-screen entry keeps a fixed
    // tooltip, while every other entry's tooltip follows its text.
    for (QAction *action : context_.menus.actions(command)) {
        action->setText(text);
        action->setToolTip(command == QLatin1String("fullScreenBackgroundSlot")
                               ? QStringLiteral("仅打开背景图时生效")
                               : text);
    }
}
