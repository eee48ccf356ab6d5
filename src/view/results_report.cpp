/*
 * Paints the results report on any paged device. ReportPainter lays out the first page from top to
 * bottom with a running y: title, header and fit lines, summary, 3-D picture, colour bar or
 * legend, histogram and statistics. The result table then runs over as many further pages as it
 * needs, each page closed by a page-number footer. ResultTable turns the sheet into column specs
 * and cell texts for those pages. WriteResultsReport paints to a temporary PDF next to the target
 * and renames it into place.
 */
#include "view/results_report.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "view/colour_bar.h"
#include "view/deviation_histogram.h"
#include "view/judge_colours.h"
#include "view/number_text.h"
#include "view/result_statistics.h"
#include "view/results_header.h"

namespace verolin {
namespace {

// Converts a UTF-8 std::string to QString.
QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// One column of the printed table: caption, relative width, right-aligned or not.
struct Column {
  QString caption;
  double width;
  bool number;
};

struct TableText {
  std::vector<Column> columns;
  std::vector<QStringList> rows;
};

// Columns follow the workbook's layout: offset columns only with hasOffsets, design columns only
// with hasDesign. Built the same way, every row's cell list matches the column list.
TableText ResultTable(const ResultsData& data) {
  TableText t;
  if (!data.sheet) return t;
  const ResultSheet& sheet = *data.sheet;
  // An empty element caption from the workbook falls back to the surface caption.
  const QString element = sheet.elementCaption.empty() ? "サーフェス名" : Q(sheet.elementCaption);
  t.columns = {{"No.", 0.7, false}, {"X", 1, true}, {"Y", 1, true}, {"Z", 1, true}};
  if (sheet.hasOffsets) {
    t.columns.insert(t.columns.end(), {{"偏差X", 1, true}, {"偏差Y", 1, true}, {"偏差Z", 1, true}});
  }
  t.columns.insert(
      t.columns.end(),
      {{"誤差", 1, true}, {"判定", 0.5, false}, {"点名", 0.8, false}, {element, 1.4, false}});
  if (sheet.hasDesign) {
    t.columns.insert(t.columns.end(), {{"設計X", 1, true}, {"設計Y", 1, true}, {"設計Z", 1, true}});
  }
  for (const ResultRow& r : sheet.rows) {
    // Rows without a number format print as three-decimal millimetres.
    const std::string format = r.numberFormat.empty() ? "0.000_ " : r.numberFormat;
    const auto n = [&format](double v) { return Q(ShownNumber(v, format)); };
    QStringList cells = {Q(r.number), n(r.x), n(r.y), n(r.z)};
    if (sheet.hasOffsets) cells << n(r.offsetX) << n(r.offsetY) << n(r.offsetZ);
    cells << n(r.deviation) << Q(r.mark) << Q(r.pointName) << Q(r.elementName);
    if (sheet.hasDesign) {
      // A missing design coordinate leaves its cell empty instead of printing a number.
      for (const std::optional<double>& v : {r.designX, r.designY, r.designZ}) {
        cells << (v ? n(*v) : QString());
      }
    }
    t.rows.push_back(cells);
  }
  return t;
}

class ReportPainter {
 public:
  ReportPainter(QPagedPaintDevice& device, const ResultsData& data, bool colourMap)
      : device_(device), data_(data), painter_(&device), colourMap_(colourMap) {
    page_ = QRectF(0, 0, device.width(), device.height());
    // logicalDpiY / 25.4 gives device units per millimetre: at the PDF writer's 300 dpi, about
    // 11.81.
    unit_ = device.logicalDpiY() / 25.4;  // device units per millimetre
  }

