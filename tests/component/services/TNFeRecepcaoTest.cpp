// Batches against the local SEFAZ simulator: submission (plain or compressed, asynchronous or
// synchronous), the result fetched while the batch is in processing, each protocol joined to
// its signed document as nfeProc and stored, the layout the documents' version and state call
// for, and the operator's texts of a refusal.
#include "component/services/TNFeRecepcao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "component/TZeltNFe.h"
#include "component/services/TNFeRetRecepcao.h"
#include "component/services/TWebServices.h"
#include "model/EZeltDFeException.h"
#include "model/EZeltNFeException.h"
#include "platform/Hash.h"
#include "tests/component/LoteFixture.h"

namespace jox {
namespace {

using test::IntegradorGravador;
using test::kAutorizacao;
using test::kRetAutorizacao;
using test::kWsdlNFe;
using test::Parametro;
using test::SimRequest;
using test::Turno;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;
using testing::StrEq;
using testing::ThrowsMessage;

constexpr char kEnviNFe[] = "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"";

// The NFe element of a signed document: from "<NFe" to its end tag, as the batch carries it.
std::string ElementoDaNota(NotaFiscal& nota) {
  const std::string& assinado = nota.XMLAssinado();
  const std::size_t inicio = assinado.find("<NFe");
  const std::size_t fim = assinado.find("</NFe>") + 6;
  return assinado.substr(inicio, fim - inicio);
}

// A base document at layout 3.10, whose GTIN fields take digits only ("SEM GTIN" came with 4.00).
TNFe Versao310(TNFe nfe) {
  nfe.infNFe.SetVersao(3.10);
  nfe.Det.Items(0).Prod.cEAN.clear();
  nfe.Det.Items(0).Prod.cEANTrib.clear();
  return nfe;
}

// Characters of UTF-8 text: every byte that does not continue a sequence (10xxxxxx).
std::size_t Caracteres(const std::string& texto) {
  return static_cast<std::size_t>(std::count_if(texto.begin(), texto.end(), [](char c) {
    return (static_cast<unsigned char>(c) >> 6) != 2;
  }));
}

class Lote : public test::LoteFixture {};

TEST_F(Lote, AsyncBatchIsAuthorisedAfterProcessingAndStoredAsNfeProc) {
  sim.ScriptService(kRetAutorizacao, Turno(105));
  sim.ScriptService(kRetAutorizacao, Turno(105));
  NotaFiscal& nota = NotaAssinada();

  EXPECT_TRUE(nfe.WebServices().Envia(7));

  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  TNFeRecepcao& enviar = nfe.WebServices().Enviar();
  TNFeRetRecepcao& retorno = nfe.WebServices().Retorno();
  EXPECT_EQ(enviar.cStat(), 103);
  const std::string recibo = enviar.Recibo();
  ASSERT_FALSE(recibo.empty());
  // No wait before the first query (AguardarConsultaRet 0), then one second between the three.
  EXPECT_THAT(esperas, ElementsAre(0, 1000, 1000));
  EXPECT_EQ(sim.Requests().size(), 4u);
  EXPECT_EQ(retorno.cStat(), 100);
  EXPECT_EQ(retorno.ChaveNFe(), nota.NumID());
  EXPECT_EQ(retorno.Protocolo(), "135260000000001");
  EXPECT_EQ(retorno.Msg(), "Autorizado o uso da NF-e");
  ConfereNfeProc(nota);
  // The batch message as the authority reads it: header-free 4.00, asynchronous.
  EXPECT_EQ(enviar.DadosMsg(), std::string(kEnviNFe) + "4.00\"><idLote>7</idLote><indSinc>0" +
                                   "</indSinc>" + ElementoDaNota(nota) + "</enviNFe>");

  std::vector<std::string> esperados = {"7-env-lot.xml", "7-rec.xml", recibo + "-ped-rec.xml",
                                        recibo + "-pro-rec.xml"};
  std::sort(esperados.begin(), esperados.end());
  EXPECT_THAT(ArquivosSalvos(), ElementsAreArray(esperados));
}

// The records of the exchanges are the operator's: one that cannot be written (its folder taken
// by a file) is logged and told, and the batch goes on to its authorised document as if it had
// been written. The owner hears of each answer read before its record is written.
TEST_F(Lote, ARecordThatCannotBeWrittenNeverFailsTheBatch) {
  test::WriteFile(dir / "Salvar", "um arquivo no lugar da pasta");
  std::vector<std::string> naoGravados, logs, lidas;
  nfe.OnRegistroNaoGravado = [&](const std::string& texto) { naoGravados.push_back(texto); };
  nfe.OnGerarLog = [&](const std::string& linha, bool& tratado) {
    logs.push_back(linha);
    tratado = false;
  };
  nfe.OnRespostaLida = [&](const TDFeWebService& servico) { lidas.push_back(servico.ClassName()); };
  NotaFiscal& nota = NotaAssinada();

  EXPECT_TRUE(nfe.WebServices().Envia(7));
  ConfereNfeProc(nota);
  EXPECT_EQ(test::ReadFile(dir / "Salvar"), "um arquivo no lugar da pasta");
  // The request and the answer of the submission and of the result query.
  ASSERT_EQ(naoGravados.size(), 4u);
  for (const std::string& t : naoGravados)
    EXPECT_THAT(t, testing::StartsWith("Erro ao salvar.\r\n"));
  EXPECT_EQ(
      std::count_if(logs.begin(), logs.end(),
                    [](const std::string& l) { return l.rfind("ERRO: Erro ao salvar.", 0) == 0; }),
      4);
  EXPECT_THAT(lidas, ElementsAre("TNFeRecepcao", "TNFeRetRecepcao"));
}

// The answer is told to the owner before its record is written and before the processed
// document is stored: a full disk or a crash there loses nothing the owner keeps.
TEST_F(Lote, TheOwnerHearsOfTheAnswerBeforeAnythingItBringsIsWritten) {
  NotaFiscal& nota = NotaAssinada();
  const std::string armazenado = nota.NomeArq();
  ASSERT_FALSE(armazenado.empty());
  std::vector<std::string> vistos;
  nfe.OnRespostaLida = [&](const TDFeWebService& servico) {
    const auto* resultado = dynamic_cast<const TNFeRetRecepcao*>(&servico);
    if (!resultado) return;
    // The result's record and the processed document are not written yet.
    vistos.push_back(std::to_string(resultado->NFeRetorno().cStat) + " " +
                     std::to_string(resultado->NFeRetorno().ProtDFe.Count()) + " " +
                     std::to_string(Arquivos(dir / "Salvar").size()) + " " +
                     (test::ReadFile(armazenado).find("<nfeProc") == std::string::npos
                          ? "assinado"
                          : "processado"));
  };
  ASSERT_TRUE(nfe.WebServices().Envia(7));
  // env-lot, rec and ped-rec are written; pro-rec is not yet.
  EXPECT_THAT(vistos, ElementsAre("104 1 3 assinado"));
  ConfereNfeProc(nota);
  EXPECT_EQ(ArquivosSalvos().size(), 4u);
}

// The records of a batch number sent again (the program sends every document as batch 1) are
// the same files written again in place: no new inode each time, nothing left beside them.
TEST_F(Lote, RecordsOfABatchNumberSentAgainAreTheSameFilesWrittenAgain) {
  const auto inode = [this](const std::string& nome) {
    struct stat st {};
    return ::stat((dir / "Salvar" / nome).c_str(), &st) == 0 ? st.st_ino : 0;
  };
  NotaAssinada();
  ASSERT_TRUE(nfe.WebServices().Envia(1));
  const auto lote = inode("1-env-lot.xml");
  const auto recibo = inode("1-rec.xml");
  ASSERT_NE(lote, 0u);
  ASSERT_NE(recibo, 0u);

  nfe.NotasFiscais().Clear();
  TNFe base = test::NFeBase55();
  base.Ide.nNF = 1240;
  NotaFiscal& segunda = NotaAssinada(base);
  ASSERT_TRUE(nfe.WebServices().Envia(1));
  ConfereNfeProc(segunda);

  EXPECT_EQ(inode("1-env-lot.xml"), lote);
  EXPECT_EQ(inode("1-rec.xml"), recibo);
  const std::string declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  EXPECT_EQ(test::ReadFile(dir / "Salvar" / "1-env-lot.xml"),
            declaracao + std::string(kEnviNFe) + "4.00\"><idLote>1</idLote><indSinc>0" +
                "</indSinc>" + ElementoDaNota(segunda) + "</enviNFe>");
  EXPECT_EQ(test::ReadFile(dir / "Salvar" / "1-rec.xml"),
            declaracao + nfe.WebServices().Enviar().RetWS());
  EXPECT_EQ(Validar(test::ReadFile(dir / "Salvar" / "1-rec.xml"), "retEnviNFe_v4.00.xsd"), "");
  // Two receipts, four records each batch, two of them shared.
  EXPECT_EQ(ArquivosSalvos().size(), 6u);
}

TEST_F(Lote, SyncBatchAppliesTheProtocolWithoutResultQuery) {
  NotaFiscal& nota = NotaAssinada();

  EXPECT_TRUE(nfe.WebServices().Envia("8", true));

  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  EXPECT_EQ(sim.Requests().size(), 1u);
  EXPECT_TRUE(esperas.empty());
  EXPECT_EQ(nfe.WebServices().Enviar().cStat(), 100);
  EXPECT_THAT(nfe.WebServices().Enviar().DadosMsg(), HasSubstr("<indSinc>1</indSinc>"));
  ConfereNfeProc(nota);
  // No receipt in the answer: the answer is saved under the batch number.
  EXPECT_THAT(ArquivosSalvos(), ElementsAre("8-env-lot.xml", "8-pro-lot.xml"));
}

TEST_F(Lote, SyncBatchAnsweredWithAReceiptGoesOnToTheResultQuery) {
  lote.SincronoComRecibo(true);
  NotaFiscal& nota = NotaAssinada();

  EXPECT_TRUE(nfe.WebServices().Envia("22", true));

  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  const std::vector<SimRequest> pedidos = sim.Requests();
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_EQ(pedidos[0].target, kAutorizacao);
  EXPECT_THAT(pedidos[0].body, HasSubstr("<indSinc>1</indSinc>"));
  EXPECT_EQ(pedidos[1].target, kRetAutorizacao);
  EXPECT_THAT(esperas, ElementsAre(0));
  TNFeRecepcao& enviar = nfe.WebServices().Enviar();
  EXPECT_EQ(enviar.cStat(), 103);
  const std::string recibo = enviar.Recibo();
  ASSERT_FALSE(recibo.empty());
  EXPECT_EQ(nfe.WebServices().Retorno().Recibo(), recibo);
  EXPECT_EQ(nfe.WebServices().Retorno().cStat(), 100);
  ConfereNfeProc(nota);
  // The synchronous answer and the result share the receipt's name; the result is the one kept.
  EXPECT_THAT(ArquivosSalvos(),
              ElementsAre("22-env-lot.xml", recibo + "-ped-rec.xml", recibo + "-pro-rec.xml"));
  EXPECT_THAT(test::ReadFile(dir / "Salvar" / (recibo + "-pro-rec.xml")),
              HasSubstr("<retConsReciNFe"));
}

TEST_F(Lote, SyncBatchOfTwoDocumentsIsRefusedAndNothingIsApplied) {
  NotaFiscal& primeira = NotaAssinada();
  TNFe base = test::NFeBase55();
  base.Ide.nNF = 1236;
  NotaFiscal& segunda = NotaAssinada(base);

  const std::string motivo =
      "Rejeição: Solicitada resposta síncrona para Lote com mais de uma NF-e (indSinc=1)";
  EXPECT_THAT([&] { nfe.WebServices().Envia("31", true); },
              ThrowsMessage<EZeltNFeException>(StrEq(motivo)));

  TNFeRecepcao& enviar = nfe.WebServices().Enviar();
  EXPECT_EQ(enviar.cStat(), 452);
  EXPECT_EQ(enviar.Recibo(), "");
  // The refusal is the one answer: no result query, no protocol.
  EXPECT_EQ(sim.Requests().size(), 1u);
  EXPECT_EQ(Validar(enviar.RetWS(), "retEnviNFe_v4.00.xsd"), "");
  EXPECT_THAT(enviar.RetWS(), Not(HasSubstr("protNFe")));
  EXPECT_EQ(primeira.cStat(), 0);
  EXPECT_EQ(segunda.cStat(), 0);
  EXPECT_TRUE(sim.AnswersOutOfSchema().empty());
}

TEST_F(Lote, ZippedBatchGoesAsGzipInBase64UnderTheZipAction) {
  NotaFiscal& nota = NotaAssinada();

  EXPECT_TRUE(nfe.WebServices().Envia(20, false, true));

  // The simulator unpacked the batch and found it valid, with the document's own digest.
  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  ConfereNfeProc(nota);
  const std::vector<SimRequest> pedidos = sim.Requests();
  ASSERT_EQ(pedidos.size(), 2u);
  const std::string servico = std::string(kWsdlNFe) + "NFeAutorizacao4";
  EXPECT_EQ(pedidos[0].Action(), servico + "/nfeAutorizacaoLoteZIP");
  EXPECT_THAT(pedidos[0].body, HasSubstr("<soap12:Body><nfeDadosMsgZip xmlns=\"" + servico +
                                         "\">H4sI"));  // the gzip magic 1F 8B 08 in Base64
  // The result query is never compressed.
  EXPECT_EQ(pedidos[1].Action(),
            std::string(kWsdlNFe) + "NFeRetAutorizacao4/nfeRetAutorizacaoLote");
  EXPECT_THAT(pedidos[1].body, HasSubstr("<nfeDadosMsg xmlns="));

  // Unpacked by Python's strict Base64 and gzip, the message is the plain batch.
  test::WriteFile(dir / "zip.txt", nfe.WebServices().Enviar().DadosMsg());
  EXPECT_EQ(test::RunOrFail(test::Python3() +
                            " -c 'import base64, gzip, sys; sys.stdout.write(gzip."
                            "decompress(base64.b64decode(open(sys.argv[1]).read(), "
                            "validate=True)).decode())' " +
                            (dir / "zip.txt").string()),
            std::string(kEnviNFe) + "4.00\"><idLote>20</idLote><indSinc>0</indSinc>" +
                ElementoDaNota(nota) + "</enviNFe>");
}

TEST_F(Lote, MessageAbove512000CharactersIsRefusedBeforeSending) {
  struct Caso {
    std::size_t caracteres;  // of the plain message
    bool zipado;
    bool acentos;  // 2000 of the characters are "ç", two bytes each
    std::string erro;
  };
  const std::string transmitido = "\r\nErro ao Transmitir";
  const std::string acima = "Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ";
  // 512,001 / 1024 = 500.0009 and 615,423 / 1024 = 600.999: the Kbytes are truncated.
  const Caso casos[] = {
      {512000, false, false, transmitido},
      {512001, false, false, acima + "500 Kbytes"},
      {615423, false, false, acima + "600 Kbytes"},
      // Counted after compression: the same text is far below the limit.
      {615423, true, false, transmitido},
      // Characters, not bytes: 514,000 bytes of UTF-8 are 512,000 characters.
      {512000, false, true, transmitido},
      {512001, false, true, acima + "500 Kbytes"},
  };
  nfe.Configuracoes().Geral().RetirarAcentos = false;
  bool transmitiu = false;
  nfe.OnTransmit = [&](const std::string&, const std::string&, const std::string&,
                       const std::string&, std::string&, int&, int& codigoInterno) {
    transmitiu = true;
    codigoInterno = 1;
  };
  // The message grows one character with each character of the additional information.
  TNFe base = test::NFeBase55();
  base.InfAdic.infCpl = "X";
  const std::size_t fixo =
      Caracteres(std::string(kEnviNFe) + "4.00\"><idLote>23</idLote><indSinc>0</indSinc>" +
                 ElementoDaNota(NotaAssinada(base)) + "</enviNFe>") -
      1;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.caracteres) + (c.zipado ? " zip" : "") +
                 (c.acentos ? " acentos" : ""));
    nfe.NotasFiscais().Clear();
    const std::size_t acentos = c.acentos ? 2000 : 0;
    base.InfAdic.infCpl = std::string(c.caracteres - fixo - acentos, 'X');
    for (std::size_t i = 0; i < acentos; ++i) base.InfAdic.infCpl += "ç";
    NotaAssinada(base);
    transmitiu = false;

