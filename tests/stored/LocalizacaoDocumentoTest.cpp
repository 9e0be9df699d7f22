// Finding an archived document by its number, and reopening an issued XML, against the local
// SEFAZ simulator, with the real DANFE writing the PDF staged for the mail.
#include "stored/LocalizacaoDocumento.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Hash.h"
#include "stored/ArquivosDePasta.h"
#include "tests/factory/DocumentosArmazenados.h"
#include "tests/fixtures/ConsultasFixture.h"
#include "tests/fixtures/FormularioDeTeste.h"
#include "support/NomesNaPasta.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;
using testing::UnorderedElementsAre;

constexpr char kNFe[] = "/ws/NFeConsultaProtocolo4.asmx";
constexpr char kNFCe[] = "/ws/NFCeConsultaProtocolo4.asmx";
// The writer's recipient name for every document issued in homologation.
constexpr char kDestHomologacao[] = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

// Records what the finder tells its window. Most calls add to a list, so order and number can be
// checked, but a report replaces the one before it. Assigning a fresh object empties the record
// between two searches while the object itself stays in place, so the finder built on it goes on
// reporting here.
struct OuvinteLocalizacao : IOuvinteLocalizacao {
  void mensagem(std::string_view t) override { mensagens.emplace_back(t); }
  void mesPesquisado(const std::string& m) override { meses.push_back(m); }
  void focarNumero(int modelo) override { focos.push_back(modelo); }
  void localizado(const fs::path& a) override { localizados.push_back(a); }
  void relatorio(const std::vector<std::string>& l) override { linhas = l; }

  std::vector<std::string> mensagens;
  std::vector<std::string> meses;
  std::vector<int> focos;
  std::vector<fs::path> localizados;
  std::vector<std::string> linhas;
};

// Gives the digest held in the stored file, which the simulated authority must know to answer for
// that document. The 13 is the length of the opening tag, so the text starts right after it; the
// file must hold the element.
std::string Digest(const fs::path& arquivo) {
  const std::string xml = test::ReadFile(arquivo);
  const std::size_t a = xml.find("<DigestValue>") + 13;
  return xml.substr(a, xml.find("</DigestValue>") - a);
}

class LocalizacaoDocumentoTest : public test::ConsultasFixture {
 protected:
  LocalizacaoDocumentoTest() {
    nfe.Configuracoes().Arquivos().PathNFe = dir / "GERAXML";
    for (const char* p : {"GERAXML", "CONSULTA", "Email", "NFE/P2024_05"}) fs::create_directories(dir / p);
    std::string ini;
    // Both models use the same key and differ only in their section, so a query sent under the
    // wrong model would reach the other path.
    for (const auto& [secao, caminho] : {std::pair{"NFe_SP_H", kNFe}, std::pair{"NFCe_SP_H", kNFCe}})
      ini += std::string("[") + secao + "]\r\nNfeConsultaProtocolo_4.00=" + sim.Url(caminho) + "\r\n";
    test::WriteFile(dir / "servicos.ini", ini);
    ctx.pastaTrabalho = dir.path();
    ctx.pastaNFe = dir / "NFE" / "P2024_05";
    ctx.anoBusca = "2024";
    ctx.pastaConsulta = dir / "CONSULTA";
    ctx.pastaEmail = dir / "Email";
    // The company's certificate is the fixture's file; its PIN comes with every operation.
    ctx.pinCertificado = client.password;
  }

  // The month folder and the issue date are given separately, and nothing here ties them together:
  // a caller has to keep them matching, as "P2024_05" with a date in May 2024.
  fs::path Arquivar(const char* mes, int modelo, int nNF, TDateTime dEmi, std::string* chave = nullptr) {
    test::DocumentoArmazenado d;
    d.modelo = modelo;
    d.nNF = nNF;
    d.dEmi = dEmi;
    return test::ArquivarDocumento(dir / "NFE" / mes, d, chave);
  }

  // The service answers the document of this file.
  void Responder(const char* caminho, const fs::path& arquivo, int cStat, const std::string& xMotivo) {
    // The service is registered first and its scripted turn then sets the status the query will
    // get. Both use the same path.
    sim.AddSefazService(caminho, test::ConsultaProtocolo4(Digest(arquivo)));
    sim.ScriptService(caminho, test::TurnoCom(cStat, xMotivo));
  }

