#include "app/core/DocumentSession.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

#include "component/services/TNFeConsulta.h"
#include "component/services/TNFeEnvEvento.h"
#include "support/app/NucleoDeTeste.h"

namespace jox::test {
namespace {

// The chain's set (its documents, its variables, its forms' options) against the operator's, as
// the component, the run's variables and the window's options show them.
class DocumentSessionTest : public testing::Test {
 protected:
  int Numero() {
    TNotasFiscais& notas = n.core.zelt.NotasFiscais();
    return notas.Count() == 0 ? 0 : notas.Items(0).NFe().Ide.nNF;
  }
  // The operator's located document, variables and options.
  void Operador() {
    n.core.zelt.NotasFiscais().Add().NFe().Ide.nNF = 805;
    n.core.run.ChaveAtual = "chave do operador";
    n.core.run.EmailDestinatario = "operador@loja.com.br";
    n.core.danfe.Cancelada = true;
  }
  bool DoOperador() {
    return Numero() == 805 && n.core.run.ChaveAtual == "chave do operador" &&
           n.core.run.EmailDestinatario == "operador@loja.com.br" && n.core.danfe.Cancelada;
  }

  NucleoDeTeste n;
  DocumentSession& sessao() { return n.core.documento; }
};

TEST_F(DocumentSessionTest, AStepWorksOnTheChainsSetAndGivesTheOperatorsBack) {
  Operador();
  NotaFiscal* daCadeia = nullptr;
  {
    const DocumentSession::Uso uso(sessao());
    EXPECT_TRUE(sessao().emUso());
    EXPECT_EQ(Numero(), 0);
    EXPECT_EQ(n.core.run.ChaveAtual, "");
    EXPECT_FALSE(n.core.danfe.Cancelada);
    daCadeia = &n.core.zelt.NotasFiscais().Add();
    daCadeia->NFe().Ide.nNF = 809;
    n.core.run.ChaveAtual = "chave da cadeia";
    n.core.run.EmailDestinatario = "cliente809@loja.com.br";
  }
  EXPECT_FALSE(sessao().emUso());
  EXPECT_TRUE(DoOperador());
  EXPECT_EQ(sessao().chave(), "chave da cadeia");

  // The next step finds the chain's set as the last one left it, the very document.
  const DocumentSession::Uso uso(sessao());
  EXPECT_EQ(&n.core.zelt.NotasFiscais().Items(0), daCadeia);
  EXPECT_EQ(n.core.run.EmailDestinatario, "cliente809@loja.com.br");
  EXPECT_EQ(sessao().chave(), "chave da cadeia");
}

TEST_F(DocumentSessionTest, StepsNestAndTheWindowsEventsMeetTheOperatorsSet) {
  Operador();
  const DocumentSession::Uso fora(sessao());
  n.core.run.ChaveAtual = "chave da cadeia";
  {
    const DocumentSession::Uso dentro(sessao());
    EXPECT_EQ(n.core.run.ChaveAtual, "chave da cadeia");
  }
  EXPECT_EQ(n.core.run.ChaveAtual, "chave da cadeia");

  // The window's pump, whose events reach the logic through the dispatch: a screen opened
  // meanwhile loads its own document, and a step of the chain run meanwhile works on the chain's.
  n.portas.waiter.aoBombear = [&] {
    EXPECT_FALSE(sessao().emUso());
    EXPECT_TRUE(DoOperador());
    n.core.zelt.NotasFiscais().Items(0).NFe().Ide.nNF = 806;
    const DocumentSession::Uso passo(sessao());
    EXPECT_EQ(n.core.run.ChaveAtual, "chave da cadeia");
  };
  n.core.portas.waiter.bombear();
  n.portas.waiter.aoBombear = nullptr;
  EXPECT_TRUE(sessao().emUso());
  EXPECT_EQ(Numero(), 0);
  EXPECT_EQ(n.core.run.ChaveAtual, "chave da cadeia");

  // A handler that fails in the pump still gives the chain its set back.
  EXPECT_THROW(sessao().foraDaCadeia([] { throw std::runtime_error("falha"); }),
               std::runtime_error);
  EXPECT_TRUE(sessao().emUso());
  EXPECT_EQ(n.core.run.ChaveAtual, "chave da cadeia");
}

// Everything of the document in place changes places as one value: each of the document's
// variables, the component's batch of events and each service's last answer.
TEST_F(DocumentSessionTest, EveryDocumentVariableAndTheComponentsAnswersChangePlacesWhole) {
  VariaveisDocumento operador;
  operador.UltimoNF = 805;
  operador.TentativasEnvio = 2;
  operador.ContadorDuplicidade = 1;
  operador.EmailDestinatario = "operador@loja.com.br";
  operador.CodigoNumerico = "12345678";
  operador.NumeroParaCodigo = 805;
  operador.ModeloParaCodigo = 65;
  operador.TextoDataImportacao = "31/05/2024 11:59:00";
  operador.SuprimirPrevia = "S";
  operador.ChaveAtual = "chave do operador";
  operador.NumeroNFAtual = "805";
  operador.TipoDocumentoAtual = "N.F.C.e.";
  static_cast<VariaveisDocumento&>(n.core.run) = operador;
  n.core.run.DiasCertificado = 100;
  TWebServices& servicos = n.core.zelt.WebServices();
  const TNFeConsulta* consultaDoOperador = &servicos.Consulta();
  const TNFeEnvEvento* eventosDoOperador = &servicos.EnvEvento();
  n.core.zelt.EventoNFe().idLote = 7;

  {
    const DocumentSession::Uso uso(sessao());
    EXPECT_EQ(static_cast<const VariaveisDocumento&>(n.core.run), VariaveisDocumento{});
    EXPECT_NE(&servicos.Consulta(), consultaDoOperador);
    EXPECT_NE(&servicos.EnvEvento(), eventosDoOperador);
    EXPECT_EQ(n.core.zelt.EventoNFe().idLote, 0);
    // What is not the document's stays the window's.
    EXPECT_EQ(n.core.run.DiasCertificado, 100);
    n.core.run.TentativasEnvio = 1;
    n.core.zelt.EventoNFe().idLote = 1;
  }
  EXPECT_EQ(static_cast<const VariaveisDocumento&>(n.core.run), operador);
  EXPECT_EQ(&servicos.Consulta(), consultaDoOperador);
  EXPECT_EQ(&servicos.EnvEvento(), eventosDoOperador);
  EXPECT_EQ(n.core.zelt.EventoNFe().idLote, 7);
  const DocumentSession::Uso uso(sessao());
  EXPECT_EQ(n.core.run.TentativasEnvio, 1);
  EXPECT_EQ(n.core.zelt.EventoNFe().idLote, 1);
}

// A step of the chain reached without the chain's document refuses to work on the operator's.
TEST_F(DocumentSessionTest, AChainStepReachedWithoutItsDocumentRefuses) {
  Operador();
  EXPECT_THROW(sessao().exigirCadeia("T_TX"), std::logic_error);
  const DocumentSession::Uso uso(sessao());
  EXPECT_NO_THROW(sessao().exigirCadeia("T_TX"));
}

// The component's configuration a document is made and sent by is the chain's own once a
// document entered it: an operator's import of an NFC-e, or the settings page choosing another
// environment or emission type meanwhile, set the operator's; the chain's document keeps those
// it entered with, and the next one takes the operator's as they are then.
TEST_F(DocumentSessionTest, TheComponentsConfigurationIsTheChainsOwnFromItsDocumentsEntry) {
  TConfiguracoesNFe& conf = n.core.zelt.Configuracoes();
  const auto configuracao = [&] {
    return std::make_tuple(conf.Geral().ModeloDF(), conf.Geral().FormaEmissao(),
                           conf.WebServices().Ambiente, conf.Geral().CSC());
  };
  conf.Geral().SetModeloDF(moNFe);
  conf.Geral().SetFormaEmissao(teDPEC);
  conf.WebServices().Ambiente = taProducao;
  conf.Geral().SetCSC("CSC-PRODUCAO");
  const auto entrou = configuracao();
  {
    const DocumentSession::Uso uso(sessao());
    sessao().tomarAjustes();
  }
  // The operator meanwhile.
  conf.Geral().SetModeloDF(moNFCe);
  conf.Geral().SetFormaEmissao(teNormal);
  conf.WebServices().Ambiente = taHomologacao;
  conf.Geral().SetCSC("CSC-HOMOLOGACAO");
  const auto doOperador = configuracao();
  {
    const DocumentSession::Uso uso(sessao());
    EXPECT_EQ(configuracao(), entrou);
    // The window's events handled inside a step meet the operator's.
    sessao().foraDaCadeia([&] { EXPECT_EQ(configuracao(), doOperador); });
    EXPECT_EQ(configuracao(), entrou);
  }
  EXPECT_EQ(configuracao(), doOperador);
  // The next document enters with the operator's.
  const DocumentSession::Uso uso(sessao());
  sessao().tomarAjustes();
  EXPECT_EQ(configuracao(), doOperador);
}

// The settings a document entered the chain with are what its steps read to its end; a setting
// saved meanwhile is what the operator's screens read, and what the next document takes. Before
// any document entered, the chain reads the settings as they are.
TEST_F(DocumentSessionTest, TheChainsDocumentReadsTheSettingsItEnteredWith) {
  AppState& e = n.core.estado;
  e.setText(Controle::E_EMAILCONT, "contador@contabil.com.br");
  e.setChecked(Controle::R_AMBPROD);
  {
    const DocumentSession::Uso uso(sessao());
    EXPECT_EQ(sessao().ajustes().text(Controle::E_EMAILCONT), "contador@contabil.com.br");
    sessao().tomarAjustes();
  }
  e.setText(Controle::E_EMAILCONT, "novo@contabil.com.br");
  e.setChecked(Controle::R_AMBHOMO);
  EXPECT_EQ(sessao().ajustes().text(Controle::E_EMAILCONT), "novo@contabil.com.br");
  {
    const DocumentSession::Uso uso(sessao());
    EXPECT_EQ(sessao().ajustes().text(Controle::E_EMAILCONT), "contador@contabil.com.br");
    EXPECT_TRUE(sessao().ajustes().checked(Controle::R_AMBPROD));
    EXPECT_FALSE(sessao().ajustes().checked(Controle::R_AMBHOMO));
    sessao().foraDaCadeia(
        [&] { EXPECT_EQ(sessao().ajustes().text(Controle::E_EMAILCONT), "novo@contabil.com.br"); });
  }
  const DocumentSession::Uso uso(sessao());
  sessao().tomarAjustes();
  EXPECT_EQ(sessao().ajustes().text(Controle::E_EMAILCONT), "novo@contabil.com.br");
  EXPECT_TRUE(sessao().ajustes().checked(Controle::R_AMBHOMO));
}

TEST_F(DocumentSessionTest, OutsideTheChainThePumpIsThePumpAlone) {
  Operador();
  int bombeamentos = 0;
  n.portas.waiter.aoBombear = [&] { ++bombeamentos; };
  n.core.portas.waiter.bombear();
  EXPECT_EQ(bombeamentos, 1);
  EXPECT_FALSE(sessao().emUso());
  EXPECT_TRUE(DoOperador());
  EXPECT_EQ(Numero(), 805);
}

}  // namespace
}  // namespace jox::test