    EXPECT_THAT([&] { nfe.WebServices().Envia(23, false, c.zipado); },
                ThrowsMessage<EZeltDFeException>(StrEq(c.erro)));
    EXPECT_EQ(transmitiu, c.erro == transmitido);
    if (!c.zipado) {
      EXPECT_EQ(Caracteres(nfe.WebServices().Enviar().DadosMsg()), c.caracteres);
    }
  }

  // A log handler that takes the failure does not let the oversized batch go out.
  nfe.OnGerarLog = [](const std::string& linha, bool& tratado) {
    tratado = linha.rfind("ERRO: ", 0) == 0;
  };
  transmitiu = false;
  EXPECT_FALSE(nfe.WebServices().Enviar().Executar());
  EXPECT_FALSE(transmitiu);
}

TEST_F(Lote, DigestOfTheProtocolMustMatchTheDocumentsSignature) {
  // SHA-1 sized, but not the document's.
  const std::string outroDigest = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  struct Caso {
    bool validar;
  };
  for (const Caso c : {Caso{true}, Caso{false}}) {
    SCOPED_TRACE(c.validar);
    nfe.NotasFiscais().Clear();
    nfe.Configuracoes().Geral().ValidarDigest = c.validar;
    NotaFiscal& primeira = NotaAssinada();
    TNFe base = test::NFeBase55();
    base.Ide.nNF = 1236;
    NotaFiscal& segunda = NotaAssinada(base);
    lote.DigestPara(primeira.NumID(), outroDigest);

    if (c.validar) {
      // The first protocol stops the batch: the second document gets nothing either.
      EXPECT_THAT([&] { nfe.WebServices().Envia(24); },
                  ThrowsMessage<EZeltNFeException>(
                      StrEq("DigestValue do documento " + primeira.NumID() + " não confere.")));
      EXPECT_EQ(primeira.NFe().procNFe.cStat, 0);
      EXPECT_EQ(segunda.NFe().procNFe.cStat, 0);
      EXPECT_THAT(test::ReadFile(segunda.NomeArq()), Not(HasSubstr("protNFe")));
      EXPECT_EQ(nfe.Status(), stIdle);
    } else {
      EXPECT_TRUE(nfe.WebServices().Envia(24));
      EXPECT_EQ(primeira.NFe().procNFe.digVal, outroDigest);
      ConfereNfeProc(primeira);
      ConfereNfeProc(segunda);
    }
  }
}