  void Paint(const QImage& picture) {
    const TableText table = ResultTable(data_);
    const int firstRows = 0;
    const int rowsPerPage = RowsPerPage();
    // The page count is the first page plus the table pages. 130 rows at 60 rows per page give 1 +
    // (130 + 59) / 60 = 4. The max guards against a zero divisor on a very short page.
    totalPages_ = 1 + (static_cast<int>(table.rows.size()) - firstRows + rowsPerPage - 1) /
                          std::max(rowsPerPage, 1);
    FirstPage(picture);
    // Each table page takes up to rowsPerPage rows below its own caption row. NewPage draws the
    // footer of the page it leaves before moving on.
    for (std::size_t from = 0; from < table.rows.size();
         from += static_cast<std::size_t>(rowsPerPage)) {
      NewPage();
      TablePage(table, from, std::min(table.rows.size(), from + rowsPerPage));
    }
    // The last page's footer is drawn here, because NewPage draws only the footer of the page it
    // leaves.
    Footer();
    painter_.end();
  }

 private:
  double Mm(double mm) const { return mm * unit_; }

  void SetFont(double points, bool bold = false) {
    // Every call sets a new font on the painter, so the fontMetrics used by Pairs, Legend and Grid
    // follow the latest call.
    QFont f("Noto Sans CJK JP");
    f.setPointSizeF(points);
    f.setBold(bold);
    // Shaped glyphs (kerned pairs) lose their characters in the PDF's text: readers and
    // pdftotext would see "PT" for "PT12".
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferNoShaping);
    painter_.setFont(f);
  }

  // Text in a box; returns the box's height used.
  double Text(const QRectF& box, const QString& text, int flags = Qt::AlignLeft | Qt::AlignTop) {
    QRectF used;
    // Word wrap lets long text run below the box. The returned height is what was actually drawn,
    // and callers add it to y.
    painter_.drawText(box, flags | Qt::TextWordWrap, text, &used);
    return used.height();
  }

  void NewPage() {
    Footer();
    device_.newPage();
    ++pageNumber_;
  }

  void Footer() {
    SetFont(8);
    painter_.setPen(Qt::darkGray);
    // The footer uses the bottom 6 mm of the page, with the page number from NewPage and the total
    // from Paint.
    Text(QRectF(0, page_.height() - Mm(6), page_.width(), Mm(6)),
         QString("%1 / %2 ページ").arg(pageNumber_).arg(totalPages_), Qt::AlignHCenter);
    painter_.setPen(Qt::black);
  }

