#pragma once
// The histogram of the deviations with the tolerance band, painted with QPainter.

#include <QWidget>
#include <optional>
#include <vector>

#include "view/histogram_bins.h"

namespace verolin {

class DeviationHistogram : public QWidget {
 public:
  // `decimals`: how many the axis labels show (those of the run's unit in the workbook).
  DeviationHistogram(const std::vector<double>& deviations, std::optional<double> limitMin,
                     std::optional<double> limitMax, int decimals = 3, QWidget* parent = nullptr);

  const HistogramBins& Bins() const { return bins_; }
  // How many values lie beyond the range at either end, with the furthest; empty when none.
  QString OverflowText() const;
  QSize sizeHint() const override { return {360, 170}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  HistogramBins bins_;
  std::optional<double> limitMin_;
  std::optional<double> limitMax_;
  int decimals_ = 3;
};

}  // namespace verolin