TEST_F(Lote, DigestMismatchOfASyncAnswerPassesTheExchangesFunnel) {
  NotaFiscal& nota = NotaAssinada();
  lote.DigestPara(nota.NumID(), "AAAAAAAAAAAAAAAAAAAAAAAAAAA=");

  // The service's error text is empty: the line break stands alone before the message.
  EXPECT_THAT([&] { nfe.WebServices().Envia(25, true); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("\r\nDigestValue do documento " + nota.NumID() + " não confere.")));
  EXPECT_EQ(nota.NFe().procNFe.cStat, 0);
  EXPECT_THAT(log, testing::Contains("ERRO: \r\nDigestValue do documento " + nota.NumID() +
                                     " não confere."));
}

TEST_F(Lote, TwoDocumentsOneRejectedStoresTheConfirmedAndListsTheOther) {
  NotaFiscal& confirmada = NotaAssinada();
  TNFe base = test::NFeBase55();
  base.Ide.nNF = 1236;
  NotaFiscal& rejeitada = NotaAssinada(base);
  const std::string semProtocolo = test::ReadFile(rejeitada.NomeArq());
  lote.ProtocoloPara(rejeitada.NumID(), 539,
                     "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso");

  // One document confirmed is a success; the other is listed for the operator.
  EXPECT_TRUE(nfe.WebServices().Envia(21));

  EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
  TNFeRetRecepcao& retorno = nfe.WebServices().Retorno();
  EXPECT_EQ(retorno.Msg(),
            "Nota(s) não confirmadas:\r\n1236->539-Rejeição: Duplicidade de NF-e, com "
            "diferença na Chave de Acesso\r\n");
  // The fields of the first protocol.
  EXPECT_EQ(retorno.xMotivo(), "Autorizado o uso da NF-e");
  EXPECT_EQ(retorno.cStat(), 100);
  EXPECT_EQ(retorno.ChaveNFe(), confirmada.NumID());
  EXPECT_EQ(retorno.Protocolo(), "135260000000001");
  EXPECT_EQ(retorno.NFeRetorno().ProtDFe.Count(), 2);
  ConfereNfeProc(confirmada);
  EXPECT_EQ(rejeitada.cStat(), 539);
  EXPECT_EQ(rejeitada.NFe().procNFe.nProt, "");
  // The refused document stays as it was signed.
  EXPECT_EQ(test::ReadFile(rejeitada.NomeArq()), semProtocolo);
  EXPECT_EQ(rejeitada.XMLOriginal(), rejeitada.XMLAssinado());
  const std::string recibo = nfe.WebServices().Enviar().Recibo();
  EXPECT_THAT(ArquivosSalvos(), ElementsAre("21-env-lot.xml", "21-rec.xml", recibo + "-ped-rec.xml",
                                            recibo + "-pro-rec.xml"));
}

