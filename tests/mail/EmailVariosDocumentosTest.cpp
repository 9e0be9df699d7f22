// The multi-document mail screen on a fixture working folder: the real printed forms write the
// PDFs, a real SMTP server takes the mail and Python's mail parser reads it back.
#include "mail/EmailVariosDocumentos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "component/TZeltNFe.h"
#include "reports/TZeltNFeDANFCeRL.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "stored/ArquivosDePasta.h"
#include "support/NomesNaPasta.h"
#include "support/SimuladorConsultas.h"
#include "tests/factory/DocumentosArmazenados.h"
#include "tests/mail/CorreioDeTeste.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::UnorderedElementsAre;

// The fixture files its documents for this customer, and an NF-e or NFC-e boleto name must begin
// with these 14 digits to be taken.
constexpr char kCnpjCliente[] = "45997418000153";

// Records the calls the screen makes, so a test can check their order afterwards. One method does
// real work: vincularFormulario attaches the printing form that the PDFs in these tests come from.
struct OuvinteVarios : IOuvinteVariosDocumentos {
  explicit OuvinteVarios(TZeltNFe& zelt) : zelt_(zelt) {}
  void mensagem(std::string_view t) override { mensagens.emplace_back(t); }
  void marcar(int caixa) override { caixas.push_back(caixa); }
  // There is no window here, so there are no messages to pump.
  void processarMensagens() override {}
  void log(std::string_view l) override { logs.emplace_back(l); }
  void progresso(int p) override { posicoes.push_back(p); }
  void mesPesquisado(std::string_view m) override { meses.emplace_back(m); }
  // Model 65 takes the NFC-e form and any other model the NF-e form. The form must know its folder
  // and the cancelled flag before it prints, so they are set ahead of SetDANFE. The folder goes in
  // with a closing slash.
  void vincularFormulario(int modelo, bool cancelada, const fs::path& pasta) override {
    vinculos.emplace_back(modelo, cancelada);
    if (modelo == 65) {
      danfce.SetPathPDF(pasta.string() + "/");
      danfce.MostraPreview = false;
      danfce.SetCancelada(cancelada);
      // The form is handed over by address, which is why both forms are members of the listener
      // and not locals of this method.
      zelt_.SetDANFE(&danfce);
    } else {
      danfe.SetPathPDF(pasta.string() + "/");
      danfe.MostraPreview = false;
      danfe.SetCancelada(cancelada);
      zelt_.SetDANFE(&danfe);
    }
  }
  // Resets both forms, whichever was bound, so that a cancelled document does not leave its mark
  // for the next print. The counter lets a test see that the reset came.
  void limparMarcas() override {
    danfe.SetCancelada(false);
    danfce.SetCancelada(false);
    ++limpezas;
  }
  void chaveAtual(std::string_view c) override { chave = c; }
  void focar(TipoAnexo t) override { focos.push_back(t); }
  // Records the wait without sleeping, so a two-second pause costs the test nothing.
  void pausar(int ms) override { pausas.push_back(ms); }
  void botaoEnviar(bool v) override { botao.push_back(v); }
  // Clearing goes into the same list as the boxes, as a 0. A run is then read as one sequence,
  // such as 0, 1, 2, and shows that the clearing came first.
  void limparProgresso() override { caixas.push_back(0); }
  void tipoDocumento(std::string_view p) override { tipo = p; }
  void corpo(std::string_view t) override { corpos.emplace_back(t); }

  TZeltNFeDANFeRL danfe;
  TZeltNFeDANFCeRL danfce;
  std::vector<std::string> logs;
  std::vector<std::string> mensagens;
  std::vector<int> caixas;
  std::vector<int> posicoes;
  std::vector<std::string> meses;
  // Model and cancelled flag of each binding, in call order. A document that was passed over
  // leaves no pair here.
  std::vector<std::pair<int, bool>> vinculos;
  int limpezas = 0;
  // Holds just the last key reported, unlike the lists around it.
  std::string chave;
  std::vector<TipoAnexo> focos;
  std::vector<int> pausas;
  std::vector<bool> botao;
  std::string tipo;
  std::vector<std::string> corpos;

