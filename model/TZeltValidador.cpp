/*
 * Checks registry numbers, postal codes, e-mail addresses and similar texts, and formats them for
 * display. Validar cleans the text into doctoValidado_ and hands it to one routine per kind, which
 * reports through msgErro_ (empty means accepted) and digitoCalculado_. Several of these routines
 * share the engine modulo_, so they restore its standard settings before changing them. The free
 * functions below wrap a temporary validator, with a direct calculation for a CPF or CNPJ given as
 * bare digits. Most formatting goes through ApplyMask, which fills a mask from the right.
 */
#include "model/TZeltValidador.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "model/EZeltDFeException.h"
#include "model/FiscalHelpers.h"
#include "model/Modulo11.h"
#include "model/TextUtils.h"
#include "model/detail/InscricaoEstadual.h"
#include "platform/ParseNumber.h"

namespace jox {

namespace {

bool HasLengthAndDigits(const std::string& s, std::size_t n) {
  return s.size() == n && IsDigitsOnlyText(s);
}

// An empty text gives true, since front() is read only inside the loop.
bool AllSameChar(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [&](char c) { return c == s.front(); });
}

std::string Digito(int d) {
  return std::to_string(d);
}

// GS1 check digit: the payload zero-filled to 13, weights 3 and 1 alternating from the left
// (so the rightmost payload digit always weighs 3).
int DigitoGS1(const std::string& payload) {
  // Padding lets one weight pattern serve the four GTIN lengths. The payload "1234567" becomes
  // "0000001234567", whose sum is 3+2+9+4+15+6+21 = 60, so the digit is 0. The outer remainder
  // below turns a 10 into 0.
  const std::string p = PadLeft(payload, 13);
  int soma = 0;
  for (std::size_t i = 0; i < p.size(); ++i) soma += (p[i] - '0') * (i % 2 == 0 ? 3 : 1);
  return (10 - soma % 10) % 10;
}

std::string NomeDoTipo(TZeltValTipoDocto tipo) {
  // The kind is used as the index, so the names must stand in the order of the TZeltValTipoDocto
  // values.
  static constexpr const char* kNomes[] = {"CPF",
                                           "CNPJ",
                                           "UF",
                                           "Inscrição Estadual",
                                           "Número de Cheque",
                                           "PIS",
                                           "CEP",
                                           "Número de Cartão",
                                           "SUFRAMA",
                                           "GTIN",
                                           "Renavam",
                                           "E-Mail",
                                           "Carteira Nacional de Habilitação",
                                           "Prefixo do Código GTIN",
                                           "CAEPF",
                                           "Placa"};
  const int i = static_cast<int>(tipo);
  // A value outside the table still gets a name, because Validar may build the message for an
  // empty text before it finds that the kind is unknown.
  if (i < 0 || i >= static_cast<int>(std::size(kNomes))) return "Documento";
  return kNomes[i];
}

// Both bounds are inclusive. They are eight-digit texts like the CEP they are compared with, so
// alphabetical order is also numeric order.
struct FaixaCEP {
  std::string_view de, ate, uf;
};
// A state may own several ranges (AM, DF and GO do), so a search for a given state must go on
// after a range of another one. The order of the entries does not matter because no two ranges
// overlap.
inline constexpr FaixaCEP kFaixasCEP[] = {
    {"01000000", "19999999", "SP"}, {"20000000", "28999999", "RJ"}, {"29000000", "29999999", "ES"},
    {"30000000", "39999999", "MG"}, {"40000000", "48999999", "BA"}, {"49000000", "49999999", "SE"},
    {"50000000", "56999999", "PE"}, {"57000000", "57999999", "AL"}, {"58000000", "58999999", "PB"},
    {"59000000", "59999999", "RN"}, {"60000000", "63999999", "CE"}, {"64000000", "64999999", "PI"},
    {"65000000", "65999999", "MA"}, {"66000000", "68899999", "PA"}, {"68900000", "68999999", "AP"},
    {"69000000", "69299999", "AM"}, {"69300000", "69399999", "RR"}, {"69400000", "69899999", "AM"},
    {"69900000", "69999999", "AC"}, {"70000000", "72799999", "DF"}, {"72800000", "72999999", "GO"},
    {"73000000", "73699999", "DF"}, {"73700000", "76799999", "GO"}, {"77000000", "77999999", "TO"},
    {"78000000", "78899999", "MT"}, {"76800000", "76999999", "RO"}, {"79000000", "79999999", "MS"},
    {"80000000", "87999999", "PR"}, {"88000000", "89999999", "SC"}, {"90000000", "99999999", "RS"}};

// GS1 company prefixes in use; single numbers are ranges of one.
struct FaixaPrefixo {
  int de, ate;
};
// The entries are not sorted (490 to 499 stands before 460 to 469), so the table must be scanned
// in full and not searched by halves.
inline constexpr FaixaPrefixo kPrefixosGS1[] = {
    {0, 19},    {20, 29},   {30, 39},   {40, 49},   {50, 59},   {60, 139},  {200, 299}, {300, 379},
    {380, 380}, {383, 383}, {385, 385}, {387, 387}, {389, 389}, {400, 440}, {450, 459}, {490, 499},
    {460, 469}, {470, 470}, {471, 471}, {474, 489}, {500, 509}, {520, 521}, {528, 528}, {529, 529},
    {530, 530}, {531, 531}, {535, 535}, {539, 539}, {540, 549}, {560, 560}, {569, 569}, {570, 579},
    {590, 590}, {594, 594}, {599, 599}, {600, 601}, {603, 603}, {604, 604}, {608, 608}, {609, 609},
    {611, 611}, {613, 613}, {615, 615}, {616, 616}, {618, 629}, {640, 649}, {690, 699}, {700, 709},
    {729, 729}, {730, 739}, {740, 746}, {750, 750}, {754, 755}, {759, 759}, {760, 769}, {770, 771},
    {773, 773}, {775, 775}, {777, 777}, {778, 779}, {780, 780}, {784, 784}, {786, 786}, {789, 790},
    {800, 839}, {840, 849}, {850, 850}, {858, 858}, {859, 859}, {860, 860}, {865, 865}, {867, 867},
    {868, 869}, {870, 879}, {880, 880}, {884, 884}, {885, 885}, {888, 888}, {890, 890}, {893, 893},
    {896, 896}, {899, 899}, {900, 919}, {930, 939}, {940, 949}, {950, 950}, {951, 951}, {955, 955},
    {958, 958}, {960, 969}, {977, 977}, {978, 979}, {980, 980}, {981, 984}, {990, 999}};

// Characters an e-mail address may not hold (the asterisk is listed twice in the rule).
constexpr std::string_view kCaracteresProibidosEmail =
    " àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:\\|#$%&*§!()][{}<>˜ˆ´ªº+¹²³";

// Compares whole characters, so an accented letter is never matched on one of the bytes it shares
// with another.
bool ContemCaracter(std::string_view texto, char32_t c) {
  for (std::size_t pos = 0; pos < texto.size();)
    if (Utf8Next(texto, pos) == c) return true;
  return false;
}

std::string DigitosELetras(const std::string& s) {
  std::string r;
  for (char c : s)
    if (IsDigitChar(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) r += c;
  return r;
}

}  // namespace

// Setting the same text again keeps the last result and message. The text is cleaned here so that
// Formatar has something to work on before Validar runs; the cleaning uses the TipoDocto and
// IgnorarChar of this moment, and Validar repeats it in case they have changed since.
void TZeltValidador::SetDocumento(const std::string& value) {
  if (value == documento_) return;
  documento_ = value;
  msgErro_ = "Função Validar não foi chamada";
  digitoCalculado_.clear();
  doctoValidado_ = Limpar();
}

std::string TZeltValidador::Limpar() const {
  // An e-mail keeps its case and its punctuation, even characters listed in IgnorarChar.
  if (TipoDocto == docEmail) return Trim(documento_);
  std::string r;
  for (std::size_t pos = 0; pos < documento_.size();) {
    const std::size_t inicio = pos;
    const char32_t c = Utf8Next(documento_, pos);
    if (!ContemCaracter(IgnorarChar, c)) r.append(documento_, inicio, pos - inicio);
  }
  // Trimming comes last, so spaces that were hidden behind an ignored character at either end go
  // too.
  return Trim(UpperCase(r));
}

std::string TZeltValidador::ComDigito(const std::string& msg, const char* rotulo) const {
  return ExibeDigitoCorreto ? msg + rotulo + digitoCalculado_ : msg;
}

// Clears the last result, cleans the text again and settles the empty case before choosing a
// routine. The routines rely on that order: several of them subtract 1 from the size or read the
// first character, which needs a text that is not empty.
bool TZeltValidador::Validar() {
  msgErro_.clear();
  digitoCalculado_.clear();
  doctoValidado_ = Limpar();

  if (doctoValidado_.empty()) {
    if (!PermiteVazio) msgErro_ = NomeDoTipo(TipoDocto) + " não pode ser vazio.";
  } else {
    switch (TipoDocto) {
      case docCPF:
        ValidarCPF();
        break;
      case docCNPJ:
        ValidarCNPJ("CNPJ");
        break;
      case docUF:
        ValidarUF(doctoValidado_);
        break;
      case docInscEst:
        ValidarInscricaoEstadual();
        break;
      case docNumCheque:
        ValidarCheque();
        break;
      case docPIS:
        ValidarPIS();
        break;
      case docCEP:
        ValidarCEP();
        break;
      case docCartaoCredito:
        ValidarCartaoCredito();
        break;
      case docSuframa:
        ValidarSuframa();
        break;
      case docGTIN:
        ValidarGTIN();
        break;
      case docRenavam:
        ValidarRenavam();
        break;
      case docEmail:
        ValidarEmail();
        break;
      case docCNH:
        ValidarCNH();
        break;
      case docPrefixoGTIN:
        ValidarPrefixoGTIN();
        break;
      case docCAEPF:
        ValidarCNPJ("CAEPF");
        break;
      case docPlacaMercosul:
        ValidarPlaca();
        break;
      default:
        // An unknown kind is an error of the caller, not of the number, so it throws even when
        // RaiseExcept is off.
        throw EZeltDFeException("Tipo de documento informado inválido!");
    }
  }

  if (msgErro_.empty()) return true;
  // The handler runs before the exception, so it gets the message in both modes of RaiseExcept.
  if (OnMsgErro) OnMsgErro(msgErro_);
  if (RaiseExcept) throw EZeltDFeException(msgErro_);
  return false;
}

void TZeltValidador::ValidarCPF() {
  std::string& d = doctoValidado_;
  // d refers to doctoValidado_ itself, so the zeros added here stay for Formatar.
  if (AjustarTamanho) d = PadLeft(d, 11);
  if (!HasLengthAndDigits(d, 11)) {
    msgErro_ = "CPF deve ter 11 dígitos. (Apenas números)";
    return;
  }
  // Repeated digits satisfy the arithmetic and need a test of their own: for "11111111111" the two
  // sums are 54 and 65, both leave 10, and the digits come out as 1 and 1.
  if (AllSameChar(d)) {
    msgErro_ = "CPF inválido !";
    return;
  }
  modulo_.CalculoPadrao();
  // The second pass weighs ten digits, which takes the weights 2 to 11 without a restart. For
  // "12345678909" the first sum is 210, remainder 1, digit 0; the second is 255, remainder 2,
  // digit 9.
  modulo_.MultiplicadorFinal = 11;
  modulo_.Documento = d.substr(0, 9);
  modulo_.Calcular();
  digitoCalculado_ = Digito(modulo_.DigitoFinal());
  modulo_.Documento = d.substr(0, 10);
  modulo_.Calcular();
  digitoCalculado_ += Digito(modulo_.DigitoFinal());
  if (digitoCalculado_ != d.substr(9, 2))
    msgErro_ = ComDigito("CPF inválido.", ".. Dígito calculado: ");
}

// Serves both CNPJ and CAEPF; nome enters only the messages.
void TZeltValidador::ValidarCNPJ(const char* nome) {
  std::string& d = doctoValidado_;
  if (AjustarTamanho) d = PadLeft(d, 14);
  if (!HasLengthAndDigits(d, 14)) {
    msgErro_ = std::string(nome) + " deve ter 14 dígitos. (Apenas números)";
    return;
  }
  const std::string invalido = std::string(nome) + " inválido.";
  // Fourteen zeros give a sum of 0 and the digits 00, so they would match without this test.
  if (d == std::string(14, '0')) {
    msgErro_ = invalido;
    return;
  }
  // The standard weights 2 to 9 start again after eight digits, counted from the right. For
  // "11222333000181" the first sum is 102, remainder 3, digit 8; the second is 120, remainder 10,
  // digit 1.
  modulo_.CalculoPadrao();
  modulo_.Documento = d.substr(0, 12);
  modulo_.Calcular();
  digitoCalculado_ = Digito(modulo_.DigitoFinal());
  modulo_.Documento = d.substr(0, 13);
  modulo_.Calcular();
  digitoCalculado_ += Digito(modulo_.DigitoFinal());
  if (digitoCalculado_ != d.substr(12, 2)) msgErro_ = ComDigito(invalido, ".. Digito calculado: ");
}

// Takes the state as an argument because ValidarCEP checks Complemento with it. A valid state
// leaves msgErro_ untouched.
void TZeltValidador::ValidarUF(const std::string& uf) {
  if (!IsValidUF(uf)) msgErro_ = "UF inválido: " + uf;
}

void TZeltValidador::ValidarInscricaoEstadual() {
  const detail::ResultadoIE r = detail::ValidarInscricaoEstadual(
      doctoValidado_, Complemento, AjustarTamanho, ExibeDigitoCorreto);
  // The state's rule hands back the text along with its verdict, and that text replaces the
  // cleaned one, so Formatar shows what the rule returned.
  doctoValidado_ = r.texto;
  msgErro_ = r.msgErro;
  digitoCalculado_ = r.digitoCalculado;
}

void TZeltValidador::ValidarCheque() {
  const std::string& d = doctoValidado_;
  if (!IsDigitsOnlyText(d)) {
    msgErro_ = "Digite apenas os números do Cheque";
    return;
  }
  modulo_.CalculoPadrao();
  // No fixed length applies here: the last digit is checked against all those before it. Validar
  // has already dealt with the empty text, so the size can be reduced by 1.
  modulo_.Documento = d.substr(0, d.size() - 1);
  modulo_.Calcular();
  digitoCalculado_ = Digito(modulo_.DigitoFinal());
  if (digitoCalculado_ != d.substr(d.size() - 1))
    msgErro_ = ComDigito("Número de Cheque inválido.", ".. Dígito correto: ");
}

void TZeltValidador::ValidarPIS() {
  std::string& d = doctoValidado_;
  if (AjustarTamanho) d = PadLeft(d, 11);
  if (!HasLengthAndDigits(d, 11)) {
    msgErro_ = "PIS deve ter 11 dígitos. (Apenas números)";
    return;
  }
  modulo_.CalculoPadrao();
  // Ten digits are weighed 3, 2, 9, 8, ..., 2 from the left. For "1234567890" the sum is 231,
  // which leaves 0; 11 less 0 is 11, taken as 0.
  modulo_.FormulaDigito = frModulo10PIS;
  modulo_.Documento = d.substr(0, 10);
  modulo_.Calcular();
  digitoCalculado_ = Digito(modulo_.DigitoFinal());
  if (digitoCalculado_ != d.substr(10, 1))
    msgErro_ = ComDigito("PIS inválido.", ".. Dígito calculado: ");
}

void TZeltValidador::ValidarCEP() {
  std::string& d = doctoValidado_;
  if (AjustarTamanho) d = PadLeft(d, 8);
  if (!HasLengthAndDigits(d, 8)) {
    msgErro_ = "CEP deve ter 8 dígitos. (Apenas números)";
    return;
  }
  // The state is optional. It is checked first, so that a wrong one is reported as such and not as
  // a wrong CEP.
  const std::string uf = Trim(Complemento);
  if (!uf.empty()) {
    ValidarUF(uf);
    if (!msgErro_.empty()) return;
  }
  // "69050000" is accepted without a state or with "AM"; with "RR" the scan runs through to the
  // end and the message names that state.
  for (const auto& f : kFaixasCEP)
    if (d >= f.de && d <= f.ate && (uf.empty() || uf == f.uf)) return;
  msgErro_ = uf.empty() ? "CEP inválido !" : "CEP inválido para " + uf + " !";
}

void TZeltValidador::ValidarCartaoCredito() {
  const std::string& d = doctoValidado_;
  if (!IsDigitsOnlyText(d)) {
    msgErro_ = "Cartão deve ter apenas Números";
    return;
  }
  // Luhn: the weights 2, 1, 2, 1 ... run from the digit next to the check digit, so cards of
  // odd length (15-digit ones) are weighed as their issuers weigh them.
  int soma = 0;
  int peso = 2;
  // The condition is tested before i is lowered, so the loop starts at the digit left of the check
  // digit, handles index 0 and stops without using a wrapped index.
  for (std::size_t i = d.size() - 1; i-- > 0;) {
    const int p = (d[i] - '0') * peso;
    // A product is at most 18, so its two digits can be added directly. For the payload "79", 9 x
    // 2 = 18 counts 9 and 7 x 1 counts 7; the sum 16 gives the digit 4.
    soma += p / 10 + p % 10;
    peso = 3 - peso;
  }
  digitoCalculado_ = Digito((10 - soma % 10) % 10);
  if (digitoCalculado_ != d.substr(d.size() - 1))
    msgErro_ = ComDigito("Numero do Cartão Inválido.", ".. Dígito calculado: ");
}

void TZeltValidador::ValidarSuframa() {
  const std::string& d = doctoValidado_;
  if (d.size() < 9 || !IsDigitsOnlyText(d)) {
    msgErro_ = "Código SUFRAMA deve ter no mínimo 9 dígitos. (Apenas números)";
    return;
  }
  modulo_.CalculoPadrao();
  // Eight digits are the payload and the ninth is the check digit; the test above guarantees that
  // both are there.
  modulo_.Documento = d.substr(0, 8);
  modulo_.Calcular();
  digitoCalculado_ = Digito(modulo_.DigitoFinal());
  if (digitoCalculado_ != d.substr(8, 1))
    msgErro_ = ComDigito("Número SUFRAMA inválido.", " Dígito calculado: ");
}

void TZeltValidador::ValidarGTIN() {
  const std::string& d = doctoValidado_;
  if (!IsDigitsOnlyText(d)) {
    msgErro_ = "Código GTIN inválido, o código GTIN deve conter somente números.";
    return;
  }
  if (d.size() != 8 && d.size() != 12 && d.size() != 13 && d.size() != 14) {
    msgErro_ = "Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres.";
    return;
  }
  // The length is settled before this call, so the payload has 7, 11, 12 or 13 digits and always
  // fits the 13 places that DigitoGS1 pads to.
  digitoCalculado_ = Digito(DigitoGS1(d.substr(0, d.size() - 1)));
  if (digitoCalculado_ != d.substr(d.size() - 1))
    msgErro_ = ComDigito("Código GTIN inválido.", " Dígito calculado: ");
}

void TZeltValidador::ValidarRenavam() {
  std::string& d = doctoValidado_;
  if (AjustarTamanho) d = PadLeft(d, 11);
  if (!HasLengthAndDigits(d, 11)) {
    msgErro_ = "RENAVAM deve ter 11 dígitos. (Apenas números)";
    return;
  }
  // Its weights 3, 2, 9, ..., 2 are 2 to 9 from the right, and (sum x 10) mod 11 with 10 taken
  // as 0 is 11 less the sum's remainder with 10 and 11 taken as 0.
  digitoCalculado_ = Digito(DigitoModulo11(std::string_view(d).substr(0, 10), 9));
  if (digitoCalculado_ != d.substr(10, 1))
    msgErro_ = ComDigito("RENAVAM inválido.", ".. Dígito calculado: ");
}

void TZeltValidador::ValidarEmail() {
  // The text is checked as it was given, not in its trimmed form, so a space at either end is
  // found among the forbidden characters and refused.
  const std::string& e = documento_;
  if (Utf8Length(e) < 8) {
    msgErro_ = "e-mail não pode conter menos do que 8 caracteres!";
    return;
  }
  const std::size_t arroba = e.find('@');
  // The order of these conditions matters. Exactly one "@" that is neither first nor last must be
  // established before the characters beside it are read; otherwise arroba + 1 or arroba - 1 could
  // fall outside the text. The last search starts at the "@", so a dot in front of it is not
  // enough.
  const bool valido = std::count(e.begin(), e.end(), '@') == 1 &&
                      e.find('.') != std::string::npos && e.find("..") == std::string::npos &&
                      e.front() != '.' && e.front() != '@' && e.back() != '.' && e.back() != '@' &&
                      e[arroba + 1] != '.' && e[arroba - 1] != '.' &&
                      e.find('.', arroba) != std::string::npos && [&] {
                        for (std::size_t pos = 0; pos < e.size();)
                          if (ContemCaracter(kCaracteresProibidosEmail, Utf8Next(e, pos)))
                            return false;
                        return true;
                      }();
  if (!valido) msgErro_ = "e-mail inválido!";
}

void TZeltValidador::ValidarCNH() {
  const std::string& d = doctoValidado_;
  if (!HasLengthAndDigits(d, 11)) {
    msgErro_ = "C.N.H. deve ter 11 dígitos. (Apenas números)";
    return;
  }
  // Equal digits are refused before the calculation, with a message of their own.
  if (AllSameChar(d)) {
    msgErro_ = "C.N.H. não deve conter números repetidos !";
    return;
  }
  // Both sums run over the first nine digits: s1 with the weights 9 down to 1, s2 with 1 up to 9.
  int s1 = 0;
  int s2 = 0;
  for (int i = 0; i < 9; ++i) {
    s1 += (d[i] - '0') * (9 - i);
    s2 += (d[i] - '0') * (i + 1);
  }
  int dv1 = s1 % 11;
  // A first remainder of 10 is written as 0 and takes 2 off the second digit. For "100000001" both
  // sums are 10: the first digit becomes 0 and the second is 10 - 2 = 8, giving "08". The
  // corrections below bring a negative result back by 11 and turn a 10 into 0.
  const int ajuste = dv1 == 10 ? -2 : 0;
  if (dv1 >= 10) dv1 = 0;
  int dv2 = s2 % 11 + ajuste;
  if (dv2 < 0) dv2 += 11;
  if (dv2 > 9) dv2 = 0;
  digitoCalculado_ = Digito(dv1) + Digito(dv2);
  if (digitoCalculado_ != d.substr(9, 2)) msgErro_ = "C.N.H. Inválida !!";
}

void TZeltValidador::ValidarPrefixoGTIN() {
  // The whole code is checked first, and its message stands if it fails; the prefix is looked at
  // only in a code whose check digit matches.
  ValidarGTIN();
  if (!msgErro_.empty()) return;
  // With 14 places the prefix has two possible positions. A 13-digit code starting with 789
  // becomes "0789..." and its prefix is read from index 1; an 8-digit code is led by six zeros, so
  // its prefix is read from index 6.
  const std::string cheio = PadLeft(Trim(documento_), 14);
  const std::string texto =
      cheio.substr(0, 6) != "000000" ? cheio.substr(1, 3) : cheio.substr(6, 3);
  const int prefixo = texto.size() == 3 ? ParseInteger<int>(texto, 0, 999).value_or(0) : 0;
  // Zero also stands for a prefix that could not be read. It is refused before the scan, so the
  // first range of the table in effect begins at 1.
  if (prefixo == 0) {
    msgErro_ = "Prefixo do código GTIN inválido!";
    return;
  }
  for (const auto& f : kPrefixosGS1)
    if (prefixo >= f.de && prefixo <= f.ate) return;
  msgErro_ = "Prefixo \"" + std::to_string(prefixo) + "\" do GTIN \"" + documento_ +
             "\" informado inválido";
}

void TZeltValidador::ValidarPlaca() {
  const std::string& d = doctoValidado_;
  // Only length and character set are tested, not which positions hold letters, so "ABC1234" and
  // "ABC1D23" both pass.
  const bool ok = d.size() == 7 && std::all_of(d.begin(), d.end(), [](char c) {
                    return IsDigitChar(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                  });
  if (!ok) msgErro_ = "Placa deve ter 7 dígitos. (Somente letras e números)";
}

// Works on doctoValidado_, so it can be called after SetDocumento and, once Validar has run, shows
// the padded number. Kinds without a case of their own come back cleaned but without a mask.
std::string TZeltValidador::Formatar() const {
  const std::string& d = doctoValidado_;
  switch (TipoDocto) {
    case docCPF:
      return FormatCPF(d);
    case docCNPJ:
      return FormatCNPJ(d);
    case docInscEst:
      return FormatIE(d, Complemento);
    case docNumCheque:
      return FormatCheque(d);
    case docPIS:
      return FormatPIS(d);
    case docCEP:
      return FormatCEPText(d);
    case docSuframa:
      return FormatSuframa(d);
    case docCAEPF:
      return FormatCAEPF(d);
    case docPlacaMercosul:
      return FormatPlate(d);
    default:
      return d;
  }
}

std::string ValidateDocumentNumber(TZeltValTipoDocto kind, const std::string& number,
                                   const std::string& complement) {
  TZeltValidador v;
  // Failures must come back as text, so exceptions are turned off for them; an unknown kind with a
  // number that is not empty still throws.
  v.RaiseExcept = false;
  v.PermiteVazio = false;
  v.TipoDocto = kind;
  v.SetDocumento(number);
  v.Complemento = complement;
  return v.Validar() ? std::string() : v.MsgErro();
}

std::string ValidateCPF(const std::string& number) {
  return ValidateDocumentNumber(docCPF, number);
}
std::string ValidateCNPJ(const std::string& number) {
  return ValidateDocumentNumber(docCNPJ, number);
}
std::string ValidateIE(const std::string& number, const std::string& uf) {
  return ValidateDocumentNumber(docInscEst, number, uf);
}
std::string ValidateGTIN(const std::string& number) {
  return ValidateDocumentNumber(docGTIN, number);
}
std::string ValidateGTINPrefix(const std::string& number) {
  return ValidateDocumentNumber(docPrefixoGTIN, number);
}
std::string ValidateCNPJCPF(const std::string& number) {
  // The count of digits decides, not the punctuation: 12 digits are judged as a CNPJ, while 11 or
  // fewer, or none at all, are judged as a CPF.
  return ValidateDocumentNumber(OnlyNumbers(number).size() > 11 ? docCNPJ : docCPF, number);
}

namespace {

// The verdict of the validator for a number given as its bare digits, the way the writer holds
// every party number: without the validator's messages and copies. Nullopt for any other
// text, which the validator reads.
std::optional<bool> DigitosConferem(const std::string& d, std::size_t tamanho, int maior) {
  if (!HasLengthAndDigits(d, tamanho)) return std::nullopt;
  const std::string_view v(d);
  // The two last digits are compared as numbers: the first covers everything before the pair, the
  // second also takes in the first. maior is the highest weight, 11 for a CPF and 9 for a CNPJ.
  return DigitoModulo11(v.substr(0, tamanho - 2), maior) == d[tamanho - 2] - '0' &&
         DigitoModulo11(v.substr(0, tamanho - 1), maior) == d[tamanho - 1] - '0';
}

}  // namespace

bool IsValidCPF(const std::string& number) {
  // The condition asks whether there is a verdict, not whether it is good. Bare digits that do not
  // match end here as false, while a text such as "123.456.789-09" gets no verdict and goes to the
  // validator.
  if (const std::optional<bool> ok = DigitosConferem(number, 11, 11))
    return *ok && !AllSameChar(number);
  return ValidateCPF(number).empty();
}
bool IsValidCNPJ(const std::string& number) {
  if (const std::optional<bool> ok = DigitosConferem(number, 14, 9))
    return *ok && number != std::string_view("00000000000000");
  return ValidateCNPJ(number).empty();
}
bool IsValidIE(const std::string& number, const std::string& uf) {
  return ValidateIE(number, uf).empty();
}
bool IsValidGTIN(const std::string& number) {
  return ValidateGTIN(number).empty();
}
bool IsValidGTINPrefix(const std::string& number) {
  return ValidateGTINPrefix(number).empty();
}
bool IsValidCNPJCPF(const std::string& number) {
  return ValidateCNPJCPF(number).empty();
}

std::string ComputeModulo11Digit(const std::string& digits, int first, int last) {
  // Weights from 2 up over bare digits, as every document's access key is checked: no copy of
  // the digits as characters.
  if (first == 2 && last >= 2 && IsDigitsOnlyText(digits))
    return std::string(1, static_cast<char>('0' + DigitoModulo11(digits, last)));
  // Other weight ranges and texts with other characters go through the engine, where a character
  // that is not a digit still takes up a position but adds nothing.
  TZeltCalcDigito calc;
  calc.Documento = digits;
  calc.MultiplicadorInicial = first;
  calc.MultiplicadorFinal = last;
  calc.FormulaDigito = frModulo11;
  calc.Calcular();
  return std::to_string(calc.DigitoFinal());
}

// Each "*" of the mask takes one character of the trimmed value, starting from the right; the rest
// of the mask is copied. Places left over become "0", and characters left over on the left are
// dropped: with the mask "**-*", "12" gives "01-2" and "12345" gives "34-5". Both texts are split
// into whole characters first, so an accented letter fills one place.
std::string ApplyMask(const std::string& value, const std::string& mask) {
  const std::string v = Trim(value);
  std::vector<std::string> caracteres;
  for (std::size_t pos = 0; pos < v.size();) {
    const std::size_t inicio = pos;
    Utf8Next(v, pos);
    caracteres.push_back(v.substr(inicio, pos - inicio));
  }
  std::vector<std::string> saida;
  std::size_t restantes = caracteres.size();
  for (std::size_t pos = 0; pos < mask.size();) {
    const std::size_t inicio = pos;
    Utf8Next(mask, pos);
    saida.push_back(mask.substr(inicio, pos - inicio));
  }
  for (auto it = saida.rbegin(); it != saida.rend(); ++it) {
    if (*it != "*") continue;
    *it = restantes > 0 ? caracteres[--restantes] : "0";
  }
  std::string r;
  for (const auto& s : saida) r += s;
  return r;
}

std::string FormatCPF(const std::string& text) {
  return ApplyMask(PadLeft(OnlyNumbers(text), 11), "***.***.***-**");
}
std::string FormatCNPJ(const std::string& text) {
  return ApplyMask(PadLeft(OnlyNumbers(text), 14), "**.***.***/****-**");
}
std::string FormatCAEPF(const std::string& text) {
  return ApplyMask(PadLeft(OnlyNumbers(text), 14), "***.***.***/***-**");
}
std::string FormatCNPJCPF(const std::string& text) {
  const std::string d = OnlyNumbers(text);
  // Without this test an empty text would be shown as a CPF made of zeros.
  if (d.empty()) return "";
  return d.size() == 14 ? FormatCNPJ(d) : FormatCPF(d);
}

std::string FormatCEPText(const std::string& text) {
  std::string d = OnlyNumbers(text);
  // Up to five digits are taken as the first part of the CEP: "1310" becomes "01310" and then
  // "01310-000". Six or seven digits are a whole CEP that lost its leading zeros, as happens to
  // one stored as a number: "1310100" gives "01310-100".
  if (d.size() < 5) d = PadLeft(d, 5);
  d = d.size() == 5 ? PadRight(d, 8, '0') : PadLeft(d, 8);
  return d.substr(0, 5) + "-" + d.substr(5, 3);
}
std::string FormatCEP(long long cep) {
  return FormatCEPText(std::to_string(cep));
}

// Strips leading zeros, adds the default area code to a number of up to nine digits, and picks the
// mask by the final length. A text without digits, or with zeros alone, gives an empty result.
std::string FormatPhone(const std::string& number, const std::string& defaultAreaCode) {
  std::string d = OnlyNumbers(number);
  // Noted before the zeros are removed, because the ten-digit case needs it. "08001234567" becomes
  // "8001234567", and the "00" after the 8 selects a mask with eleven places, whose free place
  // ApplyMask fills with the lost zero: "0800-123-4567".
  const bool comecaComZero = !d.empty() && d.front() == '0';
  const std::size_t primeiro = d.find_first_not_of('0');
  d = primeiro == std::string::npos ? (d.empty() ? "" : "0") : d.substr(primeiro);
  if (d.empty() || d == "0") return "";
  std::size_t n = d.size();
  if (n <= 9 && !defaultAreaCode.empty()) {
    d = defaultAreaCode.substr(0, 2) + d;
    n += 2;
  }
  // Beyond twelve digits the first two are taken as the country code, and zeros right after them
  // are dropped: "55011987654321" becomes "5511987654321" and is shown as "+55(11)98765-4321". The
  // length is measured again because it selects the mask.
  if (n > 12) {
    const std::string resto = d.substr(2);
    const std::size_t p = resto.find_first_not_of('0');
    d = d.substr(0, 2) + (p == std::string::npos ? "" : resto.substr(p));
    n = d.size();
  }
  std::string mascara;
  if (n == 9)
    mascara = "*****-****";
  else if (n == 10)
    mascara = comecaComZero && d.substr(1, 2) == "00" ? "****-***-****" : "(**)****-****";
  else if (n == 11)
    mascara = "(**)*****-****";
  else if (n == 12)
    mascara = "+**(**)****-****";
  else if (n > 12)
    mascara = "+**(**)*****-****";
  else
    mascara = "****-****";
  return ApplyMask(d, mascara);
}

std::string MaskForIE(const std::string& ie, const std::string& uf) {
  const std::size_t n = Utf8Length(ie);
  const std::string u = UpperCase(uf);
  struct Mascara {
    std::string_view uf, mascara;
  };
  // The number of "*" is the number of places shown. Since ApplyMask fills from the right, a
  // shorter registration gets zeros in front, as in the 13 places of DF.
  static constexpr Mascara kFixas[] = {
      {"AC", "**.***.***/***-**"}, {"AL", "*********"},        {"AP", "*********"},
      {"ES", "*********"},         {"MA", "*********"},        {"PI", "*********"},
      {"AM", "**.***.***-*"},      {"GO", "**.***.***-*"},     {"MS", "**.***.***-*"},
      {"SE", "**.***.***-*"},      {"BA", "*******-**"},       {"DF", "***********-**"},
      {"MT", "**********-*"},      {"MG", "***.***.***/****"}, {"PA", "**-******-*"},
      {"PB", "********-*"},        {"CE", "********-*"},       {"RR", "********-*"},
      {"PR", "***.*****-**"},      {"RJ", "**.***.**-*"},      {"RS", "***/*******"},
      {"SC", "***.***.***"}};
  for (const auto& m : kFixas)
    if (m.uf == u) return std::string(m.mascara);
  // These states have two registration forms, told apart by length or by the rural "P".
  if (u == "PE") return n < 10 ? "*******-**" : "**.*.***.*******-*";
  if (u == "RN") return n < 10 ? "**.***.***-*" : "**.*.***.***-*";
  if (u == "RO") return n < 14 ? "***.*****-*" : "*************-*";
  // The rural form starts with a capital "P" and has 13 places: "P011004243002" is shown as
  // "P-01100424.3/002".
  if (u == "SP") return n >= 2 && ie.front() == 'P' ? "*-********.*/***" : "***.***.***.***";
  if (u == "TO") return n == 11 ? "**.**.******-*" : "**.***.***-*";
  // An unlisted state gets one place per character of the text.
  return std::string(n, '*');
}

std::string FormatIE(const std::string& ie, const std::string& uf) {
  // The word for an exempt party is no number; a mask would spread its letters over the places and
  // add zeros.
  if (UpperCase(Trim(ie)) == "ISENTO") return ie;
  return ApplyMask(DigitosELetras(ie), MaskForIE(ie, uf));
}

std::string FormatCheque(const std::string& text) {
  return ApplyMask(PadLeft(Trim(text), 7), "******-*");
}
std::string FormatPIS(const std::string& text) {
  return ApplyMask(PadLeft(Trim(text), 11), "**.*****.***.*");
}
std::string FormatPlate(const std::string& text) {
  const std::string t = UpperCase(Trim(text));
  // "abc1234" becomes "ABC-1234"; from the fourth character on, at most four are kept.
  return Utf8Mid(t, 0, 3) + "-" + Utf8Mid(t, 3, 4);
}
std::string FormatSuframa(const std::string& text) {
  return text;
}

}  // namespace jox
