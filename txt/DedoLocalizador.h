#pragma once

#include <string>
#include <string_view>

#include "txt/LinhasTxt.h"
#include "txt/LocalizacaoRejeicao.h"

namespace jox {

// The pointing finger that springs up on the status panel once the locator has read where a
// failure lies: its step, its top within the finger panel and its timer.
struct AnimacaoDedo {
  std::string passo = "C";  // PassoDedo
  int topo = 55;            // DEDO's top
  int intervaloMs = 15;     // T_DEDO's interval
  bool ligado = true;       // T_DEDO enabled

  bool operator==(const AnimacaoDedo&) const = default;
};

// One tick of T_DEDO: the finger rises to the top, bounces down to about 16, 11 and 6 and rises
// again each time, then the timer stops. The steps are tested in a fixed order within a tick,
// so the first two changes of step take effect in the tick that makes them.
AnimacaoDedo TickDedo(AnimacaoDedo animacao);

// The field of the TXT that the read failure points to, as the finger's click finds it.
struct CampoDoErro {
  bool encontrado = false;
  int linha = 2;    // where the walk stopped
  int posicao = 0;  // 2 to 39
  int pagina = 0;   // 0: fields 1 to 20, 1: fields 21 to 40
  std::string legenda;
  std::string mensagem;

  bool operator==(const CampoDoErro&) const = default;
};

inline constexpr std::string_view kMsgCampoNaoEncontrado =
    "Infelizmente a ferramenta de ajuda\rnão conseguiu encontrar o campo do erro!\rSolicite "
    "ajuda à Equipe JOX.";

// The finger's walk, when clicked, from line 2 to the first line without a record id: lines of the
// item (or of the referenced document) the failure names, and in them the first position whose
// field id, tag or value matches; records a document holds once match by field id and tag alone.
CampoDoErro ProcurarCampoDoErro(const LinhasTxt& texto, const LocalizacaoRejeicao& erro);

}  // namespace jox
