#include "app/pipeline/Arquivamento.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/core/AjustesDANFE.h"
#include "app/pipeline/DocumentoAutorizado.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "support/AcessosNaPasta.h"
#include "tests/fixtures/app/EmissaoFixture.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using testing::ElementsAre;
using testing::IsEmpty;

class Arquivo : public EmissaoFixture {
 protected:
  fs::path Nfe() const { return Pasta("NFE/P2024_05"); }
  fs::path Txt() const { return Pasta("TXT/P2024_05"); }
  void Emitir() {
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
  }
  // The chain run to its validation, and the signed document filed under its key before its
  // answer: what the filing finds in its way. The filed copy's path.
  fs::path ArquivadaAntesDaResposta() {
    Soltar("nfe_5itens.txt", "0000124.txt");
    programa->emissao.cadeia.I_EMITEClick();
    Rodar([&] { return estado().timerOn(T::T_VALIDOU); });
    EXPECT_TRUE(estado().timerOn(T::T_VALIDOU));
    const fs::path arquivada = Nfe() / (Chave() + "-nfe.xml");
    fs::copy_file(Pasta("GERAXML") / (Chave() + "-nfe.xml"), arquivada);
    return arquivada;
  }
  // A signed document of the company as the chain's own, and the printed form's step run once.
  void DanfeDe(const fs::path& xml) {
    NaCadeia([&] {
      TNotasFiscais& notas = programa->core.zelt.NotasFiscais();
      notas.Clear();
      notas.LoadFromFile(xml);
    });
    estado().setWidth(C::OK_TX, 39);
    NaCadeia([&] { programa->emissao.arquivamento.T_TXTimer(); });
  }
  std::vector<std::string> Operacoes() const {
    std::vector<std::string> r;
    for (const auto& i : formularios.impressoes) {
      const bool previa = i.nfce ? i.danfce.MostraPreview : i.danfe.MostraPreview;
      const int copias = i.nfce ? i.danfce.NumCopias : i.danfe.NumCopias;
      r.push_back(i.operacao == "PDF"
                      ? "PDF"
                      : (previa ? "prévia " : "impressão ") + std::to_string(copias));
    }
    return r;
  }
};

// Every option of the settings page's DANFE and receipt tabs reaches both sets of forms: chosen
// on the page, each is in the options the operator's tools print with, and in those the printed
// form's step of the next document to enter the chain makes its form with.
TEST_F(Arquivo, EveryOptionOfTheSettingsPageReachesTheOperatorsFormsAndTheChains) {
  const fs::path logo = Pasta("logo.png"), logoC = Pasta("logoc.png"), marca = Pasta("marca.png");
  for (const fs::path& f : {logo, logoC, marca}) WriteFile(f, "figura");
  using Conferir = std::function<bool(const OpcoesDANFE&, const OpcoesDANFCe&)>;
  struct Opcao {
    const char* nome;
    std::function<void(AppState&)> escolher;
    Conferir tem;
  };
  const Opcao opcoes[] = {
      {"Impressora", [](AppState& e) { e.setText(C::E_NOMEIMP, "Impressora A"); },
       [](const OpcoesDANFE& d, const OpcoesDANFCe&) { return d.Impressora == "Impressora A"; }},
      {"Largura do logo", [](AppState& e) { e.setValue(C::S_DANFELARG, 120); },
       [](const OpcoesDANFE& d, const OpcoesDANFCe&) { return d.TamanhoLogoWidth == 120; }},
      {"Altura do logo", [](AppState& e) { e.setValue(C::S_DANFEALT, 60); },
       [](const OpcoesDANFE& d, const OpcoesDANFCe&) { return d.TamanhoLogoHeight == 60; }},
      {"Recuo do logo", [](AppState& e) { e.setValue(C::S_DANFERECUO, 5); },
       [](const OpcoesDANFE& d, const OpcoesDANFCe&) { return d.RecuoLogo == 5; }},
      {"Largura do código", [](AppState& e) { e.setValue(C::S_DANFELARGCOD, 60); },
       [](const OpcoesDANFE& d, const OpcoesDANFCe&) { return d.LarguraCodProd == 60; }},
      {"Casas decimais", [](AppState& e) { e.setValue(C::S_DANFEDECIMAIS, 4); },
       [](const OpcoesDANFE& d, const OpcoesDANFCe&) { return d.CasasDecimaisqCom == 4; }},
      {"Marca d'água", [&](AppState& e) { e.setText(C::E_PATHMARCADAGUA, marca.string()); },
       [&](const OpcoesDANFE& d, const OpcoesDANFCe&) { return d.MarcadAgua == marca.string(); }},
      {"Detalhe do item em sua linha", [](AppState& e) { e.setChecked(C::C_DANFEDETITEM); },
       [](const OpcoesDANFE& d, const OpcoesDANFCe&) { return d.QuebraLinhaEmDetalhamentos; }},
      {"Paisagem", [](AppState& e) { e.setChecked(C::R_DANFEPAISAGEM); },
       [](const OpcoesDANFE& d, const OpcoesDANFCe&) { return d.TipoDANFE == tiPaisagem; }},
      {"Código EAN", [](AppState& e) { e.setChecked(C::C_DANFEEAN); },
       [](const OpcoesDANFE& d, const OpcoesDANFCe&) { return d.ExibeEAN; }},
      {"Itens zebrados", [](AppState& e) { e.setChecked(C::C_DANFEDETZEBRADO); },
       [](const OpcoesDANFE& d, const OpcoesDANFCe&) { return d.AlternaCoresProdutos; }},
      {"Cor alternada", [](AppState& e) { e.setText(C::E_CORALTERNA, "clYellow"); },
       [](const OpcoesDANFE& d, const OpcoesDANFCe&) { return d.CorDestaqueProdutos == 0xFFFF00; }},
      {"Fonte", [](AppState& e) { e.setValue(C::S_DANFEFONTE, 11); },
       [](const OpcoesDANFE& d, const OpcoesDANFCe&) { return d.TamanhoFonteDemaisCampos == 11; }},
      {"Nome fantasia", [](AppState& e) { e.setChecked(C::C_DANFEFANTA); },
       [](const OpcoesDANFE& d, const OpcoesDANFCe&) { return d.ImprimeNomeFantasia; }},
      {"Logo", [&](AppState& e) { e.setText(C::E_PATHLOGO, logo.string()); },
       [&](const OpcoesDANFE& d, const OpcoesDANFCe&) { return d.Logo == logo.string(); }},
      {"Informações adicionais do produto: não",
       [](AppState& e) { e.setChecked(C::R_DANFEINFADPRODNAO); },
       [](const OpcoesDANFE& d, const OpcoesDANFCe&) {
         return d.ExibeInforAdicProduto == infNenhum;
       }},
      {"Informações adicionais do produto: com o produto",
       [](AppState& e) { e.setChecked(C::R_DANFEINFADPRODPROD); },
       [](const OpcoesDANFE& d, const OpcoesDANFCe&) {
         return d.ExibeInforAdicProduto == infDescricao;
       }},
      {"Logo do cupom", [&](AppState& e) { e.setText(C::E_PATHLOGOC, logoC.string()); },
       [&](const OpcoesDANFE&, const OpcoesDANFCe& c) { return c.Logo == logoC.string(); }},
      {"Nome fantasia no cupom", [](AppState& e) { e.setChecked(C::C_DANFECFANTA); },
       [](const OpcoesDANFE&, const OpcoesDANFCe& c) { return c.ImprimeNomeFantasia; }},
      {"Itens em duas linhas", [](AppState& e) { e.setChecked(C::C_DANFEC2LINHAS); },
       [](const OpcoesDANFE&, const OpcoesDANFCe& c) { return !c.ImprimeEmUmaLinha; }},
      {"EAN no cupom", [](AppState& e) { e.setChecked(C::C_DANFECEAN); },
       [](const OpcoesDANFE&, const OpcoesDANFCe& c) { return c.ImprimeCodigoEan; }},
      {"Impressora do cupom", [](AppState& e) { e.setText(C::E_NOMEIMPCONS, "Bobina"); },
       [](const OpcoesDANFE&, const OpcoesDANFCe& c) { return c.Impressora == "Bobina"; }},
      {"Margem esquerda", [](AppState& e) { e.setValue(C::S_DANFECLARGESQ, 5); },
       [](const OpcoesDANFE&, const OpcoesDANFCe& c) { return c.MargemEsquerda == 5; }},
      {"Margem direita", [](AppState& e) { e.setValue(C::S_DANFECLARGDIR, 6); },
       [](const OpcoesDANFE&, const OpcoesDANFCe& c) { return c.MargemDireita == 6; }},
      {"Largura da bobina", [](AppState& e) { e.setValue(C::S_DANFECLARGBOBINA, 220); },
       [](const OpcoesDANFE&, const OpcoesDANFCe& c) { return c.LarguraBobina == 220; }},
      {"Logo ao lado", [](AppState& e) { e.setChecked(C::C_DANFECLOGOLAT); },
       [](const OpcoesDANFE&, const OpcoesDANFCe& c) { return c.ImprimeLogoLateral; }},
      {"QR Code ao lado", [](AppState& e) { e.setChecked(C::C_DANFECQRLAT); },
       [](const OpcoesDANFE&, const OpcoesDANFCe& c) { return c.ImprimeQRCodeLateral; }},
  };
  for (const Opcao& o : opcoes) {
    SCOPED_TRACE(o.nome);
    o.escolher(estado());
    // The operator's tools take the settings as they print.
    AjustarDANFE(programa->core.ctx);
    AjustarDANFCe(programa->core.ctx);
    EXPECT_TRUE(o.tem(programa->core.danfe, programa->core.danfce)) << "the operator's forms";
    // The next document enters the chain (the start, with nothing in the watch folder to take),
    // and its printed form's step makes its forms.
    programa->emissao.cadeia.I_EMITEClick();
    EXPECT_TRUE(NaCadeia([&] {
      programa->emissao.arquivamento.prepararDANFE();
      programa->emissao.arquivamento.prepararDANFCe();
      return o.tem(programa->core.danfe, programa->core.danfce);
    })) << "the chain's forms";
  }
}

