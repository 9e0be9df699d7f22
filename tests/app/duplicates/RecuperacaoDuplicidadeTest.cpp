#include "app/duplicates/RecuperacaoDuplicidade.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <regex>

#include "support/SimuladorConsultas.h"
#include "support/SmtpTestServer.h"
#include "tests/fixtures/app/EmissaoFixture.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr char kConsulta[] = "/ws/NFeConsultaProtocolo4.asmx";
constexpr char kDuplicidade[] = "Rejeição: Duplicidade de NF-e";
constexpr char kAvisoDuplicidade[] =
    "Atenção: esta N.F.e./N.F.C.e. já foi transmitida,\rporém não houve o retorno do protocolo por "
    "parte da SEFAZ.\rAo invéz de utilizar o botão: \"Iniciar o processo ...\",\rclick no botão: "
    "\"N.F.e.\" dentro do quadro: \"Duplicidade\"\rantes de realizar qualquer outro tipo de operação.";
constexpr char kAguarde[] = "Pressione \"OK\" e aguarde enquanto\ro aplicativo tenta encontrar o XML correto.";
constexpr char kLocalize[] = "Pressione \"OK\" e localize o penúltimo arquivo mais antigo.";
constexpr char kIniciado[] = "O Procedimento para N.F.e/N.F.C.e. em duplicidade foi iniciado ...";
constexpr char kDiferenca[] = "Diferença entre as chaves de retorno e do certificado, tente outro arquivo.";
constexpr char kCompleto[] = " Status da NFE: Processo Completo !!! ";
constexpr char kConta[] = "nfe@empresa.com.br";

std::string Digest(const std::string& xml) {
  std::smatch m;
  return std::regex_search(xml, m, std::regex("<DigestValue>([^<]+)</DigestValue>")) ? m[1].str() : "";
}

// The emission with SEFAZ's protocol query, whose protocol carries the digest the test puts in
// `digVal`, and the company's mail on a local SMTP server.
class RecuperacaoDuplicidadeTest : public EmissaoFixture {
 protected:
  RecuperacaoDuplicidadeTest() {
    SimServicoSefaz consulta = ConsultaProtocolo4("");
    consulta.resposta = [digVal = digVal_](const SimMensagem& m, int cStat, const std::string& xMotivo) {
      return ConsultaProtocolo4(*digVal).resposta(m, cStat, xMotivo);
    };
    sim.AddSefazService(kConsulta, consulta);
    std::string ini = ReadFile(trabalho() / "servicos.ini");
    ini = std::regex_replace(ini, std::regex("(\\[N[^\\]]+\\]\r\n)"),
                             "$1NfeConsultaProtocolo_4.00=" + sim.Url(kConsulta) + "\r\n");
    WriteFile(trabalho() / "servicos.ini", ini);

    SmtpTestServer::Options o;
    o.certPem = servidor_.certPem;
    o.keyPem = servidor_.keyPem;
    o.accounts = {{kConta, "senha"}};
    smtp_ = std::make_unique<SmtpTestServer>(o);
    WriteFile(trabalho() / "email.jox", "CAEMAIL|" + servidor_.caPem.string() + "\r\n");
    Reiniciar();
    // The program's own printed forms: the mail carries the PDF they make.
    UsarFormulariosReais();
    AppState& e = estado();
    e.setText(C::E_HOST, "127.0.0.1");
    e.setText(C::E_PORTA, std::to_string(smtp_->Port()));
    e.setText(C::E_ID, kConta);
    e.setText(C::E_SENHA, "senha");
    e.setChecked(C::C_MAILAUT, true);
    e.setText(C::E_EMAILBKP, "backup@empresa.com.br");
  }

  fs::path Nfe() const { return Pasta("NFE/P2024_05"); }
  fs::path Geraxml() const { return Pasta("GERAXML"); }