// An answer that first authorises a document and then gives its key another protocol: the
// document stays authorised (its nfeProc is already stored) and the later protocol is
// reported, not applied. An identical repetition is not worth a report.
TEST_F(Lote, LaterConflictingProtocolOfTheSameKeyIsReportedNotApplied) {
  struct Caso {
    int cStat;
    std::string xMotivo;
    std::string nProt;  // of the repeated protocol; a refusal carries none
    bool relatado;
  };
  const Caso casos[] = {
      {539, "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso", "", true},
      {110, "Uso Denegado", "", true},
      {100, "Autorizado o uso da NF-e", "135260000000002", true},
      {100, "Autorizado o uso da NF-e", "135260000000001", false}};
  int lote_ = 30;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cStat);
    nfe.NotasFiscais().Clear();
    log.clear();
    TNFe base = test::NFeBase55();
    base.Ide.nNF = 1300 + lote_;
    NotaFiscal& nota = NotaAssinada(base);
    lote.ProtocoloRepetidoPara(nota.NumID(), c.cStat, c.xMotivo, c.nProt);

    EXPECT_TRUE(nfe.WebServices().Envia(++lote_));

    TNFeRetRecepcao& retorno = nfe.WebServices().Retorno();
    ASSERT_EQ(retorno.NFeRetorno().ProtDFe.Count(), 2);
    ConfereNfeProc(nota);
    EXPECT_TRUE(nota.Confirmada());
    EXPECT_EQ(nota.Msg(), "Autorizado o uso da NF-e");
    if (!c.relatado) {
      EXPECT_THAT(retorno.ProtocolosIgnorados(), ElementsAre());
      EXPECT_EQ(retorno.Msg(), "Autorizado o uso da NF-e");
      continue;
    }
    const std::string aviso = "Chave " + nota.NumID() + ": protocolo " +
                              (c.nProt.empty() ? "sem número" : c.nProt) + " (" +
                              std::to_string(c.cStat) + " - " + c.xMotivo +
                              ") ignorado; a NF-e já está confirmada nesta resposta pelo "
                              "protocolo 135260000000001 (100 - Autorizado o uso da NF-e)";
    EXPECT_THAT(retorno.ProtocolosIgnorados(), ElementsAre(aviso));
    EXPECT_EQ(retorno.Msg(), "Autorizado o uso da NF-e\r\n" + aviso);
    EXPECT_THAT(log, testing::Contains(testing::HasSubstr(aviso)));
  }
}

