/*
 * Gives QCustomPlot objects the program's shared look. dressPlot styles one plot's backgrounds,
 * axes and legend, and dressGraph styles a graph added to it. setTickCount hides the API
 * difference between QCustomPlot major versions.
 */
#include "gui/chart/plotstyle.h"

#include <qcustomplot.h>

namespace
{

const QColor kLine(41, 138, 220);
const QColor kPoint(5, 189, 251);

QLinearGradient verticalGradient(const QColor &top, const QColor &bottom)
{
    // The gradient runs from y = 0 to y = 350; beyond 350, the default pad spread repeats the
    // bottom colour.
    QLinearGradient gradient(0, 0, 0, 350);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

void whiteAxis(QCPAxis *axis)
{
    const QPen pen(Qt::white, 1);
    axis->setTickLabelColor(Qt::white);
    axis->setBasePen(pen);
    axis->setTickPen(pen);
    axis->setSubTickPen(pen);
}

} // namespace

void PlotStyle::dressPlot(QCustomPlot *plot, const QString &name)
{
    // Inset element 0 of the main axis rect holds the legend in QCustomPlot, so this pins the
    // legend to the top right.
    plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    plot->legend->setBrush(QColor(255, 255, 255, 200));
    plot->yAxis->setLabelColor(Qt::white);
    whiteAxis(plot->xAxis);
    whiteAxis(plot->yAxis);
    // The outer background and the axis rect differ only in the bottom colour: gray 50 here
    // against 30 in the axis rect.
    plot->setBackground(QBrush(verticalGradient(QColor(80, 80, 80), QColor(50, 50, 50))));
    plot->axisRect()->setBackground(QBrush(verticalGradient(QColor(80, 80, 80), QColor(30, 30, 30))));
    plot->yAxis->setLabel(name);
}

void PlotStyle::dressGraph(QCPGraph *graph, const QString &name, bool shaded)
{
    graph->setName(name);
    graph->setPen(QPen(kLine, 1));
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, kPoint, kPoint, 3));
    // An unshaded graph keeps its default brush; chart's background check box sets or clears the
    // shading later.
    if (shaded)
        graph->setBrush(shade());
}

// The 1.x axes have an automatic tick count of their own; from 2.0 on the ticker carries it.
void PlotStyle::setTickCount(QCPAxis *axis, int count)
{
#if QCUSTOMPLOT_VERSION >= 0x020000
    axis->ticker()->setTickCount(count);
#else
    axis->setAutoTickCount(count);
#endif
}
