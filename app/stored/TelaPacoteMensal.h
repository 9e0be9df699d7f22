#pragma once

#include <filesystem>

#include "app/core/AppContext.h"
#include "stored/GradeGEC.h"
#include "stored/PacoteMensal.h"

namespace jox {

// The panel P_PDF over the window's state: opening and closing, option 1 (the month's XML, PDF
// and event files gathered in DOCMES and shown), and the gauge grid GEC01 to GEC50 that the
// accountant's archive steps.
class TelaPacoteMensal : private IOuvintePacoteMensal {
 public:
  explicit TelaPacoteMensal(AppContext& ctx);

  // "Gerar .PDF e .XML do mês".
  void Image51Click() { abrirPainel(); }
  // " Sair: ".
  void Image53Click();
  // Option 1, "Gerar os arquivos ...".
  void Button19Click() { gerarPacote(); }

  // IndiceGEC and AvancarGEC.
  GradeGEC& gec() { return gec_; }

  // The files a gathering of the package left out and where it stopped, in the message panel
  // and the log (both options report through it).
  void mostrarRelatorio(const std::vector<std::string>& linhas);

 private:
  // The panel opened: automatic emission stops, the gauges start empty.
  void abrirPainel();
  // Option 1 over the panel's month and year. A failure ends it with its message; what was
  // written stays in DOCMES.
  void gerarPacote();

  void mensagem(std::string_view texto) override;
  void processarMensagens() override;
  void progressoExclusao(int posicao, int maximo) override;
  void progressoDocumentos(int posicao, int maximo) override;
  void pastaPDF(const std::filesystem::path& pasta) override;
  void vincularFormulario(int modelo, bool cancelada) override;
  void documentoConcluido() override;
  void chaveAtual(std::string_view chave) override;
  void abrirPasta(const std::filesystem::path& pasta) override;
  void relatorio(const std::vector<std::string>& linhas) override;
  void emCurso(bool sim) override;
  void etapa(Etapa) override;

  AppContext& ctx_;
  PacoteMensal pacote_;
  GradeGEC gec_;
  std::string pastaPDF_;
};

}  // namespace jox