TEST_F(Arquivo, ATxtNameAlreadyArchivedWithOtherContentIsKeptBesideUnderTheKey) {
  fs::create_directories(Txt());
  WriteFile(Txt() / "0000124.txt", "outro documento do ERP");
  const fs::path entradaTxt = Soltar("nfe_5itens.txt", "0000124.txt");
  const std::string original = ReadFile(entradaTxt);
  Emitir();

  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  const std::string chave = Chave();
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124.txt", "0000124_" + chave + ".txt"));
  EXPECT_EQ(ReadFile(Txt() / "0000124.txt"), "outro documento do ERP");
  EXPECT_EQ(ReadFile(Txt() / ("0000124_" + chave + ".txt")), original);
  EXPECT_TRUE(Arquivos(entrada()).empty());
}

// The same TXT dropped again after its document was authorised and filed (an input that could
// not leave the watch folder, the ERP writing it twice): the number is not sent again. The
// operator is told which filed document holds it, and the input goes as a filed input goes; the
// first archived document and TXT are kept, and nothing is printed again.
TEST_F(Arquivo, AReIssueOfAnAuthorisedNumberIsNotSentAgainAndItsInputIsFiled) {
  Soltar("nfe_5itens.txt", "0000124.txt");
  Emitir();
  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  const std::string chave = Chave();
  const std::string primeiro = ReadFile(Nfe() / (chave + "-nfe.xml"));
  const auto impressoes = formularios.impressoes.size();

  Soltar("nfe_5itens.txt", "0000124.txt");
  Emitir();
  EXPECT_THAT(mensagens(),
              ElementsAre("A N.F.e. nº 124 série 1 já foi autorizada: " +
                          (Nfe() / (chave + "-nfe.xml")).string() +
                          "\rO arquivo 0000124.txt não foi enviado de novo: foi arquivado em " +
                          (Txt() / "0000124.txt").string() + " e retirado da pasta de entrada."));
  EXPECT_EQ(Envios(), 1);
  EXPECT_EQ(formularios.impressoes.size(), impressoes);
  EXPECT_EQ(ReadFile(Nfe() / (chave + "-nfe.xml")), primeiro);
  // The same TXT again: nothing new written beside it.
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124.txt"));
  EXPECT_TRUE(Arquivos(entrada()).empty());
  portas.dialogs.mensagens.clear();

  // In automatic mode, under another name with other bytes: told on the panel and in the log
  // without a box, the input archived under its own name, and the day goes on.
  auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_5itens.txt").text);
  linhas.push_back("");
  SoltarLinhas(linhas, "0000124-de-novo.txt");
  programa->emissao.cadeia.B_AUTClick();
  Rodar({}, 400);
  EXPECT_TRUE(mensagens().empty());
  EXPECT_EQ(Envios(), 1);
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124-de-novo.txt", "0000124.txt"));
  EXPECT_TRUE(Arquivos(entrada()).empty());
  EXPECT_THAT(estado().text(C::L_ENTRADA),
              testing::HasSubstr("A N.F.e. nº 124 série 1 já foi autorizada: " +
                                 (Nfe() / (chave + "-nfe.xml")).string()));
  EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
  EXPECT_TRUE(estado().timerOn(T::T_1A1));
}

// What another program writing into a shared watch folder could put under an input's name once
// the program has checked it: a link to a file outside the working tree that the program's user
// may read (the original kept aside in the tree), or nothing at all.
class EntradaTrocada {
 public:
  explicit EntradaTrocada(const fs::path& guardados) : guardados_(guardados) {
    fs::create_directories(guardados_);
    WriteFile(segredo(), "senha do banco: 1234\r\n");
  }
  const fs::path& fora() const { return fora_.path(); }
  fs::path segredo() const { return fora_.path() / "segredo.txt"; }
  void porLink(const fs::path& entrada) const {
    fs::rename(entrada, guardados_ / entrada.filename());
    fs::create_symlink(segredo(), entrada);
  }
  void apagar(const fs::path& entrada) const {
    fs::rename(entrada, guardados_ / entrada.filename());
  }

 private:
  TempDir fora_;
  fs::path guardados_;
};

