/*
 * Calls block in the dialog's own event loop until it closes; cancelling a picker yields nullopt,
 * or an empty list for several files.
 */
#pragma once

#include "app/core/IDialogs.h"

class QWidget;

namespace jox {

// Modal message boxes and pickers over the main window.
class DialogsQt : public IDialogs {
 public:
  // Binds to the caller's pointer itself, not a copy: a window set later parents the next dialog,
  // and the pointer must outlive this object.
  explicit DialogsQt(QWidget*& janela) : janela_(janela) {}
  void mensagem(std::string_view texto) override;
  void mensagemTemporaria(std::string_view texto, int milissegundos) override;
  bool pergunta(std::string_view texto) override;
  std::optional<std::filesystem::path> escolherPasta(const std::filesystem::path& inicio) override;
  std::optional<unsigned> escolherCor(unsigned atual) override;
  std::optional<std::filesystem::path> escolherArquivo(const std::filesystem::path& inicio,
                                                       std::string_view filtro) override;
  std::vector<std::filesystem::path> escolherArquivos(const std::filesystem::path& inicio,
                                                      std::string_view filtro) override;
  std::optional<std::string> pedirSenha(std::string_view texto) override;
  // Polls `pronto` every 200 ms while the box is open; false means the operator cancelled first.
  bool aguardar(std::string_view texto, const std::function<bool()>& pronto) override;

 private:
  void sobreTudoSemJanela(QWidget& caixa) const;
  QWidget*& janela_;
};

}  // namespace jox
