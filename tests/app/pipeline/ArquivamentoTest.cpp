#include "app/pipeline/Arquivamento.h"

#include <ctime>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/app/pipeline/EmissaoFixture.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using testing::ElementsAre;

constexpr char kCompleto[] = " Status da NFE: Processo Completo !!! ";

class Arquivo : public EmissaoFixture {
 protected:
  fs::path Nfe() const { return Pasta("NFE/P2024_05"); }
  fs::path Txt() const { return Pasta("TXT/P2024_05"); }
  void Emitir() {
    programa->emissao.cadeia.I_EMITEClick();
    RodarCadeia();
  }
  // A signed document of the company in the component, and the printed form's step run once.
  void DanfeDe(const fs::path& xml) {
    TNotasFiscais& notas = programa->core.zelt.NotasFiscais();
    notas.Clear();
    notas.LoadFromFile(xml);
    estado().setWidth(C::OK_TX, 39);
    programa->emissao.arquivamento.T_TXTimer();
  }
  std::vector<std::string> Operacoes() const {
    std::vector<std::string> r;
    for (const auto& i : formularios.impressoes) {
      const bool previa = i.nfce ? i.danfce.MostraPreview : i.danfe.MostraPreview;
      const int copias = i.nfce ? i.danfce.NumCopias : i.danfe.NumCopias;
      r.push_back(i.operacao == "PDF" ? "PDF"
                                      : (previa ? "prévia " : "impressão ") + std::to_string(copias));
    }
    return r;
  }
};

TEST_F(Arquivo, ATxtNameAlreadyArchivedWithOtherContentIsKeptBesideUnderTheKey) {
  fs::create_directories(Txt());
  WriteFile(Txt() / "0000124.txt", "outro documento do ERP");
  const fs::path entradaTxt = Soltar("nfe_5itens.txt", "0000124.txt");
  const std::string original = ReadFile(entradaTxt);
  Emitir();

  ASSERT_EQ(estado().text(C::G_STATUS), kCompleto);
  const std::string chave = Chave();
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124.txt", "0000124_" + chave + ".txt"));
  EXPECT_EQ(ReadFile(Txt() / "0000124.txt"), "outro documento do ERP");
  EXPECT_EQ(ReadFile(Txt() / ("0000124_" + chave + ".txt")), original);
  EXPECT_TRUE(Arquivos(entrada()).empty());
}

TEST_F(Arquivo, AReIssueOfTheSameKeyKeepsTheFirstArchivedDocumentAndTxt) {
  Soltar("nfe_5itens.txt", "0000124.txt");
  Emitir();
  ASSERT_EQ(estado().text(C::G_STATUS), kCompleto);
  const std::string chave = Chave();
  const std::string primeiro = ReadFile(Nfe() / (chave + "-nfe.xml"));

  Soltar("nfe_5itens.txt", "0000124.txt");
  Emitir();
  ASSERT_EQ(estado().text(C::G_STATUS), kCompleto);
  EXPECT_EQ(Chave(), chave);
  EXPECT_EQ(ReadFile(Nfe() / (chave + "-nfe.xml")), primeiro);
  // The same TXT again: nothing new written beside it.
  EXPECT_THAT(Arquivos(Txt()), ElementsAre("0000124.txt"));
  EXPECT_TRUE(Arquivos(entrada()).empty());
}

// A signed document filed under the key before its answer said otherwise (no nfeProc, no
// authorisation) makes way for the authorised one of the same key: it is kept under its name
// and its own time stamp, and the document's name holds the processed, authorised document.
TEST_F(Arquivo, AnArchivedDocumentWithoutAuthorisationMakesWayForTheAuthorisedOne) {
  Soltar("nfe_5itens.txt", "0000124.txt");
  programa->emissao.cadeia.I_EMITEClick();
  Rodar([&] { return estado().timerOn(T::T_VALIDOU); });
  ASSERT_TRUE(estado().timerOn(T::T_VALIDOU));
  const std::string chave = Chave();
  const fs::path arquivada = Nfe() / (chave + "-nfe.xml");
  fs::copy_file(Pasta("GERAXML") / (chave + "-nfe.xml"), arquivada);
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
  fs::last_write_time(arquivada, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&quando))));

  RodarCadeia();
  ASSERT_EQ(estado().text(C::G_STATUS), kCompleto);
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

  EXPECT_THAT(mensagens(), ElementsAre("O XML da N.F.e./N.F.C.e. não foi encontrado na pasta de "
                                       "trabalho:\r" + documento.string() +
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
  EXPECT_EQ(fs::path(d.PathPDF), Pasta("Email") / "");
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
    TNotasFiscais& notas = programa->core.zelt.NotasFiscais();
    notas.Clear();
    notas.LoadFromFile(TestDataDir() / "procnfe" / "nfe-assinada.xml");
    notas.Items(0).NFe().Ide.modelo = 65;
    estado().setWidth(C::OK_TX, 39);
    programa->emissao.arquivamento.T_TXTimer();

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
    EXPECT_EQ(fs::path(d.PathPDF), Pasta("Email") / "");
  }
}

TEST_F(Arquivo, WithoutAPrintedFormTheChainStopsBeforeTheMail) {
  programa->core.portas.formularios = nullptr;
  DanfeDe(TestDataDir() / "procnfe" / "nfe-assinada.xml");
  EXPECT_THAT(mensagens(), ElementsAre("Componente DANFE não associado."));
  EXPECT_FALSE(estado().timerOn(T::T_DANFE));
}

}  // namespace
}  // namespace jox::test
