#pragma once

#include <string>

#include "app/core/AppContext.h"
#include "mail/ArquivoContabil.h"

namespace jox {

class TelaPacoteMensal;

// Option 2 of the package panel P_PDF over the window's state: the month's archive mailed to
// the accountant, its progress on the panel's gauge grid.
class TelaArquivoContabil : private IOuvinteArquivoContabil {
 public:
  TelaArquivoContabil(AppContext& ctx, TelaPacoteMensal& pacote, IArchiveWriter& compactador,
                      IMailSender& cliente);

  // "Enviar os Xml e PDF e-mail".
  void Image118Click() { enviarAoContador(); }

 private:
  // The month's archive mailed to the accountant's addresses. A failure ends it with its
  // message.
  void enviarAoContador();

  void mensagem(std::string_view texto) override;
  void processarMensagens() override;
  void progressoExclusao(int posicao, int maximo) override;
  void progressoDocumentos(int, int) override {}
  void pastaPDF(const std::filesystem::path& pasta) override;
  void vincularFormulario(int modelo, bool cancelada) override;
  void documentoConcluido() override;
  void chaveAtual(std::string_view chave) override;
  void abrirPasta(const std::filesystem::path&) override {}
  void relatorio(const std::vector<std::string>& linhas) override;
  void log(std::string_view linha) override;
  void emCurso(bool) override {}
  void botaoEnviar(bool visivel) override;
  void enderecos(const std::array<std::string, 4>& enderecos) override;

  AppContext& ctx_;
  TelaPacoteMensal& pacote_;
  ArquivoContabil arquivo_;
  std::string pastaPDF_;
};

}  // namespace jox