// The TXT of a filed document dropped again, taken from the watch folder once the program has
// checked it, where another program could: swapped for a link to a file outside the tree, with
// the archived TXT's bytes or with others, or taken away. What is archived is the file that was
// checked, under its name or beside it, and the file the link points at is never opened; the
// operator is told the input no longer stands in the watch folder, without a cause, and a link
// put there stays.
TEST_F(Arquivo, ARedroppedInputTakenAfterItsCheckIsArchivedAsTheFileChecked) {
  Soltar("nfe_5itens.txt", "0000124.txt");
  Emitir();
  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  const std::string chave = Chave();
  const fs::path arquivada = Nfe() / (chave + "-nfe.xml");
  const EntradaTrocada troca(Pasta("guardados"));
  const std::string segredo = ReadFile(troca.segredo());
  bool link = true;
  programa->emissao.cadeia.aposConferirEntrada = [&](const fs::path& e) {
    link ? troca.porLink(e) : troca.apagar(e);
  };
  struct Caso {
    const char* nome;
    bool link;
    bool outrosBytes;
    std::vector<std::string> arquivos;  // the month's TXT folder afterwards
  };
  const Caso casos[] = {
      {"a link, the archived TXT's bytes", true, false, {"0000124.txt"}},
      {"a link, other bytes", true, true, {"0000124.txt", "0000124_" + chave + ".txt"}},
      {"taken away", false, false, {"0000124.txt", "0000124_" + chave + ".txt"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    portas.dialogs.mensagens.clear();
    fs::remove(entrada() / "0000124.txt");
    auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_5itens.txt").text);
    if (c.outrosBytes) linhas.push_back("");
    const std::string bytes = ReadFile(SoltarLinhas(linhas, "0000124.txt"));
    link = c.link;
    AcessosNaPasta acessos({troca.fora()});
    Emitir();

    EXPECT_THAT(acessos.vistos(), IsEmpty());
    EXPECT_EQ(ReadFile(troca.segredo()), segredo);
    EXPECT_THAT(Arquivos(Txt()), testing::ElementsAreArray(c.arquivos));
    const fs::path copia = Txt() / (c.outrosBytes ? c.arquivos.back() : c.arquivos.front());
    EXPECT_FALSE(fs::is_symlink(copia));
    EXPECT_EQ(ReadFile(copia), bytes);
    EXPECT_THAT(mensagens(),
                ElementsAre("A N.F.e. nº 124 série 1 já foi autorizada: " + arquivada.string() +
                            "\rO arquivo 0000124.txt não foi enviado de novo: foi arquivado em " +
                            copia.string() + "; ele já não estava na pasta de entrada."));
    EXPECT_EQ(fs::is_symlink(entrada() / "0000124.txt"), c.link);
    EXPECT_EQ(Envios(), 1);
  }
}

// An input swapped for a link to a file outside the tree once the filing has checked it: the TXT
// archived is the file checked, whether the archive takes it under a second name (the watch
// folder on the archive's file system) or by a copy of its bytes (on another one), never the
// link nor the file it points at, which is never opened. What took the input's name is not the
// input filed, and stays.
class ArquivoDeEntradaTrocada : public Arquivo, public testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(OutroDisco, ArquivoDeEntradaTrocada, testing::Bool());

TEST_P(ArquivoDeEntradaTrocada, TheFilingArchivesTheInputItChecked) {
  fs::path pasta = entrada();
  if (GetParam()) {
    struct stat a {
    }, b{};
    if (::stat("/dev/shm", &b) != 0) GTEST_SKIP() << "no second file system at /dev/shm";
    ASSERT_EQ(::stat(trabalho().c_str(), &a), 0);
    if (a.st_dev == b.st_dev) GTEST_SKIP() << "/dev/shm is on the same file system";
    pasta = fs::path("/dev/shm") / ("jox-" + trabalho().filename().string());
    fs::create_directories(pasta);
    estado().setText(C::E_PATHTXT, pasta.string());
  }
  fs::copy_file(TestDataDir() / "txt" / "nfe_5itens.txt", pasta / "0000124.txt");
  const std::string bytes = ReadFile(pasta / "0000124.txt");
  const EntradaTrocada troca(pasta / "guardados");
  const std::string segredo = ReadFile(troca.segredo());
  programa->emissao.cadeia.aposConferirEntrada = [&](const fs::path& e) { troca.porLink(e); };
  AcessosNaPasta acessos({troca.fora()});
  Emitir();

  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_THAT(acessos.vistos(), IsEmpty());
  EXPECT_EQ(ReadFile(troca.segredo()), segredo);
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124.txt"));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Txt() / "0000124.txt")));
  EXPECT_EQ(ReadFile(Txt() / "0000124.txt"), bytes);
  EXPECT_TRUE(fs::is_symlink(pasta / "0000124.txt"));
  if (GetParam()) fs::remove_all(pasta);
}

// The ERP's next document written under the input's name once the filing has checked the input
// (it reuses names): the input filed is the one checked, and the new document is not taken out
// with it, nor lost; it goes in its turn, archived beside the first under its key.
TEST_F(Arquivo, ANewDocumentUnderTheInputsNameAfterTheFilingsCheckIsEmittedInItsTurn) {
  const fs::path entradaTxt = SoltarNumero(124);
  const std::string primeiro = ReadFile(entradaTxt);
  fs::create_directories(Pasta("guardados"));
  std::string segundo;
  programa->emissao.cadeia.aposConferirEntrada = [&](const fs::path& e) {
    if (!segundo.empty()) return;
    fs::rename(e, Pasta("guardados") / e.filename());
    auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_5itens.txt").text);
    for (std::string& l : linhas)
      if (l.rfind("B|", 0) == 0) l = ReplaceAll(l, "|1|124|", "|1|125|");
    segundo = ReadFile(SoltarLinhas(linhas, e.filename().string()));
  };
  Emitir();
  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  const std::string chave = Chave();
  EXPECT_EQ(ReadFile(Txt() / "0000124.txt"), primeiro);
  ASSERT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));
  EXPECT_EQ(ReadFile(entradaTxt), segundo);

  Emitir();
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_EQ(Envios(), 2);
  const std::string outra = Chave();
  EXPECT_EQ(outra.substr(25, 9), "000000125");
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124.txt", "0000124_" + outra + ".txt"));
  EXPECT_EQ(ReadFile(Txt() / ("0000124_" + outra + ".txt")), segundo);
  EXPECT_THAT(Arquivos(entrada()), IsEmpty());
  EXPECT_NE(chave, outra);
}

