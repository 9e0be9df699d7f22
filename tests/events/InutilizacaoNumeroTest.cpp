// The inutilização of one number against the local SEFAZ simulator, its report file and its
// document printed and saved through the real NF-e form.
#include "events/InutilizacaoNumero.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "model/EZeltNFeException.h"
#include "support/SimuladorRegistroSefaz.h"
#include "tests/fixtures/EventosFixture.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StrEq;
using testing::ThrowsMessage;

constexpr char kInutilizacao[] = "/ws/NFeInutilizacao4.asmx";
constexpr char kJustificativaInutilizacao[] = "Numero saltado por falha do sistema do ERP";

// Records each call of the operation so the tests can check what the operator would see. A failure
// goes into both the messages and the log lines, so an empty message list also rules out failures.
class OuvinteInutilizacao : public IOuvinteInutilizacao {
 public:
  OuvinteInutilizacao(TZeltNFe& zelt, TZeltNFeDANFeRL& danfe) : zelt_(zelt), danfe_(danfe) {}
  void relatorio(const std::vector<std::string>& linhas) override { relatorios.push_back(linhas); }
  void mensagem(std::string_view texto) override { mensagens.emplace_back(texto); }
  void log(std::string_view linha) override { linhas.emplace_back(linha); }
  void falha(std::string_view texto) override {
    mensagens.emplace_back(texto);
    linhas.emplace_back(texto);
  }
  void vincularImpressaoInutilizacao(bool previa, const fs::path& pasta) override {
    danfe_.SetZeltNFe(&zelt_);
    danfe_.MostraPreview = previa;
    // Joining an empty name leaves the folder with a trailing separator, the form in which the
    // path is handed to the printed form.
    danfe_.SetPathPDF((pasta / "").string());
    previas.push_back(previa);
  }
  std::vector<std::vector<std::string>> relatorios;
  std::vector<std::string> mensagens;
  std::vector<std::string> linhas;
  std::vector<bool> previas;

 private:
  TZeltNFe& zelt_;
  TZeltNFeDANFeRL& danfe_;
};

class InutilizacaoNumeroTest : public test::EventosFixture {
 protected:
  InutilizacaoNumeroTest() { Servicos({{"NfeInutilizacao_4.00", kInutilizacao}}); }

  // By default the request is for model 55, series 1; passing false for the last argument asks for
  // the NFC-e model instead. The CNPJ is given both punctuated and as digits.
  ContextoInutilizacao Contexto(int numero, int serie = 1, bool nfe55 = true) {
    ContextoInutilizacao c;
    c.cnpjEmpresa = "11.222.333/0001-81";
    c.cnpjEmpresaDigitos = "11222333000181";
    c.pinCertificado = client.password;
    c.justificativa = kJustificativaInutilizacao;
    c.ano = 2024;
    c.serie = serie;
    c.numero = numero;
    c.modeloNFe = nfe55;
    c.pastaInutilizacao = pastaInu;
    return c;
  }

  std::vector<std::string> Pdfs() {
    std::vector<std::string> nomes;
    // Keeps the PDFs out of a folder that also receives the XML proof and the text report. The
    // size test must come first, or the subtraction would wrap around for names shorter than four
    // characters.
    for (const std::string& n : Arquivos(pastaInu))
      if (n.size() > 4 && n.substr(n.size() - 4) == ".pdf") nomes.push_back(n);
    return nomes;
  }

  // Members are built in this order, and the operation takes the listener by reference, so the
  // listener must stay declared before it.
  MarcasEventos marcas{dir / "EventosPendentes"};
  OuvinteInutilizacao ouvinte{nfe, danfe};
  InutilizacaoNumero operacao{nfe, ouvinte};
};

