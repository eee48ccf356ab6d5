/*
 * Maps a picked scene point back to its workbook row by a linear search, and formats that row as
 * one tooltip line, using a three-decimal format when the row's deviation cell gave none.
 */
#include "view/point_values.h"

#include "view/judge_colours.h"
#include "view/number_text.h"

namespace verolin {

int RowOfPoint(const std::vector<int>& rowPoints, int point) {
  // Negative points never match; the first row holding the point wins.
  if (point < 0) return -1;
  for (std::size_t r = 0; r < rowPoints.size(); ++r) {
    if (rowPoints[r] == point) return static_cast<int>(r);
  }
  return -1;
}

QString PointValuesText(const ResultRow& row, bool lines) {
  const std::string format = row.numberFormat.empty() ? "0.000_ " : row.numberFormat;
  const QString element = lines ? "直線" : "サーフェス";
  const QString judgement =
      WithoutElement(row) ? QString(lines ? "直線なし" : "面なし") : JudgeCaption(row.judgeClass);
  return QString("%1   誤差 %2   判定 %3 %4   %5 %6")
      .arg(QString::fromStdString(row.pointName),
           QString::fromStdString(ShownNumber(row.deviation, format)),
           QString::fromStdString(row.mark), judgement, element,
           row.elementName.empty() ? QString("なし") : QString::fromStdString(row.elementName));
}

}  // namespace verolin
