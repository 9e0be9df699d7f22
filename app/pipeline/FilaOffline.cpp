#include "app/pipeline/FilaOffline.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <tuple>

#include "model/ChaveDeAcesso.h"
#include "owed/RegistrosDevidos.h"
#include "platform/FileBytes.h"
#include "platform/FileWriting.h"
#include "platform/ParseNumber.h"

namespace jox {

namespace {

namespace fs = std::filesystem;

// A queued document no bigger than any NFC-e.
constexpr std::uintmax_t kMaxBytesDocumento = 10 * 1024 * 1024;

// SEFAZ's codes have three digits; 0 is none of hers (an earlier version kept its own failures
// under it).
constexpr int kMaxCodigoSefaz = 999;

// The entry's state as a record of owed work; a number that is no document's is not kept (it
// would set the state aside at its next read).
RegistroDevido RegistroDaEntrada(const NFCeOffline& nfce) {
  RegistroDevido r;
  r.acrescentar("CHAVE", nfce.chave);
  r.acrescentar("CRIADA", std::to_string(nfce.criada));
  r.acrescentar("NUMERO", NumeroDeDocumentoValido(nfce.numero) ? nfce.numero : std::string());
  r.acrescentar("EMISSAO", nfce.emissao);
  r.acrescentar("ARQUIVADO", nfce.arquivado.native());
  r.acrescentar("SEMRESPOSTA", nfce.semResposta ? "S" : "N");
  if (nfce.rejeitada())
    r.acrescentar("REJEICAO", std::to_string(nfce.cStatRejeicao) + "|" + nfce.motivoRejeicao);
  if (!nfce.falha.empty()) r.acrescentar("FALHA", nfce.falha);
  return r;
}

// A number the queue's writer never gives: the state is no state of this program's.
std::nullopt_t NumeroForaDoEstado(const std::string& campo, std::string& motivo) {
  motivo = "o valor " + campo + " do estado da NFC-e não é um número que ele possa ter";
  return std::nullopt;
}

// The entry a state's record holds; none, with the reason, when it holds none of that name or a
// value its writer never gives (a number out of its range).
std::optional<NFCeOffline> Entrada(const fs::path& arquivo, const RegistroDevido& registro,
                                   std::string& motivo) {
  NFCeOffline n;
  for (const auto& [campo, valor] : registro.valores) {
    if (campo == "CHAVE") {
      n.chave = valor;
    } else if (campo == "CRIADA") {
      const auto criada = ParseInteger<std::int64_t>(valor, 0);
      if (!criada) return NumeroForaDoEstado(campo, motivo);
      n.criada = *criada;
    } else if (campo == "NUMERO") {
      if (!valor.empty() && !NumeroDeDocumentoValido(valor))
        return NumeroForaDoEstado(campo, motivo);
      n.numero = valor;
    } else if (campo == "EMISSAO") {
      n.emissao = valor;
    } else if (campo == "ARQUIVADO") {
      n.arquivado = valor;
    } else if (campo == "SEMRESPOSTA") {
      n.semResposta = valor == "S";
    } else if (campo == "REJEICAO") {
      // The code, then the reason, which may hold "|" itself.
      const auto barra = valor.find('|');
      const auto codigo =
          ParseInteger<int>(std::string_view(valor).substr(0, barra), 0, kMaxCodigoSefaz);
      if (!codigo || barra == std::string::npos) return NumeroForaDoEstado(campo, motivo);
      const int cStat = *codigo;
      // Code 0 is none of SEFAZ's: an earlier version kept its own failures so.
      if (cStat == 0) {
        n.falha = valor.substr(barra + 1);
        continue;
      }
      n.cStatRejeicao = cStat;
      n.motivoRejeicao = valor.substr(barra + 1);
    } else if (campo == "FALHA") {
      n.falha = valor;
    }
  }
  if (!ChaveDeAcessoValida(n.chave) || arquivo.stem().string() != n.chave) {
    motivo = "o conteúdo não é o estado de uma NFC-e da fila com a chave do seu nome";
    return std::nullopt;
  }
  // A path with a NUL would reach every system call cut short, shorter than its checks saw.
  if (n.arquivado.native().find('\0') != std::string::npos) {
    motivo = "o valor ARQUIVADO tem um caractere nulo, que nenhum caminho tem";
    return std::nullopt;
  }
  return n;
}

}  // namespace

std::optional<NFCeOffline> FilaOffline::lerValida(const fs::path& arquivo) const {
  // The state and the document of its name go together, so the entry is whole wherever it is:
  // once the state has left its name, its document follows it.
  const fs::path documento = pasta_ / (arquivo.stem().string() + "-nfe.xml");
  const RegistrosDevidos r(pasta_, [&](const fs::path& afastado, const std::string& motivo) {
    std::error_code ec;
    if (fs::symlink_status(arquivo, ec).type() == fs::file_type::not_found &&
        fs::symlink_status(documento, ec).type() != fs::file_type::not_found) {
      std::string erro;
      RegistrosDevidos::Afastar(documento, erro);
    }
    if (aoAfastar_) aoAfastar_(afastado, motivo);
  });
  const auto lido = r.ler(arquivo);
  if (!lido) return std::nullopt;
  std::string motivo;
  auto n = Entrada(arquivo, lido->registro, motivo);
  if (n && lugares_)
    if (auto fora = lugares_->documentoArquivado(n->arquivado, n->chave)) {
      motivo = *fora;
      n.reset();
    }
  // The document is written before its state: a state without it was touched by something else.
  if (n) {
    std::error_code ec;
    const auto doDocumento = fs::symlink_status(documento, ec).type();
    if (doDocumento == fs::file_type::not_found) {
      motivo = "o seu documento " + documento.filename().string() + " não está na fila";
      n.reset();
    } else if (doDocumento != fs::file_type::regular) {
      motivo = "o seu documento " + documento.filename().string() + " não é um arquivo comum";
      n.reset();
    }
  }
  if (!n) r.afastar(arquivo, motivo);
  return n;
}

fs::path FilaOffline::estado(const std::string& chave) const { return pasta_ / (chave + kExtensao); }

fs::path FilaOffline::xml(const std::string& chave) const { return pasta_ / (chave + "-nfe.xml"); }

void FilaOffline::enfileirar(const NFCeOffline& nfce, std::string_view documento) const {
  if (!ChaveDeAcessoValida(nfce.chave))
    throw EFile("Chave de documento inválida para a fila de NFC-e off-line: " + nfce.chave);
  std::error_code ec;
  fs::create_directories(pasta_, ec);
  if (ec) throw EFile("Não foi possível criar a pasta " + pasta_.string() + ": " + ec.message());
  WriteFileAtomic(xml(nfce.chave), documento);
  gravar(nfce);
}

void FilaOffline::gravar(const NFCeOffline& original) const {
  if (!ChaveDeAcessoValida(original.chave))
    throw EFile("Chave de documento inválida para a fila de NFC-e off-line: " + original.chave);
  // Never written: its next read would set the entry aside, and its sale would not be sent.
  if (original.rejeitada() &&
      (original.cStatRejeicao < 0 || original.cStatRejeicao > kMaxCodigoSefaz))
    throw EFile("O código " + std::to_string(original.cStatRejeicao) +
                " não é um código de resposta da SEFAZ: o estado da NFC-e " + original.chave +
                " não foi gravado na fila off-line.");
  NFCeOffline nfce = original;
  if (nfce.criada <= 0)
    nfce.criada = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  // Whole and on the disk before the exchange it guards, replacing the entry's earlier state.
  RegistrosDevidos(pasta_).substituir(estado(nfce.chave), RegistroDaEntrada(nfce), {});
}

std::optional<NFCeOffline> FilaOffline::ler(const std::string& chave) const {
  if (!ChaveDeAcessoValida(chave)) return std::nullopt;
  return lerValida(estado(chave));
}

std::string FilaOffline::documento(const std::string& chave) const {
  if (!ChaveDeAcessoValida(chave))
    throw EFile("Não foi possível ler o documento " + xml(chave).string() +
                " da fila de NFC-e off-line.");
  try {
    return ReadRegularFileBytes(xml(chave), kMaxBytesDocumento);
  } catch (const EFile& erro) {
    throw EFile("Não foi possível ler o documento da fila de NFC-e off-line: " +
                std::string(erro.what()));
  }
}

void FilaOffline::remover(const std::string& chave) const {
  if (!ChaveDeAcessoValida(chave)) return;
  RegistrosDevidos(pasta_).remover(estado(chave));
  std::error_code ec;
  fs::remove(xml(chave), ec);
}

std::vector<NFCeOffline> FilaOffline::listar() const {
  std::vector<NFCeOffline> fila;
  for (const std::string& nome : RegistrosDevidos(pasta_).nomes()) {
    const fs::path e = pasta_ / nome;
    if (e.extension() != kExtensao) continue;
    // A state whose name is no key, or that is no regular file, is no entry either.
    if (!ChaveDeAcessoValida(e.stem().string())) {
      lerValida(e);
      continue;
    }
    if (auto n = lerValida(e)) fila.push_back(*n);
  }
  std::sort(fila.begin(), fila.end(), [](const NFCeOffline& a, const NFCeOffline& b) {
    return std::tie(a.emissao, a.chave) < std::tie(b.emissao, b.chave);
  });
  return fila;
}

}  // namespace jox