TEST_F(Lote, RejectedDocumentRaisesTheUnconfirmedList) {
  NotaFiscal& nota = NotaAssinada();
  lote.ProtocoloPara(nota.NumID(), 539,
                     "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso");

  EXPECT_THAT([&] { nfe.WebServices().Envia(9); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("Nota(s) não confirmadas:\r\n1234->539-Rejeição: Duplicidade de NF-e, "
                        "com diferença na Chave de Acesso\r\n")));
  EXPECT_EQ(nfe.WebServices().Retorno().cStat(), 539);
  EXPECT_EQ(nota.cStat(), 539);
  const std::string gravado = test::ReadFile(nota.NomeArq());
  EXPECT_THAT(gravado, Not(HasSubstr("protNFe")));
  EXPECT_THAT(gravado, HasSubstr("<NFe"));
}

TEST_F(Lote, WaitLoopAsksTentativasPlusOneTimesAtLeastOneSecondApart) {
  struct Caso {
    int tentativas;
    unsigned intervalo;
    std::vector<long long> esperas;  // the wait before the first query, then between queries
    std::size_t consultas;
  };
  // Tentativas 1: two queries, both 105; the interval is never below one second.
  const Caso casos[] = {
      {1, 500, {0, 1000}, 2}, {1, 2500, {0, 2500}, 2}, {3, 1000, {0, 1000, 1000, 1000}, 4}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.intervalo);
    esperas.clear();
    nfe.NotasFiscais().Clear();
    NotaAssinada();
    const std::size_t antes = sim.Requests().size();
    for (std::size_t i = 0; i < c.consultas; ++i) sim.ScriptService(kRetAutorizacao, Turno(105));
    nfe.Configuracoes().WebServices().SetTentativas(c.tentativas);
    nfe.Configuracoes().WebServices().SetIntervaloTentativas(c.intervalo);

    EXPECT_THAT([&] { nfe.WebServices().Envia(10); },
                ThrowsMessage<EZeltDFeException>(StrEq("Lote em processamento")));
    EXPECT_EQ(esperas, c.esperas);
    EXPECT_EQ(sim.Requests().size() - antes, 1 + c.consultas);
    EXPECT_EQ(nfe.Status(), stIdle);
  }
}

