#include "component/config/TGeralConfNFe.h"

#include <cctype>
#include <string_view>

#include "model/TextUtils.h"

namespace jox {

namespace {

// The integer a text spells (leading blanks and a sign allowed), 0 for anything else or a
// number beyond 32 bits.
long long InteiroOuZero(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negativo = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativo = s[i++] == '-';
  if (i == s.size()) return 0;
  long long n = 0;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return 0;
    n = n * 10 + (s[i] - '0');
    if (n > 2147483648LL) return 0;
  }
  if (negativo) n = -n;
  return n > 2147483647LL ? 0 : n;
}

}  // namespace

void TGeralConfNFe::SetModeloDF(TkdwModeloDF value) {
  modeloDF_ = value;
  modeloDFCodigo_ = value == moNFCe ? 65 : 55;
}

void TGeralConfNFe::SetIdCSC(const std::string& value) {
  if (value == idCSC_) return;
  idCSC_ = PadLeft(std::to_string(InteiroOuZero(value)), 6, '0');
}

void TGeralConfNFe::SetCSC(const std::string& value) {
  if (value == csc_) return;
  csc_ = Trim(value);
}

}  // namespace jox