 private:
  // Borrowed from the fixture, which declares its TZeltNFe before the listener.
  TZeltNFe& zelt_;
};

// Sets up the screen with a working folder, a mail server and a recording listener. A test files
// documents, sets in ctx the numbers it wants, calls anexarDocumentos to fill the mail folder and
// the body, and then, if the mail matters, enviar. Both calls work on the same ctx, so numbers,
// found flags and text carry over from one to the other.
class EmailVariosDocumentosTest : public testing::Test {
 protected:
  EmailVariosDocumentosTest() {
    fs::create_directories(dir / "Email");
    ctx.pastaTrabalho = dir.path();
    ctx.pastaEmail = dir / "Email";
    // The year must agree with the P2024_ month folders that Arquivar and the tests write, or the
    // search would find nothing.
    ctx.ano = "2024";
    ctx.conta = correio.conta();
    ctx.assinaturaFone = "(11) 5555-0000";
    ctx.sitePortalNFe = "https://www.nfe.fazenda.gov.br/portal";
    ctx.sitePrefeitura = "www.quelmarinda.sp.gov.br";
  }

  // A document of that month of 2024 filed in its month folder.
  std::string Arquivar(int modelo, int nNF, int mes, int dia = 10) {
    test::DocumentoArmazenado d;
    d.modelo = modelo;
    d.nNF = nNF;
    d.destCNPJCPF = kCnpjCliente;
    d.dEmi = EncodeDateTime(2024, mes, dia, 10, 30, 0);
    std::string chave;
    // The month is padded to two digits, so May goes to NFE/P2024_05. The key comes back through
    // the last argument, and the tests build the expected file names from it, such as the key
    // followed by -nfe.xml.
    test::ArquivarDocumento(dir / "NFE" / ("P2024_" + IntToZeroPadded(mes, 2)), d, &chave);
    return chave;
  }

  // Declaration order matters from here on: correio is built from the path of dir, ouvinte from
  // zelt, and tela from zelt, correio and ouvinte. Moving one above what it uses would hand over
  // an object not yet constructed.
  test::TempDir dir;
  test::CorreioDeTeste correio{dir.path()};
  TZeltNFe zelt;
  OuvinteVarios ouvinte{zelt};
  EmailVariosDocumentos tela{zelt, correio.cliente, ouvinte};
  ContextoVariosDocumentos ctx;
};

