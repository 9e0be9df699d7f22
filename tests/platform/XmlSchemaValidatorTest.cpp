/*
 * Checks XmlSchemaValidator against the NF-e schema and against small schemas written to temporary
 * folders. The NF-e cases start from one fixture document and spoil it by swapping a single piece
 * of text, so a changed verdict traces back to that swap. Reuse of a parsed schema can't be seen
 * in a verdict, so the tests read it from schemaLoads().
 */
#include "platform/XmlSchemaValidator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

namespace jox {
namespace {

std::string minimalNFe() {
  return test::ReadFile(test::TestDataDir() / "nfe/nfe-minima.xml");
}

// Swaps the first occurrence only. If the text sought is absent, the test is marked failed and the
// input comes back unchanged, so a fixture that has drifted is reported here with the missing
// text.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(XmlSchemaValidator, AcceptsTheMinimalNFeOnTheOfficialSchema) {
  XmlSchemaValidator validator;
  XmlSchemaResult r =
      validator.validate(XmlDocument::Parse(minimalNFe()), test::SchemasDir() / "nfe_v4.00.xsd");
  EXPECT_EQ(r.status, XmlSchemaStatus::kValid) << r.errorMessage;
  EXPECT_FALSE(r.hasError);
}

TEST(XmlSchemaValidator, ReportsTheLastLibxml2Error) {
  // 65 characters where the layout allows 60. Message as xmllint prints it for the same file;
  // 1832 is XML_SCHEMAV_CVC_MAXLENGTH_VALID in libxml/xmlerror.h.
  std::string xml = replaced(minimalNFe(), "<xNome>EMPRESA DE TESTE LTDA</xNome>",
                             "<xNome>EMPRESA DE TESTE LTDA EMPRESA DE TESTE LTDA EMPRESA DE "
                             "TESTE LTDA</xNome>");
  XmlSchemaValidator validator;
  XmlSchemaResult r =
      validator.validate(XmlDocument::Parse(xml), test::SchemasDir() / "nfe_v4.00.xsd");
  EXPECT_EQ(r.status, XmlSchemaStatus::kInvalid);
  EXPECT_TRUE(r.hasError);
  EXPECT_EQ(r.errorCode, 1832);
  // The name is 21 characters, so three copies and two blanks give 3 × 21 + 2 = 65. The line break
  // that ends the message is part of the expected text.
  EXPECT_EQ(r.errorMessage,
            "Element '{http://www.portalfiscal.inf.br/nfe}xNome': [facet 'maxLength'] The value "
            "has a length of '65'; this exceeds the allowed maximum length of '60'.\n");
}

TEST(XmlSchemaValidator, ParsesEachSchemaOnceAndAgainWhenItChanges) {
  test::TempDir dir;
  const auto schema = dir / "t.xsd";
  auto writeSchema = [&](int maxLength) {
    test::WriteFile(schema,
                    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element "
                    "name=\"a\"><xs:simpleType><xs:restriction base=\"xs:string\"><xs:maxLength "
                    "value=\"" +
                        std::to_string(maxLength) +
                        "\"/></xs:restriction></xs:simpleType></xs:element></xs:schema>");
  };
  writeSchema(3);
  XmlSchemaValidator validator;
  XmlDocument abcd = XmlDocument::Parse("<a>abcd</a>");
  // Four characters against a limit of 3: the verdict must repeat while the load count stays at 1.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(validator.validate(abcd, schema).status, XmlSchemaStatus::kInvalid);
  EXPECT_EQ(validator.schemaLoads(), 1u);

  writeSchema(10);  // a schema download replaces the file
  // Both writes may fall within one tick of the file system's clock, so the modification time is
  // pushed forward for the change to show.
  std::filesystem::last_write_time(
      schema, std::filesystem::last_write_time(schema) + std::chrono::seconds(2));
  EXPECT_EQ(validator.validate(abcd, schema).status, XmlSchemaStatus::kValid);
  EXPECT_EQ(validator.schemaLoads(), 2u);
}

TEST(XmlSchemaValidator, MissingOrBrokenSchemaIsUnusable) {
  test::TempDir dir;
  test::WriteFile(dir / "quebrado.xsd",
                  "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">");
  test::WriteFile(dir / "inclui.xsd",
                  "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                  "<xs:include schemaLocation=\"falta.xsd\"/></xs:schema>");
  XmlSchemaValidator validator;
  XmlDocument doc = XmlDocument::Parse("<a/>");
  // In turn: no file at all, XML that ends before its root is closed, and a well-formed schema
  // whose include points to an absent file.
  for (const char* name : {"nao-existe.xsd", "quebrado.xsd", "inclui.xsd"}) {
    SCOPED_TRACE(name);
    XmlSchemaResult r = validator.validate(doc, dir / name);
    EXPECT_EQ(r.status, XmlSchemaStatus::kSchemaUnusable);
    EXPECT_TRUE(r.hasError);
  }
}

TEST(XmlSchemaValidator, SharedBetweenThreads) {
  XmlSchemaValidator validator;
  const std::string good = minimalNFe();
  const std::string bad = replaced(good, "<mod>55</mod>", "<mod>56</mod>");
  const auto schema = test::SchemasDir() / "nfe_v4.00.xsd";
  // One counter per thread, written by that thread alone and read after the joins, so no lock is
  // needed.
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        // Neighbouring threads want opposite verdicts in the same round: at i = 0, threads 0 and 2
        // send the good document, 1 and 3 the bad one.
        bool expectValid = (i + t) % 2 == 0;
        XmlSchemaResult r =
            validator.validate(XmlDocument::Parse(expectValid ? good : bad), schema);
        if ((r.status == XmlSchemaStatus::kValid) != expectValid) ++wrong[t];
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
  // One hundred validations, the first ones possibly simultaneous, must share a single parse.
  EXPECT_EQ(validator.schemaLoads(), 1u);
}

}  // namespace
}  // namespace jox