  void FirstPage(const QImage& picture) {
    double y = 0;
    SetFont(15, true);
    QString title = "照合結果レポート";
    // The workbook's title, when there is one, follows the report title on the same line.
    if (data_.sheet && !data_.sheet->title.empty()) title += "  " + Q(data_.sheet->title);
    y += Text(QRectF(0, y, page_.width(), Mm(10)), title) + Mm(2);

    SetFont(8.5);
    y = Pairs(ResultsHeaderLines(data_), y, 2);
    const std::vector<HeaderLine> fit = FitHeaderLines(data_);
    if (!fit.empty()) {
      SetFont(9, true);
      y += Text(QRectF(0, y, page_.width(), Mm(6)), "軸自動補正") + Mm(0.5);
      SetFont(8.5);
      y = Pairs(fit, y, 2);
    }
    SetFont(9);
    QString summary;
    if (data_.sheet && !data_.sheet->summary.empty()) summary = Q(data_.sheet->summary);
    // Without a sheet, the reason it is missing takes the summary's place, flattened to one line.
    if (!data_.sheet) summary = Q(data_.sheetProblem).replace("\n", "  ");
    if (data_.run.stopped) {
      // The stop reason is put on one line so it fits the 12 mm box, and is joined to any summary
      // with a line break.
      summary += (summary.isEmpty() ? "" : "\n") + QString("照合は途中で止まりました。理由: ") +
                 Q(data_.run.stopReason).replace("\r", " ").replace("\n", " ");
    }
    if (!summary.isEmpty()) y += Text(QRectF(0, y, page_.width(), Mm(12)), summary) + Mm(2);

    // The picture with the legend of its colours below it.
    const double pictureHeight = Mm(88);
    if (!picture.isNull()) {
      // The picture is scaled to the page width and 88 mm high, keeping its aspect ratio, then
      // centred horizontally.
      const QSizeF size =
          QSizeF(picture.size()).scaled(page_.width(), pictureHeight, Qt::KeepAspectRatio);
      painter_.drawImage(QRectF((page_.width() - size.width()) / 2, y, size.width(), size.height()),
                         picture);
      y += size.height() + Mm(1);
    } else {
      SetFont(9);
      painter_.drawRect(QRectF(0, y, page_.width(), Mm(20)));
      Text(QRectF(0, y, page_.width(), Mm(20)), "3D 表示の画像はありません。", Qt::AlignCenter);
      y += Mm(21);
    }
    // The colour bar needs the colour map and both tolerance limits. With the bar, the legend
    // lists counts only; without it, the legend carries swatches of the judgement colours.
    if (colourMap_ && data_.sheet && data_.sheet->limitMin && data_.sheet->limitMax) {
      SetFont(8);
      ColourBarText bar{*data_.sheet->limitMin, *data_.sheet->limitMax, UnitDecimals(data_), {}};
      // A no-element caption is added to the bar only when some row has no element.
      if (CountJudgements(data_.sheet->rows).none > 0)
        bar.noneCaption = data_.sheet->hasOffsets ? "直線なし" : "面なし";
      const double width = std::min(page_.width(), Mm(150));
      PaintColourBar(painter_, QRectF((page_.width() - width) / 2, y, width, Mm(9)), bar,
                     Qt::Horizontal);
      y += Mm(9);
      y = Legend(y, false) + Mm(2);
    } else {
      y = Legend(y, true) + Mm(2);
    }

    // The histogram as the window draws it.
    if (data_.sheet) {
      std::vector<double> deviations;
      for (const ResultRow& r : data_.sheet->rows) deviations.push_back(r.deviation);
      DeviationHistogram histogram(deviations, data_.sheet->limitMin, data_.sheet->limitMax,
                                   UnitDecimals(data_));
      // Rendered at a fixed 900 x 240 with pixel ratio 2 for a sharper image, then drawn at 80 %
      // of the page width, centred, with its height kept in proportion.
      histogram.resize(900, 240);
      QImage image(histogram.size() * 2, QImage::Format_RGB32);
      image.setDevicePixelRatio(2);
      histogram.render(&image);
      const double h = page_.width() * image.height() / image.width() * 0.8;
      painter_.drawImage(QRectF(page_.width() * 0.1, y, page_.width() * 0.8, h), image);
      y += h + Mm(3);
    }
    // Statistics come last on the first page, using whatever height is left above the footer.
    Statistics(y);
  }

  double Pairs(const std::vector<HeaderLine>& lines, double y, int perRow) {
    // Lines fill rows left to right, perRow at a time: with perRow 2, index 4 lands in column 0 of
    // the third row. Captions get 30 mm, and values are elided in the middle to fit the rest of
    // the column.
    const double column = page_.width() / perRow;
    const double line = Mm(4.6);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const double x = column * static_cast<double>(i % perRow);
      const double top = y + line * static_cast<double>(i / perRow);
      painter_.setPen(Qt::darkGray);
      Text(QRectF(x, top, Mm(30), line), Q(lines[i].caption));
      painter_.setPen(Qt::black);
      painter_.drawText(QRectF(x + Mm(30), top, column - Mm(31), line), Qt::AlignLeft,
                        painter_.fontMetrics().elidedText(Q(lines[i].value), Qt::ElideMiddle,
                                                          static_cast<int>(column - Mm(31))));
    }
    // Returns y below the last row plus 1.5 mm: 9 lines with perRow 2 take 5 rows of 4.6 mm.
    return y + line * static_cast<double>((lines.size() + perRow - 1) / perRow) + Mm(1.5);
  }

