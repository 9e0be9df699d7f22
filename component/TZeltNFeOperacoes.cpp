// The operations the application calls to exchange documents with SEFAZ: each checks its
// inputs and limits, fills the matching service and runs it; failures pass the funnel.
#include <cstddef>
#include <exception>
#include <string>

#include "component/TZeltNFe.h"
#include "component/services/TAdministrarCSCNFCe.h"
#include "component/services/TDistribuicaoDFe.h"
#include "component/services/TNFeConsulta.h"
#include "component/services/TNFeEnvEvento.h"
#include "component/services/TNFeRecepcao.h"
#include "component/services/TNFeRetRecepcao.h"
#include "model/DateTime.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

// Both limits are inclusive: 50 documents or 20 events pass, 51 or 21 are refused. The error texts
// below spell the numbers out again, so a changed limit needs a changed text too.
constexpr std::size_t kMaximoNFeLote = 50;
constexpr int kMaximoEventosLote = 20;

// The state code at the front of an access key; 0 when it is not a number.
int CodigoUFDaChave(const std::string& chave) {
  // Converts the two leading digits by hand: a key that starts with "35" gives 3 * 10 + 5 = 35.
  if (chave.size() < 2 || !IsDigitsOnlyText(chave.substr(0, 2))) return 0;
  return (chave[0] - '0') * 10 + (chave[1] - '0');
}

}  // namespace

bool TZeltNFe::Enviar(const std::string& ALote, bool AImprimir, bool ASincrono, bool AZipado) {
  // Both answers are emptied before any check, so a batch refused below does not leave the result
  // of an earlier one to be read as its own.
  WebServices().Enviar().Clear();
  WebServices().Retorno().Clear();

  TNotasFiscais& notas = NotasFiscais();
  if (notas.Count() == 0) {
    GerarException("ERRO: Nenhuma NF-e adicionada ao Lote");
    return false;
  }
  if (notas.Count() > kMaximoNFeLote) {
    GerarException(
        "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
        std::to_string(notas.Count()));
    return false;
  }

  // Signing comes before validation, so that what is validated is the signed document that will be
  // sent.
  notas.Assinar();
  notas.Validar();

  const bool resultado = WebServices().Envia(ALote, ASincrono, AZipado);

  // Printing goes by each document's Confirmada and not by resultado, so a confirmed document is
  // printed even when the call as a whole gave false. Without a linked DANFE nothing is printed.
  if (DANFE() && AImprimir) {
    for (std::size_t i = 0; i < notas.Count(); ++i)
      if (notas.Items(i).Confirmada()) notas.Items(i).Imprimir();
  }
  return resultado;
}

// The answer stays in the shared WebServices().Consulta() object; EnviarEvento and Cancelamento
// read the protocol from there right after this call, before another query can replace it.
void TZeltNFe::ConsultarProtocolo(const std::string& chave) {
  TNFeConsulta& consulta = WebServices().Consulta();
  bool ok = false;
  try {
    // A failed query must not leave the previous document's protocol behind.
    consulta.Clear();
    consulta.SetNFeChave(chave);
    ok = consulta.Executar();
  } catch (const std::exception& e) {
    GerarException(e.what());
    return;
  }
  // Stands outside the try block: an exception raised here reaches the caller, where inside it the
  // catch above would take it and report the same failure twice.
  if (!ok) GerarException(consulta.Msg());
}