// NF-e 123 with its correction letter and the customer's boleto: the XML, the DANFE, the event
// files and the boleto under its short name go in one mail; the number field moves on.
TEST_F(EmailVariosDocumentosTest, AnNFeWithItsEventsAndItsBoletoGoesInOneMail) {
  const std::string chave = Arquivar(55, 123, 5);
  const fs::path eventos = dir / "Evento" / "P2024_05";
  fs::create_directories(eventos);
  test::WriteFile(eventos / ("110110" + chave + "01-procEventoNFe.xml"),
                  test::ProcEventoNFe(chave, "110110", "135240000000201"));
  // The event's PDF is laid down ready made with a few bytes, since here it has just to be carried
  // along, not printed.
  test::WriteFile(eventos / ("110110" + chave + "01-procEventoNFe.pdf"), "%PDF-1.4 cce");
  // The boletos of the day folders: the customer's, one with leading zeros, one of another
  // customer and one of another number.
  const fs::path banco = dir / "Boletos" / "Banco 1";
  for (const char* nome : {"45997418000153NF1230001.PDF", "45997418000153NF01230002.PDF",
                           "11222333000181NF1230003.PDF", "45997418000153NF1240001.PDF"})
    test::WriteFile(banco / "15" / nome, "%PDF-1.4 boleto");
  // The third slot is filled and the boleto lies one level down, in the day folder 15. The search
  // must therefore go past the first slots and into subfolders.
  ctx.pastasBoletos[2] = (banco.string() + "/");
  ctx.comBoletos = true;
  ctx.numeroNFe = 123;

  tela.anexarDocumentos(ctx);

  EXPECT_THAT(ouvinte.mensagens, IsEmpty());
  // A number that was found moves on by one, 123 to 124, ready for the next document.
  EXPECT_EQ(ctx.numeroNFe, 124);
  EXPECT_TRUE(ctx.achouNFe);
  EXPECT_TRUE(ctx.achouBoleto);
  EXPECT_FALSE(ctx.achouNFCe);
  EXPECT_EQ(ouvinte.chave, chave);
  // December down to May, where it was found.
  EXPECT_THAT(ouvinte.meses, ElementsAre("12", "11", "10", "09", "08", "07", "06", "05"));
  EXPECT_EQ(ouvinte.posicoes.back(), 100);
  // One binding, not cancelled: a correction letter among the events does not mark the DANFE as
  // cancelled.
  EXPECT_THAT(ouvinte.vinculos, ElementsAre(std::pair{55, false}));
  EXPECT_EQ(ouvinte.limpezas, 1);
  // The boleto arrives without the customer's 14 digits: 45997418000153NF1230001.PDF becomes
  // NF1230001.PDF. The other three boletos stay out.
  EXPECT_THAT(test::NomesEmOrdem(dir / "Email"),
              UnorderedElementsAre(chave + "-nfe.xml", chave + "-nfe.pdf",
                                   "110110" + chave + "01-procEventoNFe.xml",
                                   "110110" + chave + "01-procEventoNFe.pdf", "NF1230001.PDF"));
  // The body lists the XML, the PDF and the boleto by name. The two event files are staged too but
  // not listed; the notice added on sending speaks of them.
  EXPECT_EQ(ctx.corpo, "Referente a N.F.e. Nº: 123 seguem os arquivos:\n" + chave + "-nfe.xml\n" +
                           chave + "-nfe.pdf\nBoleto: NF1230001.PDF\n\n");

  // Mixed case on purpose: enviar lowers the addresses and writes them back to ctx, as checked
  // just below.
  ctx.destinatarios = "Compras@Loja.com.br";
  tela.enviar(ctx);
  EXPECT_EQ(ctx.destinatarios, "compras@loja.com.br");
  // The list was not emptied between the two calls, so it covers attaching and sending together.
  // The 0 is the clearing, and the five boxes follow in order.
  EXPECT_THAT(ouvinte.caixas, ElementsAre(0, 1, 2, 3, 4, 5));
  // The button goes off first and comes back on at the end, which keeps a second send from
  // starting midway.
  EXPECT_THAT(ouvinte.botao, ElementsAre(false, true));
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("Processo concluído."));
  EXPECT_EQ(ouvinte.tipo, "N.F.e.");
  const test::InspectedMail m = correio.unica(dir / "lido");
  // Python's parser notes structural faults in a message as defects, so zero means it read the
  // MIME parts without complaint.
  EXPECT_EQ(m.defects, 0);
  EXPECT_THAT(m.to, ElementsAre("compras@loja.com.br"));
  EXPECT_EQ(m.subject,
            "Referente a N.F.e., segue em anexo os arquivos XMLs, PDFs e boletos bancários.");
  EXPECT_THAT(correio.anexos(m),
              UnorderedElementsAre(chave + "-nfe.xml", chave + "-nfe.pdf",
                                   "110110" + chave + "01-procEventoNFe.xml",
                                   "110110" + chave + "01-procEventoNFe.pdf", "NF1230001.PDF"));
  // The paragraphs appended to the field, then the notices and the signature.
  EXPECT_THAT(
      m.body,
      HasSubstr("Boleto: NF1230001.PDF\n\n\n\nCaso exista um ou mais eventos, segue em anexo os "
                "respectivos arquivos XML e PDF.\n\nVeja o(s) espelho(s)"));
  EXPECT_THAT(
      m.body,
      HasSubstr("Ou se preferir, use a alternativa de acesso à N.F.e. no site: "
                "https://www.nfe.fazenda.gov.br/portal, opção \"Consultar NF-e Completa\".\n\n"
                "Informamos que dentro das regras da N.F.e., o envio"));
  // The municipality's paragraph belongs to the NFS-e, and none was found in this run.
  EXPECT_THAT(m.body, Not(HasSubstr("Voce pode consultar a N.F.S.e")));
  EXPECT_THAT(m.body,
              testing::EndsWith("Empresa Teste\nnfe@empresa.com.br\n(11) 5555-0000\n\n\n\n"));
  // The finished text is shown on the screen once, and ctx keeps the same text that was shown.
  ASSERT_EQ(ouvinte.corpos.size(), 1u);
  EXPECT_EQ(ctx.corpo, ouvinte.corpos[0]);
  EXPECT_THAT(ctx.corpo, HasSubstr("Consultar NF-e Completa"));
}

