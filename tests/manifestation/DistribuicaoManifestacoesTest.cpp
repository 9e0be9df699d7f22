// The distribution of DF-e into the month's manifestation list, against the local SEFAZ
// simulator's national distribution service: what is added, the last NSU, the messages, and a
// process killed right after a fetch.
#include "manifestation/DistribuicaoManifestacoes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ProcessoDeTeste.h"
#include "support/SimuladorDistribuicao.h"
#include "tests/manifestation/ManifestacaoFixture.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using test::GrupoControle;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr char kAcao[] =
    "http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe/nfeDistDFeInteresse";
constexpr char kNenhuma[] = "Não foi encontrada nenhuma NFE para manifestação!";

// An NF-e summary as the national environment packs it (resNFe_v1.01.xsd).
std::string ResNFe(const std::string& chave, const std::string& nome, const std::string& vNF) {
  return "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><chNFe>" + chave +
         "</chNFe><CNPJ>" + chave.substr(6, 14) + "</CNPJ><xNome>" + nome +
         "</xNome><IE>0961234567</IE><dhEmi>2024-05-09T15:20:00-03:00</dhEmi><tpNF>1</tpNF><vNF>" +
         vNF +
         "</vNF><digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal><dhRecbto>2024-05-09T15:21:10-03:00</"
         "dhRecbto>"
         "<nProt>135240000012345</nProt><cSitNFe>1</cSitNFe></resNFe>";
}

test::SimDocumentoDistribuicao Resumo(const std::string& nsu, const std::string& xml) {
  return {nsu, "resNFe_v1.01.xsd", xml};
}

class DistribuicaoManifestacoesTest : public test::ManifestacaoFixture {
 protected:
  void Responder(int cStat, const std::string& xMotivo, const std::string& ultNSU,
                 const std::vector<test::SimDocumentoDistribuicao>& documentos) {
    sim.AddService(kCaminhoDistribuicao, kAcao,
                   test::DistribuicaoDFe(
                       sim, test::RetDistDFeInt(cStat, xMotivo, ultNSU, ultNSU, documentos)));
  }

  // The chooser opened on the month, then "Desejo buscar mais N.F.e, emitidas para o meu
  // C.N.P.J.".
  int Buscar() {
    lista.abrirPorMes(ctx);
    return distribuicao.buscarNovas(ctx);
  }

  std::string Listadas(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i)
      s += GrupoControle(test::ChaveDeTeste(i), "11111111000191", "01/05/2024",
                         "EMITENTE " + std::to_string(i), std::to_string(i), "10");
    return s;
  }

  const std::string novaChave = test::ChaveDeTeste(123, "98765432000198");
  DistribuicaoManifestacoes distribuicao{nfe, lista, ouvinte};
};

TEST_F(DistribuicaoManifestacoesTest, NothingFoundStillAdvancesTheLastNsu) {
  test::WriteFile(controle, Listadas(1));
  Responder(137, "Nenhum documento localizado", "000000000000009", {});

  EXPECT_EQ(Buscar(), 0);
  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  EXPECT_EQ(Pedido(kCaminhoDistribuicao, "ultNSU"), "000000000000005");
  EXPECT_EQ(Pedido(kCaminhoDistribuicao, "CNPJ"), "11222333000181");
  EXPECT_EQ(Pedido(kCaminhoDistribuicao, "cUFAutor"), "35");
  EXPECT_THAT(ouvinte.nsus, ElementsAre("000000000000009"));
  EXPECT_THAT(ouvinte.mensagens, ElementsAre(kNenhuma));
  EXPECT_EQ(lista.estado().posicao, "1 de 1");
  EXPECT_TRUE(lista.estado().posicaoVisivel);
  EXPECT_EQ(test::ReadFile(controle), Listadas(1));
}

TEST_F(DistribuicaoManifestacoesTest, OnlyNewSummariesAreAddedEachOnce) {
  test::WriteFile(controle, Listadas(1));
  Responder(
      138, "Documento(s) localizado(s)", "000000000000014",
      {Resumo("000000000000010", ResNFe(test::ChaveDeTeste(1), "JA LISTADA", "10.00")),
       Resumo("000000000000011", ResNFe(novaChave, "JOSÉ DA SILVA &amp; FILHOS", "1500.50")),
       {"000000000000012", "resEvento_v1.01.xsd",
        test::ReadFile(test::TestDataDir() / "answers" / "dist-resEvento.xml")},
       Resumo("000000000000013", ResNFe(novaChave, "JOSÉ DA SILVA &amp; FILHOS", "1500.50"))});

  EXPECT_EQ(Buscar(), 1);
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("Foram encontradas: 1 N.F.e. para serem manifestadas!"));
  EXPECT_THAT(ouvinte.nsus, ElementsAre("000000000000014"));
  const EstadoManifestacao& e = lista.estado();
  EXPECT_EQ(e.posicao, "2 de 2");
  EXPECT_EQ(e.chave, novaChave);
  EXPECT_EQ(e.cnpjEmitente, "98765432000198");
  EXPECT_EQ(e.nomeEmitente, "JOSÉ DA SILVA & FILHOS");
  EXPECT_EQ(e.numero, "000000123");
  EXPECT_EQ(e.valor, "1500,50");
  EXPECT_EQ(e.emissao, "09/05/2024 15:20:00");
  EXPECT_EQ(e.protocolo, "135240000012345");
  // Already in the file, with the value at its shortest and the name in Windows-1252.
  EXPECT_EQ(test::ReadFile(controle),
            Listadas(1) + GrupoControle(novaChave, "98765432000198", "09/05/2024 15:20:00",
                                        "JOS\xC9 DA SILVA & FILHOS", "000000123", "1500,5",
                                        "135240000012345"));
}

