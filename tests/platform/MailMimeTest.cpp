/*
 * Composes messages and mostly judges them by what a mail reader gets back, not by their raw text:
 * each test alters a valid base message, composes it with a fixed stamp and has the result parsed
 * into headers, body and attachments. Line lengths, 7-bit content and parser defects are checked
 * alongside. Further tests cover input that must be refused with ESmtp, the Date header, which
 * depends on the process's time zone, and the difference between fresh stamps.
 */
#include "platform/MailMime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ESmtp.h"
#include "support/MailInspector.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using testing::ElementsAre;

// A fixed date and token keep the clock out of the composed text; the Date header test depends on
// this very second.
MimeStamp Stamp() {
  MimeStamp s;
  s.date = std::chrono::system_clock::time_point(std::chrono::seconds(1773144942));
  s.token = "0123456789abcdef01234567";
  return s;
}

// Valid as it stands, so a test that spoils one field knows that field caused the refusal.
MailMessage Basic() {
  MailMessage m;
  m.from = {"empresa@exemplo.com.br", "Empresa"};
  m.to = {"cliente@exemplo.com.br"};
  m.subject = "Assunto";
  m.body = "Corpo";
  return m;
}

class MailMimeTest : public testing::Test {
 protected:
  test::InspectedMail Read(const MailMessage& m) {
    // The counter gives each reading its own path, lido1, lido2 and so on, so a test that reads
    // several messages never mixes their output.
    return test::InspectMail(ComposeMailMime(m, Stamp()), dir_ / ("lido" + std::to_string(++n_)));
  }
  test::TempDir dir_;
  int n_ = 0;
};

