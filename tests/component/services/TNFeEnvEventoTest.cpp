// The event service against the local SEFAZ simulator: a batch of cancellations signed event by
// event, checked by the simulator against the official schema, each answer matched to its
// event and every registered event stored as a schema-valid procEventoNFe.
#include "component/services/TNFeEnvEvento.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "component/messages/TEventoNFe.h"
#include "component/services/TWebServices.h"
#include "model/DateTime.h"
#include "platform/EFile.h"
#include "support/SimuladorEventos.h"
#include "tests/fixtures/ConsultasFixture.h"

namespace jox {
namespace {

using test::SimRespostaEvento;
using testing::HasSubstr;

constexpr char kCaminhoEvento[] = "/ws/NFeRecepcaoEvento4.asmx";
// Keys of SP (35), March 2026, the company's CNPJ, model 55, series 1, numbers 123 and 124;
// check digits by modulo 11 computed with python3 (weights 2..9 from the right).
constexpr char kChave1[] = "35260311222333000181550010000001231123456781";
constexpr char kChave2[] = "35260311222333000181550010000001241123456797";

class EnvEvento : public test::ConsultasFixture {
 protected:
  EnvEvento() { Enderecos({{"RecepcaoEvento", kCaminhoEvento}}); }

  // A new event of the company's, of that type on that key, dated now.
  TInfEvento& NovoEvento(TkdwTpEvento tipo, const std::string& chave) {
    TInfEvento& e = nfe.EventoNFe().Evento.New().InfEvento;
    e.tpAmb = taHomologacao;
    e.CNPJ = "11222333000181";
    e.chNFe = chave;
    e.dhEvento = Now();
    e.tpEvento = tipo;
    e.nSeqEvento = 1;
    return e;
  }

  void Cancelar(const std::string& chave, const std::string& nProt) {
    TInfEvento& e = NovoEvento(teCancelamento, chave);
    e.detEvento.nProt = nProt;
    e.detEvento.xJust = "Pedido cancelado pelo cliente";
  }

