/*
 * Fetches files over HTTP into a temporary name beside their destination and renames them into
 * place only when the transfer is complete. One private step does a single transfer and sorts its
 * outcome; the two public ways of calling it differ in what they do next, one retrying and
 * checking size and content, the other making a single try. Failures on the server's side come
 * back as results, while disk failures and refused sources are thrown and so end any retrying at
 * once.
 */
#include "app/updates/ProcedimentoDownload.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "app/updates/EAtualizacao.h"
#include "app/updates/detail/TrocaPastas.h"
#include "model/TextUtils.h"
#include "platform/TemporaryFiles.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

// Closes the file on the early exits; the normal path closes it by hand to see whether closing
// failed.
struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The name a download arrives under, beside its place.
// A download arrives beside its file under the program's temporary pattern: one a crash leaves
// is removed at the next start.
fs::path Parte(const fs::path& arquivo) {
  return TemporaryPathFor(arquivo);
}

// Errors are ignored on purpose of the callers' order: the file is often not there, as before a
// first try.
void Apagar(const fs::path& caminho) {
  std::error_code ec;
  fs::remove(caminho, ec);
}

bool ComecaComHttps(std::string_view endereco) {
  return endereco.size() >= 8 && SameText(endereco.substr(0, 8), "https://");
}

// The server could not be trusted: its certificate, the TLS handshake, or a redirection away
// from https.
bool FalhaDeConfianca(const HttpError& e) {
  // For a package marked `codigo` these failures become a refusal; for other downloads they count
  // as an ordinary failed try.
  switch (e.kind()) {
    case HttpError::Kind::ServerCertificate:
    case HttpError::Kind::TlsHandshake:
    case HttpError::Kind::CaFile:
    case HttpError::Kind::ProtocolRefused:
      return true;
    default:
      return false;
  }
}

// A failed transfer as the operator reads it: the network's own failures in Portuguese, the
// library's words kept only beside the failures they describe better.
std::string CausaDaFalha(const HttpError& e) {
  using K = HttpError::Kind;
  const std::string biblioteca = e.what();
  switch (e.kind()) {
    case K::NameNotResolved:
      return "o nome do servidor não foi encontrado (DNS).";
    case K::ConnectionRefused:
      // Only a true refusal, or one without a system error, gets the short text; other connection
      // errors, an unreachable host for instance, keep the library's words.
      if (e.systemError() == 0 || e.systemError() == ECONNREFUSED)
        return "conexão recusada pelo servidor.";
      return "não foi possível conectar ao servidor (" + biblioteca + ").";
    case K::TimedOut:
      return e.connected() ? "tempo esgotado: nenhum dado chegou do servidor no prazo."
                           : "tempo esgotado: a conexão com o servidor não se completou.";
    case K::ConnectionClosed:
    case K::SendFailed:
      return "a conexão foi encerrada antes de o arquivo chegar inteiro (" + biblioteca + ").";
    default:
      return biblioteca;
  }
}

}  // namespace

std::string ProcedimentoDownload::mensagemFinal(const std::string& primeiraLinha) {
  return primeiraLinha +
         "\rVerifique sua conexão com a internet, e tente novamente.\r"
         "Solicite suporte à Equipe JOX se necessário !!!";
}

std::string ProcedimentoDownload::falhaAoBaixar(const std::string& nome, const std::string& texto) {
  return "Falha ao baixar " + nome + ": " + texto;
}

