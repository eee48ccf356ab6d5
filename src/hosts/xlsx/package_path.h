#pragma once
// Part names inside a workbook package: zip entry names without a leading '/'.

#include <string>

namespace verolin::xlsx {

// The part a relationship target points to, resolved against the folder of its source part
// ("xl/workbook.xml" + "worksheets/sheet1.xml" -> "xl/worksheets/sheet1.xml"; a target starting
// with '/' is taken from the package root). Percent escapes are decoded.
std::string ResolveTarget(const std::string& sourcePart, const std::string& target);

// Where the relationships of a part live ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels";
// "" for the package itself -> "_rels/.rels").
std::string RelsPathOf(const std::string& part);

// A target for `part`, written relative to the folder of `sourcePart` when `part` lies below it.
std::string RelativeTarget(const std::string& sourcePart, const std::string& part);

// Part names compare without regard to ASCII case.
bool SamePartName(const std::string& a, const std::string& b);
std::string FoldPartName(const std::string& name);

}  // namespace verolin::xlsx