// The check before signing looks for the number in the document's environment, in this month's
// archive and the month before's. At a go-live the number authorised in homologation is sent in
// production, filed and printed; the production document filed in April, dropped again in May,
// is refused with its text, and the status line says so (not a failed import).
TEST_F(Arquivo, TheReIssueCheckLooksInTheDocumentsEnvironmentAndTheMonthBefore) {
  estado().setChecked(C::R_AMBHOMO);
  Soltar("nfe_5itens.txt", "0000124.txt");
  Emitir();
  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  ASSERT_EQ(Envios(), 1);
  const std::string homologacao = Chave();
  EXPECT_EQ(DocumentoAutorizado::Ambiente(ReadFile(Nfe() / (homologacao + "-nfe.xml"))), "2");
  const auto impressasHomologacao = formularios.impressoes.size();

  const std::string documentoHomologacao = ReadFile(Nfe() / (homologacao + "-nfe.xml"));
  estado().setChecked(C::R_AMBPROD);
  Soltar("nfe_5itens.txt", "0000124.txt");
  portas.log.linhas.clear();
  Emitir();
  EXPECT_TRUE(mensagens().empty());
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_EQ(Envios(), 2);
  const std::string producao = Chave();
  const fs::path filed = Nfe() / (producao + "-nfe.xml");
  EXPECT_EQ(DocumentoAutorizado::Ambiente(ReadFile(filed)), "1");
  // The homologation document under the same key makes way, named for what it is and stamped
  // with the program's clock (10/05/2024 14:30:15), never the machine's.
  ASSERT_EQ(producao, homologacao);
  const fs::path preservado = Nfe() / (homologacao + "-nfe.xml_homologacao_20240510143015");
  EXPECT_EQ(ReadFile(preservado), documentoHomologacao);
  EXPECT_THAT(portas.log.linhas,
              testing::Contains("Documento autorizado em homologação preservado como " +
                                preservado.string() +
                                "; o documento autorizado em produção toma o seu nome."));
  EXPECT_EQ(Xmllint(filed, "procNFe_v4.00.xsd"), "");
  EXPECT_GT(formularios.impressoes.size(), impressasHomologacao);
  EXPECT_TRUE(Arquivos(entrada()).empty());

  // The production document in April's folder; May's second drop of the TXT meets it there.
  fs::create_directories(Pasta("NFE/P2024_04"));
  const fs::path abril = Pasta("NFE/P2024_04") / (producao + "-nfe.xml");
  fs::rename(filed, abril);
  const auto impressas = formularios.impressoes.size();
  Soltar("nfe_5itens.txt", "0000124.txt");
  Emitir();
  EXPECT_EQ(Envios(), 2);
  EXPECT_EQ(formularios.impressoes.size(), impressas);
  EXPECT_THAT(mensagens(),
              ElementsAre(testing::StartsWith(
                  "A N.F.e. nº 124 série 1 já foi autorizada: " + abril.string() + "\r")));
  EXPECT_EQ(estado().text(C::G_STATUS), CadeiaEmissao::kStatusJaAutorizada);
  EXPECT_TRUE(Arquivos(entrada()).empty());
}

// What the re-issue check takes for the number's authorised document in the month's folder: a
// regular file named by a key of the same CNPJ (digits 7-20), model, series and number (21-34),
// whatever its issue type and code (35-43) and check digit; never a link (its target outside the
// working tree), a FIFO (never opened), a document still being written, another CNPJ or number,
// a key with a letter, or a copy's name.
TEST_F(Arquivo, OnlyARegularFileUnderAKeyOfTheSameNumberIsTakenForItsAuthorisedDocument) {
  Soltar("nfe_5itens.txt", "0000124.txt");
  Emitir();
  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  const std::string chave = Chave();
  const TNFe nfe = NaCadeia([&] { return programa->core.zelt.NotasFiscais().Items(0).NFe(); });
  const fs::path autorizado = Pasta("fora") / "autorizado.xml";
  fs::create_directories(autorizado.parent_path());
  fs::rename(Nfe() / (chave + "-nfe.xml"), autorizado);
  const auto trocar = [&](std::size_t de, const std::string& por) {
    return std::string(chave).replace(de, por.size(), por);
  };
  enum class Como { Copia, Link, Fifo, PelaMetade };
  struct Caso {
    std::string nome;
    Como como;
    bool achado;
  };
  const Caso casos[] = {
      {chave + "-nfe.xml", Como::Link, false},
      {chave + "-nfe.xml", Como::Fifo, false},
      {chave + "-nfe.xml", Como::PelaMetade, false},
      {trocar(6, "99999999000191") + "-nfe.xml", Como::Copia, false},
      {trocar(25, "000000125") + "-nfe.xml", Como::Copia, false},
      {trocar(22, "002") + "-nfe.xml", Como::Copia, false},
      {trocar(43, "X") + "-nfe.xml", Como::Copia, false},
      {chave + "-nfe.xml.bak", Como::Copia, false},
      {trocar(34, "987654321") + "-nfe.xml", Como::Copia, true},
  };
  const std::string bytes = ReadFile(autorizado);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome + " " + std::to_string(static_cast<int>(c.como)));
    for (const std::string& a : Arquivos(Nfe()))
      if (a.ends_with("-nfe.xml") || a.ends_with(".bak")) fs::remove(Nfe() / a);
    fs::remove(Nfe() / c.nome);  // the FIFO before, which the listing above leaves
    switch (c.como) {
      case Como::Link:
        fs::create_symlink(autorizado, Nfe() / c.nome);
        break;
      case Como::Fifo:
        ASSERT_EQ(::mkfifo((Nfe() / c.nome).c_str(), 0600), 0);
        break;
      case Como::PelaMetade:
        WriteFile(Nfe() / c.nome, bytes.substr(0, bytes.size() / 2));
        break;
      case Como::Copia:
        fs::copy_file(autorizado, Nfe() / c.nome);
        break;
    }
    portas.dialogs.mensagens.clear();
    EXPECT_EQ(programa->emissao.cadeia.jaAutorizada(nfe), c.achado);
    if (c.achado) {
      ASSERT_FALSE(mensagens().empty());
      EXPECT_THAT(mensagens().front(),
                  testing::StartsWith("A N.F.e. nº 124 série 1 já foi autorizada: " +
                                      (Nfe() / c.nome).string() + "\r"));
    } else {
      EXPECT_TRUE(mensagens().empty());
    }
  }
}

// A folder whose entries cannot be removed, not even by root (append-only): files may be written
// into it, none may leave. False when the file system does not allow it.
class PastaSemRemocao {
 public:
  explicit PastaSemRemocao(const fs::path& pasta) : pasta_(pasta) { ativa_ = Marcar(true); }
  ~PastaSemRemocao() {
    if (ativa_) Marcar(false);
  }
  bool ativa() const { return ativa_; }