  // Two sends of number 124 answered 204, as SEFAZ answers a document it already holds; the
  // second starts the recovery by itself. Gives the key.
  std::string DuasDuplicidades() {
    lote.ProtocolosEmSequencia("", {{204, kDuplicidade}, {204, kDuplicidade}});
    Soltar("nfe_5itens.txt", "0000124.txt");
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
    const std::string chave = Chave();
    assinado_ = ReadFile(Geraxml() / (chave + "-nfe.xml"));
    return chave;
  }

  void SegundoEnvio() {
    programa->emissao.cadeia.I_EMITEClick();
    Rodar([&] {
      duplicidadeVista_ = duplicidadeVista_ || estado().visible(C::P_DUPLICOK);
      return false;
    });
  }

  std::shared_ptr<std::string> digVal_ = std::make_shared<std::string>();
  std::unique_ptr<SmtpTestServer> smtp_;
  std::string assinado_;
  bool duplicidadeVista_ = false;
};

TEST(RecuperacaoDuplicidade, TheNumberIsEveryDigitOfTheInputsNamePaddedToNine) {
  EXPECT_EQ(RecuperacaoDuplicidade::DigitosNumero("123.txt"), "000000123");
  EXPECT_EQ(RecuperacaoDuplicidade::DigitosNumero("0000124.TXT"), "000000124");
  // Ten digits: no key holds them, so nothing will be found by name.
  const std::string dez = RecuperacaoDuplicidade::DigitosNumero("NF_2024_000123.txt");
  EXPECT_EQ(dez, "2024000123");
  const std::string chave = "35240511222333000181550010000001231123456785";
  EXPECT_TRUE(RecuperacaoDuplicidade::NomeDoNumero(chave + "-nfe.xml", "000000123"));
  EXPECT_TRUE(RecuperacaoDuplicidade::NomeDoNumero(chave + "_14_30_15_comprot.xml", "000000123"));
  EXPECT_FALSE(RecuperacaoDuplicidade::NomeDoNumero(chave + "-nfe.xml", dez));
  EXPECT_FALSE(RecuperacaoDuplicidade::NomeDoNumero(chave + "-nfe.xml", "000000124"));
  EXPECT_FALSE(RecuperacaoDuplicidade::NomeDoNumero(chave.substr(0, 30), "000000123"));
}

TEST_F(RecuperacaoDuplicidadeTest, SecondDuplicityFindsTheStoredDocumentByItsDigestAndFilesAndMailsIt) {
  const std::string chave = DuasDuplicidades();
  ASSERT_EQ(chave.size(), 44u);
  EXPECT_THAT(mensagens(), ElementsAre(kAvisoDuplicidade));
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));
  *digVal_ = Digest(assinado_);
  ASSERT_FALSE(digVal_->empty());

  SegundoEnvio();

  EXPECT_THAT(mensagens(), ElementsAre(kAvisoDuplicidade, kAvisoDuplicidade, kAguarde, kIniciado));
  EXPECT_TRUE(duplicidadeVista_);
  EXPECT_EQ(estado().text(C::G_STATUS), kCompleto);
  EXPECT_FALSE(estado().visible(C::P_DUPLICOK));
  // Sent twice, never a third time: the recovery queried and filed.
  EXPECT_EQ(lote.ProtocolosDados(chave), 2);

  // SEFAZ's protocol as the normal road files it, and the processed document beside it.
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", chave + "-prot.xml"));
  const std::string prot = ReadFile(Nfe() / (chave + "-prot.xml"));
  EXPECT_EQ(prot.rfind("<protNFe", 0), 0u);
  EXPECT_THAT(prot, HasSubstr("<nProt>" + std::string(kProtocoloAutorizacao) + "</nProt>"));
  EXPECT_THAT(prot, HasSubstr("<digVal>" + *digVal_ + "</digVal>"));
  EXPECT_EQ(Xmllint(Nfe() / (chave + "-nfe.xml"), "procNFe_v4.00.xsd"), "");
  std::string saida;
  EXPECT_EQ(Xmlsec1(Nfe() / (chave + "-nfe.xml"), &saida), 0) << saida;
  EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), ElementsAre("0000124.txt"));
  EXPECT_THAT(Arquivos(entrada()), IsEmpty());

  // The mails went: the customer of the TXT and the backup, each with the filed document.
  const auto recebidas = smtp_->Messages();
  ASSERT_EQ(recebidas.size(), 2u);
  EXPECT_THAT(recebidas[0].rcptTo, ElementsAre("compras@cliente.com.br"));
  EXPECT_THAT(recebidas[0].data, HasSubstr(chave + "-nfe.xml"));
  EXPECT_THAT(recebidas[1].rcptTo, ElementsAre("backup@empresa.com.br"));
}

