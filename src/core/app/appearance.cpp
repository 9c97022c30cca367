/*
 * Holds the skin-dependent state (panel colour and whether the loaded skin paints the text areas
 * and the table) and turns it, with the live settings read by reference, into Qt style sheets.
 * skinLoaded fills that state; until it runs, sheets use a white panel and assume the skin paints
 * nothing. Every sheet builder chooses in the same order: picture mode first, then what the skin
 * paints, then the user's colours when custom priority is on, else the panel colour. The static
 * helpers and reset use no per-object state.
 */
#include "core/app/appearance.h"

#include "core/app/datafolder.h"
#include "core/app/settings.h"
#include "core/app/skincatalog.h"
#include "core/app/skinsheet.h"

#include <QFile>

namespace
{

// Alpha 0% makes any area given this background fully see-through, so the window picture shows
// behind it.
const QString kTransparent = QStringLiteral("rgba(255, 255, 224, 0%)");

} // namespace

Appearance::Appearance(const Settings &settings)
    : settings_(settings)
{
}

void Appearance::skinLoaded(const QString &stem, const SkinSheet &sheet)
{
    // Both flags are replaced on every load, so a later skin that paints nothing clears what an
    // earlier one set.
    stylesTextAreas_ = sheet.stylesTextAreas();
    stylesTable_ = sheet.stylesTable();
    readPanelColor(stem, sheet.text());
}

void Appearance::readPanelColor(const QString &stem, const QString &text)
{
    // A classic skin is decided by its stem alone, so its text is never searched for a panel
    // colour.
    if (SkinCatalog::isClassic(stem)) {
        panelColour_ = QStringLiteral("#FFFFFF");
        return;
    }
    const QString panel = SkinSheet::blockPanelColour(text);
    // An empty result keeps the previous skin's panel colour rather than falling back to white.
    if (!panel.isEmpty())
        panelColour_ = panel;
}

bool Appearance::userSkin() const
{
    return !SkinCatalog::isBuiltIn(settings_.Style);
}

bool Appearance::pictureMode() const
{
    return settings_.OpenBackground && settings_.FullScreenBackground;
}

bool Appearance::customPriority() const
{
    return settings_.StylePriorityFlag;
}

QString Appearance::areaColour(Area area) const
{
    return area == Area::Reference ? settings_.Ztcd : settings_.Ztcg;
}

QString Appearance::areaBackground(Area area) const
{
    return area == Area::Reference ? settings_.Dbj : settings_.Gbj;
}

// Example: picture mode off, the skin paints the areas, custom priority off gives nullopt, so the
// caller leaves the skin's own rule in place.
std::optional<QString> Appearance::textAreaSheet(Area area) const
{
    if (pictureMode())
        return transparentTextAreaSheet(area);
    if (!stylesTextAreas_) {
        if (customPriority())
            return QStringLiteral("QTextEdit{background-color:%1;color:%2;}")
                .arg(areaBackground(area), areaColour(area));
        return QStringLiteral("QTextEdit{background-color:%1;}").arg(panelColour_);
    }
    if (customPriority())
        return QStringLiteral("QTextEdit{color:%1;}").arg(areaColour(area));
    return std::nullopt;
}

QString Appearance::transparentTextAreaSheet(Area area) const
{
    if (customPriority())
        return QStringLiteral("QTextEdit{background-color: %1;color:%2;}")
            .arg(kTransparent, areaColour(area));
    return QStringLiteral("QTextEdit{background-color: %1;}").arg(kTransparent);
}

bool Appearance::referenceRepaintWanted() const
{
    // True exactly when textAreaSheet takes one of its two branches that set a background colour.
    return !stylesTextAreas_ && !pictureMode();
}

QString Appearance::tableSheet() const
{
    if (stylesTable_)
        return transparentTableSheet();
    // With custom priority the table uses Tbj; otherwise it uses the skin's panel colour.
    return QStringLiteral("QTableView{background-color:%1}")
        .arg(customPriority() ? settings_.Tbj : panelColour_);
}

QString Appearance::transparentTableSheet()
{
    return QStringLiteral("QTableView{background-color: %1;}").arg(kTransparent);
}

QString Appearance::blindSheet() const
{
    // The one colour fills both %1 slots, so the typed text matches the background and cannot be
    // seen.
    return QStringLiteral("background-color:%1;color:%1;")
        .arg(customPriority() ? settings_.Gbj : panelColour_);
}

QString Appearance::titleBarSheet() const
{
    const QString gradient = SkinCatalog::titleGradient(settings_.Style);
    return gradient.isEmpty() ? QStringLiteral("background:none") : gradient;
}

QString Appearance::referenceTextBackground() const
{
    if (stylesTextAreas_ || pictureMode())
        return QString();
    return customPriority() ? settings_.Dbj : panelColour_;
}

QString Appearance::backgroundPicture()
{
    // The jpg is checked before the png; the returned path is relative to "./", not the full
    // data-folder path.
    for (const char *name : {"images/background.jpg", "images/background.png"}) {
        if (QFile::exists(DataFolder::filePath(QLatin1String(name))))
            return QStringLiteral("./") + QLatin1String(name);
    }
    return QString();
}

QString Appearance::windowSheet(const QString &picture)
{
    if (picture.isEmpty())
        return QStringLiteral("#frmMain{background-image:none}");
    return QStringLiteral("#frmMain{background-image:url(%1)}").arg(picture);
}

void Appearance::reset(Settings &settings)
{
    // Style is never touched, so the chosen skin survives a reset.
    settings.Font1.clear();
    settings.Ztcd = settings.Ztcg = QStringLiteral("#000000");
    settings.Dbj = settings.Gbj = settings.Tbj = QStringLiteral("#f4f7fc");
    settings.Rc = QStringLiteral("#ccc");
    settings.Wc = QStringLiteral("#FF3030");
    settings.Bjone = QStringLiteral("#0000ff");
    settings.Bjtwo = QStringLiteral("#FFC125");
    settings.Bmcolor = QStringLiteral("#FF3030");
    settings.OpenBackground = false;
    settings.FullScreenBackground = false;
    settings.StylePriorityFlag = false;
    settings.Dheight = 6;
    settings.Gheight = 2;
    settings.Theight = 2;
}
