// The main window's skins and the look of its work areas: the 皮肤 and 外观 menus.
#pragma once

#include "core/app/appearance.h"
#include "gui/main/commandregistrar.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

struct MainWindowContext;
class AppearanceDialogs;
class QFont;
class QLabel;
class QTableView;
class QTextEdit;
class QWidget;

/// The widgets whose look the panel sets; all must outlive it.
struct AppearanceWidgets {
    QWidget *window = nullptr;
    QWidget *titleBar = nullptr;
    QTextEdit *reference = nullptr;
    QTextEdit *typing = nullptr;
    QTableView *table = nullptr;
    /// The title line inside the title bar; its links and notices are coloured for the bar.
    QLabel *title = nullptr;
};

/// Loads skins onto the application, fills the skin menu, carries the appearance entries, paints
/// the reference area, the typing area and the result table after the skin and the user's colours,
/// and gives the typing area its blind-mode colours when the session asks for them.
class AppearancePanel : public QObject
{
    Q_OBJECT

public:
    using CommandRegistrar = ::CommandRegistrar;

    /// Takes the panel colour and flags of the skin start-up installed. The context and dialogs
    /// must outlive the panel.
    AppearancePanel(const MainWindowContext &context, const AppearanceWidgets &widgets,
                    AppearanceDialogs &dialogs);

    /// Registers skinActionClick and the entries of 外观; fills 皮肤 and sets the entry captions.
    void registerCommands(const CommandRegistrar &add);

    const Appearance &appearance() const { return appearance_; }

    /// Installs a skin; false, keeping palette, sheet, panel colour and flags, when it does not open.
    bool loadSkin(const QString &stem);
    /// Switches the window to the configured skin.
    void applySkin();
    /// Reference, typing and table styles, background picture and text font, in this order.
    void applyAppearance();
    void applyReferenceStyle();
    void applyTypingStyle();
    void applyTableStyle();
    void applyBlindStyle();
    void applyTransparency();
    void applyBackgroundPicture();
    void applyTextFont();
    void applyTitleGradient();

    /// Gives text on a marked background (typed, wrong) a colour that can be read on it, where the
    /// area's own text colour cannot: light skins keep theirs, dark ones get dark text on the marks.
    void keepMarkedTextReadable();

    /// Shows rich text in the title line, its links and red notices in colours that read on the
    /// title bar as it is painted now (as it is while the bar has not been shown yet).
    void showTitle(const QString &markup);
    QColor titleLinkColour() const { return titleLink_; }
    QColor titleAlertColour() const { return titleAlert_; }
    /// The band behind a notice where the bar itself would wash its red out; invalid otherwise.
    QColor titleAlertBand() const { return titleAlertBand_; }
    /// The colours seen behind the title line when it was last looked at; empty before it was shown.
    QList<QColor> titleBackdrop() const { return titleBackdrop_; }

public slots:
    /// A skin menu entry, by its text.
    void skinActionClick(const QString &text);
    void fontSlot();
    void backgroundImageSlot();
    void fullScreenBackgroundSlot();
    void stylePrioritySlot();
    void resetAppearanceSlot();
    /// The session's colour-scheme request: blind-mode colours or the normal ones.
    void applyColourScheme(bool blind);

private:
    struct ColourEntry;
    void chooseColour(const ColourEntry &entry);
    /// Paints the background of the freshly installed reference text.
    void paintReferenceText();
    void fillSkinMenu();
    /// The check mark of the skin menu follows `Style`.
    void markCurrentSkin();
    void setEntryText(const QString &command, const QString &text);
    void showPictureEntries();
    void setTextAreaSheet(QTextEdit *area, Appearance::Area which);
    /// Looks at the title bar again (its look changed) and shows the title line in matching colours.
    void refreshTitle();
    void keepOneLineInView(const QFont &font);
    bool eventFilter(QObject *watched, QEvent *event) override;

    const MainWindowContext &context_;
    AppearanceWidgets widgets_;
    AppearanceDialogs &dialogs_;
    Appearance appearance_;
    /// The session asked for the blind-mode colours and has not asked for the normal ones since.
    bool blind_ = false;
    QString titleMarkup_;
    QList<QColor> titleBackdrop_;
    QColor titleLink_;
    QColor titleAlert_;
    QColor titleAlertBand_;
};