TEST_F(InutilizacaoNumeroTest, WithoutAnIdThePdfTakesTheRangesIdentityBesideTheReport) {
  sim.AddSefazService(kInutilizacao, test::Inutilizacao4(false));
  // Something of another document is in the list: the inutilização needs none.
  Localizar(55);

  operacao.inutilizar(Contexto(15), marcas);

  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  // The document loaded above is gone from the list: the operation empties it before it ends.
  EXPECT_EQ(nfe.NotasFiscais().Count(), 0u);
  // State 35 (SP), year 24, the CNPJ, model 55, series 001, the number twice in nine digits.
  const std::string radical = std::string("35") + "24" + "11222333000181" + "55" + "001" +
                              "000000015" + "000000015";
  EXPECT_THAT(Pdfs(), ElementsAre(radical + "-procInutNFe.pdf"));
  // The component keeps the processed inutilização under the same stem.
  EXPECT_TRUE(fs::exists(pastaInu / (radical + "-procInutNFe.xml")));
  EXPECT_THAT(TextoDoPdf(pastaInu / (radical + "-procInutNFe.pdf")), HasSubstr(kJustificativaInutilizacao));
  // The form is linked twice, first for the preview and then for the PDF. Only the preview reaches
  // the recording printer, hence the single job below.
  EXPECT_THAT(ouvinte.previas, ElementsAre(true, false));
  ASSERT_EQ(impressora.jobs.size(), 1u);
  EXPECT_TRUE(impressora.jobs[0].preview);

  // The report: five lines, each ended by CR LF, in Windows-1252.
  const std::string bytes = test::ReadFile(pastaInu / "Inutilização numero 15.txt");
  const std::regex forma(
      "N\xBA inutilizado: 15\r\n"
      "cStat: 102\r\n"
      "Motivo: Inutiliza\xE7\xE3o de n\xFAmero homologado\r\n"
      "Data e Hora do Retorno: [0-3][0-9]/[01][0-9]/20[0-9][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]\r\n"
      "N\xBA protocolo: 135260000000777\r\n");
  // regex_match must cover the whole file, so anything before the first line or after the last CR
  // LF would fail.
  EXPECT_TRUE(std::regex_match(bytes, forma)) << bytes;

  ASSERT_EQ(ouvinte.relatorios.size(), 1u);
  const auto& r = ouvinte.relatorios[0];
  // The report on screen has four lines of heading and blanks ahead of the five that are also
  // written to the file: nine in all, with the protocol at index 8.
  ASSERT_EQ(r.size(), 9u);
  EXPECT_THAT(std::vector<std::string>(r.begin(), r.begin() + 6),
              ElementsAre("Duplo Click sobre a tela de mensagens para fechar !!!", "",
                          "Retorno da SEFAZ, sobre a Inutilização do numero:", "",
                          "Nº inutilizado: 15", "cStat: 102"));
  EXPECT_EQ(r[8], "Nº protocolo: 135260000000777");
}

TEST_F(InutilizacaoNumeroTest, AnIdInTheAnswerNamesThePdfAndLongNumbersStayWhole) {
  sim.AddSefazService(kInutilizacao, test::Inutilizacao4());
  operacao.inutilizar(Contexto(123456789, 12, false), marcas);

  // The Id in the answer names the PDF, while the XML proof below keeps the stem built from the
  // request. The two names therefore differ here, unlike in the test without an Id.
  EXPECT_THAT(Pdfs(), ElementsAre(std::string(test::kProtocoloInutilizacao) + "-procInutNFe.pdf"));
  // The stem of the request as the component stores it: NFC-e, series 012, no zero in front of
  // a nine-digit number.
  EXPECT_TRUE(fs::exists(pastaInu / (std::string("3524") + "11222333000181" + "65" + "012" + "123456789" +
                                     "123456789" + "-procInutNFe.xml")));
  EXPECT_TRUE(fs::exists(pastaInu / "Inutilização numero 123456789.txt"));
}

TEST_F(InutilizacaoNumeroTest, ARefusalShowsTheReasonWritesNothingAndKeepsTheEarlierReport) {
  sim.AddSefazService(kInutilizacao, test::Inutilizacao4(false));
  // The first run is homologated and leaves the report, the PDF and the proof that the refused
  // second run must not touch.
  operacao.inutilizar(Contexto(15), marcas);
  const fs::path relatorio = pastaInu / "Inutilização numero 15.txt";
  const std::string antes = test::ReadFile(relatorio);
  const auto pdfs = Pdfs();
  // The homologated proof of the range.
  const fs::path processada = pastaInu / (std::string("3524") + "11222333000181" + "55" + "001" + "000000015" +
                                          "000000015" + "-procInutNFe.xml");
  const std::string prova = test::ReadFile(processada);
  ASSERT_THAT(prova, HasSubstr("<cStat>102</cStat>"));

  test::SimTurno recusa;
  recusa.cStat = 563;
  recusa.xMotivo = "Rejeição: Já existe pedido de Inutilização com a mesma faixa de inutilização";
  // Takes the place of the homologating answer for the request that follows.
  sim.ScriptService(kInutilizacao, recusa);
  // The exception carries the reason from SEFAZ word for word, with nothing added.
  EXPECT_THAT([&] { operacao.inutilizar(Contexto(15), marcas); },
              ThrowsMessage<EZeltNFeException>(StrEq(recusa.xMotivo)));

  EXPECT_EQ(test::ReadFile(relatorio), antes);
  EXPECT_EQ(Pdfs(), pdfs);
  EXPECT_EQ(test::ReadFile(processada), prova);
  // Still the one report, and below the one print job, of the first run: the refusal added
  // neither.
  EXPECT_EQ(ouvinte.relatorios.size(), 1u);
  EXPECT_EQ(impressora.jobs.size(), 1u);
}

