/*
 * Tests CheckWellFormedXml against one table of accepted and refused XML texts. Each refusal must
 * be a HostError with code kBadPackage whose description begins with the given part label and
 * contains the expected fault text. The same table is fed to openpyxl's parser in a python3 child
 * process so the two readers can be compared case by case. Rows marked stricterThanTheReader must
 * pass that parser even though CheckWellFormedXml refuses them. A further test nests 200000
 * elements to check that a fault at the very bottom is still found.
 */
#include "hosts/xlsx/well_formed_xml.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "hosts/host_error.h"
#include "hosts/xlsx/xlsx_error.h"
#include "xlsx_test_package.h"

namespace verolin::xlsx::testing {
namespace {

// One row of the table; fault is matched as a substring of the refusal's description, not as the
// whole text.
struct Case {
  const char* name;
  std::string xml;
  const char* fault;  // nullptr: well-formed
  // Refused although openpyxl's parser reads it: packages may carry neither a document type
  // declaration nor another encoding than UTF-8 or UTF-16.
  bool stricterThanTheReader = false;
};

// Prefixed to some cases and not others, so texts both with and without an XML declaration are
// checked.
const std::string kDecl = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// Returned from a function so both table-driven tests see the same rows. The UTF-16 row passes its
// length, 10, explicitly because its bytes contain zeros that would end a C string.
std::vector<Case> Cases() {
  return {
      // Accepted
      {"plain", kDecl + R"(<a xmlns="urn:a"><b c="1">x &amp; &lt; &#65; &#x3042;</b></a>)",
       nullptr},
      {"BOM, comments and a processing instruction",
       "\xEF\xBB\xBF" + kDecl + "<!-- c --><a><?pi data?><!-- - --></a>\n", nullptr},
      {"bound prefixes and xml:space",
       R"(<a xmlns:r="urn:r" xmlns:mc="urn:mc" mc:Ignorable="r"><t xml:space="preserve"> </t>)"
       R"(<b r:id="rId1"/></a>)",
       nullptr},
      {"CDATA with markup", "<a><![CDATA[<b>&x;</b>]]></a>", nullptr},
      {"the same local name in two namespaces",
       R"(<a xmlns:p="urn:p" xmlns:q="urn:q" p:id="1" q:id="2"/>)", nullptr},
      {"UTF-16 with its byte-order mark", std::string("\xFF\xFE<\0a\0/\0>\0", 10), nullptr},
      // Refused
      {"unclosed element", "<a><b></a>", "Start-end tags mismatch"},
      {"cut short", kDecl + "<a><b>tex", "at offset"},
      {"two root elements", "<a/><b/>", "more than one root element"},
      {"no root element", kDecl + "<!-- only -->", "no root element"},
      {"text after the root", "<a/>junk", "text outside the root element"},
      {"attribute twice", R"(<a x="1" x="2"/>)", "the attribute x twice in <a>"},
      {"attribute twice through two prefixes",
       R"(<a xmlns:p="urn:p" xmlns:q="urn:p" p:id="1" q:id="2"/>)", "the attribute id twice"},
      {"undeclared element prefix", "<p:a/>", "the prefix of p:a is not declared"},
      {"undeclared attribute prefix", R"(<a r:id="1"/>)", "the prefix of r:id is not declared"},
      {"prefix declared on a sibling only", R"(<a><b xmlns:p="urn:p"/><p:c/></a>)",
       "the prefix of p:c is not declared"},
      {"prefix bound to nothing", R"(<a xmlns:p=""/>)", "bound to no namespace"},
      {"two colons in a name", R"(<a xmlns:p="urn:p"><p:b:c/></a>)", "the element name"},
      {"control character in text", "<a>\x01</a>", "a character XML does not allow in text"},
      {"control character in an attribute", "<a b=\"\x02\"/>", "in an attribute value"},
      {"invalid UTF-8", "<a>\xFF</a>", "a character XML does not allow"},
      {"undefined entity", "<a>&nbsp;</a>", "a reference that names no character"},
      {"bare ampersand", "<a>fish & chips</a>", "a reference that names no character"},
      {"reference to a control character", "<a>&#1;</a>", "a reference that names no character"},
      {"reference beyond Unicode", "<a b=\"&#x110000;\"/>", "a reference that names no character"},
      {"less-than in an attribute", R"(<a b="<"/>)", "\"<\" in an attribute value"},
      {"]]> in text", "<a>]]></a>", "\"]]>\" in text"},
      {"-- in a comment", "<a><!-- a -- b --></a>", "\"--\" in a comment"},
      {"document type declaration", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
       "a document type declaration", true},
      {"declaration after whitespace", " " + kDecl + "<a/>", "not at the start"},
      {"second declaration", kDecl + kDecl + "<a/>", "an XML declaration after the start"},
      {"declared in another encoding", R"(<?xml version="1.0" encoding="Shift_JIS"?><a/>)",
       "declared as Shift_JIS", true},
      {"declared UTF-16, written in UTF-8", R"(<?xml version="1.0" encoding="UTF-16"?><a/>)",
       "declared as UTF-16"},
  };
}

TEST(WellFormedXml, RefusesWhatAStrictReaderRefusesAndNamesThePart) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    try {
      // The label stands for file and part; every refusal must start with it followed by ": ".
      CheckWellFormedXml(c.xml, "t.xlsx: xl/part.xml");
      EXPECT_EQ(c.fault, nullptr) << "accepted";
    } catch (const HostError& e) {
      // ASSERT ends this case when a text meant to be well-formed is refused, since there is no
      // expected fault to compare with.
      ASSERT_NE(c.fault, nullptr) << e.description();
      EXPECT_EQ(e.description().rfind("t.xlsx: xl/part.xml: ", 0), 0U) << e.description();
      EXPECT_NE(e.description().find(c.fault), std::string::npos) << e.description();
      EXPECT_EQ(e.code(), kBadPackage);
    }
  }
}

