/*
 * Reads the situation answer of one NF-e in a fixed order: header, protocol, cancellation, events.
 * The header comes first because its cStat decides whether the protocol and cancellation are
 * looked for. Events are read whatever the status, and each is handed to a reader of its own.
 */
#include "component/messages/TRetConsSitNFe.h"

#include <algorithm>

#include "component/messages/detail/LeituraRetorno.h"

namespace jox {

using detail::LerCabecalho;
using detail::LerDataHora;
using detail::LerInteiro;
using detail::LerRaiz;
using detail::LerTexto;
using detail::LerTpAmb;

namespace {

// Answers that carry the document's protocol: authorised, cancelled, processed, denied, and
// the same out of the deadline.
constexpr int kComProtocolo[] = {100, 101, 104, 110, 150, 151, 155, 301, 302, 303};
// These codes are also in kComProtocolo, so an answer with 101 can fill both protNFe and
// retCancNFe, while 110 can fill only protNFe.
constexpr int kCancelada[] = {101, 151, 155};

bool contem(const auto& lista, int valor) {
  return std::find(std::begin(lista), std::end(lista), valor) != std::end(lista);
}

}  // namespace

bool TRetConsSitNFe::LerXml() {
  return LerRaiz(Leitor, MsgErro, "retConsSitNFe", [this] {
    nRec = LerTexto(Leitor, "nRec");
    LerCabecalho(Leitor, *this);
    dhRecbto = LerDataHora(Leitor, "dhRecbto");
    chNfe = LerTexto(Leitor, "chNFe");

    if (contem(kComProtocolo, cStat) && !Leitor.rExtrai(1, "protNFe").empty()) {
      // Copied before infProt is extracted, because that call moves Grupo to the inner element.
      XMLprotNFe = Leitor.Grupo;
      protNFe.XML_prot = XMLprotNFe;
      if (!Leitor.rExtrai(2, "infProt").empty()) {
        protNFe.tpAmb = LerTpAmb(Leitor);
        protNFe.verAplic = LerTexto(Leitor, "verAplic");
        protNFe.chNFe = LerTexto(Leitor, "chNFe");
        protNFe.dhRecbto = LerDataHora(Leitor, "dhRecbto");
        protNFe.nProt = LerTexto(Leitor, "nProt");
        protNFe.digVal = LerTexto(Leitor, "digVal");
        protNFe.cStat = LerInteiro(Leitor, "cStat");
        protNFe.xMotivo = LerTexto(Leitor, "xMotivo");
        protNFe.cMsg = LerInteiro(Leitor, "cMsg");
        protNFe.xMsg = LerTexto(Leitor, "xMsg");
      }
    }

    // Clears the status of an earlier read, so 0 remains when this answer brings no cancellation
    // record.
    retCancNFe.cStat = 0;
    if (contem(kCancelada, cStat) && !Leitor.rExtrai(1, "infCanc").empty()) {
      retCancNFe.tpAmb = LerTpAmb(Leitor);
      retCancNFe.verAplic = LerTexto(Leitor, "verAplic");
      retCancNFe.cStat = LerInteiro(Leitor, "cStat");
      retCancNFe.xMotivo = LerTexto(Leitor, "xMotivo");
      retCancNFe.cUF = LerInteiro(Leitor, "cUF");
      retCancNFe.chNFE = LerTexto(Leitor, "chNFe");
      retCancNFe.dhRecbto = LerDataHora(Leitor, "dhRecbto");
      retCancNFe.nProt = LerTexto(Leitor, "nProt");
    }

    procEventoNFe.Clear();
    Leitor.rExtraiCada(1, "procEventoNFe", [this](const std::string& evento) {
      TRetEventoNFe& leitorEvento = procEventoNFe.New().RetEventoNFe;
      // The event reader has its own Leitor, so parsing the event leaves the outer reader's
      // position alone.
      leitorEvento.Leitor.Arquivo = evento;
      leitorEvento.XML = evento;
      // A broken event keeps its reader's message and does not hide the document's protocol.
      leitorEvento.LerXml();
      return true;
    });
  });
}

}  // namespace jox
