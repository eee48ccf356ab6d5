#pragma once
// A part that is not well-formed XML would be copied into every workbook made from its package,
// and readers stricter than pugixml refuse such a workbook whole. pugixml checks the syntax; this
// adds what it lets pass: one root element and nothing else outside it, unique attributes, bound
// namespace prefixes, legal characters and references, comments without "--", and no document
// type declaration (packages may not carry one).

#include <string>

namespace verolin::xlsx {

// Throws HostError (kBadPackage) naming `partName` and the fault when `bytes` is not a
// well-formed, namespace-well-formed XML document in UTF-8 or UTF-16.
void CheckWellFormedXml(const std::string& bytes, const std::string& partName);

}  // namespace verolin::xlsx