TEST(WellFormedXml, DeepNestingIsCheckedWithoutRecursion) {
  // The innermost <p:b/> has an undeclared prefix, so the text must be refused once the check
  // reaches the bottom of 200000 levels. Swapping it for <b/> leaves a text that must pass.
  const int depth = 200000;
  std::string xml;
  for (int i = 0; i < depth; ++i) xml += "<a>";
  xml += "<p:b/>";
  for (int i = 0; i < depth; ++i) xml += "</a>";
  EXPECT_THROW(CheckWellFormedXml(xml, "deep.xml"), HostError);
  // 6 is the length of "<p:b/>".
  xml.replace(xml.find("<p:b/>"), 6, "<b/>");
  EXPECT_NO_THROW(CheckWellFormedXml(xml, "deep.xml"));
}

// The reader the result workbooks are checked with (openpyxl's parser) agrees on every case.
TEST(WellFormedXml, AgreesWithOpenpyxlsParser) {
  // Each case is written to its own file and all the paths go to one python3 run, which prints one
  // verdict line per path in the order given.
  TempFolder folder;
  const std::vector<Case> cases = Cases();
  std::string script =
      "import sys\n"
      "from openpyxl.xml.functions import fromstring\n"
      "for path in sys.argv[1:]:\n"
      "    try:\n"
      "        fromstring(open(path, 'rb').read())\n"
      "        print('ok')\n"
      "    except Exception:\n"
      "        print('refused')\n";
  std::ofstream(folder.File("check.py")) << script;
  std::string command = "/usr/bin/python3 " + folder.File("check.py");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string path = folder.File("case" + std::to_string(i) + ".xml");
    // Binary mode keeps the BOM, UTF-16 and control-character bytes exactly as the table holds
    // them.
    std::ofstream(path, std::ios::binary) << cases[i].xml;
    command += " " + path;
  }
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  // A non-zero status means the script itself failed (for instance, openpyxl could not be
  // imported), so the verdicts cannot be trusted.
  ASSERT_EQ(::pclose(pipe), 0) << output;
  std::istringstream lines(output);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string verdict;
    // Verdicts are consumed in table order; running out of lines means the script printed fewer
    // verdicts than there are cases.
    ASSERT_TRUE(std::getline(lines, verdict));
    // The expected verdict is "ok" for well-formed texts and for the two rows only this checker
    // refuses (the document type declaration and Shift_JIS), and "refused" for every other row.
    EXPECT_EQ(verdict, c.fault == nullptr || c.stricterThanTheReader ? "ok" : "refused");
  }
}

}  // namespace
}  // namespace verolin::xlsx::testing
