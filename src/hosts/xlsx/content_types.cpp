/*
 * Reads and edits a package's content-type table, made of Override entries keyed by "/" + part
 * name and Default entries keyed by extension, all matched without regard to ASCII case. A part's
 * type is its Override when one exists, else the Default of its extension. AddOverride clears
 * matching entries first, so afterwards the part has exactly one.
 */
#include "hosts/xlsx/content_types.h"

#include "hosts/xlsx/package_path.h"

namespace verolin::xlsx {
namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string ContentTypeOf(const pugi::xml_document& types, const std::string& partName) {
  const pugi::xml_node root = types.document_element();
  for (pugi::xml_node o : root.children("Override")) {
    if (SamePartName(o.attribute("PartName").value(), "/" + partName)) {
      return o.attribute("ContentType").value();
    }
  }
  // There is no extension when there is no dot or the last dot sits in a folder name, as in
  // "xl.d/part"; such a part can only get a type from its Override.
  const auto slash = partName.rfind('/');
  const auto dot = partName.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  const std::string extension = partName.substr(dot + 1);
  for (pugi::xml_node d : root.children("Default")) {
    if (SamePartName(d.attribute("Extension").value(), extension)) {
      return d.attribute("ContentType").value();
    }
  }
  return {};
}

}  // namespace

bool IsXmlPart(const pugi::xml_document& types, const std::string& partName) {
  const std::string name = FoldPartName(partName);
  if (EndsWith(name, ".xml") || EndsWith(name, ".rels")) return true;
  const std::string type = FoldPartName(ContentTypeOf(types, partName));
  // Folding to lower case lets "Text/XML" match, and a part with no known type gets "", which is
  // not an XML type.
  const auto semicolon = type.find(';');  // parameters such as "; charset=utf-8"
  const std::string base = type.substr(0, semicolon);
  return base == "application/xml" || base == "text/xml" || EndsWith(base, "+xml");
}

void AddOverride(pugi::xml_document& types, const std::string& partName, const char* contentType) {
  RemoveOverride(types, partName);
  pugi::xml_node o = types.document_element().append_child("Override");
  o.append_attribute("PartName") = ("/" + partName).c_str();
  o.append_attribute("ContentType") = contentType;
}

void RemoveOverride(pugi::xml_document& types, const std::string& partName) {
  pugi::xml_node root = types.document_element();
  for (pugi::xml_node o = root.child("Override"); o;) {
    // The next Override is taken before removal, because a removed node no longer leads to its
    // sibling.
    pugi::xml_node next = o.next_sibling("Override");
    if (SamePartName(o.attribute("PartName").value(), "/" + partName)) root.remove_child(o);
    o = next;
  }
}

}  // namespace verolin::xlsx