  // A request the simulator refused fails the test even when the test's own checks passed.
  void TearDown() override {
    for (const std::string& r : sim.Rejections()) ADD_FAILURE() << "simulador: " << r;
  }

  OuvinteLocalizacao ouvinte;
  // Members are built in the order they are declared, and the finder takes the listener and the
  // form, so both must stay above it.
  test::FormularioDeTeste formulario{nfe};
  LocalizacaoDocumento localizacao{nfe, ouvinte, formulario};
  ContextoLocalizacao ctx;
};

TEST_F(LocalizacaoDocumentoTest, AnAuthorisedNFeIsReportedAndStagedWithItsEventsForTheMail) {
  std::string chave;
  const fs::path arquivo = Arquivar("P2024_05", 55, 123, EncodeDateTime(2024, 5, 10, 10, 30, 0), &chave);
  const std::string antes = Sha256(test::ReadFile(arquivo));
  Responder(kNFe, arquivo, 100, "Autorizado o uso da NF-e");
  // The correction letter of the document, and the rest of a mail prepared before.
  const fs::path evento = dir / "Evento" / "P2024_05";
  fs::create_directories(evento);
  // An event file carries the document's key inside its name, and that is what ties the letter and
  // its PDF to this document.
  const std::string cce = "110110" + chave + "01-procEventoNFe";
  test::WriteFile(evento / (cce + ".xml"), test::ProcEventoNFe(chave, "110110", "135240000000201"));
  test::WriteFile(evento / (cce + ".pdf"), "%PDF-1.4 carta");
  test::WriteFile(dir / "Email" / "outro-documento.pdf", "%PDF");

  ASSERT_TRUE(localizacao.PorNumero(ctx, 55, 123));

  EXPECT_THAT(ouvinte.localizados, ElementsAre(arquivo));
  // Nine lines on the document and headings, then four on the answer. The fixed ones are compared
  // as a block and the answer's one by one, because its time changes with each run.
  ASSERT_EQ(ouvinte.linhas.size(), 13u);
  const std::vector<std::string> esperadas = {
      "Duplo Click sobre a tela de mensagens para fechar !!!",
      "",
      "Informações sobre o envio da N.F.e./N.F.C.e.:",
      "     - Numero da N.F.e./N.F.C.e.: 123",
      "     - Tipo de emissão: Normal, as: 10/05/2024 10:30:00",
      "     - Chave da N.F.e./N.F.C.e.: " + chave,
      std::string("     - Destinatário: ") + kDestHomologacao,
      "",
      "Informações sobre o retorno da SEFAZ:"};
  EXPECT_THAT(std::vector<std::string>(ouvinte.linhas.begin(), ouvinte.linhas.begin() + 9), ElementsAreArray(esperadas));
  // The answer's time is the simulator's clock.
  EXPECT_THAT(ouvinte.linhas[9], MatchesRegex("     - Data e Hora do Retorno: [0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}"));
  EXPECT_EQ(ouvinte.linhas[10], std::string("     - Número do Protocolo: ") + test::kProtocoloAutorizacao);
  EXPECT_EQ(ouvinte.linhas[11], "     - Código cStat: 100");
  EXPECT_EQ(ouvinte.linhas[12], "     - Descrição do Motivo: Autorizado o uso da NF-e");
  // The scan stopped at the document's month.
  EXPECT_EQ(ouvinte.meses.front(), "12");
  // Months are searched downwards from "12", so the last one reported is the month where the
  // document was found.
  EXPECT_EQ(ouvinte.meses.back(), "05");

  const fs::path email = dir / "Email";
  // Exactly four files: the PDF of the earlier mail is gone, so staging empties the folder before
  // it fills it.
  EXPECT_THAT(test::NomesEmOrdem(email), UnorderedElementsAre(chave + "-nfe.xml", chave + "-nfe.pdf", cce + ".xml", cce + ".pdf"));
  // The mail takes the document with the archive's bytes.
  EXPECT_EQ(test::ReadFile(email / (chave + "-nfe.xml")), test::ReadFile(arquivo));
  const std::string pdf = test::PdfEmTexto(email / (chave + "-nfe.pdf"));
  EXPECT_THAT(pdf, HasSubstr("DANFE"));
  EXPECT_THAT(pdf, Not(HasSubstr("CANCELADA")));
  ASSERT_EQ(formulario.pedidos.size(), 1u);
  EXPECT_EQ(formulario.pedidos[0].modelo, 55);
  EXPECT_EQ(formulario.pedidos[0].pastaPDF, email);
  EXPECT_FALSE(formulario.pedidos[0].cancelada);
  // The archive keeps its bytes: the query rewrote its copy.
  EXPECT_EQ(Sha256(test::ReadFile(arquivo)), antes);
  EXPECT_TRUE(ouvinte.mensagens.empty());
}