  TNFeEnvEvento& Servico() { return nfe.WebServices().EnvEvento(); }
  std::filesystem::path PastaEventos() {
    return nfe.Configuracoes().Arquivos().GetPathEvento(teCancelamento, "11222333000181", "", 0);
  }
  const TRetInfEvento& Ret(int i) { return nfe.EventoNFe().Evento.Items(i).RetInfEvento; }
};

TEST_F(EnvEvento, RegisteredEventIsStoredAsValidProcEvento) {
  sim.AddSefazService(kCaminhoEvento,
                      test::RecepcaoEvento4({{135, "Evento registrado e vinculado a NF-e"},
                                             {573, "Rejeição: Duplicidade de Evento"}}));
  Cancelar(kChave1, "135260000000123");
  Cancelar(kChave2, "135260000000124");
  Servico().SetidLote(42);

  EXPECT_TRUE(Servico().Executar());
  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  EXPECT_EQ(Servico().cStat(), 128);
  EXPECT_EQ(Servico().xMotivo(), "Lote de Evento Processado");
  EXPECT_EQ(nfe.EventoNFe().idLote, 42);

  // The Id: "ID", the type 110111, the key and the sequence "01".
  EXPECT_EQ(nfe.EventoNFe().Evento.Items(0).InfEvento.id, std::string("ID110111") + kChave1 + "01");
  EXPECT_EQ(Ret(0).cStat, 135);
  EXPECT_EQ(Ret(0).nProt, "135260000001000");
  EXPECT_EQ(Ret(1).cStat, 573);
  EXPECT_EQ(Ret(1).xMotivo, "Rejeição: Duplicidade de Evento");
  EXPECT_EQ(Ret(1).XML, "");
  EXPECT_EQ(Ret(1).NomeArquivo, "");

  const std::filesystem::path arquivo =
      PastaEventos() / (std::string("110111") + kChave1 + "01-procEventoNFe.xml");
  EXPECT_EQ(Ret(0).NomeArquivo, arquivo.string());
  ASSERT_TRUE(std::filesystem::exists(arquivo));
  const std::string proc = test::ReadFile(arquivo);
  EXPECT_THAT(proc, HasSubstr("<nProt>135260000001000</nProt>"));
  EXPECT_THAT(proc, HasSubstr("<SignatureValue>"));
  EXPECT_EQ(Ret(0).XML, proc.substr(proc.find("<procEventoNFe")));
  std::string saida;
  EXPECT_EQ(test::RunCommand("xmllint --noout --schema " +
                                 (test::SchemasDir() / "procEventoCancNFe_v1.00.xsd").string() +
                                 " " + arquivo.string() + " 2>&1",
                             &saida),
            0)
      << saida;
  // The signature made for the request still holds inside the processed event.
  EXPECT_EQ(test::RunCommand("xmlsec1 --verify --enabled-key-data x509 --id-attr:Id infEvento "
                             "--trusted-pem " +
                                 client.caPem.string() + " " + arquivo.string() + " 2>&1",
                             &saida),
            0)
      << saida;

  // Only the second event's file is missing; request and answer are in the event folder.
  EXPECT_FALSE(std::filesystem::exists(PastaEventos() /
                                       (std::string("110111") + kChave2 + "01-procEventoNFe.xml")));
  EXPECT_TRUE(std::filesystem::exists(PastaEventos() / "42-ped-eve.xml"));
  EXPECT_TRUE(std::filesystem::exists(PastaEventos() / "42-eve.xml"));
}

// A record of the exchange that cannot be written (a folder at its name) is logged and told,
// and never fails a batch whose event SEFAZ registered: the processed event is stored all the
// same, and the request still goes when its own record cannot be written.
TEST_F(EnvEvento, ARecordThatCannotBeWrittenNeverFailsARegisteredEvent) {
  sim.AddSefazService(kCaminhoEvento, test::RecepcaoEvento4({}));
  for (const char* registro : {"42-eve.xml", "42-ped-eve.xml"}) {
    SCOPED_TRACE(registro);
    std::filesystem::remove_all(PastaEventos());
    std::filesystem::create_directories(PastaEventos() / registro);
    log.clear();
    std::vector<std::string> naoGravados;
    nfe.OnRegistroNaoGravado = [&](const std::string& texto) { naoGravados.push_back(texto); };
    nfe.EventoNFe().Evento.Clear();
    Cancelar(kChave1, "135260000000123");
    Servico().SetidLote(42);

    EXPECT_TRUE(Servico().Executar());
    EXPECT_EQ(Ret(0).cStat, 135);
    const std::filesystem::path prova =
        PastaEventos() / (std::string("110111") + kChave1 + "01-procEventoNFe.xml");
    EXPECT_THAT(test::ReadFile(prova), HasSubstr("<nProt>135260000001000</nProt>"));
    const std::string texto = "Erro ao salvar.\r\nNão foi possível gravar o arquivo " +
                              (PastaEventos() / registro).string() + ": Is a directory";
    EXPECT_THAT(naoGravados, testing::ElementsAre(texto));
    EXPECT_THAT(log, testing::Contains("ERRO: " + texto));
  }
}

// The owner is told of the request once it is signed and before it leaves (an exception then
// sends nothing and writes no record), and of the answer once it is read and before the
// processed event it brings is stored.
TEST_F(EnvEvento, TheOwnerHoldsTheRequestBeforeItLeavesAndTheAnswerBeforeItsProof) {
  sim.AddSefazService(kCaminhoEvento, test::RecepcaoEvento4({}));
  const std::filesystem::path prova =
      PastaEventos() / (std::string("110111") + kChave1 + "01-procEventoNFe.xml");
  std::vector<std::string> vistos;
  nfe.OnRequisicaoPronta = [&](const TDFeWebService& s) {
    vistos.push_back("pedido " + std::to_string(sim.Requests().size()) +
                     (s.DadosMsg().find("<SignatureValue>") != std::string::npos ? " assinado"
                                                                                  : ""));
  };
  nfe.OnRespostaLida = [&](const TDFeWebService& s) {
    const auto& e = dynamic_cast<const TNFeEnvEvento&>(s);
    vistos.push_back("resposta " + std::to_string(e.cStat()) +
                     (std::filesystem::exists(prova) ? " com prova" : " sem prova"));
  };
  Cancelar(kChave1, "135260000000123");
  Servico().SetidLote(7);
  EXPECT_TRUE(Servico().Executar());
  EXPECT_THAT(vistos, testing::ElementsAre("pedido 0 assinado", "resposta 128 sem prova"));
  EXPECT_TRUE(std::filesystem::exists(prova));

  nfe.OnRequisicaoPronta = [](const TDFeWebService&) {
    throw EFile("Não foi possível gravar o arquivo marca: No space left on device");
  };
  std::filesystem::remove_all(PastaEventos());
  EXPECT_THAT([&] { Servico().Executar(); },
              testing::ThrowsMessage<EFile>(testing::StrEq(
                  "Não foi possível gravar o arquivo marca: No space left on device")));
  EXPECT_EQ(sim.Requests().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(PastaEventos() / "7-ped-eve.xml"));
  EXPECT_EQ(nfe.Status(), stIdle);
}

// The processed event made again from the request as sent and the answer group alone (what a
// record of the send keeps) is a valid procEventoNFe whose signature still holds, the same text
// the service stored.
TEST_F(EnvEvento, TheProcessedEventIsMadeAgainFromTheRequestAndItsAnswerGroup) {
  sim.AddSefazService(kCaminhoEvento, test::RecepcaoEvento4({}));
  Cancelar(kChave1, "135260000000123");
  Servico().SetidLote(1);
  ASSERT_TRUE(Servico().Executar());
  const std::string& retWS = Servico().RetWS();
  const std::size_t inicio = retWS.find("<retEvento");
  const std::size_t fim = retWS.find("</retEvento>");
  ASSERT_NE(fim, std::string::npos);
  const std::string grupo = retWS.substr(inicio, fim + 12 - inicio);

  const std::string proc = TNFeEnvEvento::MontarProcEvento(
      nfe.LerVersaoDeParams(LayNFeEvento), Servico().DadosMsg(), 1, grupo, 1);
  const std::filesystem::path arquivo = dir / "refeito.xml";
  test::WriteFile(arquivo, proc);
  EXPECT_EQ(ValidarComXmllint(arquivo, "procEventoCancNFe_v1.00.xsd"), "");
  std::string saida;
  EXPECT_EQ(test::RunCommand("xmlsec1 --verify --enabled-key-data x509 --id-attr:Id infEvento "
                             "--trusted-pem " +
                                 client.caPem.string() + " " + arquivo.string() + " 2>&1",
                             &saida),
            0)
      << saida;
  const std::string guardado = test::ReadFile(
      PastaEventos() / TNFeEnvEvento::NomeProcEvento(std::string("ID110111") + kChave1 + "01"));
  EXPECT_EQ(guardado.substr(guardado.find("<procEventoNFe")), proc);
}

struct CasoCasamento {
  const char* nome;
  std::vector<SimRespostaEvento> respostas;
  bool invertido;
  int cStat0, cStat1;
  std::string nProt0, nProt1;  // the simulator numbers protocols by request position
};

void PrintTo(const CasoCasamento& c, std::ostream* os) {
  *os << c.nome;
}

class EnvEventoCasamento : public EnvEvento, public testing::WithParamInterface<CasoCasamento> {};

TEST_P(EnvEventoCasamento, AnswersAreMatchedToTheirEvents) {
  const CasoCasamento& c = GetParam();
  sim.AddSefazService(kCaminhoEvento, test::RecepcaoEvento4(c.respostas, c.invertido));
  Cancelar(kChave1, "135260000000123");
  Cancelar(kChave2, "135260000000124");

  EXPECT_TRUE(Servico().Executar());
  EXPECT_EQ(Ret(0).cStat, c.cStat0);
  EXPECT_EQ(Ret(1).cStat, c.cStat1);
  EXPECT_EQ(Ret(0).nProt, c.nProt0);
  EXPECT_EQ(Ret(1).nProt, c.nProt1);
  EXPECT_EQ(Ret(0).XML.empty(), c.cStat0 != 135);
  EXPECT_EQ(Ret(1).XML.empty(), c.cStat1 != 135);
  int procs = 0;
  for (const auto& e : std::filesystem::directory_iterator(PastaEventos()))
    procs += e.path().filename().string().find("procEventoNFe") != std::string::npos;
  EXPECT_EQ(procs, (c.cStat0 == 135) + (c.cStat1 == 135));
}

const char kDuplicidade[] = "Rejeição: Duplicidade de Evento";

INSTANTIATE_TEST_SUITE_P(
    Casos, EnvEventoCasamento,
    testing::Values(
        CasoCasamento{
            "OrdemInversa", {{}, {}}, true, 135, 135, "135260000001000", "135260000001001"},
        CasoCasamento{"NenhumRegistrado",
                      {{573, kDuplicidade}, {573, kDuplicidade}},
                      false,
                      573,
                      573,
                      "",
                      ""},
        // The refusal names no key: it answers the event of its own position.
        CasoCasamento{
            "SemChavePelaPosicao",
            {{135, "Evento registrado e vinculado a NF-e"}, {489, "Rejeição: CNPJ inválido", true}},
            false,
            135,
            489,
            "135260000001000",
            ""}),
    [](const testing::TestParamInfo<CasoCasamento>& i) { return std::string(i.param.nome); });

TEST_F(EnvEvento, BatchNotProcessedGivesFalse) {
  sim.AddSefazService(kCaminhoEvento, test::RecepcaoEvento4({}));
  test::SimTurno turno;
  turno.cStat = 215;
  turno.xMotivo = "Rejeição: Falha no schema XML";
  sim.ScriptService(kCaminhoEvento, turno);
  Cancelar(kChave1, "135260000000123");

  EXPECT_FALSE(Servico().Executar());
  EXPECT_EQ(Servico().cStat(), 215);
  EXPECT_EQ(Servico().Msg(), "Rejeição: Falha no schema XML");
  EXPECT_EQ(Ret(0).cStat, 0);
}

// --- Where each event goes ---

// An NF-e of another company addressed to ours, and an NFC-e of ours: SP, March 2026; check
// digits by modulo 11 computed with python3.
constexpr char kChaveRecebida[] = "35260312345678000195550010000004561123456780";
constexpr char kChaveNFCeEvento[] = "35260311222333000181650010000001251123456789";
constexpr char kWsdlEvento[] = "http://www.portalfiscal.inf.br/nfe/wsdl/";

struct CasoRota {
  const char* nome;
  TkdwTpEvento tipo;
  const char* chave;
  TkdwTipoEmissao forma;
  const char* caminho;  // the address of the table the request must reach
  const char* wsdl;     // and the WSDL of its action
};

void PrintTo(const CasoRota& c, std::ostream* os) {
  *os << c.nome;
}

// One table holding every reception an event may go to, each at an address of its own.
class RotaEvento : public EnvEvento, public testing::WithParamInterface<CasoRota> {
 protected:
  RotaEvento() {
    const std::pair<const char*, std::vector<std::pair<const char*, const char*>>> secoes[] = {
        {"NFe_SP_H", {{"RecepcaoEvento_4.00", "/sp/evento"}}},
        {"NFe_AN_H", {{"RecepcaoEvento_4.00", "/an/evento"}, {"EventoEPEC_1.00", "/an/epec"}}},
        {"NFCe_SP_H",
         {{"RecepcaoEvento_4.00", "/sp/nfce/evento"}, {"EventoEPEC_1.00", "/sp/nfce/epec"}}},
        {"NFe_SVC-AN_H", {{"RecepcaoEvento_4.00", "/svc-an/evento"}}},
        {"NFe_SVC-RS_H", {{"RecepcaoEvento_4.00", "/svc-rs/evento"}}}};
    std::string ini;
    for (const auto& [secao, chaves] : secoes) {
      ini += "[" + std::string(secao) + "]\r\n";
      for (const auto& [chave, caminho] : chaves) {
        ini += std::string(chave) + "=" + sim.Url(caminho) + "\r\n";
        const bool epec = std::string(chave).rfind("EventoEPEC", 0) == 0;
        sim.AddSefazService(caminho, epec ? test::RecepcaoEPEC() : test::RecepcaoEvento4({}));
      }
    }
    test::WriteFile(dir / "servicos.ini", ini);
  }

