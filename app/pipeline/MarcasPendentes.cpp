#include "app/pipeline/MarcasPendentes.h"

#include <algorithm>

#include "model/TextFile.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

namespace fs = std::filesystem;

// A key names its file: 44 digits, nothing that could leave the folder.
bool ChaveValida(const std::string& chave) {
  return chave.size() == 44 && std::all_of(chave.begin(), chave.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<MarcaPendente> Ler(const fs::path& arquivo) {
  TextFileContent conteudo;
  try {
    conteudo = ReadTextFile(arquivo);
  } catch (const ETextFile&) {
    return std::nullopt;
  }
  MarcaPendente m;
  bool comPasso = false;
  for (const std::string& linha : SplitTextLines(conteudo.text)) {
    const auto barra = linha.find('|');
    if (barra == std::string::npos) continue;
    const std::string chave = linha.substr(0, barra);
    const std::string valor = linha.substr(barra + 1);
    if (chave == "CHAVE") {
      m.chave = valor;
    } else if (chave == "PASSO") {
      const auto t = TemporizadorPorNome(valor);
      if (t && (*t == Temporizador::T_TX || *t == Temporizador::T_DANFE || *t == Temporizador::T_EMAIL)) {
        m.passo = *t;
        comPasso = true;
      }
    } else if (chave == "DOCUMENTO") {
      m.documento = valor;
    } else if (chave == "EMAILS") {
      m.emails = valor;
    } else if (chave == "NUMERO") {
      m.numero = valor;
    } else if (chave == "RETOMADA") {
      m.retomada = valor == "S";
    }
  }
  if (!ChaveValida(m.chave) || !comPasso || arquivo.stem().string() != m.chave) return std::nullopt;
  return m;
}

}  // namespace

fs::path MarcasPendentes::arquivo(const std::string& chave) const {
  return pasta_ / (chave + kExtensao);
}

void MarcasPendentes::gravar(const MarcaPendente& marca) const {
  if (!ChaveValida(marca.chave))
    throw ETextFile("Chave de documento inválida para a marca pendente: " + marca.chave);
  std::error_code ec;
  fs::create_directories(pasta_, ec);
  const std::string texto = JoinLinesCrLf({"CHAVE|" + marca.chave,
                                           "PASSO|" + std::string(Definicao(marca.passo).nome),
                                           "DOCUMENTO|" + marca.documento.string(),
                                           "EMAILS|" + marca.emails, "NUMERO|" + marca.numero,
                                           std::string("RETOMADA|") + (marca.retomada ? "S" : "N")});
  // Whole and on the disk before the step it guards goes on.
  WriteTextFileAtomic(arquivo(marca.chave), texto, TextEncoding::Utf8);
}

std::optional<MarcaPendente> MarcasPendentes::ler(const std::string& chave) const {
  if (!ChaveValida(chave)) return std::nullopt;
  return Ler(arquivo(chave));
}

void MarcasPendentes::remover(const std::string& chave) const {
  if (!ChaveValida(chave)) return;
  std::error_code ec;
  fs::remove(arquivo(chave), ec);
}

std::vector<MarcaPendente> MarcasPendentes::listar() const {
  std::vector<fs::path> arquivos;
  std::error_code ec;
  for (fs::directory_iterator it(pasta_, ec), fim; !ec && it != fim; it.increment(ec))
    if (it->path().extension() == kExtensao && it->is_regular_file()) arquivos.push_back(it->path());
  std::sort(arquivos.begin(), arquivos.end());
  std::vector<MarcaPendente> marcas;
  for (const fs::path& a : arquivos)
    if (auto m = Ler(a)) marcas.push_back(*m);
  return marcas;
}

}  // namespace jox