// Leaves the file at `parte` for the caller on `Completo` and also on `RespostaDeErro`, where it
// holds the body of the server's error answer; on a failed transfer or a throw after opening, it
// has been removed.
ProcedimentoDownload::Resultado ProcedimentoDownload::baixar(const PedidoDownload& pedido,
                                                             const fs::path& parte,
                                                             std::string& falha) {
  const std::string nome = pedido.arquivo.filename().string();
  Apagar(parte);
  // Checked before the file is opened or any request is sent.
  if (pedido.codigo && !ComecaComHttps(pedido.endereco))
    throw ERecusaAtualizacao("A atualização foi recusada: o pacote " + nome +
                             " não vem de um endereço https (" + pedido.endereco + ").");
  std::unique_ptr<std::FILE, FileClose> saida(std::fopen(parte.c_str(), "wb"));
  if (!saida) throw EAtualizacao("Não foi possível gravar o arquivo " + parte.string() + ".");

  std::uint64_t recebidos = 0;
  // Both reasons for stopping the transfer surface as an HttpError from `Get`, so these flags tell
  // the handler which one it was.
  bool grande = false, falhouGravar = false;
  HttpGetRequest r;
  r.url = pedido.endereco;
  r.timeout = rede_.tempoLimite;
  r.maxDuration = kDuracaoMaxima;
  r.extraCaPath = rede_.pastaCa;
  r.maxRedirects = kRedirecionamentos;
  r.sink = [&](std::string_view pedaco) {
    // The piece is counted before it is written: with a limit of 100 bytes and 90 received, a
    // piece of 20 makes 110 and is dropped whole, while a total of exactly 100 passes.
    recebidos += pedaco.size();
    if (recebidos > pedido.maximoBytes) {
      grande = true;
      return false;
    }
    if (std::fwrite(pedaco.data(), 1, pedaco.size(), saida.get()) != pedaco.size()) {
      falhouGravar = true;
      return false;
    }
    return true;
  };
  r.progress = [&](std::int64_t n, std::int64_t) {
    // The limit is applied in 64 bits before narrowing to int: with a maximum of 3500000, a
    // transfer at 5000000 just shows a full bar.
    ctx_.estado.setValue(pedido.barra, static_cast<int>(std::min<std::int64_t>(n, pedido.maximo)));
    ctx_.portas.waiter.bombear();
  };
  HttpResponse resposta;
  try {
    resposta = rede_.http.Get(r);
  } catch (const HttpError& e) {
    // The file is closed first, then removed. A write failure is tested ahead of the network
    // causes, because it is a local fault that another try would not be expected to cure.
    saida.reset();
    Apagar(parte);
    if (falhouGravar)
      throw EAtualizacao("Não foi possível gravar o arquivo " + parte.string() + ".");
    if (pedido.codigo && FalhaDeConfianca(e))
      throw ERecusaAtualizacao("A atualização foi recusada: o servidor do pacote " + nome +
                               " não pôde ser verificado (" + e.what() + ").");
    // No connection, a time-out, a transfer cut short, too many redirections: the server's
    // side failed this try, as an error answer does.
    falha = grande ? "o arquivo passa de " + std::to_string(pedido.maximoBytes) + " bytes"
                   : CausaDaFalha(e);
    return Resultado::FalhaDeTransferencia;
  }
  // The flush must precede the sync, or bytes still in the stdio buffer would be missed. `release`
  // keeps the deleter from closing twice; after a failed flush it is not reached and the deleter
  // closes the file.
  const bool gravado = std::fflush(saida.get()) == 0;
  if (gravado) detail::Sincronizar(parte);
  if (!gravado || std::fclose(saida.release()) != 0) {
    Apagar(parte);
    throw EAtualizacao("Não foi possível gravar o arquivo " + parte.string() + ".");
  }
  // The status is judged only after the body is stored, so an error page such as a 404's also lies
  // in the temporary file.
  if (resposta.status >= 200 && resposta.status < 300) return Resultado::Completo;
  falha = "o servidor respondeu com o código HTTP " + std::to_string(resposta.status);
  return Resultado::RespostaDeErro;
}