  // The count of each judgement, with a swatch of its colour when the picture shows them.
  double Legend(double y, bool swatches) {
    SetFont(8.5);
    // Counts come from the sheet's rows, or from an empty list when there is no sheet.
    const JudgeCounts counts =
        CountJudgements(data_.sheet ? data_.sheet->rows : std::vector<ResultRow>{});
    double x = 0;
    // Each item advances x by its swatch, its text width and a 6 mm gap. Items are not wrapped, so
    // they all share one line.
    const auto item = [&](const QColor& colour, const QString& text) {
      if (swatches) {
        painter_.fillRect(QRectF(x, y + Mm(0.8), Mm(4), Mm(3)), colour);
        painter_.drawRect(QRectF(x, y + Mm(0.8), Mm(4), Mm(3)));
        x += Mm(5);
      }
      const double w = painter_.fontMetrics().horizontalAdvance(text);
      painter_.drawText(QRectF(x, y, w + Mm(2), Mm(5)), Qt::AlignLeft, text);
      x += w + Mm(6);
    };
    for (const auto& [judge, count] :
         {std::pair{JudgeClass::pass, counts.pass}, std::pair{JudgeClass::over, counts.over},
          std::pair{JudgeClass::under, counts.under}}) {
      item(JudgeColour(judge), QString("%1 %2").arg(JudgeCaption(judge)).arg(count));
    }
    if (counts.none > 0) {
      // The no-element item appears only when such rows exist, named for lines or surfaces by
      // hasOffsets.
      const bool lines = data_.sheet && data_.sheet->hasOffsets;
      item(NoElementColour(), QString("%1 %2").arg(lines ? "直線なし" : "面なし").arg(counts.none));
    }
    return y + Mm(5);
  }

  void Statistics(double y) {
    if (!data_.sheet) return;
    // Uses the same ComputeStatistics as the window's statistics tab, formatted with the unit's
    // decimals.
    const ResultStatistics stats = ComputeStatistics(data_.sheet->rows);
    const int d = UnitDecimals(data_);
    const bool lines = data_.sheet->hasOffsets;
    SetFont(9, true);
    y += Text(QRectF(0, y, page_.width(), Mm(6)), "統計") + Mm(0.5);
    SetFont(8);
    const std::vector<Column> columns = {{lines ? "直線" : "サーフェス", 2, false},
                                         {"点数", 0.7, true},
                                         {"平均", 1, true},
                                         {"標準偏差", 1, true},
                                         {"最小", 1, true},
                                         {"最大", 1, true},
                                         {"合格率 (%)", 1, true}};
    std::vector<QStringList> rows;
    const auto add = [&](const QString& name, const DeviationStatistics& s) {
      // A group with no measured points shows "-" instead of its zero figures.
      const auto f = [&](double v) { return s.count > 0 ? QString::number(v, 'f', d) : "-"; };
      rows.push_back({name, QString::number(s.count), f(s.mean), f(s.stdDev), f(s.min), f(s.max),
                      s.count > 0 ? QString::number(s.passRate, 'f', 1) : "-"});
    };
    add("全体", stats.all);
    for (const DeviationStatistics& s : stats.perElement) add(Q(s.name), s);
    // As many as fit above the footer.
    const double rowHeight = Mm(4.2);
    const double room = page_.height() - Mm(14) - y;
    // Keeps the rows that fit down to 14 mm above the page bottom, less two for the caption row
    // and the note. 50 mm of room at 4.2 mm per row fits 11.9 - 2, so 9 rows; negative room fits
    // none. The overall row comes first and is cut last, and rows beyond the fit are not carried
    // to another page.
    const std::size_t fit = static_cast<std::size_t>(std::max(0.0, room / rowHeight - 2));
    if (rows.size() > fit) rows.resize(fit);
    y = Grid(columns, rows, 0, rows.size(), y, rowHeight);
    QString note = QString("全 %1 点、合格率 %2 %")
                       .arg(stats.pointCount)
                       .arg(QString::number(stats.passRateOfAll, 'f', 1));
    if (stats.withoutElement > 0) {
      note += QString("。%1のない点 %2 点は統計に含めていません。")
                  .arg(lines ? "直線" : "面")
                  .arg(stats.withoutElement);
    }
    Text(QRectF(0, y + Mm(1), page_.width(), Mm(6)), note);
  }

