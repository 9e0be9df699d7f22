/*
 * Checks how a distribution answer, a batch of compressed fiscal documents, is read into typed
 * items. The helpers work as a chain: a stored document is gzipped, encoded in Base64, wrapped in
 * a docZip element and placed in a hand-built answer, which the reader then has to unpack again.
 * Tests that expect a successful read go mostly through the fixture, which also collects the
 * warnings raised on the way; those that expect a refusal build the reader themselves. Together
 * they separate three outcomes: a document kept with or without a warning, a document left out
 * while the others stay, and an answer refused as a whole.
 */
#include "component/messages/TRetDistDFeInt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/CodigosEventos.h"
#include "model/CodigosNFe.h"
#include "model/TextUtils.h"
#include "platform/Hash.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeTestUtil.h"

namespace jox {
namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// These 44-digit access keys have to match the ones inside the stored answers: K1Dist is the
// invoice of the cancellation event, K3Dist the full invoice, and K4 the invoice that both the
// summary and the event summary refer to.
const std::string K1Dist = "35240511222333000181550010000000411111111128";
const std::string K3Dist = "35240511222333000181550010000000421876543219";
const std::string K4 = "43240512345678909000550010000012341000012344";

std::string Documento(const std::string& nome) {
  return test::ReadFile(test::TestDataDir() / "answers" / nome);
}

// The element `nome` of the text, from its start tag to its closing tag.
std::string ElementoDist(const std::string& texto, const std::string& nome) {
  // The blank after the name keeps a longer element name from matching, so the element must carry
  // at least one attribute. If the start tag is absent, inicio is npos and substr throws
  // std::out_of_range.
  const std::size_t inicio = texto.find("<" + nome + " ");
  const std::string fecha = "</" + nome + ">";
  return texto.substr(inicio, texto.find(fecha) + fecha.size() - inicio);
}

// A gzip member made by zlib itself, as SEFAZ packs each document.
std::string Gzip(const std::string& dados) {
  // The buffer must hold the whole result, because deflate is called just once. compressBound is
  // computed for the smaller zlib wrapper, so the 64 extra bytes leave room for the gzip header
  // and trailer.
  std::string saida(compressBound(dados.size()) + 64, '\0');
  z_stream zs{};
  // Adding 16 to MAX_WBITS makes zlib write a gzip header and a CRC-32 trailer instead of its own
  // wrapper.
  EXPECT_EQ(deflateInit2(&zs, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // next_in is not a pointer to const by default, hence the const_cast; deflate only reads from
  // it.
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
  zs.avail_in = static_cast<uInt>(dados.size());
  zs.next_out = reinterpret_cast<Bytef*>(saida.data());
  zs.avail_out = static_cast<uInt>(saida.size());
  // Z_STREAM_END shows that the input was consumed and the trailer written; Z_OK here would mean
  // that the output buffer was too small.
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  // Drops the unused tail of the buffer. Left in place, its zero bytes would be encoded as part of
  // the document and would shift the trailer away from the end, where the CRC test looks for it.
  saida.resize(zs.total_out);
  deflateEnd(&zs);
  return saida;
}

// Base64 broken into lines of 76 characters, as some services send it.
std::string EmLinhas(const std::string& base64) {
  std::string saida;
  // The last piece may be shorter and also gets its line break: 100 characters become a line of 76
  // and one of 24, both ended by CR LF.
  for (std::size_t i = 0; i < base64.size(); i += 76) saida += base64.substr(i, 76) + "\r\n";
  return saida;
}

// The content goes in unescaped, which suits Base64 because its alphabet has no markup characters.
std::string DocZip(const std::string& nsu, const std::string& schema, const std::string& conteudo) {
  return "<docZip NSU=\"" + nsu + "\" schema=\"" + schema + "\">" + conteudo + "</docZip>";
}

// The NSUs are taken as strings so that their leading zeros reach the answer unchanged. The other
// header values are fixed, and the tests rely on them, for instance on the hour in dhResp.
std::string RespostaDist(const std::string& cStat, const std::string& ultNSU, const std::string& maxNSU,
                     const std::vector<std::string>& docs) {
  std::string texto =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<retDistDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\">"
      "<tpAmb>1</tpAmb><verAplic>1.4.0</verAplic><cStat>" +
      cStat +
      "</cStat><xMotivo>Documento(s) localizado(s)</xMotivo>"
      "<dhResp>2024-05-12T10:00:00-03:00</dhResp><ultNSU>" +
      ultNSU + "</ultNSU><maxNSU>" + maxNSU + "</maxNSU>";
  // Without documents the whole group is omitted rather than written empty, so the reader has to
  // cope with its absence.
  if (!docs.empty()) {
    texto += "<loteDistDFeInt>";
    for (const std::string& d : docs) texto += d;
    texto += "</loteDistDFeInt>";
  }
  return texto + "</retDistDFeInt>";
}

// Supplies the event parser registration and a reader whose warnings are recorded in avisados, so
// a test can compare the callback with the Avisos list.
class RetDistDFe : public ::testing::Test {
 protected:
  // The registration is made through a free function and so lives outside the fixture object.
  // Pairing it with the reset in TearDown keeps one test from depending on what another
  // registered.
  void SetUp() override { RegisterNFeEventKindParser(); }
  void TearDown() override { ResetEventParserRegistry(); }

  // Use it only where LerXml should return true. The check is an EXPECT because ASSERT macros need
  // a function returning void, so after a failure the caller still receives the partly read
  // object.
  TRetDistDFeInt Ler(const std::string& texto) {
    TRetDistDFeInt ret("NFe");
    // Set before LerXml, since the warnings are raised during the read. The lambda captures the
    // fixture, so it must not be called once the fixture is gone.
    ret.OnAviso = [this](const std::string& linha) { avisados.push_back(linha); };
    ret.Leitor.Arquivo = texto;
    EXPECT_TRUE(ret.LerXml()) << ret.MsgErro;
    return ret;
  }

  std::vector<std::string> avisados;
};

TEST_F(RetDistDFe, NothingFoundKeepsTheNsusWhole) {
  // 999999999999999 is far beyond 32 bits: the NSU stays text from end to end.
  const TRetDistDFeInt ret = Ler(RespostaDist("137", "000000000012345", "999999999999999", {}));
  EXPECT_EQ(ret.versao, "1.01");
  EXPECT_EQ(ret.tpAmb, taProducao);
  EXPECT_EQ(ret.verAplic, "1.4.0");
  EXPECT_EQ(ret.cStat, 137);
  // The expected value is the clock time as written, 10:00:00; the -03:00 offset is not applied to
  // it.
  EXPECT_DOUBLE_EQ(ret.dhResp, EncodeDateTime(2024, 5, 12, 10, 0, 0));
  EXPECT_EQ(ret.ultNSU, "000000000012345");
  EXPECT_EQ(ret.maxNSU, "999999999999999");
  // A missing loteDistDFeInt group means an empty list and no warning, not a failed read.
  EXPECT_EQ(ret.docZip.Count(), 0);
  EXPECT_TRUE(ret.Avisos.empty());
}

TEST_F(RetDistDFe, ReadsSummariesFullDocumentAndEventInOrder) {
  // The four documents cover the four schema kinds, and two of them are sent with broken lines, so
  // both Base64 forms pass through the same read.
  const std::string resNFe = Documento("dist-resNFe.xml");
  const std::string resEvento = Documento("dist-resEvento.xml");
  const std::string procNFe = Documento("dist-procNFe.xml");
  const std::string procEvento = Documento("dist-procEventoNFe.xml");
  const std::string texto = RespostaDist(
      "138", "000000000000004", "999999999999999",
      {DocZip("000000000000001", "resNFe_v1.01.xsd", Base64Encode(Gzip(resNFe))),
       DocZip("000000000000002", "resEvento_v1.01.xsd", EmLinhas(Base64Encode(Gzip(resEvento)))),
       DocZip("000000000000003", "procNFe_v4.00.xsd", EmLinhas(Base64Encode(Gzip(procNFe)))),
       DocZip("000000000000004", "procEventoNFe_v1.00.xsd", Base64Encode(Gzip(procEvento)))});

  // The answer as built here is what the official schema describes.
  test::TempDir dir;
  // xmllint is a separate program and needs the answer as a file. Validating the input first means
  // that a later mismatch points to the reader and not to a badly built answer.
  test::WriteFile(dir / "ret.xml", texto);
  std::string saida;
  EXPECT_EQ(test::RunCommand("xmllint --noout --schema '" +
                                 (test::SchemasDir() / "retDistDFeInt_v1.01.xsd").string() + "' '" +
                                 (dir / "ret.xml").string() + "'",
                             &saida),
            0)
      << saida;

  const TRetDistDFeInt ret = Ler(texto);
  EXPECT_EQ(ret.XML, texto);
  EXPECT_TRUE(ret.Avisos.empty());
  // Has to be an ASSERT, because the lines below index items 0 to 3.
  ASSERT_EQ(ret.docZip.Count(), 4);

  const TdocZipCollectionItem& i1 = ret.docZip.Items(0);
  EXPECT_EQ(i1.NSU, "000000000000001");
  EXPECT_EQ(i1.schema, schresNFe);
  EXPECT_EQ(i1.schemaTexto, "resNFe_v1.01.xsd");
  EXPECT_TRUE(i1.schemaConhecido);
  // InfZip keeps the Base64 text as received, next to the decompressed form in XML.
  EXPECT_EQ(i1.InfZip, Base64Encode(Gzip(resNFe)));
  // The item's XML is a fixed declaration followed by the root element alone, so whatever the
  // stored file has before its root is not compared.
  EXPECT_EQ(i1.XML, test::kDeclaracaoXml + ElementoDist(resNFe, "resNFe"));
  EXPECT_EQ(i1.resDFe.chDFe, K4);
  EXPECT_EQ(i1.resDFe.CNPJCPF, "12345678909");  // CPF issuer
  EXPECT_EQ(i1.resDFe.xNome, "JOSÉ DA SILVA & FILHOS AÇÚCAR");
  EXPECT_EQ(i1.resDFe.IE, "0961234567");
  EXPECT_DOUBLE_EQ(i1.resDFe.dhEmi, EncodeDateTime(2024, 5, 9, 15, 20, 0));
  EXPECT_EQ(i1.resDFe.tpNF, tnSaida);
  // Raw values count ten-thousandths: 1234.56 times 10000 is 12345600.
  EXPECT_EQ(i1.resDFe.vNF, Decimal4::FromRaw(12345600));  // 1234.56
  EXPECT_EQ(i1.resDFe.digVal, "AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
  EXPECT_DOUBLE_EQ(i1.resDFe.dhRecbto, EncodeDateTime(2024, 5, 9, 15, 21, 10));
  EXPECT_EQ(i1.resDFe.nProt, "143240000012345");
  EXPECT_EQ(i1.resDFe.cSitDFe, snCancelado);  // code 3

  const TdocZipCollectionItem& i2 = ret.docZip.Items(1);
  EXPECT_EQ(i2.schema, schresEvento);
  EXPECT_EQ(i2.XML, test::kDeclaracaoXml + ElementoDist(resEvento, "resEvento"));
  EXPECT_EQ(i2.resEvento.cOrgao, 43);
  EXPECT_EQ(i2.resEvento.CNPJCPF, "45997418000153");
  EXPECT_EQ(i2.resEvento.chDFe, K4);
  EXPECT_DOUBLE_EQ(i2.resEvento.dhEvento, EncodeDateTime(2024, 5, 10, 8, 0, 0));
  EXPECT_EQ(i2.resEvento.tpEvento, teCancelamento);
  EXPECT_EQ(i2.resEvento.nSeqEvento, 1);
  EXPECT_EQ(i2.resEvento.xEvento, "Cancelamento");
  EXPECT_EQ(i2.resEvento.nProt, "143240000012399");

  // A full invoice fills the same resDFe fields as a summary, so callers can read the issuer,
  // value and protocol without caring which of the two arrived.
  const TdocZipCollectionItem& i3 = ret.docZip.Items(2);
  EXPECT_EQ(i3.schema, schprocNFe);
  // The schema name and the root element differ here: procNFe documents have the root nfeProc.
  EXPECT_EQ(i3.XML, test::kDeclaracaoXml + ElementoDist(procNFe, "nfeProc"));
  EXPECT_EQ(i3.resDFe.chDFe, K3Dist);
  EXPECT_EQ(i3.resDFe.CNPJCPF, "11222333000181");
  EXPECT_EQ(i3.resDFe.xNome, "JOX COMERCIO DE ROUPAS LTDA");
  EXPECT_EQ(i3.resDFe.IE, "110042490114");
  EXPECT_DOUBLE_EQ(i3.resDFe.dhEmi, EncodeDateTime(2024, 5, 10, 10, 30, 0));
  EXPECT_EQ(i3.resDFe.tpNF, tnSaida);
  EXPECT_EQ(i3.resDFe.vNF, Decimal4::FromRaw(200000));  // 20.00
  EXPECT_EQ(i3.resDFe.digVal, "q1w2e3r4t5y6u7i8o9p0a1s2d3E=");
  EXPECT_DOUBLE_EQ(i3.resDFe.dhRecbto, EncodeDateTime(2024, 5, 10, 10, 31, 1));
  EXPECT_EQ(i3.resDFe.nProt, "135240000000142");
  // The situation follows the status in the invoice's protocol: 100 gives authorised, and the test
  // with an older document swaps in 110 and gets denied.
  EXPECT_EQ(i3.resDFe.cSitDFe, snAutorizado);

  const TdocZipCollectionItem& i4 = ret.docZip.Items(3);
  EXPECT_EQ(i4.schema, schprocEventoNFe);
  EXPECT_EQ(i4.XML, test::kDeclaracaoXml + ElementoDist(procEvento, "procEventoNFe"));
  const TprocEvento& e = i4.procEvento;
  // The Id is the text ID, the event type 110111, the 44-digit key and the sequence number in two
  // digits, 54 characters in all.
  EXPECT_EQ(e.Id, "ID110111" + K1Dist + "01");
  EXPECT_EQ(e.cOrgao, 35);
  EXPECT_EQ(e.tpAmb, taProducao);
  EXPECT_EQ(e.CNPJ, "11222333000181");
  EXPECT_EQ(e.chDFe, K1Dist);
  EXPECT_DOUBLE_EQ(e.dhEvento, EncodeDateTime(2024, 5, 11, 10, 0, 0));
  EXPECT_EQ(e.tpEvento, teCancelamento);
  EXPECT_EQ(e.nSeqEvento, 1);
  EXPECT_EQ(e.verEvento, "1.00");
  EXPECT_EQ(e.detEvento.versao, "1.00");
  EXPECT_EQ(e.detEvento.descEvento, "Cancelamento");
  // This is the protocol of the invoice being cancelled, ending in 101. The event's own
  // registration protocol, ending in 211, is checked in RetinfEvento.
  EXPECT_EQ(e.detEvento.nProt, "135240000000101");
  EXPECT_EQ(e.detEvento.xJust, "Pedido desfeito pelo cliente & mercadoria devolvida");
  EXPECT_EQ(e.detEvento.itensAverbados.Count(), 0);
  EXPECT_EQ(e.RetinfEvento.Id, "ID135240000000211");
  EXPECT_EQ(e.RetinfEvento.cStat, 135);
  EXPECT_EQ(e.RetinfEvento.xMotivo, "Evento registrado e vinculado a NF-e");
  EXPECT_EQ(e.RetinfEvento.chDFe, K1Dist);
  EXPECT_EQ(e.RetinfEvento.tpEvento, teCancelamento);
  EXPECT_EQ(e.RetinfEvento.xEvento, "Cancelamento registrado");
  EXPECT_EQ(e.RetinfEvento.CNPJDest, "45997418000153");
  EXPECT_DOUBLE_EQ(e.RetinfEvento.dhRegEvento, EncodeDateTime(2024, 5, 11, 10, 0, 1));
  EXPECT_EQ(e.RetinfEvento.nProt, "135240000000211");
}

TEST_F(RetDistDFe, LineBrokenBase64ReadsAsTheUnbrokenText) {
  const std::string base64 = Base64Encode(Gzip(Documento("dist-procNFe.xml")));
  // More than 228 characters means at least four lines, so the broken form really has breaks
  // inside the data and not just one at its end.
  ASSERT_GT(base64.size(), 76u * 3);
  const TRetDistDFeInt inteiro =
      Ler(RespostaDist("138", "000000000000003", "000000000000003",
                   {DocZip("000000000000003", "procNFe_v4.00.xsd", base64)}));
  const TRetDistDFeInt quebrado =
      Ler(RespostaDist("138", "000000000000003", "000000000000003",
                   {DocZip("000000000000003", "procNFe_v4.00.xsd", EmLinhas(base64))}));
  ASSERT_EQ(inteiro.docZip.Count(), 1);
  ASSERT_EQ(quebrado.docZip.Count(), 1);
  // Guards the comparison below, which two empty texts would also pass.
  EXPECT_NE(inteiro.docZip.Items(0).XML, "");
  EXPECT_EQ(quebrado.docZip.Items(0).XML, inteiro.docZip.Items(0).XML);
  EXPECT_EQ(quebrado.docZip.Items(0).resDFe, inteiro.docZip.Items(0).resDFe);
}

TEST_F(RetDistDFe, WrongCrcIsStillDecodedAndReported) {
  std::string gz = Gzip(Documento("dist-resNFe.xml"));
  // A gzip member ends with four bytes of CRC-32 and four of length, so size() - 8 is where the
  // CRC starts. XOR with a nonzero value is certain to change the byte, and the length field stays
  // right, so only the CRC disagrees.
  gz[gz.size() - 8] ^= 0x5A;  // first byte of the CRC-32 trailer
  const TRetDistDFeInt ret =
      Ler(RespostaDist("138", "000000000000002", "000000000000002",
                   {DocZip("000000000000002", "resNFe_v1.01.xsd", Base64Encode(gz))}));
  ASSERT_EQ(ret.docZip.Count(), 1);
  EXPECT_EQ(ret.docZip.Items(0).resDFe.chDFe, K4);
  EXPECT_EQ(ret.docZip.Items(0).resDFe.nProt, "143240000012345");
  const std::string aviso =
      "Documento NSU 000000000000002: o código de verificação do conteúdo compactado não "
      "confere; documento lido assim mesmo.";
  EXPECT_THAT(ret.Avisos, ElementsAre(aviso));
  // The same text has to reach both the Avisos list and the OnAviso callback.
  EXPECT_THAT(avisados, ElementsAre(aviso));
}

TEST_F(RetDistDFe, UndecodableDocumentIsSkippedAndTheOthersKept) {
  const std::string bom = Base64Encode(Gzip(Documento("dist-resEvento.xml")));
  std::string cortado = Gzip(Documento("dist-resNFe.xml"));
  // Half the member keeps a valid gzip header but loses the end of the stream, so it fails as
  // incomplete rather than as an invalid header.
  cortado.resize(cortado.size() / 2);
  // A document past 16 MiB: what inflates to more than that is refused.
  const std::string enorme = Base64Encode(Gzip(std::string(16 * 1024 * 1024 + 1, ' ')));
  // Exactly 16 MiB is still accepted.
  std::string doc = Documento("dist-resNFe.xml");
  // Pads with blanks after the root element, where XML allows white space, so the document still
  // parses at exactly 16777216 bytes.
  doc.resize(16 * 1024 * 1024, ' ');
  const std::string limite = Base64Encode(Gzip(doc));

  const TRetDistDFeInt ret =
      Ler(RespostaDist("138", "000000000000006", "000000000000006",
                   {DocZip("000000000000001", "resEvento_v1.01.xsd", bom),
                    DocZip("000000000000002", "resNFe_v1.01.xsd", Base64Encode("not compressed")),
                    DocZip("000000000000003", "resNFe_v1.01.xsd", Base64Encode(cortado)),
                    DocZip("000000000000004", "resNFe_v1.01.xsd", enorme),
                    DocZip("000000000000005", "resNFe_v1.01.xsd", limite),
                    DocZip("000000000000006", "resEvento_v1.01.xsd", bom)}));
  // Six documents go in and those with NSU 1, 5 and 6 remain. Skipped ones leave no gap, so an
  // item's index says nothing about its place in the answer.
  ASSERT_EQ(ret.docZip.Count(), 3);
  EXPECT_EQ(ret.docZip.Items(0).NSU, "000000000000001");
  EXPECT_EQ(ret.docZip.Items(1).NSU, "000000000000005");
  EXPECT_EQ(ret.docZip.Items(1).resDFe.chDFe, K4);
  EXPECT_EQ(ret.docZip.Items(2).NSU, "000000000000006");
  EXPECT_EQ(ret.docZip.Items(2).resEvento.nProt, "143240000012399");
  // Each kind of damage has its own reason, and the warnings follow the order of the documents.
  EXPECT_THAT(ret.Avisos,
              ElementsAre("Documento NSU 000000000000002 ignorado: Cabeçalho zlib inválido.",
                          "Documento NSU 000000000000003 ignorado: Dados compactados incompletos.",
                          "Documento NSU 000000000000004 ignorado: O conteúdo descompactado "
                          "excede o limite de 16 MiB."));
  EXPECT_EQ(avisados, ret.Avisos);
}

// The documents of one answer together stay within TamanhoMaximo once decompressed: a small
// answer of many well-compressed documents must not fill the memory. Reaching the limit
// exactly is accepted; passing it refuses the whole answer, naming the limit, so that no
// document is passed over while the NSU moves on.
TEST_F(RetDistDFe, DocumentsOfOneAnswerPastTheTotalLimitRefuseTheAnswer) {
  // The default total of 64 MiB, which applies to the other tests because they leave the field
  // alone.
  EXPECT_EQ(TRetDistDFeInt("NFe").TamanhoMaximo, 64u * 1024 * 1024);
  // Three summaries of 400 KiB each (mostly blanks, a few KiB compressed).
  std::string doc = Documento("dist-resNFe.xml");
  doc.resize(400 * 1024, ' ');
  const std::string conteudo = Base64Encode(Gzip(doc));
  const std::string texto = RespostaDist("138", "000000000000003", "000000000000003",
                                     {DocZip("000000000000001", "resNFe_v1.01.xsd", conteudo),
                                      DocZip("000000000000002", "resNFe_v1.01.xsd", conteudo),
                                      DocZip("000000000000003", "resNFe_v1.01.xsd", conteudo)});
  // Shows that the answer as transmitted is far below both limits used here, so a refusal can only
  // come from the decompressed size.
  ASSERT_LT(texto.size(), 64u * 1024);

  TRetDistDFeInt cabe("NFe");
  // Exactly the sum of the three documents, 1228800 bytes, which must still be accepted.
  cabe.TamanhoMaximo = 3 * 400 * 1024;
  cabe.Leitor.Arquivo = texto;
  ASSERT_TRUE(cabe.LerXml()) << cabe.MsgErro;
  EXPECT_EQ(cabe.docZip.Count(), 3);
  EXPECT_TRUE(cabe.Avisos.empty());

  TRetDistDFeInt passa("NFe");
  // 1 MiB is 1048576 bytes. Two documents make 819200 and fit; the third brings the sum to
  // 1228800, which is why the message names NSU 3.
  passa.TamanhoMaximo = 1024 * 1024;
  passa.Leitor.Arquivo = texto;
  const std::string mensagem =
      "Resposta da distribuição de DF-e recusada: os documentos descompactados passam do limite "
      "de 1 MiB por resposta (Documento NSU 000000000000003; "
      "Configuracoes.WebServices.TamanhoMaximoResposta)";
  EXPECT_THAT([&] { passa.LerXml(); }, ThrowsMessage<std::runtime_error>(StrEq(mensagem)));
  // The refusal is left in MsgErro word for word as thrown, without the prefix that a malformed
  // header value gets.
  EXPECT_EQ(passa.MsgErro, mensagem);
}

// A downloaded NF-e whose text hides another issuer from the parser (and so from its
// signature) is not summarised from that copy: it is left out with the reason, the others
// are read.
TEST_F(RetDistDFe, DownloadedNFeThatHidesMarkupIsLeftOut) {
  std::string forjado = Documento("dist-procNFe.xml");
  const std::size_t infNFe = forjado.find("<infNFe ");
  ASSERT_NE(infNFe, std::string::npos);
  // An XML parser skips this comment, but a plain text search for emit would meet the forged
  // issuer before the real one.
  forjado.insert(infNFe, "<!--<emit><CNPJ>99999999000191</CNPJ><xNome>FORJADA</xNome></emit>-->");
  const TRetDistDFeInt ret = Ler(RespostaDist(
      "138", "000000000000002", "000000000000002",
      {DocZip("000000000000001", "procNFe_v4.00.xsd", Base64Encode(Gzip(forjado))),
       DocZip("000000000000002", "resNFe_v1.01.xsd",
              Base64Encode(Gzip(Documento("dist-resNFe.xml"))))}));
  // Only the summary is left, which shows that refusing one document does not stop the reading of
  // those after it.
  ASSERT_EQ(ret.docZip.Count(), 1);
  EXPECT_EQ(ret.docZip.Items(0).NSU, "000000000000002");
  EXPECT_THAT(ret.Avisos,
              ElementsAre("Documento NSU 000000000000001 ignorado: XML recusado: comentário, "
                          "instrução de processamento ou seção CDATA contém marcação (\"<\"), "
                          "que a leitura do documento tomaria por grupos seus"));
}

TEST_F(RetDistDFe, UnknownSchemaKeepsItsTextIsNotReadAndTheReadGoesOn) {
  // The same content is sent under both names, so the schema name alone accounts for the different
  // results.
  const std::string conteudo = Base64Encode(Gzip(Documento("dist-resNFe.xml")));
  const TRetDistDFeInt ret =
      Ler(RespostaDist("138", "000000000000008", "000000000000008",
                   {DocZip("000000000000007", "resXYZ_v1.00.xsd", conteudo),
                    DocZip("000000000000008", "resNFe_v1.01.xsd", conteudo)}));
  ASSERT_EQ(ret.docZip.Count(), 2);
  const TdocZipCollectionItem& desconhecido = ret.docZip.Items(0);
  EXPECT_FALSE(desconhecido.schemaConhecido);
  EXPECT_EQ(desconhecido.schemaTexto, "resXYZ_v1.00.xsd");
  EXPECT_EQ(desconhecido.NSU, "000000000000007");
  EXPECT_EQ(desconhecido.InfZip, conteudo);
  EXPECT_EQ(desconhecido.XML, "");  // nothing to store
  // Compared with a default-constructed value, which shows that no field was filled from the
  // unread content.
  EXPECT_EQ(desconhecido.resDFe, TresDFe());
  EXPECT_TRUE(ret.docZip.Items(1).schemaConhecido);
  EXPECT_EQ(ret.docZip.Items(1).resDFe.chDFe, K4);
  // The name in the message is sch plus the part of the schema before the underscore:
  // resXYZ_v1.00.xsd gives schresXYZ. The wording says not read, since this item stays in the
  // list, while documents left out of it are reported as ignored.
  EXPECT_THAT(ret.Avisos, ElementsAre("Documento NSU 000000000000007 não lido: \"schresXYZ\" "
                                      "não é um valor TSchemaDFe válido."));
}

TEST_F(RetDistDFe, SummaryTextIsDecodedToPlainText) {
  // Gathers the awkward forms in one summary: an empty CNPJ before a filled CPF, named and numeric
  // character references, and a decimal comma in the value.
  const std::string resumo =
      "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><chNFe>" + K4 +
      "</chNFe><CNPJ></CNPJ><CPF>12345678909</CPF>"
      "<xNome>Jo&atilde;o &amp; Concei&ccedil;&atilde;o &#233; &amp;aacute;</xNome>"
      "<tpNF>0</tpNF><vNF>0,5</vNF><cSitNFe>2</cSitNFe></resNFe>";
  const TRetDistDFeInt ret =
      Ler(RespostaDist("138", "000000000000001", "000000000000001",
                   {DocZip("000000000000001", "resNFe_v1.01.xsd", Base64Encode(Gzip(resumo)))}));
  ASSERT_EQ(ret.docZip.Count(), 1);
  const TresDFe& r = ret.docZip.Items(0).resDFe;
  // &amp;aacute; is an escaped ampersand followed by text: it is decoded once only.
  EXPECT_EQ(r.xNome, "João & Conceição é &aacute;");
  // The empty CNPJ element must not win over the CPF that follows it.
  EXPECT_EQ(r.CNPJCPF, "12345678909");
  EXPECT_EQ(r.tpNF, tnEntrada);
  // 0,5 is read as 0.5, and times 10000 that gives the raw value 5000.
  EXPECT_EQ(r.vNF, Decimal4::FromRaw(5000));  // 0.50
  EXPECT_EQ(r.cSitDFe, snDenegado);
  // Decoding touches the fields only; the stored XML keeps the references as they were sent.
  EXPECT_EQ(ret.docZip.Items(0).XML, test::kDeclaracaoXml + resumo);
}

TEST_F(RetDistDFe, OlderFullDocumentGivesDEmiAndItsSituation) {
  std::string proc = Documento("dist-procNFe.xml");
  // dEmi carries a date without a time, so the expected dhEmi is that day at midnight.
  proc = ReplaceAll(proc, "<dhEmi>2024-05-10T10:30:00-03:00</dhEmi>", "<dEmi>2010-03-04</dEmi>");
  proc = ReplaceAll(proc, "<cStat>100</cStat>", "<cStat>110</cStat>");
  const TRetDistDFeInt ret =
      Ler(RespostaDist("138", "000000000000003", "000000000000003",
                   {DocZip("000000000000003", "procNFe_v2.00.xsd", Base64Encode(Gzip(proc)))}));
  ASSERT_EQ(ret.docZip.Count(), 1);
  EXPECT_DOUBLE_EQ(ret.docZip.Items(0).resDFe.dhEmi, EncodeDate(2010, 3, 4));
  EXPECT_EQ(ret.docZip.Items(0).resDFe.cSitDFe, snDenegado);
}

// The two failures surface differently: a missing root makes LerXml return false, while an
// unreadable header value makes it throw. MsgErro is filled in both cases.
TEST_F(RetDistDFe, MissingRootIsReportedAndBadHeaderRaises) {
  TRetDistDFeInt semRaiz("NFe");
  semRaiz.Leitor.Arquivo = "<html><body>Service Unavailable</body></html>";
  EXPECT_FALSE(semRaiz.LerXml());
  // The received text is kept even when it is not a distribution answer, so a caller can still
  // store or show it.
  EXPECT_EQ(semRaiz.XML, semRaiz.Leitor.Arquivo);
  EXPECT_EQ(semRaiz.MsgErro, "Resposta inválida: o elemento <retDistDFeInt> não foi encontrado.");

  TRetDistDFeInt cabecalho("NFe");
  // Turns the hour of dhResp into 1x, the only place where T10:00:00 occurs in the answer.
  cabecalho.Leitor.Arquivo = ReplaceAll(RespostaDist("137", "000000000000001", "000000000000001", {}),
                                        "T10:00:00", "T1x:00:00");
  EXPECT_THAT([&] { cabecalho.LerXml(); },
              ThrowsMessage<std::runtime_error>(StrEq("'1x' não é um valor inteiro válido")));
  // The exception carries the bare conversion error, while MsgErro puts the name of the answer
  // before it.
  EXPECT_EQ(cabecalho.MsgErro,
            "Falha ao ler a resposta <retDistDFeInt>: '1x' não é um valor inteiro válido");
}

TEST_F(RetDistDFe, ReadsAStoredAnswerFile) {
  const std::string texto =
      RespostaDist("138", "000000000000001", "000000000000001",
               {DocZip("000000000000001", "resNFe_v1.01.xsd",
                       EmLinhas(Base64Encode(Gzip(Documento("dist-resNFe.xml")))))});
  test::TempDir dir;
  test::WriteFile(dir / "dist.xml", texto);
  TRetDistDFeInt ret("NFe");
  // The path is the only input, with Leitor.Arquivo left unset, so the method has to load the text
  // itself before reading it as the other tests do.
  ASSERT_TRUE(ret.LerXMLFromFile(dir / "dist.xml")) << ret.MsgErro;
  ASSERT_EQ(ret.docZip.Count(), 1);
  EXPECT_EQ(ret.docZip.Items(0).resDFe.chDFe, K4);
  EXPECT_EQ(ret.ultNSU, "000000000000001");
}

}  // namespace
}  // namespace jox
