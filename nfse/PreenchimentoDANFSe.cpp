#include "nfse/PreenchimentoDANFSe.h"

#include <algorithm>
#include <utility>

#include "model/Decimal.h"
#include "model/NumeroBR.h"
#include "model/TextUtils.h"
#include "nfse/RespostaNFSe.h"
#include "platform/FileBytes.h"

namespace jox {

namespace fs = std::filesystem;
using C = CamposDANFSe;

namespace {

constexpr char kNomePrefeitura[] = "Prefeitura Municipal de Quelmarinda";
constexpr char kSimplesNacional[] = "Empresa optante do SIMPLES NACIONAL";
constexpr char kRecolheTomador[] =
    "O ISSQN desta NFS-e será recolhido pelo TOMADOR MENCIONADO ACIMA.";
constexpr char kRecolhePrestador[] =
    "O ISSQN desta NFS-e será recolhido pelo PRESTADOR MENCIONADO ACIMA.";

// Keys whose value goes into their field as written.
const std::pair<std::string_view, std::string C::*> kComoEscrito[] = {
    {"EMITINSCREST", &C::FR_EMITINSCREST},
    {"EMITEND", &C::FR_EMITEND},
    {"EMITCOMPL", &C::FR_EMITCOMPL},
    {"EMITBAIRRO", &C::FR_EMITBAIRRO},
    {"EMITMUNICIPIO", &C::FR_EMITMUN},
    {"EMITUF", &C::FR_EMITUF},
    {"EMITCEP", &C::FR_EMITCEP},
    {"EMITEMAIL", &C::FR_EMITEMAIL},
    {"EMITFONE", &C::FR_EMITFONE},
    {"TOMARAZAOSOCIAL", &C::FR_TOMANOME},
    {"TOMAEND", &C::FR_TOMAEND},
    {"TOMABAIRRO", &C::FR_TOMABAIRRO},
    {"TOMACOMPL", &C::FR_TOMACOMPL},
    {"TOMAMUNICIPIO", &C::FR_TOMAMUN},
    {"TOMAUF", &C::FR_TOMAUF},
    {"TOMATELEFONE", &C::FR_TOMAFONE},
    {"TOMAEMAIL", &C::FR_TOMAEMAIL},
};

// Keys whose value is an amount.
const std::pair<std::string_view, std::string C::*> kValores[] = {
    {"VALORBASECALCULO", &C::FR_BASE}, {"VALORINSS", &C::FR_INSS}, {"VALORIRRF", &C::FR_IRRF},
    {"VALORCSSL", &C::FR_CSLL},        {"VALORPIS", &C::FR_PIS},   {"VALORCOFINS", &C::FR_COFINS},
    {"VALORLIQ", &C::FR_LIQ},          {"VALORISS", &C::FR_ISS},
};

// The digits of the value cut into the mask's groups: `mascara` holds a digit place as "9" and
// any other character as itself. Groups past the end of a short value give what is there; a
// value without digits stays empty. Taking the digits first keeps a number the ERP wrote with
// its own dots and dashes from coming out garbled.
std::string Mascarar(std::string_view valor, std::string_view mascara) {
  const std::string digitos = OnlyNumbers(valor);
  if (digitos.empty()) return {};
  std::string saida;
  std::size_t d = 0;
  for (char m : mascara) {
    if (m != '9')
      saida += m;
    else if (d < digitos.size())
      saida += digitos[d++];
  }
  return saida;
}

template <class Tabela>
std::string C::*Campo(const Tabela& tabela, std::string_view chave) {
  const auto it = std::find_if(std::begin(tabela), std::end(tabela),
                               [&](const auto& e) { return e.first == chave; });
  return it == std::end(tabela) ? nullptr : it->second;
}

// No logo set, or one that cannot be read: the form is still made, without it.
void CarregarLogo(std::string& logo, const fs::path& arquivo) {
  if (std::optional<std::string> bytes = TryReadFileBytes(arquivo)) logo = std::move(*bytes);
}

}  // namespace

std::string PreenchimentoDANFSe::Valor(std::string_view v) {
  Decimal4 valor;
  const std::string texto = Trim(v);
  if (texto.empty()) return {};
  // Only "." may separate the decimals in the ERP's files; a "," would be a thousands mark.
  if (texto.find(',') == std::string::npos && Decimal4::TryParse(texto, valor))
    return FormatarNumeroBR(valor, ",0.00");
  return ReplaceAll(texto, ".", ",");
}

void PreenchimentoDANFSe::Preparar(CamposDANFSe& c, const fs::path& logoPrefeitura,
                                   const fs::path& logoNFSe,
                                   const std::string& enderecoPrefeitura) {
  CamposDANFSe limpo;
  limpo.FR_LOGOPREF = std::move(c.FR_LOGOPREF);
  limpo.FR_LOGONFSe = std::move(c.FR_LOGONFSe);
  c = std::move(limpo);
  CarregarLogo(c.FR_LOGOPREF, logoPrefeitura);
  CarregarLogo(c.FR_LOGONFSe, logoNFSe);
  c.FR_NOMEPREF = kNomePrefeitura;
  c.enderecoPrefeitura = enderecoPrefeitura;
  Aguardando(c);
}

void PreenchimentoDANFSe::Aguardando(CamposDANFSe& c) {
  c.FR_AUTENTICACAO1 = c.FR_AUTENTICACAO2 = c.FR_RETWS1 = c.FR_RETWS2 = kAguardando;
}

void PreenchimentoDANFSe::Chave(CamposDANFSe& c, std::string_view chave, const CamposLinha& campos,
                                const Empresa& empresa) {
  const std::string& v = campos[2];
  if (auto campo = Campo(kComoEscrito, chave)) {
    c.*campo = v;
  } else if (auto valor = Campo(kValores, chave)) {
    c.*valor = Valor(v);
  } else if (chave == "EMISSAONOTA") {
    c.FR_NNFSE1 = c.FR_NNFSE2 = campos[3];
    c.FR_EMITINSCRMUN = campos[5];
  } else if (chave == "DATACOMPETENCIA") {
    // Month and year of a date written day/month/year.
    c.FR_COMPETENCIA = Utf8Mid(v, 3, 7);
  } else if (chave == "DATAEMISSAO") {
    c.FR_DTEMISS = v;
    c.FR_HREMISS = empresa.hora;
  } else if (chave == "EMITCPF" || chave == "EMITCNPJ") {
    c.FR_EMITCNPJCPF = empresa.cnpj;
  } else if (chave == "EMITRAZAOSOCIAL") {
    c.FR_EMITNOME = empresa.razao;
    c.FR_MENSRECEBEMOS = {"RECEBEMOS DO(A) " + UpperCase(v) +
                          " OS SERVIÇOS CONSTANTES DESTA NOTA FISCAL DE SERVIÇOS ELETRÔNICA."};
  } else if (chave == "VALORNF") {
    c.FR_TOTALNF = "Valor Total da Nota = R$: " + Valor(v);
    c.FR_DEDUCAO = "0,00";
  } else if (chave == "NUMEROCNAEATIVIDADE") {
    c.FR_CNAE = "Código do Serviço - CNAE: " + v;
  } else if (chave == "NOMECNAEATIVIDADE") {
    c.FR_CNAE += " - " + v;
  } else if (chave == "ALIQUOTASIMPLESNASCIONAL") {
    c.FR_ALIQ = ReplaceAll(v, ".", ",");
    c.FR_MENSSN = c.FR_ALIQ != "0,00" ? kSimplesNacional : "";
  } else if (chave == "ISSPAGOTOMADORSERVICO") {
    c.FR_MENSRECOLHIDO = UpperCase(Trim(v)) == "S" ? kRecolheTomador : kRecolhePrestador;
  } else if (chave == "TOMACPF") {
    c.FR_TOMACNPJCPF = Mascarar(v, "999.999.999-99");
  } else if (chave == "TOMACNPJ") {
    c.FR_TOMACNPJCPF = Mascarar(v, "99.999.999/9999-99");
  } else if (chave == "TOMAENDNUM") {
    c.FR_TOMAEND += ", " + v;
  } else if (chave == "TOMACEP") {
    c.FR_TOMACEP = Mascarar(v, "99999-999");
  } else if (chave == "TOMAIE") {
    c.FR_TOMAINSCREST = Trim(v);
  }
}

void PreenchimentoDANFSe::Resposta(CamposDANFSe& c, const RespostaNFSe& r) {
  c.FR_RETWS2 = "Protocolo de Autorização: =>" + r.verificacao + "<<=";
  c.FR_AUTENTICACAO1 = c.FR_AUTENTICACAO2 = r.verificacaoAgrupada();
  c.FR_RETWS1 =
      "Resposta do WebService: " + r.observacao + " Código da N.F.S.e.: " + r.codigoNfse + ".";
}

}  // namespace jox
