/*
 * Copies the records of the issuer, the recipient and the pickup and delivery places into the
 * document. LerParticipantes picks the target by record id, and two templates fill the shapes that
 * different records share. Text is mostly assigned as it comes, empty included, whereas numbers
 * and codes change their member only when filled and, for codes, known to the table.
 */
#include "model/TextUtils.h"
#include "txt/detail/EstadoImportacao.h"

namespace jox::detail {
namespace {

constexpr CodePair<TkdwCRT> kCRT[] = {
    {"1", crtSimplesNacional}, {"2", crtSimplesExcessoReceita}, {"3", crtRegimeNormal}};
constexpr CodePair<TkdwindIEDest> kIndIEDest[] = {
    {"1", inContribuinte}, {"2", inIsento}, {"9", inNaoContribuinte}};

// C05 and E05 share their shape.
template <class Endereco>
void LerEndereco(Endereco& end, const CamposLinha& c) {
  end.xLgr = c[2];
  end.nro = c[3];
  end.xCpl = c[4];
  end.xBairro = c[5];
  SeInteiro(c[6], end.cMun);
  end.xMun = c[7];
  end.UF = c[8];
  SeInteiro(c[9], end.CEP);
  SeInteiro(c[10], end.cPais);
  end.xPais = c[11];
  end.fone = c[12];
}

// F01 and G01 share theirs.
template <class Local>
void LerLocal(Local& local, const CamposLinha& c) {
  // Fields 2 and 3 share one member: an empty one is ignored, and field 3 wins if both are filled.
  if (!c[2].empty()) local.CNPJCPF = c[2];
  if (!c[3].empty()) local.CNPJCPF = c[3];
  local.xNome = c[4];
  local.xLgr = c[5];
  local.nro = c[6];
  local.xCpl = c[7];
  local.xBairro = c[8];
  SeInteiro(c[9], local.cMun);
  local.xMun = c[10];
  local.UF = c[11];
  SeInteiro(c[12], local.CEP);
  SeInteiro(c[13], local.cPais);
  local.xPais = c[14];
  local.fone = c[15];
  local.Email = c[16];
  local.IE = c[17];
}

// The XML carries the first address; the delivery mail goes to all of them.
void LerEmails(EstadoImportacao& e, const std::string& campo) {
  // Commas become semicolons first, so either separates addresses: "A, B" gives Dest.Email "A" and
  // EmailDestinatario "A; B".
  const std::string enderecos = ReplaceAll(campo, ",", ";");
  const auto ponto = enderecos.find(';');
  e.nfe.Dest.Email = Trim(ponto == std::string::npos ? enderecos : enderecos.substr(0, ponto));
  e.variaveis.EmailDestinatario = Trim(enderecos);
}

}  // namespace

void LerParticipantes(EstadoImportacao& e, std::string_view id, const CamposLinha& c) {
  TNFe& nfe = e.nfe;
  if (id == "C") {
    nfe.Emit.xNome = c[2];
    nfe.Emit.xFant = c[3];
    nfe.Emit.IE = c[4];
    // Field 5 (IEST) is not taken.
    nfe.Emit.IM = c[6];
    nfe.Emit.CNAE = c[7];
    SeCodigo(c[8], kCRT, nfe.Emit.CRT);
  } else if (id == "C02") {
    nfe.Emit.CNPJCPF = c[2];
  } else if (id == "C05") {
    LerEndereco(nfe.Emit.EnderEmit, c);
  } else if (id == "E") {
    nfe.Dest.xNome = c[2];
    SeCodigo(c[3], kIndIEDest, nfe.Dest.indIEDest);
    nfe.Dest.IE = c[4];
    nfe.Dest.ISUF = c[5];
    nfe.Dest.IM = c[6];
    LerEmails(e, c[7]);
  } else if (id == "E02" || id == "E03") {
    // Both ids write the same member, so the later record prevails.
    nfe.Dest.CNPJCPF = c[2];
  } else if (id == "E03A") {
    nfe.Dest.idEstrangeiro = c[2];
  } else if (id == "E05") {
    LerEndereco(nfe.Dest.EnderDest, c);
  } else if (id == "F01") {
    LerLocal(nfe.Retirada, c);
  } else {  // G01
    // Any id not matched above also lands here, so the caller must pass only the records this
    // reader handles.
    LerLocal(nfe.Entrega, c);
  }
}

}  // namespace jox::detail