  // An event of the type on the key, filled as its schema asks.
  void Evento(TkdwTpEvento tipo, const std::string& chave) {
    TInfEvento& e = NovoEvento(tipo, chave);
    TDetEvento& d = e.detEvento;
    d.xCorrecao = "Endereco do destinatario corrigido";
    d.SetxCondUso("");
    d.nProt = "135260000000123";
    d.xJust = "Pedido cancelado pelo cliente";
    if (tipo == teEPECNFe) {
      const bool nfce = chave.compare(20, 2, "65") == 0;
      e.SetcOrgao(nfce ? 35 : 91);
      d.cOrgaoAutor = 35;
      d.verAplic = "joxPlau 1.0";
      d.dhEmi = Now();
      d.tpNF = tnSaida;
      d.IE = "110042490114";
      d.dest.UF = "SP";
      d.dest.CNPJCPF = "12345678909";
      d.vNF = Decimal4::Parse("100.5");
      d.vICMS = Decimal4::Parse("18.09");
    } else if (tipo != teCCe && tipo != teCancelamento) {
      e.SetcOrgao(91);  // the recipient's manifestation is the national environment's
    }
  }
};

TEST_P(RotaEvento, RequestReachesTheReceptionOfItsKind) {
  const CasoRota& c = GetParam();
  TConfiguracoesNFe& conf = nfe.Configuracoes();
  conf.Geral().SetFormaEmissao(c.forma);
  // The application sets the model of the document it works on.
  conf.Geral().SetModeloDF(std::string(c.chave).compare(20, 2, "65") == 0 ? moNFCe : moNFe);
  Evento(c.tipo, c.chave);

  EXPECT_TRUE(Servico().Executar());
  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  const std::vector<test::SimRequest> pedidos = sim.Requests();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].target, c.caminho);
  EXPECT_EQ(pedidos[0].Action(), std::string(kWsdlEvento) + c.wsdl + "/nfeRecepcaoEvento");
  EXPECT_EQ(Servico().cStat(), 128);
  EXPECT_EQ(Ret(0).cStat, 135);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RotaEvento,
    testing::Values(
        CasoRota{"CCeNaUF", teCCe, kChave1, teNormal, "/sp/evento", "NFeRecepcaoEvento4"},
        CasoRota{"CancelamentoNaUF", teCancelamento, kChave1, teNormal, "/sp/evento",
                 "NFeRecepcaoEvento4"},
        CasoRota{"CancelamentoNFCeNaSecaoDaNFCe", teCancelamento, kChaveNFCeEvento, teNormal,
                 "/sp/nfce/evento", "NFeRecepcaoEvento4"},
        CasoRota{"CancelamentoEmSVCAN", teCancelamento, kChave1, teSVCAN, "/svc-an/evento",
                 "NFeRecepcaoEvento4"},
        CasoRota{"CCeEmSVCRS", teCCe, kChave1, teSVCRS, "/svc-rs/evento", "NFeRecepcaoEvento4"},
        CasoRota{"ConfirmacaoNoAN", teManifDestConfirmacao, kChaveRecebida, teNormal, "/an/evento",
                 "NFeRecepcaoEvento4"},
        // The issuer's contingency does not move the national environment's events.
        CasoRota{"CienciaNoANMesmoEmSVC", teManifDestCiencia, kChaveRecebida, teSVCAN, "/an/evento",
                 "NFeRecepcaoEvento4"},
        CasoRota{"EPECdaNFeNaRecepcaoEPECdoAN", teEPECNFe, kChave1, teDPEC, "/an/epec",
                 "RecepcaoEvento"},
        CasoRota{"EPECdaNFCeNaSecaoEPECdaUF", teEPECNFe, kChaveNFCeEvento, teDPEC, "/sp/nfce/epec",
                 "RecepcaoEvento"}),
    [](const testing::TestParamInfo<CasoRota>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace jox