bool TZeltNFe::Consultar(const std::string& AChave) {
  TNotasFiscais& notas = NotasFiscais();
  if (notas.Count() == 0 && AChave.empty()) {
    GerarException("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
    return false;
  }

  TNFeConsulta& consulta = WebServices().Consulta();
  // A given key wins over the loaded documents and empties their list; without one, each loaded
  // document is queried by its own key. The service object is shared, so after the loop it was
  // last run for the last document.
  if (!AChave.empty()) {
    notas.Clear();
    consulta.SetNFeChave(AChave);
    consulta.Executar();
  } else {
    for (std::size_t i = 0; i < notas.Count(); ++i) {
      consulta.SetNFeChave(notas.Items(i).NumID());
      consulta.Executar();
    }
  }
  return true;
}

// Completes the events of EventoNFe() in place and sends them as one batch. Values the caller
// filled in are kept, except tpAmb; what is blank is taken from the matching loaded document, so
// the events remain changed after the call.
bool TZeltNFe::EnviarEvento(std::int64_t idLote) {
  TInfEventoCollection& eventos = EventoNFe().Evento;
  if (eventos.Count() == 0) {
    GerarException("ERRO: Nenhum Evento adicionado ao Lote");
    return false;
  }
  if (eventos.Count() > kMaximoEventosLote) {
    GerarException(
        "ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: " +
        std::to_string(eventos.Count()));
    return false;
  }

  TNFeEnvEvento& servico = WebServices().EnvEvento();
  // The answer of an earlier batch must not be read as this one's.
  servico.Clear();
  servico.SetidLote(idLote);

  TNotasFiscais& notas = NotasFiscais();
  for (int i = 0; i < eventos.Count(); ++i) {
    TInfEvento& evento = eventos.Items(i).InfEvento;
    // Zero counts as "not given" and becomes 1; a later event of the same kind for one document,
    // such as a second correction with 2, keeps its number.
    if (evento.nSeqEvento == 0) evento.nSeqEvento = 1;
    // The configured environment overrides whatever the event carried, including the value
    // EnviarCartaCorrecao copies.
    evento.tpAmb = Configuracoes().WebServices().Ambiente;
    // With no document loaded there is nothing to complete from, and the event goes out as the
    // caller filled it. This check also keeps Items(0) below from being asked of an empty list.
    if (notas.Count() == 0) continue;

    // Reduced to digits, a key written with a prefix or with spaces still matches NumID. A key
    // with no digits at all counts as blank and selects the first document.
    const std::string chave = OnlyNumbers(evento.chNFe);
    NotaFiscal* nota = nullptr;
    if (chave.empty()) {
      nota = &notas.Items(0);
    } else {
      for (std::size_t n = 0; n < notas.Count() && !nota; ++n)
        if (notas.Items(n).NumID() == chave) nota = &notas.Items(n);
      if (!nota) {
        GerarException("Não existe NFe com a chave [" + chave + "] carregada");
        continue;
      }
    }

    if (Trim(evento.CNPJ).empty()) evento.CNPJ = nota->NFe().Emit.CNPJCPF;
    // Must come before the protocol lookup below, which queries by evento.chNFe.
    if (chave.empty()) evento.chNFe = nota->NumID();

    // A cancellation has to name the authorization protocol. It is looked for in three steps, the
    // cheapest first: the event itself, the loaded document's procNFe, and only then a query to
    // SEFAZ.
    if (evento.tpEvento == teCancelamento && Trim(evento.detEvento.nProt).empty()) {
      const std::string& nProt = nota->NFe().procNFe.nProt;
      if (!Trim(nProt).empty()) {
        evento.detEvento.nProt = nProt;
      } else {
        ConsultarProtocolo(evento.chNFe);
        evento.detEvento.nProt = WebServices().Consulta().Protocolo();
      }
    }
  }

  const bool resultado = servico.Executar();
  if (!resultado) GerarException(servico.Msg());
  return resultado;
}

// Turns the correction letters into ordinary events and leaves the batch limit, the completion of
// blanks and the sending to EnviarEvento. Events already waiting in EventoNFe() are dropped, so
// the batch holds the letters alone.
bool TZeltNFe::EnviarCartaCorrecao(std::int64_t idLote) {
  TInfEventoCollection& eventos = EventoNFe().Evento;
  eventos.Clear();
  const TInfEventoCollection& cartas = CartaCorrecao().CCe.Evento;
  for (int i = 0; i < cartas.Count(); ++i) {
    const TInfEvento& carta = cartas.Items(i).InfEvento;
    TInfEvento& evento = eventos.New().InfEvento;
    evento.id = carta.id;
    evento.SetcOrgao(carta.cOrgao());
    evento.tpAmb = carta.tpAmb;
    evento.CNPJ = carta.CNPJ;
    evento.chNFe = carta.chNFe;
    evento.dhEvento = carta.dhEvento;
    evento.nSeqEvento = carta.nSeqEvento;
    evento.versaoEvento = carta.versaoEvento;
    evento.detEvento.versao = carta.detEvento.versao;
    evento.detEvento.descEvento = carta.detEvento.descEvento;
    evento.detEvento.SetxCondUso(carta.detEvento.xCondUso());
    evento.detEvento.xCorrecao = carta.detEvento.xCorrecao;
    // Set here and not copied, so each letter goes out as a correction whatever type it carried.
    evento.tpEvento = teCCe;
  }
  return EnviarEvento(idLote);
}

// Cancels the loaded documents one by one: each is queried for its protocol, then sent as a batch
// of a single event. Three documents make three batches, all with the same ALote, so the limit of
// 20 events does not restrict how many can be cancelled.
bool TZeltNFe::Cancelamento(const std::string& AJustificativa, std::int64_t ALote) {
  TNotasFiscais& notas = NotasFiscais();
  if (notas.Count() == 0) {
    GerarException("ERRO: Nenhuma Nota Fiscal Eletrônica Informada!");
    return false;
  }

  TNFeConsulta& consulta = WebServices().Consulta();
  for (std::size_t i = 0; i < notas.Count(); ++i) {
    NotaFiscal& nota = notas.Items(i);
    ConsultarProtocolo(nota.NumID());

    const std::string chave = consulta.NFeChave();
    // Emptied for each document; otherwise the second batch would carry the first document's event
    // again.
    EventoNFe().Evento.Clear();
    TInfEvento& evento = EventoNFe().Evento.New().InfEvento;
    evento.CNPJ = nota.NFe().Emit.CNPJCPF;
    // The issuing state's code is read from the key itself: "35..." gives 35, and a blank key
    // gives 0.
    evento.SetcOrgao(CodigoUFDaChave(chave));
    evento.dhEvento = Now();
    evento.tpEvento = teCancelamento;
    evento.chNFe = chave;
    evento.detEvento.nProt = consulta.Protocolo();
    evento.detEvento.xJust = AJustificativa;

    // Caught per document, so that the failure is reported with SEFAZ's own reason when there is
    // one, and with the exception's text otherwise.
    try {
      EnviarEvento(ALote);
    } catch (const std::exception& e) {
      // Without an answer (a transport failure) there is no reason of SEFAZ to report.
      const std::string& xMotivo = WebServices().EnvEvento().EventoRetorno().xMotivo;
      GerarException(xMotivo.empty() ? std::string(e.what()) : xMotivo);
    }
  }
  return true;
}

bool TZeltNFe::Inutilizar(const std::string& ACNPJ, const std::string& AJustificativa, int Ano,
                          int Serie, int NumeroInicial, int NumeroFinal) {
  // The document model is not a parameter: it comes from the general settings, which must be right
  // for the number range before this call.
  WebServices().Inutiliza(ACNPJ, AJustificativa, Ano, Configuracoes().Geral().ModeloDFCodigo(),
                          Serie, NumeroInicial, NumeroFinal);
  return true;
}

bool TZeltNFe::DistribuicaoDFe(int AcUFAutor, const std::string& ACNPJCPF,
                               const std::string& AultNSU, const std::string& ANSU,
                               const std::string& AchNFe) {
  // Every filter is set on each call, the empty ones included, so no value of an earlier search on
  // this shared service stays in force. The three variants below each fill one filter and pass the
  // other two empty.
  TDistribuicaoDFe& servico = WebServices().DistribuicaoDFe();
  servico.SetcUFAutor(AcUFAutor);
  servico.SetCNPJCPF(ACNPJCPF);
  servico.SetultNSU(AultNSU);
  servico.SetNSU(ANSU);
  servico.SetchNFe(AchNFe);
  const bool resultado = servico.Executar();
  if (!resultado) GerarException(servico.Msg());
  return resultado;
}

bool TZeltNFe::DistribuicaoDFePorUltNSU(int AcUFAutor, const std::string& ACNPJCPF,
                                        const std::string& AultNSU) {
  return DistribuicaoDFe(AcUFAutor, ACNPJCPF, AultNSU, "", "");
}

bool TZeltNFe::DistribuicaoDFePorNSU(int AcUFAutor, const std::string& ACNPJCPF,
                                     const std::string& ANSU) {
  return DistribuicaoDFe(AcUFAutor, ACNPJCPF, "", ANSU, "");
}

bool TZeltNFe::DistribuicaoDFePorChaveNFe(int AcUFAutor, const std::string& ACNPJCPF,
                                          const std::string& AchNFe) {
  return DistribuicaoDFe(AcUFAutor, ACNPJCPF, "", "", AchNFe);
}

bool TZeltNFe::AdministrarCSC(const std::string& ARaizCNPJ, TkdwIndOperacao AIndOP, int AIdCSC,
                              const std::string& ACodigoCSC) {
  // Needs no loaded document: the four values go to the service as given, and a false result is
  // reported with the service's message.
  TAdministrarCSCNFCe& servico = WebServices().AdministrarCSCNFCe();
  servico.SetRaizCNPJ(ARaizCNPJ);
  servico.SetindOP(AIndOP);
  servico.SetidCsc(AIdCSC);
  servico.SetcodigoCsc(ACodigoCSC);
  const bool resultado = servico.Executar();
  if (!resultado) GerarException(servico.Msg());
  return resultado;
}

}  // namespace jox
