#include "app/pipeline/FilaOffline.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <tuple>

#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/FileWriting.h"

namespace jox {

namespace {

namespace fs = std::filesystem;

// A key names the entry's files: 44 digits, nothing that could leave the folder.
bool ChaveValida(const std::string& chave) {
  return chave.size() == 44 && IsDigitsOnlyText(chave);
}

// A state is a few lines; a queued document no bigger than any NFC-e.
constexpr std::uintmax_t kMaxBytesEstado = 64 * 1024;
constexpr std::uintmax_t kMaxBytesDocumento = 10 * 1024 * 1024;

std::optional<NFCeOffline> Ler(const fs::path& arquivo, std::string& motivo) {
  TextFileContent conteudo;
  try {
    conteudo = DecodeTextFile(ReadRegularFileBytes(arquivo, kMaxBytesEstado));
  } catch (const EFile& erro) {
    motivo = erro.what();
    return std::nullopt;
  }
  NFCeOffline n;
  for (const std::string& linha : SplitTextLines(conteudo.text)) {
    const auto barra = linha.find('|');
    if (barra == std::string::npos) continue;
    const std::string campo = linha.substr(0, barra);
    const std::string valor = linha.substr(barra + 1);
    if (campo == "CHAVE") {
      n.chave = valor;
    } else if (campo == "NUMERO") {
      n.numero = valor;
    } else if (campo == "EMISSAO") {
      n.emissao = valor;
    } else if (campo == "ARQUIVADO") {
      n.arquivado = valor;
    } else if (campo == "SEMRESPOSTA") {
      n.semResposta = valor == "S";
    } else if (campo == "REJEICAO") {
      // The code, then the reason, which may hold "|" itself.
      const auto barra2 = valor.find('|');
      if (barra2 == std::string::npos) continue;
      std::from_chars(valor.data(), valor.data() + barra2, n.cStatRejeicao);
      n.motivoRejeicao = valor.substr(barra2 + 1);
    }
  }
  if (!ChaveValida(n.chave) || arquivo.stem().string() != n.chave) {
    motivo = "o conteúdo não é o estado de uma NFC-e da fila com a chave do seu nome";
    return std::nullopt;
  }
  return n;
}

}  // namespace

std::optional<NFCeOffline> FilaOffline::lerValida(const fs::path& arquivo) const {
  std::error_code ec;
  const auto tipo = fs::symlink_status(arquivo, ec).type();
  if (tipo == fs::file_type::not_found) return std::nullopt;
  std::string motivo = "não é um arquivo comum";
  auto n = tipo == fs::file_type::regular ? Ler(arquivo, motivo) : std::nullopt;
  if (n && lugares_)
    if (auto fora = lugares_->documentoArquivado(n->arquivado, n->chave)) {
      motivo = *fora;
      n.reset();
    }
  const fs::path documento = pasta_ / (arquivo.stem().string() + "-nfe.xml");
  // The document is written before its state: a state without it was touched by something else.
  if (n) {
    const auto doDocumento = fs::symlink_status(documento, ec).type();
    if (doDocumento == fs::file_type::not_found) {
      motivo = "o seu documento " + documento.filename().string() + " não está na fila";
      n.reset();
    } else if (doDocumento != fs::file_type::regular) {
      motivo = "o seu documento " + documento.filename().string() + " não é um arquivo comum";
      n.reset();
    }
  }
  if (n) return n;
  // The state and the document of its name go together, so the entry is whole wherever it is.
  std::string erro;
  const fs::path afastado = LugaresDoPrograma::Afastar(arquivo, erro);
  if (!afastado.empty() && fs::symlink_status(documento, ec).type() != fs::file_type::not_found)
    LugaresDoPrograma::Afastar(documento, erro);
  if (aoAfastar_)
    aoAfastar_(afastado.empty() ? arquivo : afastado, erro.empty() ? motivo : motivo + "; " + erro);
  return std::nullopt;
}

fs::path FilaOffline::estado(const std::string& chave) const { return pasta_ / (chave + kExtensao); }

fs::path FilaOffline::xml(const std::string& chave) const { return pasta_ / (chave + "-nfe.xml"); }

void FilaOffline::enfileirar(const NFCeOffline& nfce, std::string_view documento) const {
  if (!ChaveValida(nfce.chave))
    throw EFile("Chave de documento inválida para a fila de NFC-e off-line: " + nfce.chave);
  std::error_code ec;
  fs::create_directories(pasta_, ec);
  if (ec) throw EFile("Não foi possível criar a pasta " + pasta_.string() + ": " + ec.message());
  WriteFileAtomic(xml(nfce.chave), documento);
  gravar(nfce);
}

void FilaOffline::gravar(const NFCeOffline& nfce) const {
  if (!ChaveValida(nfce.chave))
    throw EFile("Chave de documento inválida para a fila de NFC-e off-line: " + nfce.chave);
  std::vector<std::string> linhas = {"CHAVE|" + nfce.chave, "NUMERO|" + nfce.numero,
                                     "EMISSAO|" + nfce.emissao, "ARQUIVADO|" + nfce.arquivado.string(),
                                     std::string("SEMRESPOSTA|") + (nfce.semResposta ? "S" : "N")};
  if (nfce.rejeitada())
    linhas.push_back("REJEICAO|" + std::to_string(nfce.cStatRejeicao) + "|" +
                     ReplaceAll(ReplaceAll(nfce.motivoRejeicao, "\r", " "), "\n", " "));
  // Whole and on the disk before the exchange it guards.
  WriteTextFileAtomic(estado(nfce.chave), JoinLinesCrLf(linhas), TextEncoding::Utf8);
}

std::optional<NFCeOffline> FilaOffline::ler(const std::string& chave) const {
  if (!ChaveValida(chave)) return std::nullopt;
  return lerValida(estado(chave));
}

std::string FilaOffline::documento(const std::string& chave) const {
  if (!ChaveValida(chave))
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
  if (!ChaveValida(chave)) return;
  std::error_code ec;
  fs::remove(estado(chave), ec);
  fs::remove(xml(chave), ec);
}

std::vector<NFCeOffline> FilaOffline::listar() const {
  std::vector<NFCeOffline> fila;
  std::error_code ec;
  std::vector<fs::path> estados;
  for (fs::directory_iterator it(pasta_, ec), fim; !ec && it != fim; it.increment(ec))
    if (it->path().extension() == kExtensao) estados.push_back(it->path());
  for (const fs::path& e : estados) {
    const std::string chave = e.stem().string();
    // A state whose name is no key, or that is no regular file, is no entry either.
    if (!ChaveValida(chave)) {
      lerValida(e);
      continue;
    }
    if (auto n = ler(chave)) fila.push_back(*n);
  }
  std::sort(fila.begin(), fila.end(), [](const NFCeOffline& a, const NFCeOffline& b) {
    return std::tie(a.emissao, a.chave) < std::tie(b.emissao, b.chave);
  });
  return fila;
}

}  // namespace jox
