/*
 * Builds the SOAP request for one RPS as a list of lines. The constructor writes the opening, each
 * key read from the RPS appends its own lines, and the closing call ends the elements still open.
 * Lines are only appended, so the order of the keys in the file is the order of the elements in
 * the document. The token is never stored in the list: its place is remembered by index and filled
 * in while the text is produced.
 */
#include "nfse/RequisicaoNFSe.h"

#include <algorithm>
#include <utility>

#include "model/DobraAcentos.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

constexpr char kEnvelopeSoap[] = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr char kXsi[] = "http://www.w3.org/2001/XMLSchema-instance";
constexpr char kXsd[] = "http://www.w3.org/2001/XMLSchema";
// The empty xmlns takes the element out of the default namespace that it would otherwise inherit
// from `run`. The constructor and the final text share these two tags, so the empty and the filled
// element differ only in content.
constexpr char kAberturaToken[] = "<token xmlns=\"\">";
constexpr char kFechoToken[] = "</token>";

// The keys that give one element with their value, in the table's order.
constexpr std::pair<std::string_view, std::string_view> kElementos[] = {
    {"STATUSRPS", "StatusRps"},
    {"DATACOMPETENCIA", "DataCompetencia"},
    {"VALORNF", "ValorNf"},
    {"VALORBASECALCULO", "ValorBaseCalculo"},
    {"VALORINSS", "ValorInss"},
    {"VALORIRRF", "ValorIrrf"},
    {"VALORCSSL", "ValorCssl"},
    {"VALORPIS", "ValorPis"},
    {"VALORCOFINS", "ValorCofins"},
    {"NUMEROCNAEATIVIDADE", "NumeroCnaeAtividade"},
    {"ALIQUOTASIMPLESNASCIONAL", "AliquotaSimplesNascional"},
    {"NOMCIDADEPRESTACAO", "NomCidadePrestacao"},
    {"NOMUFPRESTACAO", "NomUfPrestacao"},
    {"ISSPAGOTOMADORSERVICO", "IssPagoTomadorServico"},
    {"ABATIMENTOPADRAO", "AbatimentoPadrao"},
    {"TOMARAZAOSOCIAL", "RazaoSocial"},
    {"TOMAEND", "Endereco"},
    {"TOMAENDNUM", "Numero"},
    {"TOMABAIRRO", "Bairro"},
    {"TOMAMUNICIPIO", "Cidade"},
    {"TOMAUF", "Uf"},
    {"TOMACEP", "Cep"},
    {"TOMATELEFONE", "Telefone"},
    {"TOMAEMAIL", "Email"},
    {"TOMAESTRANGEIRO", "StaEstrangeiro"},
};

// A value folded as the whole request is, then escaped: in element text "&", "<" and ">", and
// in an attribute the double quote too.
std::string Escapar(std::string_view valor, bool atributo) {
  // Folding comes first, so it works on the raw value and never meets the entities added below.
  const std::string dobrado = DobraAcentos::Dobrar(valor);
  std::string saida;
  saida.reserve(dobrado.size());
  for (char c : dobrado) {
    switch (c) {
      case '&': saida += "&amp;"; break;
      case '<': saida += "&lt;"; break;
      case '>': saida += "&gt;"; break;
      case '"':
        if (atributo) {
          saida += "&quot;";
          break;
        }
        // In element text a double quote needs no escape and is copied like any other character:
        // a"b stays a"b there, but becomes a&quot;b in an attribute.
        [[fallthrough]];
      default: saida += c;
    }
  }
  return saida;
}

std::string Atributo(std::string_view nome, std::string_view valor) {
  return " " + std::string(nome) + "=\"" + Escapar(valor, true) + "\"";
}

}  // namespace