// The model is told by the key before a file is loaded or copied: the NFC-e of the same number
// in December stays out of the mail folder, and the NF-e of December wins over March's.
TEST_F(EmailVariosDocumentosTest, TheLatestMonthWinsAndTheOtherModelIsNotStaged) {
  // December is searched first, so this document of number 123 is met before March's NF-e. Its
  // event file is there to show that events of a passed-over document stay out as well.
  const std::string nfceDezembro = Arquivar(65, 123, 12, 3);
  const fs::path eventos = dir / "Evento" / "P2024_12";
  fs::create_directories(eventos);
  test::WriteFile(eventos / ("110110" + nfceDezembro + "01-procEventoNFe.xml"),
                  test::ProcEventoNFe(nfceDezembro, "110110", "135240000000202"));
  const std::string nfeMarco = Arquivar(55, 123, 3);
  ctx.numeroNFe = 123;
  tela.anexarDocumentos(ctx);
  EXPECT_THAT(test::NomesEmOrdem(dir / "Email"),
              UnorderedElementsAre(nfeMarco + "-nfe.xml", nfeMarco + "-nfe.pdf"));
  // The search did not stop at December's NFC-e but went on down to March.
  EXPECT_EQ(ouvinte.meses.back(), "03");

  // With an NF-e of December too, December's is sent.
  const std::string nfeDezembro = Arquivar(55, 123, 12, 20);
  // The first run left files in the mail folder, a number moved on to 124, a body and a list of
  // months. They are put back before the second run, or its checks would see the remains of the
  // first.
  ApagarArquivos(dir / "Email");
  ctx.numeroNFe = 123;
  ctx.corpo.clear();
  ouvinte.meses.clear();
  tela.anexarDocumentos(ctx);
  EXPECT_THAT(ouvinte.meses, ElementsAre("12"));
  // Comparing contents with the filed XML shows that the document is staged unchanged.
  EXPECT_EQ(test::ReadFile(dir / "Email" / (nfeDezembro + "-nfe.xml")),
            test::ReadFile(dir / "NFE" / "P2024_12" / (nfeDezembro + "-nfe.xml")));
}

// The NF-e of the same number, listed before the NFC-e in its month, is neither loaded nor
// staged by the NFC-e search, nor are its events.
TEST_F(EmailVariosDocumentosTest, TheNFCeSearchPassesOverTheNFeOfTheSameNumber) {
  const std::string nfe = Arquivar(55, 88, 9, 1);
  const std::string nfce = Arquivar(65, 88, 9, 20);
  ASSERT_LT(nfe, nfce);  // the listing meets the NF-e first
  const fs::path eventos = dir / "Evento" / "P2024_09";
  fs::create_directories(eventos);
  test::WriteFile(eventos / ("110110" + nfe + "01-procEventoNFe.xml"),
                  test::ProcEventoNFe(nfe, "110110", "135240000000203"));
  ctx.numeroNFCe = 88;
  tela.anexarDocumentos(ctx);
  EXPECT_EQ(ouvinte.chave, nfce);
  // A single binding, for model 65: the NF-e met first was not bound to a form on the way.
  EXPECT_THAT(ouvinte.vinculos, ElementsAre(std::pair{65, false}));
  EXPECT_THAT(test::NomesEmOrdem(dir / "Email"), UnorderedElementsAre(nfce + "-nfe.xml", nfce + "-nfe.pdf"));
  EXPECT_TRUE(ctx.achouNFCe);
  EXPECT_FALSE(ctx.achouNFe);
}

