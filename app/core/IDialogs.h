#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jox {

// The operator's modal dialogs. Texts are the program's own Portuguese messages; "\r" breaks a
// line of a message box.
class IDialogs {
 public:
  virtual ~IDialogs() = default;
  // A message box with an OK button.
  virtual void mensagem(std::string_view texto) = 0;
  // The same, closed by itself after the time unless the operator closes it first.
  virtual void mensagemTemporaria(std::string_view texto, int milissegundos) = 0;
  // A Yes/No question; true for Yes. "Não" is the default button (Enter and Escape answer it):
  // the program asks only where "Sim" issues, sends or deletes something.
  virtual bool pergunta(std::string_view texto) = 0;
  // A folder chosen by the operator, starting in `inicio`; none when cancelled.
  virtual std::optional<std::filesystem::path> escolherPasta(const std::filesystem::path& inicio) = 0;
  // A colour (0xRRGGBB) chosen starting from `atual`; none when cancelled.
  virtual std::optional<unsigned> escolherCor(unsigned atual) = 0;
  // A file to open, starting in `inicio`, among those the filter ("Nome (*.a *.b)") shows.
  virtual std::optional<std::filesystem::path> escolherArquivo(const std::filesystem::path& inicio,
                                                               std::string_view filtro) = 0;
  // Several files to open at once, in the order picked; none when cancelled.
  virtual std::vector<std::filesystem::path> escolherArquivos(const std::filesystem::path& inicio,
                                                              std::string_view filtro) = 0;
  // A password typed without showing it; none when cancelled.
  virtual std::optional<std::string> pedirSenha(std::string_view texto) = 0;
  // A box with a "Cancelar" button that closes by itself once `pronto` answers true (asked over
  // and over while it is up); false when the operator gave up.
  virtual bool aguardar(std::string_view texto, const std::function<bool()>& pronto) = 0;
};

}  // namespace jox
