// The look the program's plots share: dark gradient, white axes, a blue line with round points.
#pragma once

#include <QColor>
#include <QString>

class QCPAxis;
class QCPGraph;
class QCustomPlot;

class PlotStyle
{
public:
    /// Background, axes and the y label `name`; the plot's graphs are dressed by dressGraph.
    static void dressPlot(QCustomPlot *plot, const QString &name);
    /// A blue line with round points, named for the legend; shaded fills below it.
    static void dressGraph(QCPGraph *graph, const QString &name, bool shaded = false);
    /// The shading below a graph when it is switched on.
    static QColor shade() { return QColor(41, 138, 220, 80); }
    static void setTickCount(QCPAxis *axis, int count);
};