  // Page height less 20 mm, in 4.2 mm rows, less one for each page's caption row.
  int RowsPerPage() const { return static_cast<int>((page_.height() - Mm(20)) / Mm(4.2)) - 1; }

  void TablePage(const TableText& table, std::size_t from, std::size_t to) {
    SetFont(7.5);
    Grid(table.columns, table.rows, from, to, 0, Mm(4.2));
  }

  // A grid with its caption row; returns the y below it.
  double Grid(const std::vector<Column>& columns, const std::vector<QStringList>& rows,
              std::size_t from, std::size_t to, double y, double rowHeight) {
    // Column widths are relative: each column gets its share of the page width. xs holds every
    // left edge plus the final right edge, so xs[c + 1] is always valid.
    double total = 0;
    for (const Column& c : columns) total += c.width;
    std::vector<double> xs = {0};
    for (const Column& c : columns) xs.push_back(xs.back() + page_.width() * c.width / total);
    const auto line = [&](const QStringList& cells, bool caption) {
      if (caption) painter_.fillRect(QRectF(0, y, page_.width(), rowHeight), QColor(225, 230, 238));
      for (std::size_t c = 0; c < columns.size(); ++c) {
        // 0.8 mm padding on each side. Text that does not fit is elided at the right, and a row
        // with fewer cells than columns leaves the later cells empty.
        const QRectF box(xs[c] + Mm(0.8), y, xs[c + 1] - xs[c] - Mm(1.6), rowHeight);
        const QString text =
            c < static_cast<std::size_t>(cells.size()) ? cells[static_cast<int>(c)] : QString();
        // Captions are centred; number columns align right and text columns left.
        const int align = caption             ? Qt::AlignHCenter
                          : columns[c].number ? Qt::AlignRight
                                              : Qt::AlignLeft;
        painter_.drawText(
            box, align | Qt::AlignVCenter,
            painter_.fontMetrics().elidedText(text, Qt::ElideRight, static_cast<int>(box.width())));
      }
      painter_.setPen(QColor(190, 190, 190));
      painter_.drawLine(QPointF(0, y + rowHeight), QPointF(page_.width(), y + rowHeight));
      painter_.setPen(Qt::black);
      y += rowHeight;
    };
    QStringList captions;
    for (const Column& c : columns) captions << c.caption;
    line(captions, true);
    // Each call draws its own caption row, so every table page repeats the captions above its
    // slice of rows.
    for (std::size_t r = from; r < to; ++r) line(rows[r], false);
    return y;
  }

  QPagedPaintDevice& device_;
  // Held by reference: the ResultsData must outlive the painter.
  const ResultsData& data_;
  QPainter painter_;
  QRectF page_;
  double unit_ = 1.0;
  bool colourMap_ = false;
  // Starts at 1 for the first page, and NewPage increments it.
  int pageNumber_ = 1;
  int totalPages_ = 1;
};

}  // namespace

void PaintResultsReport(QPagedPaintDevice& device, const ResultsData& data, const QImage& picture,
                        bool colourMap) {
  // A temporary painter: painting starts in the constructor and ends inside Paint.
  ReportPainter(device, data, colourMap).Paint(picture);
}

QString WriteResultsReport(const ResultsData& data, const QImage& picture, const QString& path,
                           bool colourMap) {
  // The PDF is written to path.part, and the writer's scope closes that file before the rename
  // below.
  const QString temporary = path + ".part";
  {
    QPdfWriter writer(temporary);
    writer.setTitle("照合結果レポート");
    writer.setCreator("Verolin");
    // At 300 dpi, one millimetre is about 11.8 painter units.
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
    PaintResultsReport(writer, data, picture, colourMap);
  }
  // Any existing file at path is removed first, because QFile::rename does not replace an existing
  // file. If the temporary is missing or the rename fails, the temporary is removed and a Japanese
  // message naming path is returned.
  QFile::remove(path);
  if (!QFileInfo(temporary).exists() || !QFile::rename(temporary, path)) {
    QFile::remove(temporary);
    return "レポートを保存できません。\n" + path;
  }
  return {};
}

}  // namespace verolin
