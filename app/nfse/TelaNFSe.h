#pragma once

#include <string>

#include "app/core/AppContext.h"
#include "app/core/IRotaNFSe.h"
#include "app/mail/LampadasEmail.h"
#include "nfse/IOuvinteNFSe.h"
#include "nfse/LocalizadorDANFSe.h"
#include "nfse/RotaNFSe.h"
#include "reports/DANFSe.h"

namespace jox {

class CadeiaEmissao;
class IHttpClient;
class IMailSender;

// The NFS-e route over the window's state: the queued RPS it is given read with the window's
// settings and sent to the provider, its lamps, messages, answer and mails on the status panel,
// its DANFSe printed through the window's printer; and the search screen's finder of a stored
// DANFSe (Image88).
class TelaNFSe : public IRotaNFSe, private IOuvinteNFSe, private IOuvinteLocalizadorDANFSe {
 public:
  // `http` reaches the provider, trusting the certificates of `pastaCa` (the program's network
  // setting, read at each step) besides the system's; `email` sends the three mails.
  TelaNFSe(AppContext& ctx, CadeiaEmissao& cadeia, IHttpClient& http, IMailSender& email,
           const std::string& pastaCa);
  TelaNFSe(const TelaNFSe&) = delete;
  TelaNFSe& operator=(const TelaNFSe&) = delete;

  void PROCNFSe(bool somentePrevia, const std::filesystem::path& rps) override;
  // "Consultar a Nota Fiscal Serviços Eletrônica".
  void Image88Click() { localizarDANFSe(); }

  // The settings and values one step over `rps` reads, as the window holds them now.
  ContextoNFSe contexto(bool previa, const std::filesystem::path& rps) const;
  const CamposDANFSe& campos() const { return rota_.campos(); }

 private:
  // The stored DANFSe of the number in S_ACHANFSE, in the year of C_ANOACHA.
  void localizarDANFSe();

  // The step's side of the window.
  void inicio() override;
  void status(std::string_view legenda) override;
  void largura(LampadaNFSe lampada, int pixels) override;
  void pausar(int milissegundos) override;
  void processarMensagens() override;
  void mensagem(std::string_view texto) override;
  bool pergunta(std::string_view texto) override;
  void resposta(std::string_view texto, bool mostrar) override;
  void emailDestinatario(std::string_view enderecos) override;
  void documentoAtual(std::string_view tipo, std::string_view numero,
                      std::string_view chave) override;
  void caminhoArquivo(const std::filesystem::path& caminho) override;
  void apagarLampadasEmail() override;
  void mostrarProcNFe() override;
  void fim() override;
  void log(std::string_view linha) override;
  void caixa(std::string_view texto) override;
  void marcarFalha() override;
  void painelErro(std::string_view linha1, std::string_view linha2,
                  std::string_view motivo) override;
  void etapa(EtapaEnvioEmail etapa, std::size_t mensagem) override;

  // The finder's side.
  void mesPesquisado(const std::string& mes) override;
  void focarNumero() override;
  void mostrarDANFSe(const std::filesystem::path& pdf,
                     const std::vector<std::string>& relatorio) override;

  AppContext& ctx_;
  CadeiaEmissao& cadeia_;
  const std::string& pastaCa_;
  LampadasEmail lampadas_;
  DANFSe formulario_;
  RotaNFSe rota_;
  // The RPS on its way, while its step runs.
  std::filesystem::path enviando_;
};

}  // namespace jox