TEST_F(Lote, DocumentsBelowLayoutFourCarryTheHeaderWhateverTheConfiguration) {
  sim.AddSefazService("/ws/NfeAutorizacao.asmx", lote.Recepcao("NfeAutorizacao"));
  sim.AddSefazService("/ws/NfeRetAutorizacao.asmx", lote.RetRecepcao("NfeRetAutorizacao"));
  Endereco("NFe_SP_H", "NfeAutorizacao_3.10", "/ws/NfeAutorizacao.asmx");
  Endereco("NFe_SP_H", "NfeRetAutorizacao_3.10", "/ws/NfeRetAutorizacao.asmx");
  struct Caso {
    double versaoDocumento;
    TkdwVersaoDF configurada;
    std::string envio, resultado;  // the WSDL names, which are also the actions below 4.00
    std::string acaoEnvio, acaoResultado;
    bool cabecalho;
  };
  const Caso casos[] = {
      {3.10, ve400, "NfeAutorizacao", "NfeRetAutorizacao", "", "", true},
      {4.00, ve310, "NFeAutorizacao4", "NFeRetAutorizacao4", "/nfeAutorizacaoLote",
       "/nfeRetAutorizacaoLote", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.versaoDocumento);
    nfe.NotasFiscais().Clear();
    nfe.Configuracoes().Geral().VersaoDF = c.configurada;
    NotaFiscal& nota =
        NotaAssinada(c.versaoDocumento == 4.00 ? test::NFeBase55() : Versao310(test::NFeBase55()));
    const std::size_t antes = sim.Requests().size();

    EXPECT_TRUE(nfe.WebServices().Envia(26));

    EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
    const std::vector<SimRequest> pedidos = sim.Requests();
    ASSERT_EQ(pedidos.size() - antes, 2u);
    const std::string versao = c.versaoDocumento == 4.00 ? "4.00" : "3.10";
    const std::pair<std::string, std::string> servicos[] = {{c.envio, c.acaoEnvio},
                                                            {c.resultado, c.acaoResultado}};
    for (std::size_t i = 0; i < 2; ++i) {
      const SimRequest& pedido = pedidos[antes + i];
      const std::string servico = kWsdlNFe + servicos[i].first;
      EXPECT_EQ(pedido.Action(), servico + servicos[i].second);
      const std::string cabecalho = "<soap12:Header><nfeCabecMsg xmlns=\"" + servico +
                                    "\"><cUF>35</cUF><versaoDados>" + versao +
                                    "</versaoDados></nfeCabecMsg></soap12:Header>";
      if (c.cabecalho)
        EXPECT_THAT(pedido.body, HasSubstr(cabecalho));
      else
        EXPECT_THAT(pedido.body, Not(HasSubstr("Header")));
    }
    EXPECT_THAT(nfe.WebServices().Enviar().DadosMsg(), HasSubstr(kEnviNFe + versao + "\">"));
    ConfereNfeProc(nota, versao);
  }
}

