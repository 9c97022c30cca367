// The rules that decide how the main window's work areas look under a skin and the user's colours.
#pragma once

#include <QString>

#include <optional>

class SkinSheet;
struct Settings;

/// The appearance state the main window holds while it runs (panel colour, what the loaded skin
/// paints itself) and the style sheets it derives from that state and the settings for the
/// reference area, the typing area, the result table and the title bar.
class Appearance
{
public:
    enum class Area { Reference, Typing };

    /// settings must outlive the object.
    explicit Appearance(const Settings &settings);

    /// A skin was loaded: its flags and its panel colour (readPanelColor).
    void skinLoaded(const QString &stem, const SkinSheet &sheet);
    /// A classic skin paints the areas white; another skin gives its block's panel colour, and a skin
    /// without a readable block keeps the colour of the skin before.
    void readPanelColor(const QString &stem, const QString &text);

    QString panelColour() const { return panelColour_; }
    bool skinStylesTextAreas() const { return stylesTextAreas_; }
    bool skinStylesTable() const { return stylesTable_; }

    /// `Style` names a skin of the "skin" folder rather than a built-in one.
    bool userSkin() const;
    /// Full-window picture mode: `OpenBackground` and `FullScreenBackground` both on.
    bool pictureMode() const;
    /// `StylePriorityFlag`.
    bool customPriority() const;

    /// The sheet of a text area; nothing when the skin's own rule is to paint it.
    std::optional<QString> textAreaSheet(Area area) const;
    /// The sheet of a text area in full-window picture mode (transparent background).
    QString transparentTextAreaSheet(Area area) const;
    /// The reference area is repainted after its style changed (the sheet set its background).
    bool referenceRepaintWanted() const;
    QString tableSheet() const;
    static QString transparentTableSheet();
    /// Blind mode: the typing area's text in the colour of its background.
    QString blindSheet() const;
    /// The title bar: the classic gradient of `Style`, "background:none" for every other skin.
    QString titleBarSheet() const;
    /// The background the reference text itself is painted with when a text is installed; empty
    /// when the skin paints the reference background itself or picture mode is on.
    QString referenceTextBackground() const;

    /// The background picture of the built-in skins, as the main window's sheet names it
    /// ("./images/background.jpg", else the png); empty when neither file exists in the data folder.
    static QString backgroundPicture();
    /// The main window's sheet showing `picture`, or no picture when it is empty.
    static QString windowSheet(const QString &picture);

    /// 外观重置: fonts, colours, picture and priority switches and the split back to their defaults;
    /// `Style` stays.
    static void reset(Settings &settings);

private:
    QString areaColour(Area area) const;
    QString areaBackground(Area area) const;

    const Settings &settings_;
    QString panelColour_ = QStringLiteral("#FFFFFF");
    bool stylesTextAreas_ = false;
    bool stylesTable_ = false;
};
