#pragma once
// Relationship parts (*.rels): which part a part refers to, and how.

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace verolin::xlsx {

struct Relationship {
  std::string id;      // "rId1"
  std::string type;    // full type URI
  std::string target;  // as written, relative to the source part's folder
  bool external = false;
};

// Relationship type names are the last segment of the type URI; transitional and strict URIs
// share them.
inline constexpr const char* kOfficeDocumentType = "officeDocument";
inline constexpr const char* kWorksheetType = "worksheet";
inline constexpr const char* kStylesType = "styles";
inline constexpr const char* kSharedStringsType = "sharedStrings";
inline constexpr const char* kCalcChainType = "calcChain";

inline constexpr const char* kRelationshipTypeBase =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::vector<Relationship> ReadRelationships(const pugi::xml_document& rels,
                                            const std::string& partName);

// Whether the relationship's type URI ends in "/" + typeName.
bool HasType(const Relationship& rel, const char* typeName);

// Adds a relationship of kRelationshipTypeBase + typeName with a fresh id; returns the id.
std::string AddRelationship(pugi::xml_document& rels, const char* typeName,
                            const std::string& target);

// Removes every relationship of that type; returns how many were removed.
int RemoveRelationships(pugi::xml_document& rels, const char* typeName);

}  // namespace verolin::xlsx
