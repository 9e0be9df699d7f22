#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/core/AppContext.h"

namespace jox {

// The pictures of the screen taken when a document fails on its way (validation, send,
// rejection, an answer without authorisation), kept in the CAPTURA folder until a document
// completes, and their viewer. A picture is named by the network clock's day and time, so two
// failures in the same second leave one. The folder is kept bounded: a failure repeated all day
// would otherwise fill the disk with full-screen pictures.
class CapturaTela {
 public:
  // What the folder keeps after each new picture: the newest ones, at most this many and this
  // many bytes in all (the newest picture always stays).
  static constexpr std::size_t kMaximoCapturas = 50;
  static constexpr std::uintmax_t kMaximoBytes = 200ull * 1024 * 1024;

  explicit CapturaTela(AppContext& ctx) : ctx_(ctx) {}

  std::filesystem::path pasta() const;
  // "<dd>as<hhmmss>.bmp" of L_HORA ("dd/mm/yyyy hh:mm:ss").
  static std::string NomeArquivo(const std::string& hora);

  // CAPTURA: the screen now, into the folder; shows the mark CIRCULOCAPTURA.
  void CAPTURA();

  // The viewer: opened on the first picture (CIRCULOCAPTURAClick); one picture chosen in its
  // list (VECAPTURAClick). The picture shown is the file named by I_captura.
  void CIRCULOCAPTURAClick();
  void VECAPTURAClick(const std::filesystem::path& selecionado);

  // Deletes the older pictures past the bounds above, by their time of writing.
  static void Limitar(const std::filesystem::path& pasta);

 private:
  AppContext& ctx_;
};

}  // namespace jox
