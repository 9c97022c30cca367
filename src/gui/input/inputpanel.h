// The main window's part for the built-in input method: its menu command and its ties to the session.
#pragma once

#include "gui/main/commandregistrar.h"

#include <QObject>
#include <QPointer>

struct MainWindowContext;
class frmInput;
class QWidget;

/// Carries `inputSlot` (打开自带输入法), owns the one input-method panel of the window, feeds the
/// panel's counter changes to the session and tells the window when the table cannot be read. With
/// `Opensrf` on, the panel is prepared at start-up.
class InputPanel : public QObject
{
    Q_OBJECT

public:
    /// typingArea: the widget the panel types into; it must outlive the part.
    InputPanel(MainWindowContext &context, QWidget *typingArea);
    ~InputPanel() override;

    void registerCommands(const CommandRegistrar &add);
    /// The panel, or null before the input method was opened.
    frmInput *panel() const;

public slots:
    /// Creates the panel if needed, styles it, loads its table and switches it on.
    void inputSlot();

private:
    void createPanel();

    MainWindowContext &context_;
    QWidget *typingArea_;
    QPointer<frmInput> panel_;
};
