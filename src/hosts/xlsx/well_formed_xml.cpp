/*
 * Enforces the well-formedness rules that a permissive pugixml parse leaves unchecked.
 * CheckWellFormedXml parses with escapes unresolved and with comments, processing instructions,
 * declarations, doctypes and stray top-level nodes kept, then hands the tree to Checker. Checker
 * first compares the detected encoding with the declared one, then walks the top level and each
 * root subtree without recursion, checking names, attributes, characters and references at each
 * node. A stack of namespace bindings, pushed at declaring elements and popped by depth as the
 * walk moves on, lets each prefix be resolved against the elements above it. Every fault ends in
 * Fail, which throws kBadPackage.
 */
#include "hosts/xlsx/well_formed_xml.h"

#include <pugixml.hpp>

#include <cstdint>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/xlsx/text_checks.h"
#include "hosts/xlsx/xlsx_error.h"

namespace verolin::xlsx {
namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// The characters XML 1.0 allows: tab, LF, CR and every code point except the other C0 controls,
// surrogates, U+FFFE and U+FFFF.
bool IsXmlChar(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsDigit(char c, bool hex) {
  return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// Whether the text between '&' and ';' is a character reference ("#65", "#x41") to a character
// that XML allows.
bool IsCharacterReference(std::string_view ref) {
  // Only a lowercase x marks hexadecimal, as in "#x41"; "#X41" is read as decimal and fails on the
  // X.
  if (ref.size() < 2 || ref[0] != '#') return false;
  const bool hex = ref[1] == 'x';
  const std::string_view digits = ref.substr(hex ? 2 : 1);
  if (digits.empty()) return false;
  std::uint32_t value = 0;
  for (char c : digits) {
    if (!IsDigit(c, hex)) return false;
    // OR-ing with 0x20 maps 'A' to 'F' onto 'a' to 'f', so 'F' gives 15.
    const std::uint32_t d = c <= '9' ? static_cast<std::uint32_t>(c - '0')
                                     : static_cast<std::uint32_t>((c | 0x20) - 'a' + 10);
    value = value * (hex ? 16U : 10U) + d;
    // Stopping as soon as the value passes 0x10FFFF also keeps it from overflowing: the largest
    // value carried into a step, 0x10FFFF, times 16 plus 15 still fits in 32 bits.
    if (value > 0x10FFFF) return false;
  }
  return IsXmlChar(value);
}

// Compares bytes with bit 0x20 set, which folds the case of ASCII letters; used for encoding names
// and the "xml" target.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return true;
}

// Splits at the first colon; a name without one has an empty prefix, e.g. "r:id" gives {"r", "id"}
// and "ref" gives {"", "ref"}.
std::pair<std::string_view, std::string_view> SplitQName(std::string_view name) {
  const auto colon = name.find(':');
  if (colon == std::string_view::npos) return {{}, name};
  return {name.substr(0, colon), name.substr(colon + 1)};
}

class Checker {
 public:
  explicit Checker(const std::string& partName) : partName_(partName) {}

  void Document(const pugi::xml_document& doc, const pugi::xml_parse_result& parsed,
                const std::string& bytes) {
    CheckEncoding(doc, parsed, bytes);
    int roots = 0;
    // Visits the top-level nodes; each case that calls Fail does not return, so none falls through
    // into the next.
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
      switch (n.type()) {
        case pugi::node_element:
          if (++roots > 1) Fail("more than one root element");
          Tree(n);
          break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
          Fail("text outside the root element");
        case pugi::node_declaration:
          // A declaration is allowed only as the first top-level node.
          if (n != doc.first_child()) Fail("an XML declaration after the start");
          break;
        case pugi::node_doctype:
          Fail("a document type declaration");
        default:
          Other(n);
      }
    }
    // A parse as a fragment does not require a root element, so its absence is checked here.
    if (roots == 0) Fail("no root element");
  }

 private:
  // A namespace prefix declared by an element at `depth` of the walk; the views point into the
  // document's strings.
  struct Binding {
    std::string_view prefix;
    std::string_view uri;
    int depth = 0;
  };

  [[noreturn]] void Fail(const std::string& what) const {
    ThrowXlsxError(partName_ + ": not well-formed XML: " + what, kBadPackage);
  }

  void CheckEncoding(const pugi::xml_document& doc, const pugi::xml_parse_result& parsed,
                     const std::string& bytes) {
    // The encoding pugixml detected from the bytes is taken as given; the declared name must agree
    // with it.
    const bool utf8 = parsed.encoding == pugi::encoding_utf8;
    if (!utf8 && parsed.encoding != pugi::encoding_utf16_le &&
        parsed.encoding != pugi::encoding_utf16_be) {
      Fail("written in neither UTF-8 nor UTF-16");
    }
    const pugi::xml_node declaration = doc.first_child();
    if (declaration.type() != pugi::node_declaration) return;
    const std::string_view declared = declaration.attribute("encoding").value();
    if (utf8) {
      std::string_view start(bytes);
      // In UTF-8 the declaration must be the very first bytes, after at most a byte order mark, so
      // anything before it is refused.
      if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
      if (!start.starts_with("<?xml")) Fail("the XML declaration is not at the start");
      if (!declared.empty() && !EqualsIgnoringCase(declared, "UTF-8")) {
        Fail("written in UTF-8 but declared as " + std::string(declared));
      }
    } else if (!declared.empty() && !EqualsIgnoringCase(declared.substr(0, 6), "UTF-16")) {
      Fail("written in UTF-16 but declared as " + std::string(declared));
    }
  }

  // Depth first without recursion: a hostile part may nest elements millions deep.
  void Tree(pugi::xml_node root) {
    // Pre-order walk with an explicit depth: descend to the first child, otherwise climb until a
    // node has a next sibling. Depth counts levels below `root`, and reaching 0 on the climb means
    // the subtree is done; the root's own siblings are left to Document.
    pugi::xml_node node = root;
    int depth = 0;
    for (;;) {
      if (node.type() == pugi::node_element) {
        Element(node, depth);
      } else {
        Other(node);
      }
      if (pugi::xml_node child = node.first_child()) {
        node = child;
        ++depth;
        continue;
      }
      while (depth > 0 && !node.next_sibling()) {
        node = node.parent();
        --depth;
      }
      if (depth == 0) return;
      node = node.next_sibling();
    }
  }

  void Other(pugi::xml_node n) {
    // Values are the raw text as written, since escapes were not resolved in the parse.
    const std::string_view value = n.value();
    switch (n.type()) {
      case pugi::node_pcdata:
        Characters(value, "text");
        References(value, "text");
        // "]]>" may only close a CDATA section, never appear in text.
        if (value.find("]]>") != std::string_view::npos) Fail("\"]]>\" in text");
        break;
      case pugi::node_cdata:
        Characters(value, "a CDATA section");
        break;
      case pugi::node_comment:
        Characters(value, "a comment");
        // A trailing '-' would meet the closing "-->" and form "--" as well.
        if (value.find("--") != std::string_view::npos || value.ends_with('-')) {
          Fail("\"--\" in a comment");
        }
        break;
      case pugi::node_pi:
        // A processing instruction named xml in any case is a misplaced declaration.
        if (EqualsIgnoringCase(n.name(), "xml")) Fail("an XML declaration after the start");
        Characters(n.name(), "a processing instruction");
        Characters(value, "a processing instruction");
        break;
      case pugi::node_declaration:
        Fail("an XML declaration after the start");
      case pugi::node_doctype:
        Fail("a document type declaration");
      default:
        break;
    }
  }

  void Element(pugi::xml_node e, int depth) {
    while (!scope_.empty() && scope_.back().depth >= depth) scope_.pop_back();
    const std::string_view name = e.name();
    QName(name, "element");

    // Duplicates are first checked by the name as written, e.g. two x attributes.
    std::set<std::string_view> names;
    for (pugi::xml_attribute a : e.attributes()) {
      const std::string_view attribute = a.name();
      const std::string_view value = a.value();
      QName(attribute, "attribute");
      if (!names.insert(attribute).second) {
        Fail("the attribute " + std::string(attribute) + " twice in <" + std::string(name) + ">");
      }
      Characters(value, "an attribute value");
      References(value, "an attribute value");
      if (value.find('<') != std::string_view::npos) Fail("\"<\" in an attribute value");
      const auto [prefix, local] = SplitQName(attribute);
      // Declarations are pushed during this first pass, before any prefix is resolved, so an
      // element may use a prefix it declares itself.
      if (prefix == "xmlns") Declare(local, value, depth);
    }

    if (SplitQName(name).first == "xmlns") Fail("the prefix xmlns on an element");
    Bound(SplitQName(name).first, name);
    // Second pass: attributes are compared by namespace URI and local name, so a:x and b:x fail
    // when a and b are bound to the same URI. Unprefixed attributes and declarations are skipped.
    std::set<std::pair<std::string_view, std::string_view>> expanded;
    for (pugi::xml_attribute a : e.attributes()) {
      const auto [prefix, local] = SplitQName(a.name());
      if (prefix.empty() || prefix == "xmlns") continue;
      if (!expanded.insert({Bound(prefix, a.name()), local}).second) {
        Fail("the attribute " + std::string(local) + " twice in <" + std::string(name) + ">");
      }
    }
  }

  void Declare(std::string_view prefix, std::string_view uri, int depth) {
    if (prefix == "xmlns") Fail("the prefix xmlns declared");
    // The xml prefix and its namespace must go together, and the xmlns namespace may not be bound
    // at all; e.g. xmlns:foo set to the XML namespace fails, as does xmlns:xml set to any other
    // URI.
    if ((prefix == "xml") != (uri == kXmlNamespace) || uri == kXmlnsNamespace) {
      Fail("the prefix " + std::string(prefix) + " bound to a reserved namespace");
    }
    // Undeclaring a prefix with an empty URI is refused.
    if (uri.empty()) Fail("the prefix " + std::string(prefix) + " bound to no namespace");
    scope_.push_back({prefix, uri, depth});
  }

  // The namespace of a prefix; a prefix that no element above declares is a fault.
  std::string_view Bound(std::string_view prefix, std::string_view name) const {
    if (prefix.empty()) return {};
    if (prefix == "xml") return kXmlNamespace;
    // The newest binding wins, so an inner redeclaration shadows an outer one.
    for (auto it = scope_.rbegin(); it != scope_.rend(); ++it) {
      if (it->prefix == prefix) return it->uri;
    }
    Fail("the prefix of " + std::string(name) + " is not declared");
  }

  void QName(std::string_view name, const char* what) const {
    const auto colon = name.find(':');
    // A qualified name allows at most one colon, with text on both sides: "a:b" passes, while
    // ":b", "a:" and "a:b:c" fail.
    if (name.empty() || colon == 0 || colon + 1 == name.size() ||
        (colon != std::string_view::npos && name.find(':', colon + 1) != std::string_view::npos)) {
      Fail("the " + std::string(what) + " name \"" + std::string(name) + "\"");
    }
    Characters(name, "a name");
  }

  void Characters(std::string_view text, const char* where) const {
    if (!IsXmlText(text)) Fail(std::string("a character XML does not allow in ") + where);
  }

  // The text is as written, references unresolved: each must name one of the five predefined
  // entities or a character that XML allows.
  void References(std::string_view raw, const char* where) const {
    // Each '&' must be closed by a later ';'; "&amp;" and "&#60;" pass, while "&nbsp;" and a lone
    // "&" fail.
    for (auto amp = raw.find('&'); amp != std::string_view::npos; amp = raw.find('&', amp + 1)) {
      const auto semicolon = raw.find(';', amp);
      const std::string_view ref =
          raw.substr(amp + 1, semicolon == std::string_view::npos ? 0 : semicolon - amp - 1);
      if (semicolon == std::string_view::npos ||
          !(ref == "lt" || ref == "gt" || ref == "amp" || ref == "apos" || ref == "quot" ||
            IsCharacterReference(ref))) {
        Fail(std::string("a reference that names no character in ") + where);
      }
    }
  }

  // Held by reference: the name passed to the constructor must outlive the Checker, which lives
  // only inside CheckWellFormedXml.
  const std::string& partName_;
  std::vector<Binding> scope_;
};

}  // namespace

void CheckWellFormedXml(const std::string& bytes, const std::string& partName) {
  pugi::xml_document doc;
  // Escapes and line ends are kept as written, so that references can be checked; comments,
  // processing instructions and declarations are kept, so that their content can be; as a
  // fragment, text and elements beside the root are kept too instead of dropped.
  const unsigned flags = pugi::parse_cdata | pugi::parse_comments | pugi::parse_pi |
                         pugi::parse_declaration | pugi::parse_doctype | pugi::parse_fragment;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(bytes.data(), bytes.size(), flags, pugi::encoding_auto);
  // Syntax errors that pugixml finds are reported with the byte offset of the fault.
  if (!parsed) {
    ThrowXlsxError(
        partName + ": " + parsed.description() + " at offset " + std::to_string(parsed.offset),
        kBadPackage);
  }
  Checker(partName).Document(doc, parsed, bytes);
}

}  // namespace verolin::xlsx
