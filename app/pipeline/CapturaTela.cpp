/*
 * Takes a screen picture into the CAPTURA folder, trims that folder after each successful capture,
 * and drives the viewer. Capture and viewer meet only in I_captura, which holds the path of the
 * picture to show. Folder listing and deletion errors are swallowed here.
 */
#include "app/pipeline/CapturaTela.h"

#include <algorithm>
#include <vector>

#include "app/pipeline/PastaEntrada.h"
#include "model/TextUtils.h"

namespace jox {

namespace fs = std::filesystem;
using C = Controle;

fs::path CapturaTela::pasta() const {
  return fs::path(ctx_.estado.text(C::E_CAMINHOEXE)) / "CAPTURA";
}

// Day 05 at 14:07:09 gives "05as140709.bmp"; the month is left out, so another month can reuse the
// name.
std::string CapturaTela::NomeArquivo(const std::string& hora) {
  std::string hhmmss;
  // The clamp to the text's size keeps substr from throwing on a short or empty clock text.
  for (char ch : hora.substr(std::min<std::size_t>(hora.size(), 11), 8))
    if (ch != ':') hhmmss += ch;
  return hora.substr(0, 2) + "as" + hhmmss + ".bmp";
}

void CapturaTela::CAPTURA() {
  const fs::path arquivo = pasta() / NomeArquivo(ctx_.estado.text(C::L_HORA));
  // A picture that cannot be taken must not stop the failure's own handling.
  if (ctx_.portas.captura.capturar(arquivo)) {
    ctx_.estado.setText(C::I_captura, arquivo.string());
    Limitar(pasta());
  }
  // Shown even when the capture failed; I_captura then keeps its earlier path.
  ctx_.estado.setVisible(C::CIRCULOCAPTURA);
}

void CapturaTela::Limitar(const fs::path& pasta) {
  struct Foto {
    fs::path caminho;
    fs::file_time_type quando;
    std::uintmax_t bytes;
  };
  std::vector<Foto> fotos;
  std::error_code ec;
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
    std::error_code e1, e2, e3;
    if (!it->is_regular_file(e1) || LowerCase(it->path().extension().string()) != ".bmp") continue;
    const auto quando = it->last_write_time(e2);
    const auto bytes = it->file_size(e3);
    // A file whose time or size cannot be read is neither counted nor deleted.
    if (!e1 && !e2 && !e3) fotos.push_back({it->path(), quando, bytes});
  }
  // Newest first; the same time by name, so the order never depends on the listing.
  std::sort(fotos.begin(), fotos.end(), [](const Foto& a, const Foto& b) {
    return a.quando != b.quando ? a.quando > b.quando : a.caminho.filename() > b.caminho.filename();
  });
  std::uintmax_t total = 0;
  for (std::size_t i = 0; i < fotos.size(); ++i) {
    total += fotos[i].bytes;
    // Deleted pictures stay in the total: with 150, 60 and 10 MB, the last two both go.
    if (i == 0 || (i < kMaximoCapturas && total <= kMaximoBytes)) continue;
    std::error_code apagar;
    fs::remove(fotos[i].caminho, apagar);
  }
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