// True with the checked file in place, false once the tries run out. `ultimaFalha_` keeps the
// reason for the latest failed try and is empty after a success.
bool ProcedimentoDownload::cincoTentativas(const PedidoDownload& pedido) {
  const fs::path parte = Parte(pedido.arquivo);
  const std::string nome = pedido.arquivo.filename().string();
  ultimaFalha_.clear();
  for (int n = 1; n <= kTentativas; ++n) {
    ctx_.estado.setValue(pedido.barra, 0);
    // The old file goes before each try, so after a false answer no earlier copy can be mistaken
    // for the new one.
    Apagar(pedido.arquivo);
    std::string falha;
    const Resultado r = baixar(pedido, parte, falha);
    ctx_.estado.setValue(pedido.barra, pedido.maximo);
    std::string causa;
    if (r == Resultado::FalhaDeTransferencia) {
      // Only a failed transfer puts its cause ahead of the try's number in the message below; an
      // error answer or a short file is kept in `ultimaFalha_` alone.
      causa = falhaAoBaixar(nome, falha);
      ultimaFalha_ = causa;
      if (pedido.avisarTentativas) ctx_.portas.log.linha(causa);
      causa += "\r";
    } else if (r == Resultado::RespostaDeErro) {
      ultimaFalha_ = falhaAoBaixar(nome, falha);
    }
    std::error_code ec;
    const std::uintmax_t tamanho = r == Resultado::Completo ? fs::file_size(parte, ec) : 0;
    // The minimum is inclusive: with 1000 asked for, 999 bytes fail the try and 1000 pass.
    bool bom = r == Resultado::Completo && !ec && tamanho >= pedido.minimoBytes;
    if (r == Resultado::Completo && !bom)
      ultimaFalha_ = "O arquivo " + nome + " chegou com " + std::to_string(tamanho) +
                     " bytes, menos que os " + std::to_string(pedido.minimoBytes) + " esperados";
    if (bom) {
      // The rename comes before `conferir`, which is given the final path; a file it rejects is
      // deleted from there and the try counts as failed.
      fs::rename(parte, pedido.arquivo, ec);
      if (ec) {
        Apagar(parte);
        throw EAtualizacao("Não foi possível gravar o arquivo " + pedido.arquivo.string() + ": " +
                           ec.message());
      }
      if (pedido.conferir) {
        if (auto motivo = pedido.conferir(pedido.arquivo)) {
          ultimaFalha_ = *motivo;
          if (pedido.avisarTentativas) ctx_.portas.log.linha(*motivo);
          Apagar(pedido.arquivo);
          bom = false;
        }
      }
      if (bom) {
        ultimaFalha_.clear();
        return true;
      }
    }
    // Removes what an error answer or a file under the minimum size left behind.
    Apagar(parte);
    // The last failed try skips this message, since no new download follows it.
    if (n < kTentativas && pedido.avisarTentativas)
      ctx_.portas.dialogs.mensagem(causa + std::to_string(n) + pedido.textoTentativa +
                                   "\rUm novo download irá começar automaticamente ...");
  }
  if (pedido.avisarTentativas) ctx_.portas.dialogs.mensagem(mensagemFinal(pedido.textoFinal));
  return false;
}

// Unlike the retrying version, this keeps an existing file until the rename replaces it, applies
// neither `minimoBytes` nor `conferir`, and leaves `ultimaFalha_` alone. A failed transfer throws;
// an HTTP error answer only returns false.
bool ProcedimentoDownload::umaTentativa(const PedidoDownload& pedido) {
  const fs::path parte = Parte(pedido.arquivo);
  ctx_.estado.setValue(pedido.barra, 0);
  std::string falha;
  const Resultado r = baixar(pedido, parte, falha);
  ctx_.estado.setValue(pedido.barra, pedido.maximo);
  if (r == Resultado::FalhaDeTransferencia)
    throw EAtualizacao(falhaAoBaixar(pedido.arquivo.filename().string(), falha));
  if (r == Resultado::RespostaDeErro) {
    // The temporary file holds the server's error page, which must not take the requested file's
    // name.
    Apagar(parte);
    return false;
  }
  std::error_code ec;
  fs::rename(parte, pedido.arquivo, ec);
  if (ec) {
    Apagar(parte);
    throw EAtualizacao("Não foi possível gravar o arquivo " + pedido.arquivo.string() + ": " +
                       ec.message());
  }
  return true;
}

}  // namespace jox