// Every text a mail program reads back as it was written (line breaks of headers as blanks),
// from a message that stays 7-bit and within the line length.
TEST_F(MailMimeTest, HeaderTextsReadBackByAMailProgram) {
  struct Case {
    std::string subject, name, expectedSubject, expectedName;
  };
  // The 150 letters offer no blank to fold at, yet lines must stay within 78. The text that looks
  // like an encoded word must come back literally, not decoded. The last row shows that a
  // character outside ISO-8859-1 becomes one question mark, however many bytes it took.
  const Case cases[] = {
      {"Envio do XML ref. N.F.C.e. Nº: 45.", "Comércio São João Ltda",
       "Envio do XML ref. N.F.C.e. Nº: 45.", "Comércio São João Ltda"},
      {"Plain ASCII subject", "Silva, Souza & Cia \"Matriz\"", "Plain ASCII subject",
       "Silva, Souza & Cia \"Matriz\""},
      {std::string(150, 'a') + " fim", "", std::string(150, 'a') + " fim", ""},
      {"looks like =?utf-8?B?encoded?= but is not", "x", "looks like =?utf-8?B?encoded?= but is not",
       "x"},
      {"Quebra\rno\nmeio", "Nome\r\nQuebrado", "Quebra no meio", "Nome Quebrado"},
      {"x", "Comércio de Materiais Elétricos São João Ltda - Filial Centro Histórico", "x",
       "Comércio de Materiais Elétricos São João Ltda - Filial Centro Histórico"},
      {"x", "Distribuidora Nacional de Materiais Elétricos, Hidráulicos e Ferragens do Vale Ltda EPP",
       "x", "Distribuidora Nacional de Materiais Elétricos, Hidráulicos e Ferragens do Vale Ltda EPP"},
      {"x", "Distribuidora Nacional de Materiais Eletricos, Hidraulicos e Ferragens do Vale Ltda EPP",
       "x", "Distribuidora Nacional de Materiais Eletricos, Hidraulicos e Ferragens do Vale Ltda EPP"},
      {"Fora do código: € e 中", "", "Fora do código: ? e ?", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    MailMessage m = Basic();
    m.subject = c.subject;
    m.from.name = c.name;
    const test::InspectedMail mail = Read(m);
    EXPECT_EQ(mail.defects, 0);
    EXPECT_TRUE(mail.sevenBit);
    EXPECT_LE(mail.longestLine, 78u);
    EXPECT_EQ(mail.subject, c.expectedSubject);
    EXPECT_EQ(mail.fromName, c.expectedName);
    EXPECT_EQ(mail.fromAddress, "empresa@exemplo.com.br");
  }
}

TEST_F(MailMimeTest, RecipientsInTheirHeadersAndBlindCopiesNowhere) {
  MailMessage m = Basic();
  m.to.clear();
  m.bcc = {"a@x.com", "b@y.com"};
  test::InspectedMail mail = Read(m);
  EXPECT_TRUE(mail.to.empty());
  EXPECT_EQ(std::count(mail.headerNames.begin(), mail.headerNames.end(), "To"), 0);
  EXPECT_EQ(std::count(mail.headerNames.begin(), mail.headerNames.end(), "Bcc"), 0);
  // The raw text is searched as well, because a blind copy could leak somewhere other than a Bcc
  // header.
  EXPECT_EQ(ComposeMailMime(m, Stamp()).find("@y.com"), std::string::npos);

  // A long list is folded over several lines and still read whole.
  m.to.clear();
  // Twelve addresses of 28 or 29 characters make well over 300, so the To header cannot fit on one
  // line of 78.
  for (int i = 0; i < 12; ++i) m.to.push_back("destinatario" + std::to_string(i) + "@exemplo.com.br");
  m.cc = {"copia@exemplo.com.br"};
  mail = Read(m);
  EXPECT_EQ(mail.defects, 0);
  EXPECT_EQ(mail.to, m.to);
  EXPECT_THAT(mail.cc, ElementsAre("copia@exemplo.com.br"));
  EXPECT_LE(mail.longestLine, 78u);
}

TEST_F(MailMimeTest, BodyInIso88591WithItsLines) {
  MailMessage m = Basic();
  const std::string longLine(200, 'x');
  // CR, LF and CR LF each count as one line break, so "\r\r" leaves an empty line. The other
  // pieces are easily damaged on the way: a blank at the end of a line, a leading dot, a line
  // starting with "From " and a line of 200 characters.
  m.body = "Olá,\r\rNota Fiscal: 123\rcom espaço no fim \r.linha com ponto\nFrom aqui\r\n" +
           longLine + "\rcusto = 10 €";
  const test::InspectedMail mail = Read(m);
  EXPECT_EQ(mail.defects, 0);
  EXPECT_EQ(mail.bodyCharset, "iso-8859-1");
  // The long line comes back unbroken, the euro sign turns into a question mark, and the body ends
  // with a line break it did not have.
  EXPECT_EQ(mail.body, "Olá,\n\nNota Fiscal: 123\ncom espaço no fim \n.linha com ponto\nFrom aqui\n" +
                           longLine + "\ncusto = 10 ?\n");
  EXPECT_TRUE(mail.sevenBit);
  EXPECT_LE(mail.longestLine, 76u);
}

TEST_F(MailMimeTest, AttachmentsUnderTheirOwnNamesWithTheirBytes) {
  std::string everyByte;
  // All 256 values, among them NUL, CR and LF, show that content is neither cut short nor has its
  // line breaks converted. The counter is an int because an 8-bit one would wrap before reaching
  // 256 and never end the loop.
  for (int i = 0; i < 256; ++i) everyByte += static_cast<char>(i);
  const auto key = dir_ / "35260311222333000181550010000001231000001234-nfe.xml";
  const auto report = dir_ / "relatório mensal.pdf";
  const auto other = dir_ / ("planilha com um nome muito comprido, de fato longo demais para uma "
                             "só linha de cabeçalho.dat");
  test::WriteFile(key, "<nfeProc/>");
  test::WriteFile(report, everyByte + everyByte);
  // An empty file must still arrive as an attachment, with no bytes, rather than be dropped.
  test::WriteFile(other, "");
  MailMessage m = Basic();
  m.attachments = {key, report, other};
  const test::InspectedMail mail = Read(m);
  EXPECT_EQ(mail.defects, 0);
  EXPECT_EQ(mail.contentType, "multipart/mixed");
  ASSERT_EQ(mail.attachments.size(), 3u);
  EXPECT_EQ(mail.attachments[0].fileName, key.filename().string());
  EXPECT_EQ(mail.attachments[0].contentType, "application/xml");
  EXPECT_EQ(test::ReadFile(mail.attachments[0].savedAs), "<nfeProc/>");
  EXPECT_EQ(mail.attachments[1].fileName, "relatório mensal.pdf");
  EXPECT_EQ(mail.attachments[1].contentType, "application/pdf");
  EXPECT_EQ(test::ReadFile(mail.attachments[1].savedAs), everyByte + everyByte);
  EXPECT_EQ(mail.attachments[2].fileName, other.filename().string());
  EXPECT_EQ(mail.attachments[2].contentType, "application/octet-stream");
  EXPECT_EQ(test::ReadFile(mail.attachments[2].savedAs), "");
  EXPECT_LE(mail.longestLine, 78u);
}

TEST_F(MailMimeTest, RefusesWhatItCannotCarry) {
  // A file that is not there, and a folder under an attachment's name.
  std::filesystem::create_directory(dir_ / "pasta.pdf");
  // The folder exists and has a plausible name, so checking only for existence would let it
  // through.
  for (const std::filesystem::path& anexo : {dir_ / "nao-existe.pdf", dir_ / "pasta.pdf"}) {
    SCOPED_TRACE(anexo.string());
    MailMessage missing = Basic();
    missing.attachments = {anexo};
    try {
      ComposeMailMime(missing, Stamp());
      // Reached only when nothing was thrown; it records the failure and lets the loop go on to
      // the other path.
      ADD_FAILURE();
    } catch (const ESmtp& e) {
      EXPECT_EQ(e.kind(), ESmtp::Kind::Attachment);
      EXPECT_EQ(std::string(e.what()), "O anexo " + anexo.string() + " não pode ser lido.");
    }
  }
  struct Case {
    const char* name;
    MailMessage m;
  };
  MailMessage badFrom = Basic();
  badFrom.from.address = "empresa";
  MailMessage badCc = Basic();
  badCc.cc = {"a@b.com\nBcc: x@y.com"};
  MailMessage badBcc = Basic();
  badBcc.bcc = {"a b@c.com"};
  // The bcc address is checked although it is never written to the headers.
  for (const auto& [name, m] : {Case{"sender", badFrom}, Case{"cc", badCc}, Case{"bcc", badBcc}}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(ComposeMailMime(m, Stamp()), ESmtp);
  }
  EXPECT_THAT([&] { ComposeMailMime(badFrom, Stamp()); },
              testing::ThrowsMessage<ESmtp>(testing::StrEq("O endereço de email \"empresa\" é inválido.")));
}

TEST(MailMimeStampTest, DateHeaderInTheLocalZone) {
  // 2026-03-10 12:15:42 UTC is 09:15:42 in São Paulo (no summer time since 2019).
  MailMessage m = Basic();
  // TZ belongs to the whole process, so the message is composed between setting and clearing it,
  // and tzset makes the C library take up each change.
  setenv("TZ", "America/Sao_Paulo", 1);
  tzset();
  const std::string text = ComposeMailMime(m, Stamp());
  unsetenv("TZ");
  tzset();
  // With position 0, rfind matches only at the very start, so this also requires Date to be the
  // first header.
  EXPECT_EQ(text.rfind("Date: Tue, 10 Mar 2026 09:15:42 -0300\r\n", 0), 0u) << text;
}

TEST(MailMimeStampTest, FreshStampsDiffer) {
  // Only the tokens are compared: two stamps taken within the same second must still differ.
  EXPECT_NE(NewMimeStamp().token, NewMimeStamp().token);
}

}  // namespace
}  // namespace jox