TEST_F(RecuperacaoDuplicidadeTest, AProtocolFileCutShortBeforeTheFilingIsWrittenAgain) {
  const std::string chave = DuasDuplicidades();
  *digVal_ = Digest(assinado_);
  // What a power loss may leave of a protocol written but not yet synced by the filing.
  fs::create_directories(Nfe());
  WriteFile(Nfe() / (chave + "-prot.xml"), "");

  SegundoEnvio();

  EXPECT_EQ(estado().text(C::G_STATUS), kCompleto);
  const std::string prot = ReadFile(Nfe() / (chave + "-prot.xml"));
  EXPECT_EQ(prot.rfind("<protNFe", 0), 0u);
  EXPECT_THAT(prot, HasSubstr("<nProt>" + std::string(kProtocoloAutorizacao) + "</nProt>"));
}

TEST_F(RecuperacaoDuplicidadeTest, ADifferentDigestIsToldAndNothingIsFiled) {
  const std::string chave = DuasDuplicidades();
  *digVal_ = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  // Neither search proves a file; the operator then picks the stored document itself.
  portas.dialogs.arquivos.push_back(Geraxml() / (chave + "-nfe.xml"));
  const long long pausasAntes = portas.waiter.milissegundos;

  SegundoEnvio();

  EXPECT_THAT(mensagens(), ElementsAre(kAvisoDuplicidade, kAvisoDuplicidade, kAguarde, kLocalize, kDiferenca));
  EXPECT_FALSE(duplicidadeVista_);
  EXPECT_FALSE(estado().timerOn(T::T_ASS));
  // Between two queries without proof there is a pause of ten steps of 500 ms.
  EXPECT_GE(portas.waiter.milissegundos - pausasAntes, 2 * 5000);
  EXPECT_THAT(Arquivos(Nfe()), IsEmpty());
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));
  // The picked file is still there, and no protocol that is not its own was written into it.
  const std::string depois = ReadFile(Geraxml() / (chave + "-nfe.xml"));
  EXPECT_EQ(Digest(depois), Digest(assinado_));
  EXPECT_THAT(depois, Not(HasSubstr("<protNFe")));
  // The report says what SEFAZ holds.
  const std::string relato = estado().text(C::M_ERROS);
  EXPECT_TRUE(estado().visible(C::M_ERROS));
  EXPECT_THAT(relato, HasSubstr("     - Numero da N.F.e./N.F.C.e.: 124\n"));
  EXPECT_THAT(relato, HasSubstr("     - Chave da N.F.e./N.F.C.e.: " + chave + "\n"));
  EXPECT_THAT(relato, HasSubstr("     - Destinatário: CLIENTE EXEMPLO SA\n"));
  EXPECT_THAT(relato, HasSubstr("     - Data e Hora do Retorno: 10/05/2024 10:31:01\n"));
  EXPECT_THAT(relato, HasSubstr("     - Número do Protocolo: " + std::string(kProtocoloAutorizacao) + "\n"));
  EXPECT_THAT(relato, HasSubstr("     - Código cStat: 100\n"));
  EXPECT_THAT(relato, HasSubstr("     - Descrição do Motivo: Autorizado o uso da NF-e"));
  EXPECT_THAT(smtp_->Messages(), IsEmpty());
}