 private:
  bool Marcar(bool ligar) {
    const int fd = ::open(pasta_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = ligar ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
  }
  fs::path pasta_;
  bool ativa_ = false;
};

// A filed input that could not leave the watch folder: automatic mode, turned on again, finds
// its number already authorised in the month's archive, so it neither sends nor prints it again;
// the input stays, told once and passed over, and the next document goes on.
TEST_F(Arquivo, AFiledInputThatCannotLeaveTheFolderIsNeverSentAgain) {
  const fs::path entradaTxt = Soltar("nfe_5itens.txt", "0000124.txt");
  std::optional<PastaSemRemocao> bloqueio(entrada());
  if (!bloqueio->ativa()) GTEST_SKIP() << "the file system takes no append-only flag";
  auto& cadeia = programa->emissao.cadeia;
  cadeia.B_AUTClick();
  Rodar([&] { return !cadeia.ocupada() && !estado().timerOn(T::T_1A1); }, 3000);
  ASSERT_EQ(Envios(), 1);
  const std::string chave = Chave();
  ASSERT_THAT(mensagens(),
              ElementsAre("O documento foi arquivado, mas o arquivo de entrada não "
                          "pôde ser apagado:\r" +
                          entradaTxt.string() + "\rApague-o antes de emitir o próximo documento."));
  EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
  const auto impressoes = formularios.impressoes.size();
  ASSERT_GT(impressoes, 0u);
  portas.dialogs.mensagens.clear();

  const auto linhasAntes = portas.log.linhas.size();
  cadeia.B_AUTClick();
  Rodar({}, 1000);
  EXPECT_EQ(Envios(), 1);
  EXPECT_EQ(formularios.impressoes.size(), impressoes);
  EXPECT_TRUE(mensagens().empty());
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124.txt"));
  const std::string aviso =
      "A N.F.e. nº 124 série 1 já foi autorizada: " + (Nfe() / (chave + "-nfe.xml")).string();
  EXPECT_THAT(estado().text(C::L_ENTRADA), testing::StartsWith(aviso));
  // The log keeps the notice whole, once.
  EXPECT_EQ(std::count_if(portas.log.linhas.begin() + static_cast<long>(linhasAntes),
                          portas.log.linhas.end(),
                          [&](const std::string& l) {
                            return l.find(aviso) != std::string::npos &&
                                   l.find(
                                       "0000124.txt não foi enviado de novo, mas não pôde ser "
                                       "retirado da pasta de entrada") != std::string::npos;
                          }),
            1);
  EXPECT_EQ(estado().text(C::G_AUT), " Parar a emissão ");
  EXPECT_TRUE(estado().timerOn(T::T_1A1));

  // The next number is emitted (into a folder that lets it go once filed).
  bloqueio.reset();
  SoltarNumero(125);
  Rodar([&] { return Envios() == 2 && !cadeia.ocupada(); }, 1000);
  EXPECT_EQ(Envios(), 2);
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124.txt", "0000125.txt"));
}

// An input name of 255 bytes, legal on every usual file system, in a watch folder on another file
// system (tmpfs) than the archive, where the input's copy cannot be a link: the document is
// authorised and filed whole, its input archived under its own name.
TEST_F(Arquivo, AnInputNamedAtTheNameLimitIsFiledAcrossFileSystems) {
  struct stat a {
  }, b{};
  if (::stat("/dev/shm", &b) != 0) GTEST_SKIP() << "no second file system at /dev/shm";
  ASSERT_EQ(::stat(trabalho().c_str(), &a), 0);
  if (a.st_dev == b.st_dev) GTEST_SKIP() << "/dev/shm is on the same file system";
  const fs::path pasta = fs::path("/dev/shm") / ("jox-" + trabalho().filename().string());
  fs::create_directories(pasta);
  estado().setText(C::E_PATHTXT, pasta.string());
  const std::string nome = std::string(251, 'n') + ".txt";
  ASSERT_EQ(nome.size(), 255u);
  fs::copy_file(TestDataDir() / "txt" / "nfe_5itens.txt", pasta / nome);
  Emitir();
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_TRUE(mensagens().empty());
  const std::string chave = Chave();
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", chave + "-prot.xml"));
  EXPECT_THAT(Arquivos(Txt()), ElementsAre(nome));
  EXPECT_EQ(ReadFile(Txt() / nome), ReadFile(TestDataDir() / "txt" / "nfe_5itens.txt"));
  EXPECT_TRUE(Arquivos(pasta).empty());
  fs::remove_all(pasta);
}

// A filing that fails after the authorisation (the month's TXT folder taken by a file) names the
// file whose copy failed, keeps the document's mark of the filing, keeps the input and never
// sends it again; automatic mode says it stopped. The next start files it and goes on.
TEST_F(Arquivo, AFailedFilingNamesItsFileKeepsItsMarkAndTheNextStartFinishesIt) {
  const fs::path entradaTxt = Soltar("nfe_5itens.txt", "0000124.txt");
  fs::remove_all(Txt());
  WriteFile(Txt(), "um arquivo no lugar da pasta");
  programa->emissao.cadeia.B_AUTClick();
  Rodar([&] { return !programa->emissao.cadeia.ocupada() && !estado().timerOn(T::T_1A1); }, 5000);
  const std::string chave = Chave();
  ASSERT_EQ(mensagens().size(), 1u);
  EXPECT_THAT(mensagens()[0],
              testing::StartsWith("Não foi possível arquivar o arquivo de entrada " +
                                  entradaTxt.string() + " em " + (Txt() / "0000124.txt").string()));
  EXPECT_EQ(mensagens()[0].find("arquivar o XML"), std::string::npos);
  EXPECT_EQ(Envios(), 1);
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), ElementsAre(chave + ".T_TXRX.pendente"));
  EXPECT_EQ(estado().text(C::G_AUT), " Iniciar a emissão ");
  EXPECT_FALSE(estado().timerOn(T::T_1A1));
  EXPECT_TRUE(formularios.impressoes.empty());
  // Automatic mode on again: the input is passed over, not sent again.
  programa->emissao.cadeia.B_AUTClick();
  Rodar({}, 300);
  EXPECT_EQ(Envios(), 1);
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));

  // A start with the folder still taken (the folder tree's own message aside): told on the panel
  // and in the log, no box (nobody may be there yet), the mark and the input kept.
  Reiniciar();
  portas.dialogs.mensagens.clear();
  programa->emissao.aoAbrirPainel();
  RodarCadeia();
  EXPECT_THAT(mensagens(), testing::IsEmpty());
  EXPECT_THAT(estado().text(C::L_ENTRADA),
              testing::HasSubstr("Documento " + chave +
                                 " não arquivado: Não foi possível arquivar o arquivo de entrada"));
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), ElementsAre(chave + ".T_TXRX.pendente"));
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));
  EXPECT_EQ(Envios(), 1);

  // The folder mended, the next start files the document and goes on to its printed form.
  fs::remove(Txt());
  fs::create_directories(Txt());
  portas.dialogs.mensagens.clear();
  Reiniciar();
  programa->emissao.aoAbrirPainel();
  RodarCadeia();
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_TRUE(mensagens().empty());
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", chave + "-prot.xml"));
  EXPECT_NE(ReadFile(Nfe() / (chave + "-nfe.xml")).find("<cStat>100</cStat>"), std::string::npos);
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124.txt"));
  EXPECT_TRUE(Arquivos(entrada()).empty());
  EXPECT_TRUE(Arquivos(Pasta("Pendentes")).empty());
  EXPECT_EQ(Envios(), 1);
  EXPECT_FALSE(formularios.impressoes.empty());
}

// The panel's notice of a filing a start could not do stays while the filing is owed, and ends
// with the filing, here the operator's start of the same input once the folder is mended.
TEST_F(Arquivo, TheNoticeOfAnOwedFilingEndsWhenTheOperatorsStartFilesIt) {
  Soltar("nfe_5itens.txt", "0000124.txt");
  fs::remove_all(Txt());
  WriteFile(Txt(), "um arquivo no lugar da pasta");
  Emitir();
  const std::string chave = Chave();
  ASSERT_THAT(Arquivos(Pasta("Pendentes")), ElementsAre(chave + ".T_TXRX.pendente"));
  Reiniciar();
  programa->emissao.aoAbrirPainel();
  RodarCadeia();
  const std::string aviso = "Documento " + chave + " não arquivado: ";
  ASSERT_THAT(estado().text(C::L_ENTRADA), testing::HasSubstr(aviso));

  fs::remove(Txt());
  fs::create_directories(Txt());
  portas.dialogs.mensagens.clear();
  Emitir();
  EXPECT_THAT(mensagens(), ElementsAre(testing::HasSubstr(
                               "ele é concluído agora a partir do arquivamento, sem novo envio.")));
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124.txt"));
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
  EXPECT_EQ(Envios(), 1);
  EXPECT_THAT(estado().text(C::L_ENTRADA), testing::Not(testing::HasSubstr(aviso)));
}

