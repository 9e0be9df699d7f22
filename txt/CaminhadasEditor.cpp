#include "txt/CaminhadasEditor.h"

#include "model/TextUtils.h"
#include "platform/ParseNumber.h"

namespace jox {

namespace {

FimCaminhada Limite(int item) { return {2, item, std::string(kMsgLimiteCaminhada)}; }

}  // namespace

int NumeroItem(std::string_view campo2) {
  return ParseInteger<int>(Trim(campo2)).value_or(0);
}

FimCaminhada CaminharObsNFe(const LinhasTxt& texto) {
  for (int c = 2;;) {
    ++c;
    if (c > kLimiteCaminhada) return Limite(0);
    if (texto.id(c) == "Z") return {c, 0, {}};
  }
}

FimCaminhada CaminharTotaisNFe(const LinhasTxt& texto) {
  for (int c = 2;;) {
    const std::string id = texto.id(c);
    if (id == "W02") return {c, 0, {}};
    if (id == "Z") return {c, 0, std::string(kMsgFimDaBusca)};
    if (++c > kLimiteCaminhada) return Limite(0);
  }
}

FimCaminhada CaminharProximoItem(const LinhasTxt& texto, int c, int item) {
  for (;;) {
    if (texto.id(c) == "Z") return {c, 0, std::string(kMsgFimDaBusca)};
    if (++c > kLimiteCaminhada) return Limite(0);
    const std::string id = texto.id(c);
    if (id == "H") {
      const CamposLinha campos = texto.campos(c);
      // A blank number keeps the item known so far.
      if (!campos[2].empty()) item = NumeroItem(campos[2]);
    } else if (id == "I") {
      return {c, item, {}};
    }
  }
}

FimCaminhada CaminharItemAnterior(const LinhasTxt& texto, int c, int item) {
  for (;;) {
    if (texto.id(c) == "B") return {c, 0, std::string(kMsgFimDaBusca)};
    // Records begin at line 2: a step back from there would leave them.
    if (c <= 2) return {2, 0, std::string(kMsgFimDoArquivo)};
    --c;
    if (texto.id(c) != "I") continue;
    if (texto.id(c - 1) == "H") {
      const CamposLinha campos = texto.campos(c - 1);
      if (!campos[2].empty()) item = NumeroItem(campos[2]);
    }
    return {c, item, {}};
  }
}

FimCaminhada CaminharParaItem(const LinhasTxt& texto, int item) {
  if (item <= 0) item = 1;
  const std::string procurado = std::to_string(item);
  for (int c = 2;;) {
    if (texto.id(c) == "Z") return {c, item, std::string(kMsgFimDaBusca)};
    if (++c > kLimiteCaminhada) return Limite(item);
    // Compared as written: an item "01" is not item 1.
    if (texto.id(c) == "H" && UpperCase(texto.campos(c)[2]) == procurado) return {c + 1, item, {}};
  }
}

FimCaminhada CaminharDestinatario(const LinhasTxt& texto) {
  for (int c = 2;;) {
    // "Z" does not end this walk: a text without "E" runs to the limit.
    if (++c > kLimiteCaminhada) return Limite(0);
    if (texto.id(c) == "E") return {c, 0, {}};
  }
}

}  // namespace jox