TEST_F(RecuperacaoDuplicidadeTest, TheButtonFindsAnAuthorisedCopyFirst) {
  // The first send's answer never came, but its check copy holds the authorised document.
  lote.ProtocolosEmSequencia("", {{204, kDuplicidade}});
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  RodarCadeia();
  const std::string chave = Chave();
  const std::string assinado = ReadFile(Geraxml() / (chave + "-nfe.xml"));
  *digVal_ = Digest(assinado);
  const std::size_t inicio = assinado.find("<NFe");
  const std::string processado =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
      "xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
      assinado.substr(inicio, assinado.find("</NFe>") + 6 - inicio) +
      ProtNFeAutorizado(chave, "1", *digVal_) + "</nfeProc>";
  WriteFile(Geraxml() / (chave + "_09_15_30_comprot.xml"), processado);
  // A file of another number is no candidate.
  WriteFile(Geraxml() / (std::string(chave).replace(25, 9, "000000999") + "-nfe.xml"), processado);

  const long long pausasAntes = portas.waiter.milissegundos;
  programa->core.despacho.evento([&] { programa->duplicidade.Image55Click(); });
  EXPECT_EQ(portas.waiter.milissegundos, pausasAntes) << "found at once, no query to wait for";
  EXPECT_TRUE(estado().visible(C::P_DUPLICOK));
  EXPECT_FALSE(estado().visible(C::P_PROCNFE));
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Assinando ... ");
  // The authorised copy took the document's name (the signed one it replaced had no protocol).
  EXPECT_THAT(ReadFile(Geraxml() / (chave + "-nfe.xml")), HasSubstr("<nProt>" + std::string(kProtocoloAutorizacao)));
  RodarCadeia();

  EXPECT_THAT(mensagens(), ElementsAre(kAvisoDuplicidade, kAguarde, kIniciado));
  EXPECT_EQ(estado().text(C::G_STATUS), kCompleto);
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", chave + "-prot.xml"));
  std::string saida;
  EXPECT_EQ(Xmlsec1(Nfe() / (chave + "-nfe.xml"), &saida), 0) << saida;
}

