#include "hosts/xlsx/content_types.h"

#include "hosts/xlsx/package_path.h"

namespace verolin::xlsx {

void AddOverride(pugi::xml_document& types, const std::string& partName, const char* contentType) {
  RemoveOverride(types, partName);
  pugi::xml_node o = types.document_element().append_child("Override");
  o.append_attribute("PartName") = ("/" + partName).c_str();
  o.append_attribute("ContentType") = contentType;
}

void RemoveOverride(pugi::xml_document& types, const std::string& partName) {
  pugi::xml_node root = types.document_element();
  for (pugi::xml_node o = root.child("Override"); o;) {
    pugi::xml_node next = o.next_sibling("Override");
    if (SamePartName(o.attribute("PartName").value(), "/" + partName)) root.remove_child(o);
    o = next;
  }
}

}  // namespace verolin::xlsx