// SEFAZ voided the number and its proof cannot be filed (a folder at its name): the operator is
// told in one line that she homologated it, with her protocol and the cause, and nothing is
// reported or printed. Once the name is free, the next attempt finishes it from what was kept
// of her answer, without asking her again: the proof with her 102 and her protocol under the
// stem's name, the report, the print and the PDF.
TEST_F(InutilizacaoNumeroTest, AProofThatCannotBeFiledIsToldAndFinishedFromItsAnswerAtTheNextAttempt) {
  test::SimuladorRegistroSefaz registro;
  sim.AddSefazService(kInutilizacao, registro.Inutilizacao4());
  const std::string radical = std::string("3524") + "11222333000181" + "55" + "001" +
                              "000000015" + "000000015";
  const fs::path prova = pastaInu / (radical + "-procInutNFe.xml");
  // A directory under the proof's exact name makes writing the file fail, which is the cause
  // quoted in the expected message.
  fs::create_directories(prova);

  operacao.inutilizar(Contexto(15), marcas);

  // The simulator did register the number, so the failure lies only in the filing. The request's
  // Id is the letters ID followed by the 41 digits of the stem (2 + 2 + 14 + 2 + 3 + 9 + 9).
  ASSERT_EQ(registro.Protocolo("ID" + radical), "135260000000001");
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("A inutilização do número 15 foi homologada pela SEFAZ, protocolo "
                          "135260000000001, mas o seu comprovante não pôde ser gravado: Não foi "
                          "possível gravar o arquivo " +
                          prova.string() +
                          ": Is a directory. Fica por fazer: o comprovante e a impressão, na "
                          "próxima tentativa ou no próximo início do programa."));
  EXPECT_THAT(ouvinte.relatorios, IsEmpty());
  EXPECT_THAT(impressora.jobs, IsEmpty());
  EXPECT_FALSE(fs::exists(pastaInu / "Inutilização numero 15.txt"));
  // The mark left pending holds the answer itself. The second attempt depends on it, since it must
  // rebuild the proof without another request.
  ASSERT_EQ(marcas.listar().size(), 1u);
  EXPECT_THAT(marcas.listar()[0].resposta, HasSubstr("<cStat>102</cStat>"));

  // fs::remove also deletes an empty directory, which frees the name for the proof.
  fs::remove(prova);
  // Emptied so that the later check for no messages covers the second attempt alone.
  ouvinte.mensagens.clear();
  operacao.inutilizar(Contexto(15), marcas);

  // The count is over both attempts, so 1 means the second sent nothing.
  EXPECT_EQ(registro.Pedidos("ID" + radical), 1) << "asked again";
  EXPECT_THAT(test::ReadFile(prova), HasSubstr("<cStat>102</cStat>"));
  EXPECT_THAT(test::ReadFile(prova), HasSubstr("<nProt>135260000000001</nProt>"));
  // An empty result means that the proof rebuilt from the kept answer is valid against the schema.
  EXPECT_EQ(ValidarComXmllint(prova, "procInutNFe_v4.00.xsd"), "");
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());
  ASSERT_EQ(ouvinte.relatorios.size(), 1u);
  EXPECT_EQ(ouvinte.relatorios[0][8], "Nº protocolo: 135260000000001");
  EXPECT_THAT(test::ReadFile(pastaInu / "Inutilização numero 15.txt"),
              HasSubstr("N\xBA protocolo: 135260000000001\r\n"));
  // One job over both attempts, because the first stopped before printing.
  EXPECT_EQ(impressora.jobs.size(), 1u);
  EXPECT_THAT(Pdfs(), ElementsAre(radical + "-procInutNFe.pdf"));
  // The mark goes away once everything is done; if it stayed, the number would still count as
  // unfinished.
  EXPECT_THAT(marcas.listar(), IsEmpty());
}

TEST_F(InutilizacaoNumeroTest, AnEarlierPdfOfTheSameStemStays) {
  sim.AddSefazService(kInutilizacao, test::Inutilizacao4(false));
  const fs::path anterior =
      pastaInu / (std::string("3524") + "11222333000181" + "55" + "001" + "000000015" + "000000015" +
                  "-procInutNFe.pdf");
  // Occupies the very name the new PDF would take: the answer carries no Id, so that name comes
  // from the range.
  test::WriteFile(anterior, "%PDF-1.4 anterior\n%%EOF\n");

  operacao.inutilizar(Contexto(15), marcas);

  EXPECT_EQ(test::ReadFile(anterior), "%PDF-1.4 anterior\n%%EOF\n");
  // The new PDF is not saved under another name either; the earlier one remains the only PDF in
  // the folder.
  EXPECT_THAT(Pdfs(), ElementsAre(anterior.filename().string()));
  // The report still replaces its own.
  EXPECT_TRUE(fs::exists(pastaInu / "Inutilização numero 15.txt"));
}

TEST_F(InutilizacaoNumeroTest, AnInvalidCnpjIsRefusedBeforeAnythingIsSent) {
  sim.AddSefazService(kInutilizacao, test::Inutilizacao4());
  ContextoInutilizacao c = Contexto(15);
  // Only the last check digit changes, from 1 to 2. The digits-only field keeps the valid number,
  // so the 82 in the expected message shows that the punctuated field is the one validated, after
  // its punctuation is removed.
  c.cnpjEmpresa = "11.222.333/0001-82";
  EXPECT_THAT([&] { operacao.inutilizar(c, marcas); },
              ThrowsMessage<EZeltNFeException>(StrEq("CNPJ: 11222333000182, inválido.")));
  // The service was registered and would have answered, so an empty request list shows that the
  // check comes before the send.
  EXPECT_THAT(sim.Requests(), IsEmpty());
  EXPECT_THAT(Arquivos(pastaInu), IsEmpty());
}

}  // namespace
}  // namespace jox