TEST_F(Lote, NfceAtThreeTenUsesTheOldReceptionOnlyInState13) {
  struct Caso {
    std::string uf;
    int cUF;
    int cMun;
    std::string xMun;
    TLayOut layout;
    std::string envio, resultado;  // the WSDL names, which are also the actions
  };
  const Caso casos[] = {
      {"AM", 13, 1302603, "MANAUS", LayNfeRecepcao, "NfeRecepcao2", "NfeRetRecepcao2"},
      {"SP", 35, 3550308, "SAO PAULO", LayNfeAutorizacao, "NfeAutorizacao", "NfeRetAutorizacao"},
  };
  // Each state offers both the old reception and the authorisation.
  const std::pair<std::string, std::string> servicos[] = {
      {"NfeRecepcao", "NfeRecepcao2"},
      {"NfeRetRecepcao", "NfeRetRecepcao2"},
      {"NfeAutorizacao", "NfeAutorizacao"},
      {"NfeRetAutorizacao", "NfeRetAutorizacao"}};
  for (const Caso& c : casos) {
    const std::string secao = "NFCe_" + c.uf + "_H";
    for (const auto& [chave, wsdl] : servicos) {
      const std::string caminho = "/ws/" + c.uf + "/" + wsdl + ".asmx";
      sim.AddSefazService(
          caminho, chave.rfind("NfeRet", 0) == 0 ? lote.RetRecepcao(wsdl) : lote.Recepcao(wsdl));
      Endereco(secao, chave + "_3.10", caminho);
    }
    Endereco(secao, "URL-QRCode", "https://nfce.sefaz.example/" + c.uf + "/qrcode");
    Endereco(secao, "URL-ConsultaNFCe", "https://nfce.sefaz.example/" + c.uf + "/consulta");
  }
  nfe.Configuracoes().Geral().SetModeloDF(moNFCe);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.uf);
    const std::string envio = "/ws/" + c.uf + "/" + c.envio + ".asmx";
    const std::string resultado = "/ws/" + c.uf + "/" + c.resultado + ".asmx";
    nfe.Configuracoes().WebServices().SetUF(c.uf);
    nfe.NotasFiscais().Clear();
    TNFe base = Versao310(test::NFeBase65());
    base.Ide.cUF = c.cUF;
    base.Ide.cMunFG = c.cMun;
    base.Emit.EnderEmit.cMun = c.cMun;
    base.Emit.EnderEmit.xMun = c.xMun;
    base.Emit.EnderEmit.UF = c.uf;
    NotaFiscal& nota = NotaAssinada(base);
    const std::size_t antes = sim.Requests().size();

    EXPECT_TRUE(nfe.WebServices().Envia(27));

    EXPECT_TRUE(sim.Rejections().empty()) << testing::PrintToString(sim.Rejections());
    EXPECT_EQ(nfe.WebServices().Enviar().Layout(), c.layout);
    const std::vector<SimRequest> pedidos = sim.Requests();
    ASSERT_EQ(pedidos.size() - antes, 2u);
    EXPECT_EQ(pedidos[antes].target, envio);
    EXPECT_EQ(pedidos[antes].Action(), kWsdlNFe + c.envio);
    EXPECT_THAT(pedidos[antes].body,
                HasSubstr("<cUF>" + std::to_string(c.cUF) + "</cUF><versaoDados>3.10<"));
    EXPECT_THAT(pedidos[antes].body, HasSubstr("</idLote><indSinc>0</indSinc><NFe"));
    EXPECT_EQ(pedidos[antes + 1].target, resultado);
    EXPECT_EQ(pedidos[antes + 1].Action(), kWsdlNFe + c.resultado);
    ConfereNfeProc(nota, "3.10");
  }
}

