/*
 * Reads and edits relationship parts held as pugixml documents. Types are matched only by "/" +
 * name at the end of the URI, so any namespace base matches, while new relationships are always
 * written under kRelationshipTypeBase. Ids come from the attributes already present.
 */
#include "hosts/xlsx/relationships.h"

#include <set>

#include "hosts/xlsx/xml_part.h"

namespace verolin::xlsx {
namespace {

bool TypeEndsWith(const std::string& type, const char* typeName) {
  // The leading '/' stops a name from matching the tail of a longer segment, so "Strings" does not
  // match ".../sharedStrings".
  const std::string suffix = std::string("/") + typeName;
  return type.size() >= suffix.size() &&
         type.compare(type.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::vector<Relationship> ReadRelationships(const pugi::xml_document& rels,
                                            const std::string& partName) {
  std::vector<Relationship> out;
  for (pugi::xml_node r : RootOf(rels, "Relationships", partName).children("Relationship")) {
    // A missing attribute reads as "". Only a TargetMode of exactly "External" marks the target as
    // external.
    out.push_back({r.attribute("Id").value(), r.attribute("Type").value(),
                   r.attribute("Target").value(),
                   std::string(r.attribute("TargetMode").value()) == "External"});
  }
  return out;
}

bool HasType(const Relationship& rel, const char* typeName) {
  return TypeEndsWith(rel.type, typeName);
}

std::string AddRelationship(pugi::xml_document& rels, const char* typeName,
                            const std::string& target) {
  pugi::xml_node root = rels.document_element();
  std::set<std::string> used;
  for (pugi::xml_node r : root.children("Relationship")) used.insert(r.attribute("Id").value());
  // Takes the smallest unused "rIdN": when rId1 and rId3 are in use, the new id is rId2.
  int n = 1;
  while (used.count("rId" + std::to_string(n)) != 0) ++n;
  const std::string id = "rId" + std::to_string(n);
  pugi::xml_node r = root.append_child("Relationship");
  r.append_attribute("Id") = id.c_str();
  r.append_attribute("Type") = (std::string(kRelationshipTypeBase) + typeName).c_str();
  r.append_attribute("Target") = target.c_str();
  return id;
}

int RemoveRelationships(pugi::xml_document& rels, const char* typeName) {
  pugi::xml_node root = rels.document_element();
  int removed = 0;
  for (pugi::xml_node r = root.child("Relationship"); r;) {
    // The next sibling is taken before removal, because removing a node cuts its links.
    pugi::xml_node next = r.next_sibling("Relationship");
    if (TypeEndsWith(r.attribute("Type").value(), typeName)) {
      root.remove_child(r);
      ++removed;
    }
    r = next;
  }
  return removed;
}

}  // namespace verolin::xlsx