TEST_F(EmailVariosDocumentosTest, ACancelledNFCeIsPrintedCancelledAndCopiedToTheUsersMonthFolder) {
  const std::string chave = Arquivar(65, 45, 6);
  // The document is of June but its cancellation lies in July's folder, so looking for events in
  // the document's own month alone would miss it.
  const fs::path eventos = dir / "Evento" / "P2024_07";
  fs::create_directories(eventos);
  test::WriteFile(eventos / ("110111" + chave + "01-procEventoNFe.xml"),
                  test::ProcEventoNFe(chave, "110111", test::kProtocoloCancelamento));
  const fs::path copias = dir / "Cópias PDF";
  ctx.pastaCopias = copias.string() + "/";
  ctx.copiarXml = true;
  ctx.copiarPdf = true;
  // The copy's name pads the number to six digits, 45 to 000045. The odd content makes an
  // overwrite visible.
  test::WriteFile(copias / "P2024_06" / "NFCE_000045.xml", "já estava");
  ctx.numeroNFCe = 45;
  tela.anexarDocumentos(ctx);

  EXPECT_THAT(ouvinte.vinculos, ElementsAre(std::pair{65, true}));
  // Reads the text of the printed PDF, which shows that the cancelled flag had reached the form
  // before it printed.
  EXPECT_THAT(test::PdfEmTexto(dir / "Email" / (chave + "-nfe.pdf")), HasSubstr("CANCELADA"));
  EXPECT_EQ(ctx.numeroNFCe, 46);
  // An existing copy is never replaced; the missing one is written.
  EXPECT_EQ(test::ReadFile(copias / "P2024_06" / "NFCE_000045.xml"), "já estava");
  EXPECT_EQ(test::ReadFile(copias / "P2024_06" / "NFCE_000045.pdf"),
            test::ReadFile(dir / "Email" / (chave + "-nfe.pdf")));
  EXPECT_THAT(ouvinte.pausas, IsEmpty());  // the month folder was there
  EXPECT_THAT(ctx.corpo, testing::StartsWith("Referente a N.F.C.e. Nº: 45 seguem os arquivos:\n"));
}

TEST_F(EmailVariosDocumentosTest, AnNFSeAloneIsMailedWithTheMunicipalitysParagraph) {
  // An RPS is found by its number in six digits, 7 to RPS000007. There is no XML for it, so the
  // PDF is the whole document.
  test::WriteFile(dir / "NFSe" / "PDF" / "P2024_08" / "RPS000007.PDF", "%PDF-1.4 rps");
  // The name is NS, the number 7 and four digits of the boleto's own, 0001. It carries no customer
  // digits.
  test::WriteFile(dir / "Boletos" / "02" / "NS70001.PDF", "%PDF-1.4 boleto rps");
  ctx.pastasBoletos[0] = (dir / "Boletos").string() + "/";
  ctx.comBoletos = true;
  ctx.pastaCopias = (dir / "Copias").string() + "/";
  ctx.copiarPdf = true;
  ctx.numeroNFSe = 7;
  tela.anexarDocumentos(ctx);
  EXPECT_THAT(test::NomesEmOrdem(dir / "Email"), UnorderedElementsAre("NS70001.PDF", "RPS000007.PDF"));
  // The copy gets an underscore and a small extension: RPS000007.PDF is saved as RPS_000007.pdf.
  EXPECT_EQ(test::ReadFile(dir / "Copias" / "P2024_08" / "RPS_000007.pdf"), "%PDF-1.4 rps");
  EXPECT_THAT(ouvinte.pausas, ElementsAre(2000));  // the month folder was made
  EXPECT_EQ(ctx.corpo,
            "Referente a N.F.S.e. Nº: 7 segue o R.P.S.:\nRPS000007.PDF\nBoleto: NS70001.PDF\n\n");

  ctx.destinatarios = "tomador@servico.com";
  tela.enviar(ctx);
  const test::InspectedMail m = correio.unica(dir / "lido");
  // With an NFS-e alone the subject leaves out the XMLs, as none is sent.
  EXPECT_EQ(m.subject,
            "Referente a N.F.S.e., segue em anexo os arquivos PDFs e boletos bancários.");
  EXPECT_THAT(
      m.body,
      HasSubstr(
          "Voce pode consultar a N.F.S.e no endereço: www.quelmarinda.sp.gov.br e clicando no "
          "link NF-e.\n\n"));
  EXPECT_THAT(m.body, Not(HasSubstr("Consultar NF-e Completa")));
}

