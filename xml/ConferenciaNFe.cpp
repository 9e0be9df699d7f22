#include "xml/ConferenciaNFe.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "model/EZeltNFeException.h"
#include "model/TLeitor.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParseError.h"
#include "xml/detail/NFeRLeitura.h"

namespace jox {
namespace {

using detail::EhBranco;
using detail::npos;

constexpr std::string_view kInfNFe = "infNFe";

const std::string kRecusado = "XML recusado: ";
const std::string kMarcacaoEscondida =
    kRecusado +
    "comentário, instrução de processamento ou seção CDATA contém marcação (\"<\"), que a "
    "leitura do documento tomaria por grupos seus";
const std::string kSecaoNoInfNFe =
    kRecusado +
    "o grupo infNFe contém comentário, instrução de processamento ou seção CDATA, conteúdo que "
    "a assinatura não cobre como a leitura do documento o lê";
const std::string kOutroInfNFe =
    kRecusado +
    "o grupo infNFe que a leitura do documento encontra não é o elemento infNFe que a "
    "assinatura cobre";

std::string_view NomeLocal(std::string_view nome) {
  const std::size_t p = nome.find(':');
  return p == npos ? nome : nome.substr(p + 1);
}

// The infNFe elements as the parser sees them, by local name in any namespace.
int ContarInfNFe(const XmlNode& no) {
  int n = 0;
  for (XmlNode filho = no; filho; filho = filho.nextSibling()) {
    if (filho.name() == kInfNFe) ++n;
    if (XmlNode neto = filho.firstChild()) n += ContarInfNFe(neto);
  }
  return n;
}

// What the markup of a well-formed text holds, found in one pass: its infNFe elements and
// their place, and the comments, processing instructions and CDATA sections, inside which a
// "<" is text for the parser but a tag for the text reader.
struct Marcacao {
  int infNFe = 0;
  std::size_t inicio = npos;  // [inicio, fim) of the first infNFe element, tags included
  std::size_t fim = npos;
  bool marcacaoEscondida = false;
  bool secaoNoInfNFe = false;
};

Marcacao Varrer(std::string_view t) {
  Marcacao m;
  std::vector<std::pair<std::string_view, std::size_t>> abertos;  // name and start of each
  int infNFeAbertos = 0;
  for (std::size_t i = t.find('<'); i != npos;) {
    const std::string_view resto = t.substr(i);
    std::size_t conteudo = 0;
    std::string_view fecho;
    if (resto.starts_with("<!--")) {
      conteudo = i + 4;
      fecho = "-->";
    } else if (resto.starts_with("<![CDATA[")) {
      conteudo = i + 9;
      fecho = "]]>";
    } else if (resto.starts_with("<?")) {
      conteudo = i + 2;
      fecho = "?>";
    }
    if (!fecho.empty()) {
      const std::size_t fim = t.find(fecho, conteudo);
      if (fim == npos) break;  // never in a text the parser accepted
      const bool declaracao = i == 0 && resto.size() > 5 && resto.starts_with("<?xml") &&
                              EhBranco(resto[5]);
      if (!declaracao) {
        if (t.substr(conteudo, fim - conteudo).find('<') != npos) m.marcacaoEscondida = true;
        if (infNFeAbertos > 0) m.secaoNoInfNFe = true;
      }
      i = t.find('<', fim + fecho.size());
      continue;
    }
    if (resto.starts_with("<!")) break;  // a DOCTYPE: the parser refused the text already

    const bool fechamento = resto.starts_with("</");
    const std::size_t inicioNome = i + (fechamento ? 2 : 1);
    std::size_t j = inicioNome;
    while (j < t.size() && !EhBranco(t[j]) && t[j] != '>' && t[j] != '/') ++j;
    const std::string_view nome = t.substr(inicioNome, j - inicioNome);
    // The tag ends at the first ">" outside its attribute values, which may hold one.
    for (char aspas = 0; j < t.size(); ++j) {
      if (aspas != 0) {
        if (t[j] == aspas) aspas = 0;
      } else if (t[j] == '"' || t[j] == '\'') {
        aspas = t[j];
      } else if (t[j] == '>') {
        break;
      }
    }
    if (j >= t.size()) break;
    if (fechamento) {
      if (!abertos.empty()) {
        const auto [aberto, inicio] = abertos.back();
        abertos.pop_back();
        if (NomeLocal(aberto) == kInfNFe) {
          --infNFeAbertos;
          if (inicio == m.inicio) m.fim = j + 1;
        }
      }
    } else {
      const bool vazio = t[j - 1] == '/';
      const bool infNFe = NomeLocal(nome) == kInfNFe;
      if (infNFe && ++m.infNFe == 1) {
        m.inicio = i;
        if (vazio) m.fim = j + 1;
      }
      if (!vazio) {
        abertos.emplace_back(nome, i);
        if (infNFe) ++infNFeAbertos;
      }
    }
    i = t.find('<', j + 1);
  }
  return m;
}

}  // namespace

void ConferirLeituraNFe(std::string_view xml) {
  int infNFeDoParser = 0;
  try {
    infNFeDoParser = ContarInfNFe(XmlDocument::Parse(xml).root());
  } catch (const XmlParseError& e) {
    throw EZeltNFeException(e.doctype() ? XmlDocument::kDoctypeRefused
                                        : kRecusado + "o documento não é um XML bem formado (" +
                                              e.what() + ")");
  }
  const Marcacao m = Varrer(xml);
  if (m.marcacaoEscondida) throw EZeltNFeException(kMarcacaoEscondida);
  if (infNFeDoParser > 1 || m.infNFe > 1)
    throw EZeltNFeException(kRecusado + "o documento contém " +
                            std::to_string(std::max(infNFeDoParser, m.infNFe)) +
                            " grupos infNFe; um documento tem um só, o que a assinatura cobre");
  if (infNFeDoParser == 0 && m.infNFe == 0) return;
  if (infNFeDoParser != m.infNFe || m.fim == npos) throw EZeltNFeException(kOutroInfNFe);
  if (m.secaoNoInfNFe) throw EZeltNFeException(kSecaoNoInfNFe);

  // The group the reader takes must be that element, byte for byte and in its place.
  TLeitor leitor;
  leitor.Arquivo.assign(xml);
  const std::string& grupo = leitor.rExtrai(1, kInfNFe);
  if (grupo != xml.substr(m.inicio, m.fim - m.inicio) || xml.find(grupo) != m.inicio)
    throw EZeltNFeException(kOutroInfNFe);
}

}  // namespace jox