TEST_F(LocalizacaoDocumentoTest, ACancelledAnswerMarksThePdfAndTheMarkIsClearedAfterwards) {
  std::string chave;
  const fs::path arquivo = Arquivar("P2024_05", 55, 123, EncodeDateTime(2024, 5, 10, 10, 30, 0), &chave);
  Responder(kNFe, arquivo, 101, "Cancelamento de NF-e homologado");

  ASSERT_TRUE(localizacao.PorNumero(ctx, 55, 123));

  // Index 11 is the status line, the third of the four lines on the answer.
  EXPECT_EQ(ouvinte.linhas.at(11), "     - Código cStat: 101");
  EXPECT_THAT(test::PdfEmTexto(dir / "Email" / (chave + "-nfe.pdf")), HasSubstr("NF-e CANCELADA"));
  ASSERT_EQ(formulario.pedidos.size(), 1u);
  EXPECT_TRUE(formulario.pedidos[0].cancelada);
  // The form is shared by successive documents. Without the clearing, the next PDF would carry the
  // mark of this cancelled one.
  EXPECT_EQ(formulario.limpezas, 1);
  EXPECT_FALSE(formulario.danfe.Cancelada());
}

TEST_F(LocalizacaoDocumentoTest, NumberZeroIsNotFoundAtOnce) {
  Arquivar("P2024_05", 55, 123, EncodeDateTime(2024, 5, 10, 10, 30, 0));
  test::WriteFile(dir / "Email" / "outro-documento.pdf", "%PDF");
  EXPECT_FALSE(localizacao.PorNumero(ctx, 55, 0));
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("Nº N.F.e. não foi localizado !"));
  EXPECT_THAT(ouvinte.focos, ElementsAre(55));
  // Only the first month is reported: the search gives up on zero without going through the year.
  EXPECT_THAT(ouvinte.meses, ElementsAre("12"));
  EXPECT_TRUE(ouvinte.localizados.empty());
  // A search that finds nothing leaves the mail folder alone, so what was staged before can still
  // be sent.
  EXPECT_THAT(test::NomesEmOrdem(dir / "Email"), ElementsAre("outro-documento.pdf"));
}

TEST_F(LocalizacaoDocumentoTest, DecemberWinsOverMarchAndEachFinderTakesOnlyItsModel) {
  std::string marco, dezembro, consumidor;
  Arquivar("P2024_03", 55, 50, EncodeDateTime(2024, 3, 4, 9, 0, 0), &marco);
  const fs::path nfeDezembro = Arquivar("P2024_12", 55, 50, EncodeDateTime(2024, 12, 2, 9, 0, 0), &dezembro);
  // An NFC-e of the same number in March, and a number of ten digits never matches.
  const fs::path nfce = Arquivar("P2024_03", 65, 50, EncodeDateTime(2024, 3, 5, 9, 0, 0), &consumidor);
  Responder(kNFe, nfeDezembro, 100, "Autorizado o uso da NF-e");
  Responder(kNFCe, nfce, 100, "Autorizado o uso da NF-e");

  ASSERT_TRUE(localizacao.PorNumero(ctx, 55, 50));
  EXPECT_THAT(ouvinte.localizados, ElementsAre(nfeDezembro));
  // December was both the first and the last month looked at, so the document of the same number
  // in March was never reached.
  EXPECT_EQ(ouvinte.meses.back(), "12");

  // The NFC-e finder gives the report only: the NF-e's staged files stay as they are.
  const auto email = test::NomesEmOrdem(dir / "Email");
  // The folder's listing was taken just before this second search, to be compared after it.
  ouvinte = OuvinteLocalizacao();
  ASSERT_TRUE(localizacao.PorNumero(ctx, 65, 50));
  EXPECT_THAT(ouvinte.localizados, ElementsAre(nfce));
  EXPECT_EQ(ouvinte.linhas.at(2), "Informações sobre o envio da N.F.C.e.:");
  EXPECT_EQ(ouvinte.linhas.at(3), "     - Numero da N.F.C.e.: 50");
  EXPECT_EQ(ouvinte.linhas.at(5), "     - Chave da N.F.C.e.: " + consumidor);
  EXPECT_EQ(test::NomesEmOrdem(dir / "Email"), email);
  // Still the one request made for the NF-e: the NFC-e search asked the form for no PDF.
  EXPECT_EQ(formulario.pedidos.size(), 1u);

  ouvinte = OuvinteLocalizacao();
  // The number still fits an int, but the document number inside an access key has nine digits.
  EXPECT_FALSE(localizacao.PorNumero(ctx, 65, 1234567890));
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("Nº N.F.C.e. não foi localizado !"));
  EXPECT_THAT(ouvinte.focos, ElementsAre(65));
  // A search that runs out ends on "00", so a listener must accept a value that is no calendar
  // month.
  EXPECT_EQ(ouvinte.meses.back(), "00");
}

