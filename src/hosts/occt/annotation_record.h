#pragma once
// A text annotation of the model's annotation set. Positions in the view are the model X and Y
// in millimetres (the one view looks along -Z).

#include <gp_Pnt.hxx>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/occt/rgb.h"

namespace verolin::occt {

struct AnnotationRecord {
  std::string text;
  gp_Pnt anchor;                    // the point the annotation is attached to, mm
  std::uint64_t anchorElement = 0;  // element local id of that point (0 once it is gone)
  double textX = 0.0;               // text position in the view, mm
  double textY = 0.0;
  int leaders = 0;  // leader lines from the anchor to the text (0 or 1)
  std::string fontName;
  double fontSize = 0.0;  // points; 0 = the default size
  std::optional<Rgb> colour;
  bool inView = false;  // transferred to the annotation set's view
};

}  // namespace verolin::occt
