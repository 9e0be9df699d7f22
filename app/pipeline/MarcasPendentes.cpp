#include "app/pipeline/MarcasPendentes.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>

#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/FileSyncer.h"
#include "platform/FileWriting.h"
#include "platform/FolderEntries.h"
#include "platform/TemporaryFiles.h"

namespace jox {

namespace {

namespace fs = std::filesystem;

// A key names its file: 44 digits, nothing that could leave the folder.
bool ChaveDe44Digitos(const std::string& chave) {
  return chave.size() == 44 && std::all_of(chave.begin(), chave.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The steps a mark may name, in the order the chain takes them: a later one is the newer mark.
constexpr Temporizador kPassosDeMarca[] = {Temporizador::T_VALIDOU, Temporizador::T_TXRX,
                                           Temporizador::T_TX, Temporizador::T_DANFE,
                                           Temporizador::T_EMAIL};

bool PassoDeMarca(Temporizador t) {
  return std::find(std::begin(kPassosDeMarca), std::end(kPassosDeMarca), t) !=
         std::end(kPassosDeMarca);
}

int Ordem(Temporizador t) {
  return static_cast<int>(std::find(std::begin(kPassosDeMarca), std::end(kPassosDeMarca), t) -
                          std::begin(kPassosDeMarca));
}

// The first line of a mark whose values are encoded.
constexpr char kFormato[] = "FORMATO|2";

// A value on one line, byte for byte, added to `texto`: control bytes and "%" as "%XX".
void Codificar(std::string& texto, std::string_view valor) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto codificado = [](unsigned char b) { return b < 0x20 || b == 0x7F || b == '%'; };
  std::size_t i = 0;
  while (i < valor.size()) {
    // What needs no code goes over as one run (a protocol is hundreds of plain bytes).
    std::size_t fim = i;
    while (fim < valor.size() && !codificado(static_cast<unsigned char>(valor[fim]))) ++fim;
    texto.append(valor.substr(i, fim - i));
    if (fim == valor.size()) break;
    const auto b = static_cast<unsigned char>(valor[fim]);
    texto += '%';
    texto += kHex[b >> 4];
    texto += kHex[b & 0x0F];
    i = fim + 1;
  }
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// None for a value no writer of marks gives (a "%" without two hexadecimal digits).
std::optional<std::string> Decodificar(std::string_view texto) {
  std::string valor;
  valor.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] != '%') {
      valor += texto[i];
      continue;
    }
    if (i + 2 >= texto.size()) return std::nullopt;
    const int alto = Hex(texto[i + 1]), baixo = Hex(texto[i + 2]);
    if (alto < 0 || baixo < 0) return std::nullopt;
    valor += static_cast<char>(alto * 16 + baixo);
    i += 2;
  }
  return valor;
}

// A mark is a few lines: anything bigger is no mark.
constexpr std::uintmax_t kMaxBytesMarca = 64 * 1024;

// What a file's name says: its key and, for a mark moved on by a rename, its step.
struct NomeDeMarca {
  std::string chave;
  std::optional<Temporizador> passo;
};

std::optional<NomeDeMarca> LerNome(const fs::path& arquivo) {
  std::string nome = arquivo.filename().string();
  if (!nome.ends_with(MarcasPendentes::kExtensao)) return std::nullopt;
  nome.resize(nome.size() - std::string_view(MarcasPendentes::kExtensao).size());
  const auto ponto = nome.find('.');
  NomeDeMarca n{nome.substr(0, ponto), std::nullopt};
  if (!ChaveDe44Digitos(n.chave)) return std::nullopt;
  if (ponto != std::string::npos) {
    const auto t = TemporizadorPorNome(nome.substr(ponto + 1));
    if (!t || !PassoDeMarca(*t) || *t == Temporizador::T_TX) return std::nullopt;
    n.passo = t;
  }
  return n;
}

std::string Enviadas(const std::vector<std::size_t>& mensagens) {
  std::string texto;
  for (std::size_t m : mensagens) texto += (texto.empty() ? "" : ",") + std::to_string(m);
  return texto;
}

// The mark the text of a file under that name holds; none, with the reason, when it holds none.
std::optional<MarcaPendente> MarcaDoTexto(const fs::path& arquivo, const std::string& bytes,
                                          std::string& motivo) {
  const auto nome = LerNome(arquivo);
  if (!nome) {
    motivo = "o nome não é o de uma marca pendente";
    return std::nullopt;
  }
  const std::vector<std::string> linhas = SplitTextLines(bytes);
  const bool codificada = !linhas.empty() && linhas.front() == kFormato;
  MarcaPendente m;
  bool comPasso = false;
  for (const std::string& linha : linhas) {
    const auto barra = linha.find('|');
    if (barra == std::string::npos) continue;
    const std::string chave = linha.substr(0, barra);
    std::string valor = linha.substr(barra + 1);
    if (codificada) {
      auto decodificado = Decodificar(valor);
      if (!decodificado) {
        motivo = "o valor " + chave + " da marca não pôde ser lido";
        return std::nullopt;
      }
      valor = std::move(*decodificado);
    }
    // A path with a NUL would reach every system call cut short, shorter than its checks saw.
    if ((chave == "DOCUMENTO" || chave == "ENTRADA" || chave == "COPIAENTRADA") &&
        valor.find('\0') != std::string::npos) {
      motivo = "o valor " + chave + " da marca tem um caractere nulo, que nenhum caminho tem";
      return std::nullopt;
    }
    if (chave == "CHAVE") {
      m.chave = valor;
    } else if (chave == "PASSO") {
      const auto t = TemporizadorPorNome(valor);
      if (t && PassoDeMarca(*t)) {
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
      // "S" once; a count beyond (bounded, as anything read back is).
      if (valor == "S")
        m.retomada = 1;
      else if (!valor.empty() && valor.size() <= 2 &&
               std::all_of(valor.begin(), valor.end(), [](char c) { return c >= '0' && c <= '9'; }))
        m.retomada = std::stoi(valor);
    } else if (chave == "ENTRADA") {
      m.entrada = valor;
    } else if (chave == "COPIAENTRADA") {
      m.copiaEntrada = valor;
    } else if (chave == "IMPRESSAOPENDENTE") {
      m.impressaoPendente = valor == "S";
    } else if (chave == "EMAILPENDENTE") {
      m.emailPendente = valor == "S";
    } else if (chave == "PROTOCOLO") {
      m.protocolo = valor;
    } else if (chave == "ENVIADAS") {
      // One digit per message, separated by commas.
      for (char c : valor)
        if (c >= '0' && c <= '2') m.mensagensEnviadas.push_back(static_cast<std::size_t>(c - '0'));
    }
  }
  if (!comPasso || m.chave != nome->chave) {
    motivo = "o conteúdo não é o de uma marca pendente da chave " + nome->chave;
    return std::nullopt;
  }
  // A mark moved on by a rename keeps the text it was written with.
  if (nome->passo) m.passo = *nome->passo;
  return m;
}

// The mark a file holds; none, with the reason, when it holds none.
std::optional<MarcaPendente> LerMarca(const fs::path& arquivo, std::string& motivo) {
  if (!LerNome(arquivo)) {
    motivo = "o nome não é o de uma marca pendente";
    return std::nullopt;
  }
  // The bytes as they were written: a name is a name of the file system, in no encoding.
  std::string bytes;
  try {
    bytes = ReadRegularFileBytes(arquivo, kMaxBytesMarca);
  } catch (const EFile& erro) {
    motivo = erro.what();
    return std::nullopt;
  }
  return MarcaDoTexto(arquivo, bytes, motivo);
}

// The marks this process wrote, each as a read of its file gives it, with the identity the file
// had right after the write (or after the process's own rename of it): believed again without a
// read only while one look finds the file still that write. Anything else (an edit, a copy put
// in its place, another process's mark, a start after a crash) is read in full.
struct MarcaLembrada {
  FileIdentity identidade;
  MarcaPendente marca;
};

std::mutex& MutexDasLembradas() {
  static std::mutex m;
  return m;
}

// By the file's name as the folder's path and the name spell it.
std::map<std::string, MarcaLembrada, std::less<>>& MarcasLembradas() {
  static std::map<std::string, MarcaLembrada, std::less<>> lembradas;
  return lembradas;
}

void Lembrar(const std::string& arquivo, const FileIdentity& identidade, MarcaPendente marca) {
  const std::lock_guard trava(MutexDasLembradas());
  MarcasLembradas().insert_or_assign(arquivo, MarcaLembrada{identidade, std::move(marca)});
}

void Esquecer(const std::string& arquivo) {
  const std::lock_guard trava(MutexDasLembradas());
  const auto it = MarcasLembradas().find(arquivo);
  if (it != MarcasLembradas().end()) MarcasLembradas().erase(it);
}

std::optional<MarcaPendente> Lembrada(const std::string& arquivo, const FileIdentity& identidade) {
  const std::lock_guard trava(MutexDasLembradas());
  const auto it = MarcasLembradas().find(arquivo);
  if (it == MarcasLembradas().end()) return std::nullopt;
  if (it->second.identidade == identidade) return it->second.marca;
  MarcasLembradas().erase(it);
  return std::nullopt;
}

// The process renamed a mark it remembers: the file under the new name is still that write when
// all but the time of the rename itself is unchanged, and is remembered at the name's step.
void LembrarRenomeada(const fs::path& de, const fs::path& para, Temporizador passo) {
  std::optional<MarcaLembrada> antes;
  {
    const std::lock_guard trava(MutexDasLembradas());
    const auto it = MarcasLembradas().find(de.native());
    if (it == MarcasLembradas().end()) return;
    antes = std::move(it->second);
    MarcasLembradas().erase(it);
  }
  struct stat st {};
  if (::lstat(para.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  FileIdentity agora = FileIdentity::Of(st);
  if (agora.device != antes->identidade.device || agora.inode != antes->identidade.inode ||
      agora.size != antes->identidade.size || agora.modifiedNs != antes->identidade.modifiedNs ||
      agora.changedNs < antes->identidade.changedNs)
    return;
  antes->marca.passo = passo;
  Lembrar(para.native(), agora, std::move(antes->marca));
}

// The names a key's mark may have, the newest step first, spelled as `pasta / name` spells
// them: only the system calls and the remembered marks take them, so no path is parsed.
std::array<std::string, 5> NomesDaChave(const fs::path& pasta, const std::string& chave) {
  std::string inicio = pasta.native();
  if (!inicio.empty() && inicio.back() != '/') inicio += '/';
  inicio += chave;
  const auto nome = [&inicio](std::string_view passo) {
    std::string n;
    n.reserve(inicio.size() + passo.size() + sizeof MarcasPendentes::kExtensao);
    return n.append(inicio).append(passo).append(MarcasPendentes::kExtensao);
  };
  return {nome(".T_EMAIL"), nome(".T_DANFE"), nome(""), nome(".T_TXRX"), nome(".T_VALIDOU")};
}

// Where a step's name stands among `NomesDaChave`'s.
std::size_t PosicaoDoNome(Temporizador passo) {
  switch (passo) {
    case Temporizador::T_EMAIL: return 0;
    case Temporizador::T_DANFE: return 1;
    case Temporizador::T_TX: return 2;
    case Temporizador::T_TXRX: return 3;
    default: return 4;
  }
}

// Why a mark's paths cannot be used; none when each stands where its role allows.
std::optional<std::string> ForaDoLugar(const MarcaPendente& m, const LugaresDoPrograma& l) {
  const bool naoArquivado = m.passo == Temporizador::T_TXRX || m.passo == Temporizador::T_VALIDOU;
  auto motivo = naoArquivado ? l.documentoDeTrabalho(m.documento, m.chave)
                             : l.documentoArquivado(m.documento, m.chave);
  if (!motivo && !m.entrada.empty()) motivo = l.entradaDaPasta(m.entrada);
  if (!motivo && !m.copiaEntrada.empty()) motivo = l.copiaDeEntrada(m.copiaEntrada);
  return motivo;
}

}  // namespace

void MarcasPendentes::afastar(const fs::path& arquivo, const std::string& motivo) const {
  std::string erro;
  const fs::path destino = LugaresDoPrograma::Afastar(arquivo, erro);
  if (aoAfastar_)
    aoAfastar_(destino.empty() ? arquivo : destino, erro.empty() ? motivo : motivo + "; " + erro);
}

std::optional<MarcaPendente> MarcasPendentes::lerValida(const fs::path& arquivo) const {
  struct stat st {};
  if (::lstat(arquivo.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
    return std::nullopt;
  return lerValida(arquivo, st);
}

std::optional<MarcaPendente> MarcasPendentes::lerValida(const fs::path& arquivo,
                                                        const struct stat& st) const {
  const bool comum = S_ISREG(st.st_mode);
  std::string motivo;
  std::optional<MarcaPendente> marca;
  if (comum) {
    marca = Lembrada(arquivo.native(), FileIdentity::Of(st));
    if (!marca) marca = LerMarca(arquivo, motivo);
  } else {
    motivo = "não é um arquivo comum";
  }
  if (marca && lugares_)
    if (auto fora = ForaDoLugar(*marca, *lugares_)) {
      motivo = *fora;
      marca.reset();
    }
  if (!marca) afastar(arquivo, motivo);
  return marca;
}

fs::path MarcasPendentes::arquivo(const std::string& chave) const {
  return pasta_ / (chave + kExtensao);
}

fs::path MarcasPendentes::arquivo(const std::string& chave, Temporizador passo) const {
  if (passo == Temporizador::T_TX) return arquivo(chave);
  return pasta_ / (chave + "." + std::string(Definicao(passo).nome) + kExtensao);
}

namespace {

// The mark's text; EFile for a mark that cannot name its file.
std::string Texto(const MarcaPendente& marca) {
  if (!ChaveDe44Digitos(marca.chave))
    throw EFile("Chave de documento inválida para a marca pendente: " + marca.chave);
  if (!PassoDeMarca(marca.passo))
    throw EFile("Passo inválido para a marca pendente: " +
                std::string(Definicao(marca.passo).nome));
  // One line per value, each closed by CR LF, written straight into the text.
  std::string texto;
  texto.reserve(256 + marca.documento.native().size() + marca.emails.size() +
                marca.entrada.native().size() + marca.copiaEntrada.native().size() +
                marca.protocolo.size());
  const auto linha = [&texto](std::string_view nome, std::string_view valor, bool codificar) {
    texto.append(nome).append(1, '|');
    if (codificar)
      Codificar(texto, valor);
    else
      texto.append(valor);
    texto.append("\r\n");
  };
  texto.append(kFormato).append("\r\n");
  linha("CHAVE", marca.chave, false);
  linha("PASSO", Definicao(marca.passo).nome, false);
  linha("DOCUMENTO", marca.documento.native(), true);
  linha("EMAILS", marca.emails, true);
  linha("NUMERO", marca.numero, true);
  linha("RETOMADA",
        marca.retomada <= 0   ? std::string("N")
        : marca.retomada == 1 ? std::string("S")
                              : std::to_string(std::min(marca.retomada, 99)),
        false);
  linha("ENTRADA", marca.entrada.native(), true);
  linha("COPIAENTRADA", marca.copiaEntrada.native(), true);
  linha("ENVIADAS", Enviadas(marca.mensagensEnviadas), false);
  linha("PROTOCOLO", marca.protocolo, true);
  // Only a mark whose print or mail is owed says so.
  if (marca.impressaoPendente) linha("IMPRESSAOPENDENTE", "S", false);
  if (marca.emailPendente) linha("EMAILPENDENTE", "S", false);
  return texto;
}

// What a read of `Texto(marca)` gives back, known without reading it: every value as written,
// the cut starts as the text bounds them, the messages as the text's digits give them; none
// where a read finds no mark (a path with a NUL).
std::optional<MarcaPendente> ComoLida(const MarcaPendente& marca) {
  for (const fs::path* p : {&marca.documento, &marca.entrada, &marca.copiaEntrada})
    if (p->native().find('\0') != std::string::npos) return std::nullopt;
  MarcaPendente m = marca;
  m.retomada = marca.retomada <= 0 ? 0 : std::min(marca.retomada, 99);
  m.mensagensEnviadas.clear();
  for (char c : Enviadas(marca.mensagensEnviadas))
    if (c >= '0' && c <= '2') m.mensagensEnviadas.push_back(static_cast<std::size_t>(c - '0'));
  return m;
}

EFile FalhaAoGravar(const fs::path& arquivo, int erro) {
  return EFile("Não foi possível gravar o arquivo " + arquivo.string() + ": " +
               std::error_code(erro, std::generic_category()).message());
}

// The key's other names hold older steps: a crash before they go leaves the newest step read.
void RemoverOutros(const fs::path& pasta, const std::string& chave, const fs::path& destino) {
  for (const std::string& outro : NomesDaChave(pasta, chave))
    if (outro != destino.native()) {
      Esquecer(outro);
      std::remove(outro.c_str());
    }
}

// The same, the name kept known by its step (one of the marks' steps): no path is built for it.
void RemoverOutros(const fs::path& pasta, const std::string& chave, Temporizador manter) {
  const std::array<std::string, 5> nomes = NomesDaChave(pasta, chave);
  for (std::size_t i = 0; i < nomes.size(); ++i)
    if (i != PosicaoDoNome(manter)) {
      Esquecer(nomes[i]);
      std::remove(nomes[i].c_str());
    }
}

}  // namespace

std::optional<MarcasPendentes::Achada> MarcasPendentes::achar(const std::string& chave) const {
  for (const std::string& nome : NomesDaChave(pasta_, chave)) {
    struct stat st {};
    if (::lstat(nome.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) continue;
    fs::path a(nome);
    if (auto m = lerValida(a, st)) return Achada{std::move(a), std::move(*m)};
  }
  return std::nullopt;
}

fs::path MarcasPendentes::gravar(const MarcaPendente& marca, WriteSync sync) const {
  const std::string texto = Texto(marca);
  // Whole, and on the disk as the caller asks, before the step it guards goes on.
  const fs::path destino = arquivo(marca.chave, marca.passo);
  Esquecer(destino.native());
  FileIdentity escrito;
  WriteFileAtomicMakingFolder(destino, texto, kDefaultFilePerms, sync, &escrito);
  // What a read of this very file gives: remembered while the file stays this write.
  if (escrito.inode != 0)
    if (auto lida = ComoLida(marca)) Lembrar(destino.native(), escrito, std::move(*lida));
  // An older mark removed before this one is on the disk could leave none after a power loss.
  if (sync == WriteSync::Durable) RemoverOutros(pasta_, marca.chave, marca.passo);
  return destino;
}

void MarcasPendentes::substituir(const std::string& chave, Temporizador passo) const {
  if (!ChaveDe44Digitos(chave) || !PassoDeMarca(passo)) return;
  RemoverOutros(pasta_, chave, passo);
}

MarcasPendentes::Preparada MarcasPendentes::preparar(const MarcaPendente& marca) const {
  const std::string texto = Texto(marca);
  Preparada p{marca.chave, TemporaryPathFor(arquivo(marca.chave, marca.passo)),
              arquivo(marca.chave, marca.passo)};
  WriteFileAtomic(p.temporario, texto, kDefaultFilePerms, WriteSync::ContentFirst);
  return p;
}

void MarcasPendentes::confirmar(const Preparada& preparada) const {
  Esquecer(preparada.destino.native());
  if (::rename(preparada.temporario.c_str(), preparada.destino.c_str()) != 0)
    throw FalhaAoGravar(preparada.destino, errno);
  if (const int erro = FileSyncer::SyncNow(pasta_, true))
    throw FalhaAoGravar(preparada.destino, erro);
  RemoverOutros(pasta_, preparada.chave, preparada.destino);
}

void MarcasPendentes::descartar(const Preparada& preparada) const {
  std::error_code ec;
  fs::remove(preparada.temporario, ec);
}

void MarcasPendentes::avancar(const std::string& chave, Temporizador passo) const {
  if (!ChaveDe44Digitos(chave) ||
      (passo != Temporizador::T_DANFE && passo != Temporizador::T_EMAIL))
    return;
  // The mark on the disk is moved, not written again: its text is already there, and a crash
  // leaves it under its old name or its new one. Where the chain left it, at the step before,
  // it is renamed at once: nothing is read between the act and its record.
  const fs::path destino = arquivo(chave, passo);
  const fs::path anterior =
      arquivo(chave, passo == Temporizador::T_EMAIL ? Temporizador::T_DANFE : Temporizador::T_TX);
  fs::path renomeada = anterior;
  if (::rename(anterior.c_str(), destino.c_str()) != 0) {
    if (errno != ENOENT) throw FalhaAoGravar(destino, errno);
    const auto atual = achar(chave);
    if (!atual || Ordem(atual->marca.passo) >= Ordem(passo)) return;
    Esquecer(destino.native());
    if (::rename(atual->arquivo.c_str(), destino.c_str()) != 0) throw FalhaAoGravar(destino, errno);
    renomeada = atual->arquivo;
  }
  LembrarRenomeada(renomeada, destino, passo);
  // Nothing waits for it: the chain's last removal follows a sync of the folder of its own.
  if (sincronizador_) {
    sincronizador_->Start({}, {pasta_});
    return;
  }
  if (const int erro = FileSyncer::SyncNow(pasta_, true)) throw FalhaAoGravar(destino, erro);
}

std::optional<MarcaPendente> MarcasPendentes::ler(const std::string& chave) const {
  if (!ChaveDe44Digitos(chave)) return std::nullopt;
  auto achada = achar(chave);
  if (!achada) return std::nullopt;
  return std::move(achada->marca);
}

void MarcasPendentes::remover(const std::string& chave) const {
  if (!ChaveDe44Digitos(chave)) return;
  for (const std::string& a : NomesDaChave(pasta_, chave)) {
    Esquecer(a);
    std::remove(a.c_str());
  }
}

std::vector<MarcaPendente> MarcasPendentes::listar() const {
  std::vector<fs::path> arquivos;
  std::error_code ec;
  for (const FolderEntries::Entry& e : FolderEntries::List(pasta_, ec)) {
    const std::string& nome = e.name;
    // A file being written (a temporary name) and the marks set aside are not marks.
    if (nome.empty() || nome.front() == '.' || nome == LugaresDoPrograma::kPastaInvalidas) continue;
    arquivos.push_back(pasta_ / nome);
  }
  std::sort(arquivos.begin(), arquivos.end());
  std::vector<MarcaPendente> marcas;
  for (const fs::path& a : arquivos) {
    auto m = lerValida(a);
    if (!m) continue;
    // One mark per key, its newest step.
    if (!marcas.empty() && marcas.back().chave == m->chave) {
      if (Ordem(m->passo) > Ordem(marcas.back().passo)) marcas.back() = std::move(*m);
      continue;
    }
    marcas.push_back(std::move(*m));
  }
  return marcas;
}

std::vector<fs::path> MarcasPendentes::documentosDeTrabalho() const {
  std::vector<fs::path> documentos;
  if (!lugares_) {
    for (const MarcaPendente& m : listar()) documentos.push_back(m.documento);
    return documentos;
  }
  const auto antesDoArquivamento = [](Temporizador t) {
    return t == Temporizador::T_VALIDOU || t == Temporizador::T_TXRX;
  };
  const fs::path pastaDeTrabalho = lugares_->trabalho / "GERAXML";
  std::error_code ec;
  for (const FolderEntries::Entry& e : FolderEntries::List(pasta_, ec)) {
    const auto nome = LerNome(e.name);
    if (!nome) continue;
    if (nome->passo) {
      if (antesDoArquivamento(*nome->passo))
        documentos.push_back(pastaDeTrabalho / (nome->chave + "-nfe.xml"));
    } else if (const auto m = lerValida(pasta_ / e.name); m && antesDoArquivamento(m->passo)) {
      documentos.push_back(m->documento);
    }
  }
  return documentos;
}

}  // namespace jox
