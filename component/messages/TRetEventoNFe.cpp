/*
 * Reads event texts in which a request (evento), an answer (retEnvEvento or retEvento), or both
 * may be present. LerXml looks for the request first and lets LerEvento fill InfEvento, then reads
 * the signature, the answer's header and one retEvento entry for each infEvento, through
 * LerRetEvento. All steps share Leitor, whose current group is set by the latest successful
 * extraction, so the order of extractions and field reads matters. Exceptions from the helpers are
 * caught in LerXml and turned into MsgErro and false.
 */
#include "component/messages/TRetEventoNFe.h"

#include <cmath>
#include <cstdint>
#include <exception>

#include "component/messages/detail/LeituraRetorno.h"
#include "model/CodigosNFe.h"
#include "model/EZeltNFeException.h"

namespace jox {

namespace {

int Inteiro(const TLeitor& l, std::string_view tag) {
  return static_cast<int>(l.rCampo(tcInt, tag).InteiroLido());
}

std::string Texto(const TLeitor& l, std::string_view tag) {
  return l.rCampo(tcStr, tag).Texto();
}

// Values of the event are read with two decimals, as the layout writes them. A value the
// fixed-point field cannot hold is refused, never wrapped around.
Decimal<4> Valor2(const TLeitor& l, std::string_view tag) {
  // Rounding to whole cents removes the binary error of the double: 1234.56 becomes 123456 cents,
  // and times 100 gives the raw value 12345600 with four decimals.
  const double centavos = std::round(l.rCampo(tcDe2, tag).RealLido() * 100.0);
  constexpr double kMaximo = 9.2e16;  // below 2^63 / 100: the cents times 100 still fit
  // The isfinite test is needed as well as the range test, because a NaN compares false with
  // kMaximo and would reach the integer cast.
  if (!std::isfinite(centavos) || std::fabs(centavos) > kMaximo)
    throw EZeltNFeException("Tag <" + std::string(tag) +
                            "> com valor fora do limite: " + l.rCampo(tcEsp, tag).Texto());
  return Decimal<4>::FromRaw(static_cast<std::int64_t>(centavos) * 100);
}

TkdwTpEvento TpEvento(const TLeitor& l) {
  bool ok;
  return CodigoToTpEventoNFe(Texto(l, "tpEvento"), ok);
}

}  // namespace

// Expects LerXml to have extracted evento at level 1. Without infEvento nothing in InfEvento is
// touched, and without detEvento only the fields above it are filled.
void TRetEventoNFe::LerEvento() {
  if (Leitor.rExtrai(2, "infEvento").empty()) return;
  TInfEvento& inf = InfEvento;
  inf.id = Leitor.rAtributo("Id=", "infEvento");
  inf.SetcOrgao(Inteiro(Leitor, "cOrgao"));
  inf.tpAmb = CodigoToTipoAmbiente(Texto(Leitor, "tpAmb"));
  inf.CNPJ = Texto(Leitor, "CNPJ");
  inf.chNFe = Texto(Leitor, "chNFe");
  inf.dhEvento = Leitor.rCampo(tcDatHor, "dhEvento").DataHoraLida();
  inf.tpEvento = TpEvento(Leitor);
  inf.nSeqEvento = Inteiro(Leitor, "nSeqEvento");
  inf.versaoEvento = Leitor.rCampo(tcDe2, "verEvento").TextoLido();

  if (Leitor.rExtrai(3, "detEvento").empty()) return;
  TDetEvento& det = inf.detEvento;
  det.descEvento = Texto(Leitor, "descEvento");
  det.xCorrecao = Texto(Leitor, "xCorrecao");
  det.SetxCondUso(Texto(Leitor, "xCondUso"));
  det.nProt = Texto(Leitor, "nProt");
  det.xJust = Texto(Leitor, "xJust");
  det.cOrgaoAutor = Inteiro(Leitor, "cOrgaoAutor");
  det.tpAutor = CodigoToTipoAutor(Texto(Leitor, "tpAutor"));
  det.verAplic = Texto(Leitor, "verAplic");
  det.dhEmi = Leitor.rCampo(tcDatHor, "dhEmi").DataHoraLida();
  det.tpNF = CodigoToTipoNFe(Texto(Leitor, "tpNF"));
  det.IE = Texto(Leitor, "IE");
  // The NFC-e writes the values after dest, the NF-e inside it: read them from detEvento.
  det.vNF = Valor2(Leitor, "vNF");
  det.vICMS = Valor2(Leitor, "vICMS");
  det.vST = Valor2(Leitor, "vST");
  // Comes last because it narrows the reader to dest, whose IE and the issuer's IE share one tag
  // name.
  if (!Leitor.rExtrai(4, "dest").empty()) {
    det.dest.UF = Texto(Leitor, "UF");
    det.dest.CNPJCPF = Leitor.rCampoCNPJCPF();
    det.dest.idEstrangeiro = Texto(Leitor, "idEstrangeiro");
    det.dest.IE = Texto(Leitor, "IE");
  }
}

// Works on the infEvento that LerXml has just extracted, so it must be called before the reader
// moves to another element.
void TRetEventoNFe::LerRetEvento(TRetInfEvento& ret) {
  ret.Id = Leitor.rAtributo("Id=", "infEvento");
  ret.tpAmb = CodigoToTipoAmbiente(Texto(Leitor, "tpAmb"));
  ret.verAplic = Texto(Leitor, "verAplic");
  ret.cOrgao = Inteiro(Leitor, "cOrgao");
  ret.cStat = Inteiro(Leitor, "cStat");
  ret.xMotivo = Texto(Leitor, "xMotivo");
  ret.chNFe = Texto(Leitor, "chNFe");
  ret.tpEvento = TpEvento(Leitor);
  ret.xEvento = Texto(Leitor, "xEvento");
  ret.nSeqEvento = Inteiro(Leitor, "nSeqEvento");
  ret.CNPJDest = Texto(Leitor, "CNPJDest");
  // A recipient identified by CPF is stored in the same field, and only when no CNPJ was given.
  if (ret.CNPJDest.empty()) ret.CNPJDest = Texto(Leitor, "CPFDest");
  ret.emailDest = Texto(Leitor, "emailDest");
  ret.cOrgaoAutor = Inteiro(Leitor, "cOrgaoAutor");
  ret.dhRegEvento = Leitor.rCampo(tcDatHor, "dhRegEvento").DataHoraLida();
  ret.nProt = Texto(Leitor, "nProt");
  // Each pass makes one chNFePend the current group and reads the key from it; this ends the
  // method, since the other fields need the reader still on infEvento.
  for (int k = 1; !Leitor.rExtrai(3, "chNFePend", "", k).empty(); ++k)
    ret.chNFePend.New().ChavePend = Texto(Leitor, "chNFePend");
}

bool TRetEventoNFe::LerXml() {
  bool result = false;
  MsgErro.clear();
  try {
    if (!Leitor.rExtrai(1, "evento").empty()) {
      LerEvento();
      if (!Leitor.rExtrai(2, "Signature").empty()) {
        signature.URI = Leitor.rAtributo("Reference URI=");
        signature.DigestValue = Texto(Leitor, "DigestValue");
        signature.SignatureValue = Texto(Leitor, "SignatureValue");
        signature.X509Certificate = Texto(Leitor, "X509Certificate");
      }
      // A request alone is enough for success: if no answer follows, this value is what LerXml
      // returns.
      result = true;
    }
    // A batch answer is preferred, and a single retEvento is looked for only in its absence; the
    // one found becomes the group that the header fields are read from.
    if (Leitor.rExtrai(1, "retEnvEvento").empty() && Leitor.rExtrai(1, "retEvento").empty()) {
      if (!result) MsgErro = detail::MsgRaizAusente(Leitor, "retEnvEvento", "retEvento");
      return result;
    }
    versao = Leitor.rAtributo("versao=");
    idLote = Leitor.rCampo(tcInt, "idLote").InteiroLido();
    tpAmb = CodigoToTipoAmbiente(Texto(Leitor, "tpAmb"));
    verAplic = Texto(Leitor, "verAplic");
    cOrgao = Inteiro(Leitor, "cOrgao");
    cStat = Inteiro(Leitor, "cStat");
    xMotivo = Texto(Leitor, "xMotivo");
    for (int n = 1;; ++n) {
      const std::string& grupo = Leitor.rExtrai(2, "infEvento", "", n);
      if (grupo.empty()) break;
      TRetInfEvento& ret = retEvento.New().RetInfEvento;
      // The element's text is kept before LerRetEvento moves the reader on to the pending keys.
      ret.XML = grupo;
      LerRetEvento(ret);
    }
    return true;
  } catch (const std::exception& e) {
    // What was read before the failure stays.
    MsgErro = detail::MsgFalhaLeitura("retEnvEvento", e.what());
    return false;
  }
}

}  // namespace jox
