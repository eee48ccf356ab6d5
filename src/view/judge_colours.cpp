/*
 * Turns the shared judgement colours from the model's Rgb into QColor, and supplies the fixed grey
 * and the captions the view's legends use.
 */
#include "view/judge_colours.h"

#include "model/result_annotation.h"

namespace verolin {

QColor JudgeColour(JudgeClass judge) {
  const Rgb c = PointColour(judge);
  return QColor(c.red, c.green, c.blue);
}

QColor NoElementColour() {
  return QColor(170, 170, 170);
}

QString JudgeCaption(JudgeClass judge) {
  switch (judge) {
    case JudgeClass::pass:
      return "合格";
    case JudgeClass::over:
      return "上限超え";
    case JudgeClass::under:
      return "下限未満";
  }
  return {};
}

}  // namespace verolin