TEST_F(DistribuicaoManifestacoesTest, TheFirstNewNFeIsShown) {
  test::WriteFile(controle, Listadas(5));
  Responder(138, "Documento(s) localizado(s)", "000000000000022",
            {Resumo("000000000000021", ResNFe(test::ChaveDeTeste(21), "NOVA A", "1")),
             Resumo("000000000000022", ResNFe(test::ChaveDeTeste(22), "NOVA B", "2"))});
  EXPECT_EQ(Buscar(), 2);
  EXPECT_EQ(lista.estado().posicao, "6 de 7");
  EXPECT_EQ(lista.estado().nomeEmitente, "NOVA A");
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("Foram encontradas: 2 N.F.e. para serem manifestadas!"));
  ControleManifestacoes lido;
  lido.carregar(controle);
  EXPECT_EQ(lido.contagemNFe(), 7);
}

TEST_F(DistribuicaoManifestacoesTest, OnlyEventsAndFullDocumentsAddNothing) {
  test::WriteFile(controle, Listadas(2));
  const fs::path respostas = test::TestDataDir() / "answers";
  Responder(
      138, "Documento(s) localizado(s)", "000000000000031",
      {{"000000000000030", "resEvento_v1.01.xsd", test::ReadFile(respostas / "dist-resEvento.xml")},
       {"000000000000031", "procNFe_v4.00.xsd", test::ReadFile(respostas / "dist-procNFe.xml")}});
  EXPECT_EQ(Buscar(), 0);
  EXPECT_THAT(ouvinte.mensagens, ElementsAre(kNenhuma));
  EXPECT_THAT(ouvinte.nsus, ElementsAre("000000000000031"));
  EXPECT_EQ(lista.estado().posicao, "2 de 2");
}

TEST_F(DistribuicaoManifestacoesTest, AFailedExchangeKeepsTheNsuAndTheList) {
  test::WriteFile(controle, Listadas(1));
  Responder(656, "Rejeição: Consumo Indevido", "000000000000000", {});
  EXPECT_EQ(Buscar(), 0);
  ASSERT_EQ(ouvinte.mensagens.size(), 1u);
  EXPECT_THAT(ouvinte.mensagens[0], HasSubstr("Consumo Indevido"));
  EXPECT_THAT(ouvinte.nsus, IsEmpty());
  EXPECT_FALSE(lista.estado().posicaoVisivel);
  EXPECT_EQ(test::ReadFile(controle), Listadas(1));

  // A month that does not exist sends nothing.
  ouvinte.mensagens.clear();
  lista.abrirPorMes(ctx);
  lista.definirMes("07");
  distribuicao.buscarNovas(ctx);
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("Este mês e ano nao existe."));
  EXPECT_EQ(Pedidos(kCaminhoDistribuicao), 1);
}

// The program killed at the worst moment: the answer taken, the NSU about to move. The month's
// file already holds the new NF-e, and asking again from the old NSU lists nothing twice.
TEST_F(DistribuicaoManifestacoesTest, AProcessKilledRightAfterAFetchKeepsTheNewNFe) {
  test::WriteFile(controle, Listadas(2));
  const std::vector<test::SimDocumentoDistribuicao> documentos = {
      Resumo("000000000000041", ResNFe(novaChave, "FORNECEDOR NOVO", "99.90")),
      Resumo("000000000000042", ResNFe(test::ChaveDeTeste(42), "OUTRO FORNECEDOR", "5"))};
  Responder(138, "Documento(s) localizado(s)", "000000000000042", documentos);

  // The program is this test run again as a process of its own, over this test's working
  // folder, that dies as the NSU reaches the window.
  if (test::PapelDoProcesso() == "morre-ao-receber-o-nsu") {
    ctx.pastaTrabalho = test::ArgumentosDoPapel().at(0);
    ouvinte.aoReceberNsu = [] { raise(SIGKILL); };
    Buscar();
    _exit(3);  // never reached: the NSU was handed over
  }
  test::ProcessoDeTeste filho =
      test::ProcessoDeTeste::EsteTeste("morre-ao-receber-o-nsu", {dir.path().string()});
  const int status = filho.esperar();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  ControleManifestacoes lido;
  lido.carregar(controle);
  EXPECT_EQ(lido.contagemNFe(), 4);
  EXPECT_TRUE(lido.contemChave(novaChave));
  EXPECT_TRUE(lido.contemChave(test::ChaveDeTeste(42)));
  // No temporary file is left beside it.
  std::vector<std::string> nomes;
  for (const fs::directory_entry& d : fs::directory_iterator(pastaMes))
    nomes.push_back(d.path().filename().string());
  EXPECT_THAT(nomes, ElementsAre("CONTROLE.TXT"));

  // The NSU never reached the settings: the same documents come again and add nothing.
  EXPECT_EQ(Buscar(), 0);
  EXPECT_THAT(ouvinte.mensagens, ElementsAre(kNenhuma));
  EXPECT_THAT(ouvinte.nsus, ElementsAre("000000000000042"));
  lido.carregar(controle);
  EXPECT_EQ(lido.contagemNFe(), 4);
  EXPECT_EQ(lista.estado().posicao, "4 de 4");
}

}  // namespace
}  // namespace jox
