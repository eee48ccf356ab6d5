#pragma once
// The package's [Content_Types].xml: the content type of each part.

#include <pugixml.hpp>

#include <string>

namespace verolin::xlsx {

inline constexpr const char* kContentTypesPart = "[Content_Types].xml";
inline constexpr const char* kSharedStringsContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
inline constexpr const char* kStylesContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";

// Declares the content type of a new part (an Override for "/" + partName).
void AddOverride(pugi::xml_document& types, const std::string& partName, const char* contentType);

// Whether the part holds XML: its content type (its Override, else the Default of its extension)
// is an XML type, or, whatever the table says, its name ends in ".xml" or ".rels".
bool IsXmlPart(const pugi::xml_document& types, const std::string& partName);

// Drops the Override of a removed part.
void RemoveOverride(pugi::xml_document& types, const std::string& partName);

}  // namespace verolin::xlsx