TEST_F(LocalizacaoDocumentoTest, ReopeningTakesAnIssuedXmlInAnyCaseAndRefusesAProtocolFile) {
  std::string chave;
  const fs::path arquivo = Arquivar("P2024_05", 55, 77, EncodeDateTime(2024, 5, 10, 10, 30, 0), &chave);
  // The name holds no key and its suffix is in capitals. The key in the report and in the staged
  // names must therefore come from the document's content.
  const fs::path escolhido = dir / "escolhidos" / "NOTA-NFE.XML";
  fs::create_directories(escolhido.parent_path());
  fs::copy_file(arquivo, escolhido);
  test::WriteFile(dir / "escolhidos" / (chave + "-prot.xml"), "<protNFe/>");
  Responder(kNFe, arquivo, 100, "Autorizado o uso da NF-e");

  // The refusal rests on the end of the name and comes before anything is announced as found, as
  // the empty list of located files shows below.
  EXPECT_FALSE(localizacao.Reabrir(ctx, dir / "escolhidos" / (chave + "-prot.xml")));
  // A copy whose name only holds the suffix is refused too.
  fs::copy_file(arquivo, dir / "escolhidos" / (chave + "-nfe.xml.bak"));
  EXPECT_FALSE(localizacao.Reabrir(ctx, dir / "escolhidos" / (chave + "-nfe.xml.bak")));
  const std::string recusa =
      "Só é possivel reabrir um arquivo XML emitido pela empresa,\re que contenha no final do nome "
      "do arquivo: \"-nfe.xml\".";
  EXPECT_THAT(ouvinte.mensagens, ElementsAre(recusa, recusa));
  EXPECT_TRUE(ouvinte.localizados.empty());

  ASSERT_TRUE(localizacao.Reabrir(ctx, escolhido));
  EXPECT_THAT(ouvinte.localizados, ElementsAre(escolhido));
  // A reopened file is called "Nota" in the report, where the searches by number name the document
  // type.
  EXPECT_EQ(ouvinte.linhas.at(3), "     - Numero da Nota: 77");
  EXPECT_EQ(ouvinte.linhas.at(5), "     - Chave da Nota: " + chave);
  // The staged XML takes the usual name built from the key, not the name the user's file had.
  EXPECT_THAT(test::NomesEmOrdem(dir / "Email"), UnorderedElementsAre(chave + "-nfe.xml", chave + "-nfe.pdf"));
  EXPECT_EQ(test::ReadFile(dir / "Email" / (chave + "-nfe.xml")), test::ReadFile(escolhido));
}

// The order matters here: the document is announced, then queried, and only an answered query
// leads to the report and to the emptying of the mail folder.
TEST_F(LocalizacaoDocumentoTest, AFailedQueryStopsBeforeTheReportAndTheMail) {
  Arquivar("P2024_05", 55, 123, EncodeDateTime(2024, 5, 10, 10, 30, 0));
  test::WriteFile(dir / "Email" / "outro-documento.pdf", "%PDF");
  // No service at the address: the exchange fails.
  EXPECT_ANY_THROW(localizacao.PorNumero(ctx, 55, 123));
  // The listener has already been told of the file when the exception leaves PorNumero, so a
  // window has to cope with a located document that gets no report.
  EXPECT_EQ(ouvinte.localizados.size(), 1u);
  EXPECT_TRUE(ouvinte.linhas.empty());
  EXPECT_THAT(test::NomesEmOrdem(dir / "Email"), ElementsAre("outro-documento.pdf"));
}

}  // namespace
}  // namespace jox
