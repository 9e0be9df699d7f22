/*
 * Checks a CNPJ or CPF typed into a masked box and rewrites the recipient's records in the working
 * text. ConferirCaixa and DigitosDaCaixa pick the digits out of the mask by fixed positions;
 * LancarCpfCnpj takes bare digits and does not check them, so the box is to be judged first.
 * LancarCpfCnpj and GravarCadastro read the text they are given and return new lines, leaving the
 * storing to the caller.
 */
#include "txt/FerramentasCpfCnpj.h"

#include <array>
#include <utility>

#include "model/TextUtils.h"
#include "txt/DigitosVerificadores.h"
#include "txt/LayoutTxt.h"

namespace jox {

namespace {

// The characters (from 0) of the box's digits, the check digits last.
constexpr std::array<int, 14> kPosicoesCnpj = {0, 1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 14, 16, 17};
// The mask 999.999.999-99 has its separators at 3, 7 and 11, so those positions are left out.
constexpr std::array<int, 11> kPosicoesCpf = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13};

template <std::size_t N>
std::string Digitos(std::string_view caixa, const std::array<int, N>& posicoes) {
  std::string d;
  // A position past the end of the box gives a blank, so the result has N characters even for a
  // short or empty box, and the callers can cut it without checking its length.
  for (int p : posicoes) d += static_cast<std::size_t>(p) < caixa.size() ? caixa[static_cast<std::size_t>(p)] : ' ';
  return d;
}

bool DigitoAscii(char c) {
  return c >= '0' && c <= '9';
}

// A line rewritten with its positions 1 to n, each followed by "|".
std::string Posicoes(const CamposLinha& campos, int n) {
  std::string linha;
  for (int k = 1; k <= n; ++k) linha += campos[k] + "|";
  return linha;
}

}  // namespace

std::string DigitosDaCaixa(TipoDocumento tipo, std::string_view caixa) {
  return tipo == TipoDocumento::Cnpj ? Digitos(caixa, kPosicoesCnpj) : Digitos(caixa, kPosicoesCpf);
}

std::optional<std::string> ConferirCaixa(TipoDocumento tipo, std::string_view caixa) {
  const bool cnpj = tipo == TipoDocumento::Cnpj;
  const std::string invalido = cnpj ? "C.N.P.J. inválido" : "C.P.F. inválido";
  const std::string digitos = DigitosDaCaixa(tipo, caixa);
  if (Trim(digitos.substr(0, 1)).empty()) return invalido;
  // Every digit before the check digits must be a digit; the check digits are compared as text.
  for (std::size_t i = 0; i + 2 < digitos.size(); ++i)
    if (!DigitoAscii(digitos[i])) return invalido;
  const std::string esperados = cnpj ? DigitosCnpj(digitos) : DigitosCpf(digitos);
  // Blank check digits also end here, since the loop above stops before the last two characters:
  // they get this message and not the one for an incomplete number.
  if (digitos.substr(digitos.size() - 2) != esperados)
    return std::string(cnpj ? "Atenção: C.N.P.J. inválido !!!" : "Atenção: C.P.F. inválido !!!");
  return std::nullopt;
}

std::optional<std::vector<std::string>> LancarCpfCnpj(const LinhasTxt& texto, TipoDocumento tipo,
                                                      std::string_view digitos, bool rps) {
  const bool cnpj = tipo == TipoDocumento::Cnpj;
  const std::string novo = rps ? std::string(cnpj ? "TOMACNPJ|" : "TOMACPF|") + std::string(digitos) + "|"
                               : std::string(cnpj ? "E02|" : "E03|") + std::string(digitos) + "|";
  std::vector<std::string> resultado;
  bool lancado = false;
  for (int n = 0; n < texto.contagem(); ++n) {
    const std::string id = texto.id(n);
    // Both kinds are dropped whatever the new one is, so a CPF replaced by a CNPJ does not leave
    // two identifications in the text.
    if (rps ? (id == "TOMACNPJ" || id == "TOMACPF") : (id == "E02" || id == "E03")) continue;
    const bool antes = rps ? id == "TOMARAZAOSOCIAL" : (id == "E05" || id == "H");
    // Only the first place found takes the record: a text with one E05 followed by three H lines
    // gets it once, before the E05.
    if (antes && !lancado) {
      resultado.push_back(novo);
      lancado = true;
    }
    resultado.push_back(texto.linha(n));
  }
  if (!lancado) return std::nullopt;
  return resultado;
}

std::vector<std::string> GravarCadastro(const LinhasTxt& texto, const DadosCadastro& d) {
  const std::pair<std::string_view, const std::string*> chaves[] = {
      {"TOMACNPJ", &d.cnpj},        {"TOMACPF", &d.cpf},          {"TOMAIE", &d.ie},
      {"TOMARAZAOSOCIAL", &d.nome}, {"TOMAEND", &d.endereco},     {"TOMAENDNUM", &d.numero},
      {"TOMACOMPL", &d.complemento}, {"TOMABAIRRO", &d.bairro},   {"TOMAMUNICIPIO", &d.municipio},
      {"TOMAUF", &d.uf},            {"TOMACEP", &d.cep}};
  std::vector<std::string> linhas = texto.linhas();
  for (int n = 2; n < texto.contagem(); ++n) {
    CamposLinha campos = texto.campos(n);
    const std::string id = LayoutTxt::NormalizarId(campos[1]);
    std::string& linha = linhas[static_cast<std::size_t>(n)];
    bool chave = false;
    for (const auto& [nome, valor] : chaves)
      if (id == nome) {
        // The key as written in the file, not upper-cased.
        linha = campos[1] + "|" + *valor + "|";
        chave = true;
      }
    if (chave) continue;
    if (id == "E") {
      campos.definir(2, d.nome);
      // Without a state registration the indicator keeps the file's value, while position 4 is
      // still overwritten with the blank one.
      if (!Trim(d.ie).empty()) campos.definir(3, "1");
      campos.definir(4, d.ie);
      linha = Posicoes(campos, 7);
    } else if (id == "E05") {
      const std::string* valores[] = {&d.endereco, &d.numero,    &d.complemento, &d.bairro,
                                      &d.codigoMunicipio, &d.municipio, &d.uf,   &d.cep};
      // The array follows the order of the record's positions: position 2 takes the street at
      // index 0 and position 9 the CEP at index 7.
      for (int k = 2; k <= 9; ++k) campos.definir(k, *valores[k - 2]);
      campos.definir(10, "1058");
      campos.definir(11, "BRASIL");
      linha = Posicoes(campos, 12);
    }
  }
  return linhas;
}

}  // namespace jox