// A signed document filed under the key before its answer said otherwise (no nfeProc, no
// authorisation) makes way for the authorised one of the same key: it is kept under its name
// and its own time stamp, and the document's name holds the processed, authorised document.
TEST_F(Arquivo, AnArchivedDocumentWithoutAuthorisationMakesWayForTheAuthorisedOne) {
  const fs::path arquivada = ArquivadaAntesDaResposta();
  ASSERT_FALSE(HasFailure());
  const std::string chave = Chave();
  const std::string assinado = ReadFile(arquivada);
  ASSERT_EQ(assinado.find("<nfeProc"), std::string::npos);
  // Its own time: 09/05/2024 08:07:06 on this machine's clock.
  std::tm quando{};
  quando.tm_year = 124;
  quando.tm_mon = 4;
  quando.tm_mday = 9;
  quando.tm_hour = 8;
  quando.tm_min = 7;
  quando.tm_sec = 6;
  quando.tm_isdst = -1;
  fs::last_write_time(arquivada, std::chrono::file_clock::from_sys(
                                     std::chrono::system_clock::from_time_t(std::mktime(&quando))));

  RodarCadeia();
  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  const std::string mantida = chave + "-nfe.xml_20240509080706";
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", mantida, chave + "-prot.xml"));
  EXPECT_EQ(ReadFile(Nfe() / mantida), assinado);
  const std::string filed = ReadFile(arquivada);
  EXPECT_NE(filed.find("<nfeProc"), std::string::npos);
  EXPECT_NE(filed.find("<cStat>100</cStat>"), std::string::npos);
  EXPECT_EQ(Xmllint(arquivada, "procNFe_v4.00.xsd"), "");
  EXPECT_EQ(Xmlsec1(arquivada), 0);
  EXPECT_TRUE(Arquivos(entrada()).empty());

  // The authorised one is never the one that makes way: a later issue keeps it.
  Soltar("nfe_5itens.txt", "0000124.txt");
  Emitir();
  EXPECT_EQ(ReadFile(arquivada), filed);
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", mantida, chave + "-prot.xml"));
}

// The number's document filed with a protocol that does not hold (SEFAZ's own altered: without
// its digest, with another one, homologation's, without its number, its time of receipt blank)
// is no authorisation of the number: the same TXT dropped again is sent, not refused on its word,
// and SEFAZ's authorisation (the simulator authorises it again) is filed under the document's
// name, printed with her protocol; the other is kept aside under its name and its time.
TEST_F(Arquivo, AFiledDocumentWhoseProtocolDoesNotHoldIsNotTakenForTheNumbersAuthorisation) {
  const auto trocar = [](const std::string& padrao, const std::string& por) {
    return [=](const std::string& protocolo) {
      return std::regex_replace(protocolo, std::regex(padrao), por);
    };
  };
  struct Caso {
    const char* nome;
    int numero;
    std::function<std::string(const std::string&)> alterar;
  };
  const Caso casos[] = {
      {"without digVal", 760, trocar("<digVal>[^<]*</digVal>", "")},
      {"another digest", 761,
       trocar("<digVal>[^<]*</digVal>", "<digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal>")},
      {"homologation's", 762, trocar("<tpAmb>1</tpAmb>", "<tpAmb>2</tpAmb>")},
      {"without nProt", 763, trocar("<nProt>[^<]*</nProt>", "")},
      {"a blank dhRecbto", 764, trocar("<dhRecbto>[^<]*</dhRecbto>", "<dhRecbto> </dhRecbto>")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    SoltarNumero(c.numero);
    Emitir();
    ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
    const std::string chave = Chave();
    const fs::path arquivado = Nfe() / (chave + "-nfe.xml");
    const std::string autorizado = ReadFile(arquivado);
    const auto inicio = autorizado.find("<protNFe");
    const auto fim = autorizado.find("</protNFe>");
    ASSERT_NE(fim, std::string::npos);
    const std::string protocolo = autorizado.substr(inicio, fim + 10 - inicio);
    ASSERT_NE(c.alterar(protocolo), protocolo);
    const std::string falso = ProcessadoCom(autorizado, c.alterar(protocolo));
    WriteFile(arquivado, falso);
    const int envios = Envios();
    portas.dialogs.mensagens.clear();
    portas.log.linhas.clear();
    formularios.impressoes.clear();

    SoltarNumero(c.numero);
    Emitir();
    EXPECT_EQ(Envios(), envios + 1);
    EXPECT_THAT(mensagens(),
                testing::Not(testing::Contains(testing::HasSubstr("já foi autorizada"))));
    EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
    EXPECT_EQ(Xmllint(arquivado, "procNFe_v4.00.xsd"), "");
    const std::string filed = ReadFile(arquivado);
    EXPECT_THAT(filed, testing::HasSubstr("<digVal>" + DigestDoDocumento(arquivado) + "</digVal>"));
    EXPECT_THAT(filed, testing::HasSubstr("<nProt>135260000000001</nProt>"));
    EXPECT_NE(filed, falso);
    EXPECT_THAT(filed, testing::HasSubstr("<infProt><tpAmb>1</tpAmb>"));
    EXPECT_THAT(filed, testing::Not(testing::HasSubstr("<dhRecbto> </dhRecbto>")));
    for (const auto& i : formularios.impressoes) EXPECT_EQ(i.protocolo, "135260000000001");
    // The document it replaced, kept aside as it was.
    std::vector<std::string> mantidos;
    for (const std::string& a : Arquivos(Nfe()))
      if (a.starts_with(chave + "-nfe.xml_")) mantidos.push_back(a);
    ASSERT_EQ(mantidos.size(), 1u);
    EXPECT_EQ(ReadFile(Nfe() / mantidos[0]), falso);
    EXPECT_THAT(portas.log.linhas, testing::Contains("Arquivo sem autorização preservado como " +
                                                     (Nfe() / mantidos[0]).string() +
                                                     "; o documento autorizado toma o seu nome."));
    EXPECT_TRUE(Arquivos(entrada()).empty());
  }
}

// A document under the key filed before its answer whose protocol does not hold (one as SEFAZ
// writes them, its digest taken out) is not taken for the authorised document in the way: the
// filing sets it aside and files SEFAZ's authorisation, which is what is printed.
TEST_F(Arquivo, AnAuthorisationInTheWayWhoseProtocolDoesNotHoldMakesWay) {
  const fs::path arquivada = ArquivadaAntesDaResposta();
  ASSERT_FALSE(HasFailure());
  const std::string chave = Chave();
  const std::string assinado = ReadFile(arquivada);
  std::string protocolo = ProtocoloSefaz(chave, DigestDoDocumento(arquivada));
  protocolo = std::regex_replace(protocolo, std::regex("<digVal>[^<]*</digVal>"), "");
  const std::string falso = ProcessadoCom(assinado, protocolo);
  WriteFile(arquivada, falso);

  RodarCadeia();
  ASSERT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  const std::string filed = ReadFile(arquivada);
  EXPECT_EQ(Xmllint(arquivada, "procNFe_v4.00.xsd"), "");
  EXPECT_THAT(filed, testing::HasSubstr("<digVal>" + DigestDoDocumento(arquivada) + "</digVal>"));
  EXPECT_THAT(filed, testing::HasSubstr("<nProt>135260000000001</nProt>"));
  std::vector<std::string> mantidos;
  for (const std::string& a : Arquivos(Nfe()))
    if (a.starts_with(chave + "-nfe.xml_")) mantidos.push_back(a);
  ASSERT_EQ(mantidos.size(), 1u);
  EXPECT_EQ(ReadFile(Nfe() / mantidos[0]), falso);
  ASSERT_FALSE(formularios.impressoes.empty());
  for (const auto& i : formularios.impressoes) EXPECT_EQ(i.protocolo, "135260000000001");
}

// A document under the key in the archive that cannot be read is neither taken for one without
// authorisation and set aside nor replaced: the filing stops naming it, and its mark stays for
// the next start.
TEST_F(Arquivo, ADestinationThatCannotBeReadStopsTheFilingNamingIt) {
  const fs::path arquivada = ArquivadaAntesDaResposta();
  ASSERT_FALSE(HasFailure());
  const std::string chave = Chave();
  fs::permissions(arquivada, fs::perms::none);

  ASSERT_TRUE(SemLeituraDeRoot([&] { RodarCadeia(); }));
  ASSERT_EQ(mensagens().size(), 1u);
  EXPECT_THAT(mensagens()[0],
              testing::StartsWith("Não foi possível ler o arquivo " + arquivada.string() + ": " +
                                  std::strerror(EACCES) + "\rNada foi arquivado.\r"));
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-nfe.xml", chave + "-prot.xml"));
  EXPECT_EQ(fs::status(arquivada).permissions() & fs::perms::all, fs::perms::none);
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), ElementsAre(chave + ".T_TXRX.pendente"));
  EXPECT_TRUE(formularios.impressoes.empty());
}

