/*
 * Parses package parts into pugixml documents and writes them back as UTF-8 with a single
 * declaration. It checks that a part's root element has the expected name with no prefix, and
 * inserts new children in schema order.
 */
#include "hosts/xlsx/xml_part.h"

#include <cstring>

#include "hosts/xlsx/xlsx_error.h"

namespace verolin::xlsx {
namespace {

// Collects pugixml's output in memory.
struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override {
    out.append(static_cast<const char*>(data), size);
  }
};

}  // namespace

std::unique_ptr<pugi::xml_document> ParseXmlPart(const std::string& bytes,
                                                 const std::string& partName) {
  auto doc = std::make_unique<pugi::xml_document>();
  // parse_declaration keeps the part's declaration, so WriteXmlPart does not add a second one.
  // parse_ws_pcdata_single keeps text that is only whitespace.
  const unsigned flags =
      pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;
  const pugi::xml_parse_result result =
      doc->load_buffer(bytes.data(), bytes.size(), flags, pugi::encoding_auto);
  if (!result) {
    // The offset points to the byte where parsing failed.
    ThrowXlsxError(
        partName + ": " + result.description() + " at offset " + std::to_string(result.offset),
        kBadPackage);
  }
  return doc;
}

std::string WriteXmlPart(const pugi::xml_document& doc) {
  StringWriter writer;
  if (doc.first_child().type() != pugi::node_declaration) {
    writer.out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
  }
  // format_no_declaration keeps pugixml from writing its own declaration, and format_raw adds no
  // indentation.
  doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return std::move(writer.out);
}

pugi::xml_node RootOf(const pugi::xml_document& doc, const char* rootName,
                      const std::string& partName) {
  const pugi::xml_node root = doc.document_element();
  if (std::strcmp(root.name(), rootName) == 0) return root;
  const char* colon = std::strchr(root.name(), ':');
  // A root with the right local name but a prefix gets kRefused; any other root gets kBadPackage.
  if (colon != nullptr && std::strcmp(colon + 1, rootName) == 0) {
    ThrowXlsxError(partName + ": elements with a namespace prefix are not supported", kRefused);
  }
  ThrowXlsxError(partName + ": expected <" + rootName + "> as the root element", kBadPackage);
}

pugi::xml_node ChildInOrder(pugi::xml_node parent, const char* name,
                            std::initializer_list<const char*> order) {
  if (pugi::xml_node existing = parent.child(name)) return existing;
  bool after = false;
  for (const char* candidate : order) {
    if (std::strcmp(candidate, name) == 0) {
      after = true;
      continue;
    }
    // Only names after `name` in `order` are considered.
    if (!after) continue;
    if (pugi::xml_node next = parent.child(candidate))
      return parent.insert_child_before(name, next);
  }
  // Appended when no later sibling exists or when `name` is not in `order`.
  return parent.append_child(name);
}

}  // namespace verolin::xlsx
