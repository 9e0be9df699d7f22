#pragma once

#include <string>
#include <string_view>

#include "txt/LinhasTxt.h"

namespace jox {

// The walks of the record editor's buttons over the queued TXT, with the display off: each
// gives the line it ends on, the item number it leaves and the message it shows. They never go
// past line 20000.
struct FimCaminhada {
  int linha = 2;
  int item = 0;
  std::string mensagem;

  bool operator==(const FimCaminhada&) const = default;
};

inline constexpr int kLimiteCaminhada = 20000;
inline constexpr std::string_view kMsgLimiteCaminhada = "A busca ultrapassou 20.000 linhas !!!";
inline constexpr std::string_view kMsgFimDaBusca = "Fim da busca !!!";
inline constexpr std::string_view kMsgFimDoArquivo = "Fim do arquivo encontrado.";

// The item number an "H" line's field 2 gives the item box (a text that is no whole number
// gives 0).
int NumeroItem(std::string_view campo2);

// "Obs da N.F.E.": from line 2, a step and then the test, up to "Z".
FimCaminhada CaminharObsNFe(const LinhasTxt& texto);
// "Totais da N.F.E.": from line 2 up to "W02", or "Z" with its message.
FimCaminhada CaminharTotaisNFe(const LinhasTxt& texto);
// "Próximo Item": from the cursor to the next "I", taking the item of each "H" passed; "Z"
// ends it with its message.
FimCaminhada CaminharProximoItem(const LinhasTxt& texto, int cursor, int item);
// "Item Anterior": back from the cursor to the previous "I" (the "H" above it names the item);
// "B" ends it, and so does line 2.
FimCaminhada CaminharItemAnterior(const LinhasTxt& texto, int cursor, int item);
// "Ir": from line 2 to the line after the "H" whose field 2 is the item written in decimal (an
// item of 0 or less is item 1); "Z" ends it.
FimCaminhada CaminharParaItem(const LinhasTxt& texto, int item);
// "Inf. Destinatário": from line 2 to the first "E".
FimCaminhada CaminharDestinatario(const LinhasTxt& texto);

}  // namespace jox