TEST_F(Arquivo, WithoutTheStoredDocumentNothingIsFiledAndTheInputStays) {
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  Rodar([&] { return estado().timerOn(T::T_TXRX); });
  ASSERT_TRUE(estado().timerOn(T::T_TXRX));
  const std::string chave = Chave();
  const fs::path documento = Pasta("GERAXML") / (chave + "-nfe.xml");
  ASSERT_TRUE(fs::exists(documento));
  fs::remove(documento);
  RodarCadeia();

  EXPECT_THAT(mensagens(),
              ElementsAre("O XML da N.F.e./N.F.C.e. não foi encontrado na pasta de "
                          "trabalho:\r" +
                          documento.string() +
                          "\rNada foi arquivado, e o arquivo de entrada foi mantido."));
  EXPECT_THAT(Arquivos(entrada()), ElementsAre("0000124.txt"));
  EXPECT_THAT(Arquivos(Nfe()), ElementsAre(chave + "-prot.xml"));
  EXPECT_TRUE(Arquivos(Txt()).empty());
  EXPECT_TRUE(estado().visible(C::P_PROCNFE));
  EXPECT_TRUE(formularios.impressoes.empty());
}

TEST_F(Arquivo, PreviewAndCopiesAfterThePdf) {
  struct Caso {
    bool previa;
    int copias;
    std::vector<std::string> operacoes;
  };
  const Caso casos[] = {{true, 0, {"PDF", "prévia 1"}},
                        {false, 2, {"PDF", "impressão 2"}},
                        {true, 3, {"PDF", "prévia 1", "impressão 3"}},
                        {false, 0, {"PDF"}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.previa) + "/" + std::to_string(c.copias));
    formularios.impressoes.clear();
    estado().setChecked(C::C_PREVIEW, c.previa);
    estado().setValue(C::S_NUMCOPIAS, c.copias);
    DanfeDe(TestDataDir() / "procnfe" / "nfe-assinada.xml");
    EXPECT_EQ(Operacoes(), c.operacoes);
    EXPECT_TRUE(estado().timerOn(T::T_DANFE));
    estado().setTimerOn(T::T_DANFE, false);
  }
}

TEST_F(Arquivo, TheDanfeTakesItsOptionsFromTheSettings) {
  WriteFile(trabalho() / "Logo.jpg", "jpg");
  estado().setText(C::E_PATHLOGO, (trabalho() / "Logo.jpg").string());
  estado().setText(C::E_PATHMARCADAGUA, (trabalho() / "Marcadagua.jpg").string());
  estado().setText(C::E_NOMEIMP, "Expedição");
  estado().setValue(C::S_DANFELARGCOD, 60);
  estado().setValue(C::S_DANFEDECIMAIS, 4);
  estado().setChecked(C::C_DANFEDETITEM);
  estado().setChecked(C::R_DANFEPAISAGEM);
  estado().setChecked(C::C_DANFEEAN);
  estado().setChecked(C::C_DANFEDETZEBRADO);
  estado().setText(C::E_CORALTERNA, "clYellow");
  estado().setValue(C::S_DANFEFONTE, 8);
  estado().setChecked(C::C_DANFEFANTA);
  estado().setValue(C::S_DANFELARG, 120);
  estado().setValue(C::S_DANFEALT, 7);
  estado().setValue(C::S_DANFERECUO, 5);
  programa->core.danfe.Cancelada = true;
  DanfeDe(TestDataDir() / "procnfe" / "nfe-assinada.xml");

  ASSERT_EQ(formularios.impressoes.size(), 1u);
  const OpcoesDANFE& d = formularios.impressoes[0].danfe;
  EXPECT_FALSE(formularios.impressoes[0].nfce);
  EXPECT_EQ(d.Impressora, "Expedição");
  EXPECT_EQ(d.LarguraCodProd, 60);
  EXPECT_EQ(d.CasasDecimaisqCom, 4);
  EXPECT_FALSE(d.Cancelada);
  EXPECT_EQ(d.MarcadAgua, "");
  EXPECT_TRUE(d.QuebraLinhaEmDetalhamentos);
  EXPECT_EQ(d.TipoDANFE, tiPaisagem);
  EXPECT_TRUE(d.ExibeEAN);
  EXPECT_TRUE(d.AlternaCoresProdutos);
  EXPECT_EQ(d.CorDestaqueProdutos, 0xFFFF00u);
  EXPECT_EQ(d.TamanhoFonteDemaisCampos, 8);
  EXPECT_TRUE(d.ImprimeNomeFantasia);
  EXPECT_EQ(d.Logo, (trabalho() / "Logo.jpg").string());
  EXPECT_EQ(d.TamanhoLogoWidth, 120);
  EXPECT_EQ(d.TamanhoLogoHeight, 7);
  EXPECT_EQ(d.RecuoLogo, 5);
  EXPECT_EQ(fs::path(d.PathPDF), Pasta("EmailEmissao") / "");
}