RequisicaoNFSe::RequisicaoNFSe(std::string_view namespaceServico) {
  linhas_.push_back(std::string("<Envelope xmlns=\"") + kEnvelopeSoap + "\">");
  linhas_.push_back("<Body>");
  linhas_.push_back("<run xmlns=\"" + Escapar(namespaceServico, true) + "\">");
  // Must be taken just before the token line is pushed; it is 3 here, after Envelope, Body and
  // run.
  linhaToken_ = linhas_.size();
  linhas_.push_back(std::string(kAberturaToken) + kFechoToken);
  // From here to the closing call the content is character data for the envelope, so the inner
  // document keeps its own declaration and its tags are not escaped.
  linhas_.push_back("<xml xmlns=\"\"><![CDATA[<?xml version=\"1.0\"?>");
  linhas_.push_back(std::string("<Nfse xmlns:xsi=\"") + kXsi + "\" xmlns:xsd=\"" + kXsd + "\">");
}

void RequisicaoNFSe::elemento(std::string_view nome, std::string_view valor) {
  const std::string n(nome);
  linhas_.push_back("<" + n + ">" + Escapar(valor, false) + "</" + n + ">");
}

void RequisicaoNFSe::chave(std::string_view chave, const CamposLinha& campos,
                           const std::vector<std::string>& servico) {
  const std::string& v = campos[2];
  // Table keys end here; those handled below need several fields, several lines or a changed
  // value.
  const auto simples = std::find_if(std::begin(kElementos), std::end(kElementos),
                                    [&](const auto& e) { return e.first == chave; });
  if (simples != std::end(kElementos)) {
    elemento(simples->second, v);
    return;
  }
  // Leaves its element open for all later keys; only the closing call ends it.
  if (chave == "EMISSAONOTA") {
    linhas_.push_back("<EmissaoNota" + Atributo("IdBloco", campos[2]) + Atributo("NumeroRps", campos[3]) +
                      Atributo("Operacao", campos[4]) + Atributo("InscricaoMunicipal", campos[5]) + ">");
  } else if (chave == "DATAEMISSAO") {
    elemento("DataEmissao", v);
    // The service text keeps its lines: each is followed by a line break, so the closing tag
    // starts a line of its own after the last of them.
    std::string descricao = "<DescricaoObservacao>";
    // The whole text becomes a single entry of the list, with its line breaks inside. Without
    // service lines the element is written empty.
    for (const std::string& linha : servico) descricao += Escapar(linha, false) + "\r\n";
    linhas_.push_back(descricao + "</DescricaoObservacao>");
  } else if (chave == "TOMACPF" || chave == "TOMACNPJ") {
    // Opens the taker's block, which stays open until TOMASIAF closes it, so the taker's other
    // keys must come between the two.
    linhas_.push_back("<DadosTomador>");
    elemento(chave == "TOMACPF" ? "NumCpf" : "NumCnpj", v);
  } else if (chave == "TOMAIE") {
    // Keeps digits only: "12.345-6" gives 123456, and a value without digits gives an empty
    // element.
    elemento("InscricaoEstadual", Trim(OnlyNumbers(v)));
  } else if (chave == "TOMADOCESTRANGEIRO") {
    linhas_.push_back("<DocumentoEstrangeiro />");
  } else if (chave == "TOMASIAF") {
    elemento("Siaf", v);
    linhas_.push_back("</DadosTomador>");
  }
}

// Call once, after the last key: a second call would append the end tags again.
void RequisicaoNFSe::fechar() {
  for (const char* l : {"</EmissaoNota>", "</Nfse>]]></xml>", "<operacao>run</operacao>", "</run>", "</Body>",
                        "</Envelope>"})
    linhas_.emplace_back(l);
}

std::string RequisicaoNFSe::texto(std::string_view token) const {
  std::string t;
  for (std::size_t i = 0; i < linhas_.size(); ++i) {
    // The stored line is replaced only in the output, so the same object can give a copy without
    // the token and then the request to send.
    if (i == linhaToken_)
      t += kAberturaToken + Escapar(token, false) + kFechoToken;
    else
      t += linhas_[i];
    t += "\r\n";
  }
  return t;
}

}  // namespace jox
