/*
 * Turns a taxpayer-registry answer into header fields plus one InfCad item per infCad group. The
 * version is taken from the whole answer before the reader narrows to infCons, and the infCad
 * groups are then extracted one level deeper. A missing root or an exception gives false with
 * MsgErro set, while values read up to that point stay in the object.
 */
#include "component/messages/TRetConsCad.h"

#include <exception>

#include "component/messages/detail/LeituraRetorno.h"
#include "model/TextUtils.h"

namespace jox {

using detail::LerData;
using detail::LerDataHora;
using detail::LerInteiro;
using detail::LerTexto;
using detail::MsgFalhaLeitura;
using detail::MsgRaizAusente;

namespace {

// SEFAZ may drop the leading zeros of a CNPJ or CPF.
std::string completarComZeros(const std::string& texto, std::size_t tamanho) {
  const std::string valor = Trim(texto);
  // Empty stays empty, so an absent CPF does not become eleven zeros. The size test also keeps the
  // unsigned subtraction below from wrapping: 13 characters padded to 14 get one zero, while 14 or
  // more are returned trimmed but never cut.
  if (valor.empty() || valor.size() >= tamanho) return valor;
  return std::string(tamanho - valor.size(), '0') + valor;
}

}  // namespace

bool TRetConsCad::LerXML() {
  static constexpr const char* kRaiz = "infCons";
  MsgErro.clear();
  try {
    // rAtributo is called here before any rExtrai, so the current group must be set by hand to the
    // whole answer.
    Leitor.Grupo = Leitor.Arquivo;
    versao = Leitor.rAtributo("versao");

    if (Leitor.rExtrai(1, kRaiz).empty()) {
      MsgErro = MsgRaizAusente(Leitor, kRaiz);
      return false;
    }
    CNPJ = completarComZeros(LerTexto(Leitor, "CNPJ"), 14);
    CPF = completarComZeros(LerTexto(Leitor, "CPF"), 11);
    verAplic = LerTexto(Leitor, "verAplic");
    cStat = LerInteiro(Leitor, "cStat");
    xMotivo = LerTexto(Leitor, "xMotivo");
    UF = LerTexto(Leitor, "UF");
    IE = LerTexto(Leitor, "IE");
    dhCons = LerDataHora(Leitor, "dhCons");
    cUF = LerInteiro(Leitor, "cUF");

    int lidos = 0;
    // n is the 1-based occurrence to extract; the first empty result ends the loop.
    for (int n = 1; !Leitor.rExtrai(2, "infCad", "", n).empty(); ++n, ++lidos) {
      TInfCadCollectionItem& item = InfCad.New();
      item.CNPJ = completarComZeros(LerTexto(Leitor, "CNPJ"), 14);
      item.CPF = completarComZeros(LerTexto(Leitor, "CPF"), 11);
      item.IE = LerTexto(Leitor, "IE");
      item.UF = LerTexto(Leitor, "UF");
      item.cSit = LerInteiro(Leitor, "cSit");
      item.indCredNFe = LerInteiro(Leitor, "indCredNFe");
      item.indCredCTe = LerInteiro(Leitor, "indCredCTe");
      item.xNome = LerTexto(Leitor, "xNome");
      item.xFant = LerTexto(Leitor, "xFant");
      item.xRegApur = LerTexto(Leitor, "xRegApur");
      item.CNAE = LerInteiro(Leitor, "CNAE");
      item.dIniAtiv = LerData(Leitor, "dIniAtiv");
      item.dUltSit = LerData(Leitor, "dUltSit");
      item.dBaixa = LerData(Leitor, "dBaixa");
      item.IEUnica = LerTexto(Leitor, "IEUnica");
      item.IEAtual = LerTexto(Leitor, "IEAtual");
      item.xLgr = LerTexto(Leitor, "xLgr");
      item.nro = LerTexto(Leitor, "nro");
      item.xCpl = LerTexto(Leitor, "xCpl");
      item.xBairro = LerTexto(Leitor, "xBairro");
      item.cMun = LerInteiro(Leitor, "cMun");
      item.xMun = LerTexto(Leitor, "xMun");
      item.CEP = LerInteiro(Leitor, "CEP");
    }
    if (lidos == 0) InfCad.New();
    return true;
  } catch (const std::exception& e) {
    MsgErro = MsgFalhaLeitura("retConsCad", e.what());
    return false;
  }
}

}  // namespace jox