TEST_F(Arquivo, TheReceiptTakesItsOptionsFromTheSettings) {
  struct Caso {
    bool logo;
    bool duasLinhas;
  };
  for (const Caso c : {Caso{true, true}, Caso{false, false}}) {
    SCOPED_TRACE(c.logo);
    fs::remove(trabalho() / "LogoC.jpg");
    if (c.logo) WriteFile(trabalho() / "LogoC.jpg", "jpg");
    estado().setText(C::E_PATHLOGOC, (trabalho() / "LogoC.jpg").string());
    estado().setChecked(C::C_DANFEC2LINHAS, c.duasLinhas);
    estado().setChecked(C::C_DANFECFANTA);
    estado().setChecked(C::C_DANFECEAN);
    estado().setText(C::E_NOMEIMPCONS, "Caixa 1");
    estado().setValue(C::S_DANFECLARGESQ, 3);
    estado().setValue(C::S_DANFECLARGDIR, 4);
    estado().setValue(C::S_DANFECLARGBOBINA, 280);
    estado().setChecked(C::C_DANFECLOGOLAT);
    estado().setChecked(C::C_DANFECQRLAT);
    estado().setValue(C::S_NUMCOPIASC, 1);
    formularios.impressoes.clear();
    // An NFC-e: the receipt, with its own copies setting.
    NaCadeia([&] {
      TNotasFiscais& notas = programa->core.zelt.NotasFiscais();
      notas.Clear();
      notas.LoadFromFile(TestDataDir() / "procnfe" / "nfe-assinada.xml");
      notas.Items(0).NFe().Ide.modelo = 65;
    });
    estado().setWidth(C::OK_TX, 39);
    NaCadeia([&] { programa->emissao.arquivamento.T_TXTimer(); });

    ASSERT_EQ(formularios.impressoes.size(), 2u);
    const OpcoesDANFCe& d = formularios.impressoes[1].danfce;
    EXPECT_TRUE(formularios.impressoes[1].nfce);
    EXPECT_EQ(d.Logo, c.logo ? (trabalho() / "LogoC.jpg").string() : "");
    EXPECT_EQ(d.ImprimeEmUmaLinha, !c.duasLinhas);
    EXPECT_TRUE(d.ImprimeNomeFantasia);
    EXPECT_TRUE(d.ImprimeCodigoEan);
    EXPECT_EQ(d.Impressora, "Caixa 1");
    EXPECT_EQ(d.MargemEsquerda, 3);
    EXPECT_EQ(d.MargemDireita, 4);
    EXPECT_EQ(d.LarguraBobina, 280);
    EXPECT_TRUE(d.ImprimeLogoLateral);
    EXPECT_TRUE(d.ImprimeQRCodeLateral);
    EXPECT_FALSE(d.Cancelada);
    EXPECT_EQ(d.NumCopias, 1);
    EXPECT_EQ(fs::path(d.PathPDF), Pasta("EmailEmissao") / "");
  }
}

// The chain's input changed while its document is on its way, after the import read it: the ERP
// writing a line into it in place past the settle time, or the operator replacing it from outside
// the program. What is filed under TXT is the text the import read, signed and sent; the changed
// file is neither filed as sent nor lost: it stays in the watch folder, the operator is told in
// one message naming it and the document, and its own emission finds the number authorised and
// keeps it beside the filed one.
TEST_F(Arquivo, AnInputChangedOnItsWayStaysForItsOwnEmissionAndTheFilingKeepsWhatWasRead) {
  struct Caso {
    const char* nome;
    T passo;
    bool noLugar;
    int numero;
  };
  const Caso casos[] = {
      {"in place, at the validation", T::T_XML, true, 124},
      {"replaced, at the send", T::T_VALIDOU, false, 125},
      {"in place, at the filing", T::T_TXRX, true, 126},
  };
  int envios = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    portas.dialogs.mensagens.clear();
    const fs::path arquivo = SoltarNumero(c.numero);
    const std::string nome = arquivo.filename().string();
    const std::string lido = ReadFile(arquivo);
    const std::string mudado = lido + "Z||Linha acrescentada depois da assinatura|\r\n";
    programa->emissao.cadeia.I_EMITEClick();
    Rodar([&] { return estado().timerOn(c.passo); });
    ASSERT_TRUE(estado().timerOn(c.passo));
    if (c.noLugar) {
      const int fd = ::open(arquivo.c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(fd, 0);
      const std::string linha = mudado.substr(lido.size());
      ASSERT_EQ(::write(fd, linha.data(), linha.size()), static_cast<ssize_t>(linha.size()));
      ::close(fd);
    } else {
      WriteFile(Pasta("mudado.txt"), mudado);
      fs::rename(Pasta("mudado.txt"), arquivo);
    }
    RodarCadeia();
    EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
    EXPECT_EQ(Envios(), ++envios);
    EXPECT_EQ(ReadFile(Txt() / nome), lido);
    EXPECT_THAT(Arquivos(entrada()), ElementsAre(nome));
    EXPECT_EQ(ReadFile(arquivo), mudado);
    EXPECT_THAT(mensagens(),
                ElementsAre("A N.F.e. nº " + std::to_string(c.numero) +
                            " foi emitida com o texto do arquivo " + nome +
                            " lido na sua importação. O arquivo mudou depois disso e não foi "
                            "arquivado nem retirado: ele fica na pasta de entrada para a sua "
                            "própria emissão."));
    // The signed document sent and filed is the text read, without the line added.
    const std::string chave = Chave();
    EXPECT_EQ(ReadFile(Nfe() / (chave + "-nfe.xml")).find("Linha acrescentada"),
              std::string::npos);
    // Its own emission: the number is authorised, so the changed text is archived beside the
    // filed one under the key, and not sent.
    portas.dialogs.mensagens.clear();
    Emitir();
    EXPECT_EQ(Envios(), envios);
    EXPECT_EQ(ReadFile(Txt() / nome), lido);
    EXPECT_EQ(ReadFile(Txt() / (arquivo.stem().string() + "_" + chave + ".txt")), mudado);
    EXPECT_THAT(Arquivos(entrada()), IsEmpty());
  }
}

// A start between the send and the filing files the text the import read, which the work folder
// kept from the send, not what the watch folder holds by then: the input the operator changed
// meanwhile stays, told on the panel.
TEST_F(Arquivo, AStartFilesTheTextTheImportReadWhateverTheInputHoldsByThen) {
  const fs::path arquivo = Soltar("nfe_5itens.txt", "0000124.txt");
  const std::string lido = ReadFile(arquivo);
  fs::remove_all(Txt());
  WriteFile(Txt(), "um arquivo no lugar da pasta");
  Emitir();
  const std::string chave = Chave();
  ASSERT_THAT(Arquivos(Pasta("Pendentes")), ElementsAre(chave + ".T_TXRX.pendente"));
  const std::string mudado = lido + "Z||Texto corrigido pelo operador|\r\n";
  WriteFile(arquivo, mudado);

  fs::remove(Txt());
  fs::create_directories(Txt());
  Reiniciar();
  portas.dialogs.mensagens.clear();
  programa->emissao.aoAbrirPainel();
  RodarCadeia();
  EXPECT_EQ(estado().text(C::G_STATUS), kStatusCompleto);
  EXPECT_TRUE(mensagens().empty());
  EXPECT_EQ(Envios(), 1);
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124.txt"));
  EXPECT_EQ(ReadFile(Txt() / "0000124.txt"), lido);
  EXPECT_EQ(ReadFile(arquivo), mudado);
  EXPECT_THAT(estado().text(C::L_ENTRADA),
              testing::HasSubstr("A N.F.e. nº 124 foi emitida com o texto do arquivo 0000124.txt "
                                 "lido na sua importação."));
  EXPECT_THAT(Arquivos(Pasta("Pendentes")), IsEmpty());
}

TEST_F(Arquivo, WithoutAPrintedFormTheChainStopsBeforeTheMail) {
  programa->core.portas.formularios = nullptr;
  DanfeDe(TestDataDir() / "procnfe" / "nfe-assinada.xml");
  EXPECT_THAT(mensagens(), ElementsAre("Componente DANFE não associado."));
  EXPECT_FALSE(estado().timerOn(T::T_DANFE));
}

}  // namespace
}  // namespace jox::test
