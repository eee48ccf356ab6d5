#pragma once
// The report of a result on A4 pages, for handing on: the header block, the 3-D picture with the
// legend or colour bar of its colours, the histogram, the statistics, then the table over as many
// pages as it takes. Painted with QPainter on Qt's PDF writer or a printer.

#include <QImage>
#include <QString>

#include "view/results_data.h"

class QPagedPaintDevice;

namespace verolin {

// Paints every page on `device` (a QPdfWriter or a QPrinter set to A4). `picture` may be null.
// `colourMap`: the picture shows the deviation colour map, and its colour bar goes below it.
void PaintResultsReport(QPagedPaintDevice& device, const ResultsData& data, const QImage& picture,
                        bool colourMap = false);

// Writes the report as a PDF file. Empty when written, else why not (Japanese).
QString WriteResultsReport(const ResultsData& data, const QImage& picture, const QString& path,
                           bool colourMap = false);

}  // namespace verolin
