#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/core/AppContext.h"
#include "platform/IHttpGet.h"

namespace jox {

// The network a download goes over: the GET client, the certificates trusted besides the
// system's, and how long a connection or a stretch without data may take.
struct RedeDownload {
  IHttpGet& http;
  std::string pastaCa;
  std::chrono::milliseconds tempoLimite{15000};
};

// One download as the step that makes it describes it.
struct PedidoDownload {
  std::string endereco;
  std::filesystem::path arquivo;
  // The progress control fed with the bytes received, shown at most at `maximo`.
  Controle barra = Controle::G2;
  int maximo = 0;
  // Five tries: a file below this size is a failed try.
  std::uint64_t minimoBytes = 0;
  // A larger answer is not kept: the transfer ends as a failure.
  std::uint64_t maximoBytes = 256ull * 1024 * 1024;
  // Five tries: the text after the try's number, and the first line of the final message.
  std::string textoTentativa;
  std::string textoFinal;
  // Five tries: false when the caller tells the outcome itself, in one message: no box and no
  // log line per try, and no final message (the last try's cause is kept in ultimaFalha()).
  bool avisarTentativas = true;
  // Code that will be installed: only over https with a verified server, every redirection
  // included; a failure of that trust refuses the update instead of stopping the start-up.
  bool codigo = false;
  // Five tries: why a file of the right size is no good (a failed try), or nothing.
  std::function<std::optional<std::string>(const std::filesystem::path&)> conferir;
};

// How the program fetches the files the bulletin names. A file arrives under a temporary name
// beside its place and takes its name only when it is whole and good, so no failure leaves a
// file behind. Every request has its time-outs and at most five redirections.
class ProcedimentoDownload {
 public:
  static constexpr int kTentativas = 5;
  static constexpr int kRedirecionamentos = 5;
  // A package over a slow line that keeps sending is waited for this long in all; a line that
  // stops ends the download after the network's time-out.
  static constexpr std::chrono::hours kDuracaoMaxima{1};

  ProcedimentoDownload(AppContext& ctx, RedeDownload rede) : ctx_(ctx), rede_(rede) {}

  // Up to five tries, each failure but the fifth announced with its number; after the fifth the
  // final message. True when a try succeeded. Whatever fails a try counts toward the five: a
  // short file, an error answer, no connection, a time-out, a transfer cut short (its message
  // then begins with "Falha ao baixar <arquivo>: " and the library's text). A file that cannot
  // be written here throws EAtualizacao, and a failure of trust in a download of code
  // ERecusaAtualizacao; nothing is left behind then.
  bool cincoTentativas(const PedidoDownload& pedido);

  // One try without a size check: true when the file arrived; an error answer of the server
  // keeps nothing and gives false. A try that fails otherwise throws EAtualizacao with
  // "Falha ao baixar <arquivo>: " and the library's text; other failures throw as above.
  bool umaTentativa(const PedidoDownload& pedido);

  static std::string mensagemFinal(const std::string& primeiraLinha);

  // Why the last try of the last five-try download failed ("" after a success).
  const std::string& ultimaFalha() const { return ultimaFalha_; }

 private:
  enum class Resultado { Completo, RespostaDeErro, FalhaDeTransferencia };
  static std::string falhaAoBaixar(const std::string& nome, const std::string& texto);
  // GETs into the temporary file; what came is at `parte` unless an exception left. A failed
  // transfer or an error answer leaves its reason in `falha`.
  Resultado baixar(const PedidoDownload& pedido, const std::filesystem::path& parte,
                   std::string& falha);

  AppContext& ctx_;
  RedeDownload rede_;
  std::string ultimaFalha_;
};

}  // namespace jox
