// The publishing status window "发文状态" beside the main window.
#pragma once

#include "gui/shell/windowdrag.h"

#include <QPoint>
#include <QWidget>

#include <memory>

namespace Ui
{
class Fwstate;
}

/// Shows the figures of the running publication: title, segment, article length, published and
/// remaining characters, progress. Frameless, 294 × 475, standing left of the main window's stored
/// position; it deletes itself when closed.
class Fwstate : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 294;
    static constexpr int kHeight = 475;

    explicit Fwstate(QWidget *parent = nullptr);
    ~Fwstate() override;

    /// True while a status window exists (from its construction to its destruction).
    static bool exists();

    /// Where the window stands for a main window at `main`: directly left of it, or directly right
    /// when the left side has no room inside `available` (a main window at the desktop's left edge);
    /// always inside `available` when that is known.
    static QPoint placeBeside(const QRect &main, const QRect &available);

public slots:
    /// Fills the six fields; the title "自定义内容" shows as the progress name `Zdname`.
    void recvstate(const QString &title, const QString &segmentLabel, const QString &article,
                   const QString &publishedText);
    /// The main window was dragged: moves beside it again (left of the stored `X`, `Y`); the
    /// arguments are not used.
    void recvzbgb(const int &x, const int &y);

signals:
    /// "停止发文": no further segments are to be published.
    void stopRequested();

private slots:
    void on_button_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void followMainWindow();

    std::unique_ptr<Ui::Fwstate> ui;
    WindowDrag drag_;
};
