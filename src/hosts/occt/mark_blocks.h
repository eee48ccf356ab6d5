#pragma once
// STEP files hold the marks a run leaves (result points, deviation lines and their end points,
// notes) compactly: the points of a set in one part and its lines in another, each member still
// carrying its own name and colour. A part per mark made the result model of a 2,000-point run
// 8,000 parts, and writing it cost many times the run itself.

#include <TopoDS_Shape.hxx>

#include <optional>
#include <string>
#include <vector>

#include "hosts/occt/rgb.h"

namespace verolin::occt {

// Product names of the parts that hold the marks of their set.
inline constexpr const char* kMarkPointsProduct = "Verolin marks: points";
inline constexpr const char* kMarkLinesProduct = "Verolin marks: lines";

inline bool IsMarkBlockProduct(const std::string& productName) {
  return productName == kMarkPointsProduct || productName == kMarkLinesProduct;
}

// The members of a compound written as one part, in the compound's order; an empty name or no
// colour leaves the member as the writer makes it.
struct MemberStyles {
  TopoDS_Shape compound;  // as given to the document
  // A mark block's members (a compound of vertices, or one of edges or a wire of them): the
  // document holds an empty part in their place, and its curve set is made after the transfer.
  // Null when the transfer writes the members of `compound` itself.
  TopoDS_Shape content;
  std::vector<std::string> names;
  std::vector<std::optional<Rgb>> colours;
};

}  // namespace verolin::occt
