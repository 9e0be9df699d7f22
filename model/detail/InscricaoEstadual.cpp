/*
 * Checks a Brazilian state registration against a table of per-state forms and returns the working
 * text, an error message and the last check digit calculated. ValidarInscricaoEstadual rejects bad
 * characters, pads where a state asks for it, and takes the first table row whose state and form
 * match. The text is then right-aligned in a 14-position field, compared position by position with
 * the row's expanded mask, and finally its typed check digits are compared with those
 * CalcularDigito derives from weights and a modulus. Each stage runs only when the one before it
 * succeeded, and an empty msgErro is the sign of acceptance.
 */
#include "model/detail/InscricaoEstadual.h"

#include <cassert>
#include <vector>

#include "model/FiscalHelpers.h"
#include "model/TextUtils.h"
#include "platform/ParseNumber.h"

namespace jox::detail {

namespace {

constexpr int kCampo = 14;  // the registration stands right-aligned in a 14-position field

// Weight of each of the 14 positions, per weight row (row n is index n - 1).
constexpr int kPesos[14][kCampo] = {
    {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 0},   {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 0, 0},
    {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 0, 2},   {0, 0, 0, 0, 0, 0, 0, 0, 6, 5, 4, 3, 2, 0},
    {0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0},   {0, 0, 0, 9, 8, 0, 0, 7, 6, 5, 4, 3, 2, 0},
    {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2, 0},   {8, 7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 0},
    {7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 0, 0},   {0, 1, 2, 1, 1, 2, 1, 2, 1, 2, 1, 2, 0, 0},
    {0, 3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 0}, {0, 0, 1, 3, 4, 5, 6, 7, 8, 10, 0, 0, 0, 0},
    {0, 0, 3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2, 0},  {7, 6, 5, 4, 3, 8, 7, 6, 5, 4, 3, 2, 0, 0}};

// Modulus 0: BA takes 10 or 11 from the registration's second character.
constexpr int kModuloBA = 0;

// Letters: A adds the tens of every product, B multiplies the sum by 10, C adds
// 5 + 4 x (value for 11), E takes modulus minus remainder, D only marks a rule without E.
struct Regra {
  std::string_view letras;
  int modulo = 11;
  int linha = 0;  // 0: no such digit
};

// Which form of a state's registration a row describes; the first matching row wins.
enum class Forma { Qualquer, Tamanho, AbaixoDe, Faixa, ComecaComP };

struct Perfil {
  // Compared case-sensitively with the caller's state letters, so a lower-case state finds no row
  // here.
  std::string_view uf;
  Forma forma;
  int tamanhoDaForma;    // Forma::Tamanho
  std::string_view de;   // Forma::AbaixoDe (exclusive) and Forma::Faixa (inclusive)
  std::string_view ate;  // Forma::Faixa (inclusive)
  // Must equal the number of entries the mask expands to and must not exceed kCampo; the position
  // loop indexes the expanded mask by field position and relies on both.
  int tamanho;
  // Entries from the registration's first position to its last, separated by blanks; "xN"
  // repeats an entry N times. An entry is "0-9", "DVX", "DVY", a range "a-b", a list "a,b,c"
  // or one fixed character.
  std::string_view mascara;
  // The first rule is compared with the digit at DVX and the second with the digit at DVY,
  // wherever the mask puts them. In the BA mask DVY comes before DVX, yet DVX is still checked
  // first.
  Regra primeira;
  Regra segunda;
  // Digit used when the calculation gives 10, which one position cannot hold; valor11 does the
  // same for 11 and also feeds letter C.
  int valor10;
  int valor11;
};

constexpr Regra E11(int linha) {
  return {"E", 11, linha};
}
// Row 0 ends the digit loop before kPesos is indexed with linha - 1, which would be -1 here.
constexpr Regra kNenhuma{"", 11, 0};

// Order matters within a state: the narrower forms stand before the Qualquer row, which accepts
// whatever is left. Moving a Qualquer row up would hide the rows below it for that state.
constexpr Perfil kPerfis[] = {
    {"AC", Forma::Tamanho, 9, "", "", 9, "0 1 0-9x6 DVX", E11(1), kNenhuma, 0, 0},
    {"AC", Forma::Qualquer, 0, "", "", 13, "0 1 0-9x9 DVX DVY", E11(2), E11(1), 0, 0},
    {"AL", Forma::Qualquer, 0, "", "", 9, "2 4 0-9x6 DVX", {"BD", 11, 1}, kNenhuma, 0, 0},
    {"AP", Forma::AbaixoDe, 0, "030170010", "", 9, "0 3 0-9x6 DVX", {"CE", 11, 1}, kNenhuma, 0, 0},
    {"AP",
     Forma::Faixa,
     0,
     "030170010",
     "030190229",
     9,
     "0 3 0-9x6 DVX",
     {"CE", 11, 1},
     kNenhuma,
     0,
     1},
    {"AP", Forma::Qualquer, 0, "", "", 9, "0 3 0-9x6 DVX", E11(1), kNenhuma, 0, 0},
    {"AM", Forma::Qualquer, 0, "", "", 9, "0-9x8 DVX", E11(1), kNenhuma, 0, 0},
    {"BA",
     Forma::Qualquer,
     0,
     "",
     "",
     9,
     "0-9x7 DVY DVX",
     {"E", kModuloBA, 2},
     {"E", kModuloBA, 3},
     0,
     0},
    {"CE", Forma::Qualquer, 0, "", "", 9, "0 0-9x7 DVX", E11(1), kNenhuma, 0, 0},
    {"DF", Forma::Qualquer, 0, "", "", 13, "0 7 0-9x9 DVX DVY", E11(2), E11(1), 0, 0},
    {"ES", Forma::Qualquer, 0, "", "", 9, "0-9x8 DVX", E11(1), kNenhuma, 0, 0},
    {"GO", Forma::Faixa, 0, "101031050", "101199979", 9, "1 0,1,5 0-9x6 DVX", E11(1), kNenhuma, 1,
     0},
    {"GO", Forma::Qualquer, 0, "", "", 9, "1 0,1,5 0-9x6 DVX", E11(1), kNenhuma, 0, 0},
    {"MA", Forma::Qualquer, 0, "", "", 9, "1 2 0-9x6 DVX", E11(1), kNenhuma, 0, 0},
    {"MT", Forma::Qualquer, 0, "", "", 11, "0-9x10 DVX", E11(1), kNenhuma, 0, 0},
    {"MS", Forma::Qualquer, 0, "", "", 9, "2 8 0-9x6 DVX", E11(1), kNenhuma, 0, 0},
    {"MG", Forma::Qualquer, 0, "", "", 13, "0-9x11 DVX DVY", {"AE", 10, 10}, E11(11), 0, 0},
    {"PA", Forma::Qualquer, 0, "", "", 9, "1 5 0-9x6 DVX", E11(1), kNenhuma, 0, 0},
    {"PB", Forma::Qualquer, 0, "", "", 9, "1 6 0-9x6 DVX", E11(1), kNenhuma, 0, 0},
    {"PR", Forma::Qualquer, 0, "", "", 10, "0-9x8 DVX DVY", E11(9), E11(8), 0, 0},
    {"PE", Forma::Tamanho, 14, "", "", 14, "1 8 1-9 0-9x10 DVX", E11(7), kNenhuma, 0, 1},
    {"PE", Forma::Qualquer, 0, "", "", 9, "0-9x7 DVX DVY", E11(14), E11(7), 0, 0},
    {"PI", Forma::Qualquer, 0, "", "", 9, "1 9 0-9x6 DVX", E11(1), kNenhuma, 0, 0},
    {"RJ", Forma::Qualquer, 0, "", "", 8, "1,7,8,9 0-9x6 DVX", E11(8), kNenhuma, 0, 0},
    {"RN", Forma::Tamanho, 9, "", "", 9, "2 0 0-9x6 DVX", {"BD", 11, 1}, kNenhuma, 0, 0},
    {"RN", Forma::Qualquer, 0, "", "", 10, "2 0 0-9x7 DVX", {"BD", 11, 11}, kNenhuma, 0, 0},
    {"RS", Forma::Qualquer, 0, "", "", 10, "0-4 0-9x8 DVX", E11(1), kNenhuma, 0, 0},
    {"RO", Forma::Tamanho, 9, "", "", 9, "1-9 0-9x7 DVX", E11(4), kNenhuma, 0, 1},
    {"RO", Forma::Qualquer, 0, "", "", 14, "0-9x13 DVX", E11(1), kNenhuma, 0, 1},
    {"RR", Forma::Qualquer, 0, "", "", 9, "2 4 0-9x6 DVX", {"D", 9, 5}, kNenhuma, 0, 0},
    {"SC", Forma::Qualquer, 0, "", "", 9, "0-9x8 DVX", E11(1), kNenhuma, 0, 0},
    {"SE", Forma::Qualquer, 0, "", "", 9, "0-9x8 DVX", E11(1), kNenhuma, 0, 0},
    {"SP", Forma::ComecaComP, 0, "", "", 13, "P 0-9x8 DVX 0-9x3", {"D", 11, 12}, kNenhuma, 0, 0},
    {"SP",
     Forma::Qualquer,
     0,
     "",
     "",
     12,
     "0-9x8 DVX 0-9 0-9 DVY",
     {"D", 11, 12},
     {"D", 11, 13},
     0,
     0},
    {"TO", Forma::Tamanho, 11, "", "", 11, "2 9 0,9 1,2,3,9 0-9x6 DVX", E11(6), kNenhuma, 0, 0},
    {"TO", Forma::Qualquer, 0, "", "", 9, "0-9x8 DVX", E11(1), kNenhuma, 0, 0},
};

// Padding some states apply before choosing the form: BA lets the old eight-digit numbers be
// typed, MT the nine-digit ones.
struct Preenchimento {
  std::string_view uf;
  int seMenorQue;  // pad when shorter than this (0: not used)
  int seIgualA;    // pad when exactly this long (0: not used)
  int para;
};
// An eight-digit BA number gains one leading zero, and a nine-digit MT number gains two to reach
// 11.
constexpr Preenchimento kPreenchimentos[] = {{"BA", 9, 0, 9}, {"MT", 0, 9, 11}};

// Tests the text before the optional padding to the row's length, so the length as typed (after
// the BA and MT padding) chooses the form.
bool FormaConfere(const Perfil& p, const std::string& texto) {
  switch (p.forma) {
    case Forma::Qualquer:
      return true;
    case Forma::Tamanho:
      return static_cast<int>(texto.size()) == p.tamanhoDaForma;
    case Forma::AbaixoDe:
      // This is a text comparison, character by character; it agrees with numeric order when both
      // sides have the same number of digits, as the nine-digit bounds expect.
      return texto < p.de;
    case Forma::Faixa:
      return texto >= p.de && texto <= p.ate;
    case Forma::ComecaComP:
      return !texto.empty() && texto.front() == 'P';
  }
  return false;
}

// Turns the compact mask into one entry per position: "0 3 0-9x6 DVX" becomes "0", "3", six times
// "0-9" and "DVX", nine entries in all.
std::vector<std::string> ExpandirMascara(std::string_view mascara) {
  std::vector<std::string> r;
  std::size_t pos = 0;
  while (pos < mascara.size()) {
    std::size_t fim = mascara.find(' ', pos);
    if (fim == std::string_view::npos) fim = mascara.size();
    std::string entrada(mascara.substr(pos, fim - pos));
    int vezes = 1;
    // The repeat mark is a lower-case x, which is why the capital X of "DVX" is not taken for one.
    if (const std::size_t x = entrada.find('x'); x != std::string::npos) {
      // The table's own counts, never outside input.
      const auto n = ParseInteger<int>(std::string_view(entrada).substr(x + 1), 1, 14);
      assert(n);
      vezes = n.value_or(1);
      entrada.resize(x);
    }
    r.insert(r.end(), vezes, entrada);
    pos = fim + 1;
  }
  return r;
}

bool Cabe(const std::string& entrada, char c) {
  // Empty entries stand for the unused positions at the left of the field, which must hold the
  // filler blank.
  if (entrada.empty()) return c == ' ';
  // At a check-digit position any digit fits; whether it is the right one is decided later by
  // CalcularDigito.
  if (entrada == "DVX" || entrada == "DVY") return IsDigitChar(c);
  if (entrada.find(',') != std::string::npos) {
    // Steps over the commas, so a list works only with one-character items: "1,7,8,9" is read at
    // indexes 0, 2, 4 and 6.
    for (std::size_t i = 0; i < entrada.size(); i += 2)
      if (entrada[i] == c) return true;
    return false;
  }
  if (entrada.size() == 3 && entrada[1] == '-') return c >= entrada[0] && c <= entrada[2];
  return entrada.size() == 1 && entrada[0] == c;
}

// Weighted sum, then modulus. For SC "123456789" fills positions 5 to 13, where row 1 has weights
// 9 down to 2 and then 0: the sum is 156, the remainder by 11 is 2, and letter E gives 11 - 2 = 9,
// matching the last digit. regra.linha must be at least 1.
int CalcularDigito(const Regra& regra, int modulo, const Perfil& perfil, const std::string& campo) {
  const int* pesos = kPesos[regra.linha - 1];
  int soma = 0;
  int dezenas = 0;
  for (int p = 0; p < kCampo; ++p) {
    // Skips the filler blanks and the leading P of the SP form, which carry no value.
    if (!IsDigitChar(campo[p])) continue;
    // The whole field can be passed in because the weight rows give 0 to the position of the digit
    // being calculated. A second digit may still weigh the first one as typed.
    const int produto = (campo[p] - '0') * pesos[p];
    soma += produto;
    // With modulus 10, adding the tens equals summing the digits of the product: 7 x 2 = 14
    // contributes 14 + 1 = 15, and 15 and 1 + 4 = 5 leave the same remainder.
    dezenas += produto / 10;
  }
  const auto tem = [&](char letra) { return regra.letras.find(letra) != std::string_view::npos; };
  if (tem('A'))
    soma += dezenas;
  else if (tem('B'))
    soma *= 10;
  else if (tem('C'))
    soma += 5 + 4 * perfil.valor11;
  int digito = soma % modulo;
  // With modulus 11 a remainder of 1 gives 10 and a remainder of 0 gives 11, both replaced below
  // by the row's values. GO thus expects 1 instead of 0 for a result of 10 inside its special
  // range.
  if (tem('E')) digito = modulo - digito;
  if (digito == 10) digito = perfil.valor10;
  if (digito == 11) digito = perfil.valor11;
  return digito;
}

}  // namespace

ResultadoIE ValidarInscricaoEstadual(const std::string& textoInicial, const std::string& uf,
                                     bool ajustarTamanho, bool exibeDigitoCorreto) {
  ResultadoIE r;
  r.texto = textoInicial;
  // A reference into the result, so padding done below also reaches the caller.
  std::string& texto = r.texto;

  // Tested before the state, so an exempt registration is accepted even with an empty UF.
  if (UpperCase(Trim(texto)) == "ISENTO") return r;
  if (uf.empty()) {
    r.msgErro = "Informe a UF no campo Complemento";
    return r;
  }
  if (!IsValidUF(uf)) {
    r.msgErro = "UF inválido: " + uf;
    return r;
  }
  // A leading P passes for any state here; the masks of the other forms reject it later. The
  // minimum of two characters also keeps the texto[1] access below in range.
  bool caracteresOk = texto.size() >= 2 && (IsDigitChar(texto[0]) || texto[0] == 'P');
  for (std::size_t i = 1; caracteresOk && i < texto.size(); ++i)
    caracteresOk = IsDigitChar(texto[i]);
  if (!caracteresOk) {
    r.msgErro = "Caracteres inválidos na Inscrição Estadual";
    return r;
  }

  for (const auto& p : kPreenchimentos) {
    const int n = static_cast<int>(texto.size());
    // A seIgualA of 0 needs no guard of its own, since the text has at least two characters by
    // now.
    if (p.uf == uf && ((p.seMenorQue > 0 && n < p.seMenorQue) || n == p.seIgualA))
      texto = PadLeft(texto, p.para);
  }
  // Fallback for a state with no table row: its length of 0 makes the size check below fail.
  Perfil perfil{uf, Forma::Qualquer, 0, "", "", 0, "", E11(1), kNenhuma, 0, 0};
  for (const auto& p : kPerfis) {
    if (p.uf == uf && FormaConfere(p, texto)) {
      perfil = p;
      break;
    }
  }

  if (ajustarTamanho) texto = PadLeft(texto, perfil.tamanho);

  std::string falha;
  const int n = static_cast<int>(texto.size());
  // Past this test n is between 1 and kCampo, so the filler count kCampo - n cannot go negative.
  if (perfil.tamanho < 1 || n != perfil.tamanho) {
    falha = "Tamanho inválido: Esperado " + std::to_string(perfil.tamanho) +
            " caracteres, mas foram digitados somente " + std::to_string(n) + " caracteres.";
  } else {
    const std::string campo = std::string(kCampo - n, ' ') + texto;
    std::vector<std::string> mascara(kCampo - n);
    const std::vector<std::string> entradas = ExpandirMascara(perfil.mascara);
    mascara.insert(mascara.end(), entradas.begin(), entradas.end());

    int esperadoX = 0;
    int esperadoY = 0;
    for (int p = 0; p < kCampo && falha.empty(); ++p) {
      if (!Cabe(mascara[p], campo[p])) {
        // Reports the position within the typed text, not the field: with nine characters, field
        // index 5 is digit 1.
        falha =
            "Dígito " + std::to_string(p + 1 - (kCampo - n)) + " deveria ser " + mascara[p] + " ";
      } else if (mascara[p] == "DVX") {
        esperadoX = campo[p] - '0';
      } else if (mascara[p] == "DVY") {
        esperadoY = campo[p] - '0';
      }
    }

    if (falha.empty()) {
      // BA: numbers whose second character is 0-5 or 8 use modulus 10.
      const int modulo =
          std::string_view("0123458").find(texto[1]) != std::string_view::npos ? 10 : 11;
      // The second digit is calculated only after the first has matched, which matters where its
      // weights include the first.
      const Regra* regras[] = {&perfil.primeira, &perfil.segunda};
      const int esperados[] = {esperadoX, esperadoY};
      for (int i = 0; i < 2 && falha.empty(); ++i) {
        if (regras[i]->linha <= 0) break;
        const int m = regras[i]->modulo == kModuloBA ? modulo : regras[i]->modulo;
        const int digito = CalcularDigito(*regras[i], m, perfil, campo);
        // Kept even when the digit is right; with two rules the second value replaces the first.
        r.digitoCalculado = std::to_string(digito);
        if (digito != esperados[i]) {
          falha = "Dígito verificador inválido.";
          if (exibeDigitoCorreto) falha += ".. Calculado: " + r.digitoCalculado;
        }
      }
    }
  }

  if (!falha.empty()) r.msgErro = "Insc.Estadual inválida para " + uf + " " + falha;
  return r;
}

}  // namespace jox::detail
