#pragma once
// XML parts of a package: parsing, writing back, and placing new children where the schema wants
// them.

#include <pugixml.hpp>

#include <initializer_list>
#include <memory>
#include <string>

namespace verolin::xlsx {

// Parses the part; throws HostError (kBadPackage) naming the part when it is not well formed.
// Keeps the XML declaration and whitespace that is the only content of an element (a shared
// string of one blank).
std::unique_ptr<pugi::xml_document> ParseXmlPart(const std::string& bytes,
                                                 const std::string& partName);

// The document as UTF-8, with a standalone declaration when it has none.
std::string WriteXmlPart(const pugi::xml_document& doc);

// The root element, which must be `rootName` without a namespace prefix; anything else is
// refused (kRefused) because new elements would land in the wrong namespace.
pugi::xml_node RootOf(const pugi::xml_document& doc, const char* rootName,
                      const std::string& partName);

// The child `name` of `parent`, created when missing. `order` is the schema's sequence of child
// names; a new child goes before the first existing sibling that comes after it in `order`.
pugi::xml_node ChildInOrder(pugi::xml_node parent, const char* name,
                            std::initializer_list<const char*> order);

}  // namespace verolin::xlsx