// The operator clicks the duplicate button, as the window delivers it, while another document is
// on its way (its send waits): refused, told with the document in the chain, and neither its
// input nor its document is replaced. The chain sends, files and takes out its own document; the
// other file stays in the watch folder, untouched, for its own road afterwards: the ERP's next
// file is emitted, and a duplicate answered before (its signed XML picked by the operator) is
// recovered once no document is in the chain.
TEST_F(RecuperacaoDuplicidadeTest, TheButtonDuringAnotherDocumentsChainIsRefusedNamingIt) {
  const std::string recusa =
      "A N.F.e. nº 801 está sendo emitida agora: aguarde o fim da emissão e tente de novo.";
  struct Caso {
    const char* nome;
    int outro;
    // Before 801 is started: the other document's story; gives what the operator picks, if any.
    std::function<std::optional<fs::path>()> antes;
  };
  const Caso casos[] = {
      {"o próximo arquivo do ERP", 800, [] { return std::optional<fs::path>(); }},
      {"o XML de uma duplicidade anterior", 810,
       [this]() -> std::optional<fs::path> {
         lote.ProtocolosEmSequencia("", {{204, kDuplicidade}});
         SoltarNumero(810);
         programa->emissao.cadeia.I_EMITEClick();
         RodarCadeia();
         const std::string chave = Chave();
         // Kept by the operator out of the work folder, which the next document empties.
         const fs::path guardado = trabalho() / (chave + "-nfe.xml");
         fs::copy_file(Geraxml() / (chave + "-nfe.xml"), guardado);
         *digVal_ = Digest(ReadFile(guardado));
         return guardado;
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::optional<fs::path> escolha = c.antes();
    const std::string nomeOutro = "0000" + std::to_string(c.outro) + ".txt";
    const int enviosAntes = Envios();
    const fs::path arquivo801 = SoltarNumero(801);
    const std::string lido801 = ReadFile(arquivo801);
    programa->emissao.cadeia.I_EMITEClick();
    Rodar([&] { return estado().timerOn(T::T_VALIDOU); });
    ASSERT_TRUE(estado().timerOn(T::T_VALIDOU));
    const std::string chave801 = Chave();
    if (c.outro == 800) SoltarNumero(800);
    if (escolha) portas.dialogs.arquivos.push_back(*escolha);
    const std::string lidoOutro = ReadFile(entrada() / nomeOutro);
    portas.dialogs.mensagens.clear();
    programa->core.despacho.evento([&] { programa->duplicidade.Image55Click(); });
    EXPECT_THAT(mensagens(), ElementsAre(recusa));
    EXPECT_FALSE(estado().visible(C::P_DUPLICOK));
    RodarCadeia();

    EXPECT_EQ(estado().text(C::G_STATUS), kCompleto);
    EXPECT_EQ(Envios() - enviosAntes, 1);
    EXPECT_THAT(ReadFile(Nfe() / (chave801 + "-nfe.xml")), HasSubstr("<nNF>801</nNF>"));
    EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")), ElementsAre("0000801.txt"));
    EXPECT_EQ(ReadFile(Pasta("TXT/P2024_05") / "0000801.txt"), lido801);
    EXPECT_THAT(Arquivos(entrada()), ElementsAre(nomeOutro));
    EXPECT_EQ(ReadFile(entrada() / nomeOutro), lidoOutro);
    EXPECT_EQ(portas.dialogs.arquivos.size(), escolha ? 1u : 0u) << "the pick was asked for";

    // No document in the chain: the other file goes its own road, with the settings as they are
    // when it enters the chain (the printer chosen meanwhile).
    portas.dialogs.mensagens.clear();
    estado().setText(C::E_NOMEIMP, "Impressora do Estoque");
    estado().setValue(C::S_NUMCOPIAS, 1);
    impressora.jobs.clear();
    if (escolha)
      programa->core.despacho.evento([&] { programa->duplicidade.Image55Click(); });
    else
      programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
    EXPECT_EQ(estado().text(C::G_STATUS), kCompleto);
    EXPECT_THAT(Arquivos(Pasta("TXT/P2024_05")),
                testing::UnorderedElementsAre(nomeOutro, "0000801.txt"));
    EXPECT_EQ(ReadFile(Pasta("TXT/P2024_05") / nomeOutro), lidoOutro);
    EXPECT_THAT(Arquivos(entrada()), IsEmpty());
    EXPECT_EQ(Envios() - enviosAntes, escolha ? 1 : 2) << "a duplicate is recovered, not sent";
    ASSERT_FALSE(impressora.jobs.empty());
    for (const auto& j : impressora.jobs) EXPECT_EQ(j.printer, "Impressora do Estoque");
    estado().setText(C::E_NOMEIMP, "");
    estado().setValue(C::S_NUMCOPIAS, 0);
    // The next case issues 801 again.
    for (const fs::path& p : {Pasta("TXT/P2024_05"), Nfe()}) {
      fs::remove_all(p);
      fs::create_directories(p);
    }
  }
}

TEST_F(RecuperacaoDuplicidadeTest, NothingToRecoverEndsQuietly) {
  // An empty watch folder.
  programa->duplicidade.Image55Click();
  EXPECT_THAT(mensagens(), ElementsAre("Não foi encontrado nenhum arquivo .TXT!!!"));

  // A number whose work files are gone, and the operator cancels the pick.
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->duplicidade.Image55Click();
  EXPECT_THAT(mensagens(), ElementsAre("Não foi encontrado nenhum arquivo .TXT!!!", kAguarde, kLocalize));
  EXPECT_FALSE(estado().visible(C::P_DUPLICOK));
  EXPECT_FALSE(estado().timerOn(T::T_ASS));
  EXPECT_EQ(estado().text(C::L_TXTCAMINHO), (entrada() / "0000124.txt").string());
}

}  // namespace
}  // namespace jox::test