// Both failures are told in one run: a missing NF-e does not keep the NFS-e from being looked for.
TEST_F(EmailVariosDocumentosTest, NumbersNotFoundAreToldAndFocused) {
  ctx.numeroNFe = 9;
  ctx.numeroNFSe = 9;
  tela.anexarDocumentos(ctx);
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("Nº N.F.e. não foi localizado !", "Nº N.F.S.e. não foi localizado !"));
  EXPECT_THAT(ouvinte.focos, ElementsAre(TipoAnexo::NFe, TipoAnexo::NFSe));
  // A number that was not found stays as typed, so the user can correct it.
  EXPECT_EQ(ctx.numeroNFe, 9);
  // Twelve in all for the two searches: the NF-e goes through the whole year, and the NFS-e
  // reports no month.
  EXPECT_EQ(ouvinte.meses.size(), 12u);
  EXPECT_TRUE(ctx.corpo.empty());
}

// The first call has no address, so it asks for one and sends nothing; unica later finds just the
// mail of the second call. That one goes out although no document was attached.
TEST_F(EmailVariosDocumentosTest, NothingAddedStillSendsWithTheBareSubject) {
  ctx.destinatarios = "";
  tela.enviar(ctx);
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("Digite o email do Cliente!"));
  ctx.destinatarios = "a@x.com";
  tela.enviar(ctx);
  EXPECT_EQ(correio.unica(dir / "lido").subject,
            "Referente a , segue em anexo os arquivos XMLs, PDFs.");
}

TEST(EmailVariosDocumentos, BoletosAndSubjects) {
  // One boleto file name, the kind and number searched for, and whether it should match.
  struct Caso {
    const char* nome;
    TipoAnexo tipo;
    const char* numero;
    bool casa;
  };
  // For an NF-e or NFC-e the name must be the customer's digits, the kind's letters, the number
  // and four more digits. Searching 123, NF1230001 leaves 0001 and matches, while NF123001 leaves
  // 001 and does not. Without the count of four, a search for 12 could take a boleto of 123.
  const Caso casos[] = {
      {"45997418000153NF1230001.PDF", TipoAnexo::NFe, "123", true},
      {"45997418000153NF01230001.PDF", TipoAnexo::NFe, "123", false},  // leading zero
      {"11222333000181NF1230001.PDF", TipoAnexo::NFe, "123", false},   // another customer
      {"45997418000153NC1230001.PDF", TipoAnexo::NFe, "123", false},   // another kind
      {"45997418000153NC1230001.PDF", TipoAnexo::NFCe, "123", true},
      {"45997418000153NF123001.PDF", TipoAnexo::NFe, "123", false},  // three digits of its own
      {"qualquer NS70001.PDF", TipoAnexo::NFSe, "7", true},  // no customer test for an NFS-e
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(EmailVariosDocumentos::EBoleto(c.nome, c.tipo, c.numero, kCnpjCliente), c.casa);
  }
  // The kinds are joined with a slash from the found flags alone, so no folder or mail server is
  // needed here.
  ContextoVariosDocumentos ctx;
  ctx.achouNFe = true;
  ctx.achouNFSe = true;
  EXPECT_EQ(EmailVariosDocumentos::Palavras(ctx), "N.F.e./N.F.S.e.");
  EXPECT_EQ(EmailVariosDocumentos::Assunto(ctx),
            "Referente a N.F.e./N.F.S.e., segue em anexo os arquivos XMLs, PDFs.");
  // With the NF-e gone only the NFS-e is left, and the XMLs drop out of the subject.
  ctx.achouNFe = false;
  EXPECT_EQ(EmailVariosDocumentos::Assunto(ctx),
            "Referente a N.F.S.e., segue em anexo os arquivos PDFs.");
}

}  // namespace
}  // namespace jox