TEST_F(Lote, DocumentOfAnotherEnvironmentIsRefusedBeforeSending) {
  NotaAssinada();
  nfe.Configuracoes().WebServices().Ambiente = taProducao;

  EXPECT_THAT([&] { nfe.WebServices().Envia(11); },
              ThrowsMessage<EZeltNFeException>(
                  StrEq("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                        "(Configuracoes.WebServices.Ambiente)")));
  EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(Lote, IntegratorGetsTheFirstNfcesDataAndTheBatchMethod) {
  Endereco("NFCe_SP_H", "NfeAutorizacao_4.00", kAutorizacao);
  Endereco("NFCe_SP_H", "URL-QRCode", "https://nfce.sefaz.example/SP/qrcode");
  Endereco("NFCe_SP_H", "URL-ConsultaNFCe", "https://nfce.sefaz.example/SP/consulta");
  NotaFiscal& nota = NotaAssinada(test::NFeBase65());
  ASSERT_EQ(nota.NumID(), test::kChaveBase65);
  TNFeRecepcao& enviar = nfe.WebServices().Enviar();
  enviar.SetLote(28);

  const IntegradorGravador::Chamada chamada = PeloIntegrador(
      enviar, "NFeAutorizacao4",
      "<retEnviNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
      "<verAplic>SP_NFCE_PL_009_V4</verAplic><cStat>103</cStat><xMotivo>Lote recebido com "
      "sucesso</xMotivo><cUF>35</cUF><dhRecbto>2024-05-10T10:31:00-03:00</dhRecbto><infRec>"
      "<nRec>351000000054321</nRec><tMed>2</tMed></infRec></retEnviNFe>",
      true);

  EXPECT_EQ(enviar.Recibo(), "351000000054321");
  EXPECT_EQ(enviar.TMed(), 2);
  EXPECT_EQ(chamada.componente, "NFCE");
  EXPECT_EQ(chamada.metodo, "NfeAutorizacaoLote12");
  // The base's version and state, then the document's: its version, key, emission (10 May 2024
  // 10:30:00) and total; the environment; and the envelope.
  EXPECT_THAT(
      chamada.parametros,
      ElementsAre(Parametro("versaoDados", "4.00"), Parametro("cUF", "35"),
                  Parametro("versaoDados", "4.00"), Parametro("NumeroNFCe", test::kChaveBase65),
                  Parametro("DataHoraNFCeGerado", "20240510103000"),
                  Parametro("ValorNFCe", "20.00"), Parametro("homologacao", "1"),
                  Parametro("dados", Base64Encode(enviar.EnvelopeSoap()))));
}

TEST_F(Lote, SimulatorAnswersAreSchemaValid) {
  NotaFiscal& nota = NotaAssinada();
  nfe.WebServices().Envia(12);
  // The answers as they went out: retEnviNFe and retConsReciNFe bodies.
  const TNFeRecepcao& enviar = nfe.WebServices().Enviar();
  const TNFeRetRecepcao& retorno = nfe.WebServices().Retorno();
  EXPECT_EQ(Validar(enviar.RetWS(), "retEnviNFe_v4.00.xsd"), "");
  EXPECT_EQ(Validar(retorno.RetWS(), "retConsReciNFe_v4.00.xsd"), "");
  EXPECT_EQ(retorno.NFeRetorno().ProtDFe.Count(), 1);
  EXPECT_EQ(nota.NFe().procNFe.cStat, 100);
}

}  // namespace
}  // namespace jox
