#pragma once

namespace jox {

enum TNomeFonte { nfTimesNewRoman, nfCourierNew, nfArial };

// Font settings of the DANFE layouts; sizes in points.
class TFonte {
 public:
  TNomeFonte Nome = nfTimesNewRoman;
  bool Negrito = false;
  int TamanhoFonteRazaoSocial = 8;
  // Below 1 the layout takes its own size.
  int TamanhoFonteEndereco = 0;
  int TamanhoFonteDemaisCampos = 8;

  bool operator==(const TFonte&) const = default;
};

}  // namespace jox
