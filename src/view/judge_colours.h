#pragma once
// The judgement colours of the result points, as Qt colours, and their captions.

#include <QColor>
#include <QString>

#include "run/point_result.h"

namespace verolin {

QColor JudgeColour(JudgeClass judge);
// Points without a nearest element: grey, they are neither over nor under.
QColor NoElementColour();
// "合格", "上限超え", "下限未満"
QString JudgeCaption(JudgeClass judge);

}  // namespace verolin
