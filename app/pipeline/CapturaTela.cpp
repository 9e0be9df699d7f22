#include "app/pipeline/CapturaTela.h"

#include "app/pipeline/PastaEntrada.h"

namespace jox {

namespace fs = std::filesystem;
using C = Controle;

fs::path CapturaTela::pasta() const {
  return fs::path(ctx_.estado.text(C::E_CAMINHOEXE)) / "CAPTURA";
}

std::string CapturaTela::NomeArquivo(const std::string& hora) {
  std::string hhmmss;
  for (char ch : hora.substr(std::min<std::size_t>(hora.size(), 11), 8))
    if (ch != ':') hhmmss += ch;
  return hora.substr(0, 2) + "as" + hhmmss + ".bmp";
}

void CapturaTela::CAPTURA() {
  const fs::path arquivo = pasta() / NomeArquivo(ctx_.estado.text(C::L_HORA));
  // A picture that cannot be taken must not stop the failure's own handling.
  if (ctx_.portas.captura.capturar(arquivo)) ctx_.estado.setText(C::I_captura, arquivo.string());
  ctx_.estado.setVisible(C::CIRCULOCAPTURA);
}

void CapturaTela::CIRCULOCAPTURAClick() {
  const auto primeiro = PastaEntrada::Primeiro(pasta());
  ctx_.estado.setText(C::I_captura, primeiro ? primeiro->string() : std::string());
  ctx_.estado.setVisible(C::P_CAPTURA);
}

void CapturaTela::VECAPTURAClick(const fs::path& selecionado) {
  ctx_.estado.setText(C::I_captura, selecionado.string());
}

}  // namespace jox
