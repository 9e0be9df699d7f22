#include "app/pipeline/MarcasPendentes.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>

#include "model/ChaveDeAcesso.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/FileSyncer.h"
#include "platform/FileWriting.h"
#include "platform/FolderEntries.h"
#include "platform/ParseNumber.h"
#include "platform/TemporaryFiles.h"

namespace jox {

namespace {

namespace fs = std::filesystem;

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
  if (!ChaveDeAcessoValida(n.chave)) return std::nullopt;
  if (ponto != std::string::npos) {
    const auto t = TemporizadorPorNome(nome.substr(ponto + 1));
    if (!t || !PassoDeMarca(*t) || *t == Temporizador::T_TX) return std::nullopt;
    n.passo = t;
  }
  return n;
}

// The mail's three messages, 0 to 2: a number beyond is no message, and is not written.
constexpr std::size_t kUltimaMensagem = 2;

std::string Enviadas(const std::vector<std::size_t>& mensagens) {
  std::string texto;
  for (std::size_t m : mensagens) texto += (texto.empty() ? "" : ",") + std::to_string(m);
  return texto;
}

// NUMERO as a mark keeps it: nNF's decimal text, or none (a text that is no document's number
// would set the mark aside at its next read).
std::string NumeroDaMarca(const std::string& numero) {
  return NumeroDeDocumentoValido(numero) ? numero : std::string();
}

// The most starts cut short a mark counts.
constexpr int kRetomadasMax = 99;

// The mark as its record keeps it, which is what a read of the record gives back: the cut starts,
// the messages and the number bounded as above.
MarcaPendente ComoEscrita(MarcaPendente m) {
  m.retomada = std::clamp(m.retomada, 0, kRetomadasMax);
  std::erase_if(m.mensagensEnviadas, [](std::size_t e) { return e > kUltimaMensagem; });
  m.numero = NumeroDaMarca(m.numero);
  return m;
}

// The messages of ENVIADAS: the numbers of the delivery mail's messages separated by commas; none
// when the text holds anything else.
std::optional<std::vector<std::size_t>> LerEnviadas(std::string_view texto) {
  std::vector<std::size_t> mensagens;
  if (texto.empty()) return mensagens;
  while (true) {
    const auto virgula = texto.find(',');
    const auto n = ParseInteger<std::size_t>(texto.substr(0, virgula), 0, kUltimaMensagem);
    if (!n) return std::nullopt;
    mensagens.push_back(*n);
    if (virgula == std::string_view::npos) return mensagens;
    texto.remove_prefix(virgula + 1);
  }
}

// The kept settings' lines: the prefix, then the setting's name.
constexpr std::string_view kPrefixoAjuste = "AJUSTE_";

// A number the mark's writer never gives: the mark is no mark of this program's.
std::nullopt_t NumeroForaDaMarca(const std::string& chave, std::string& motivo) {
  motivo = "o valor " + chave + " da marca não é um número que ela possa ter";
  return std::nullopt;
}

// The mark a record read from a file under that name holds; none, with the reason, when it holds
// none: a value no writer of marks gives among them (a number out of its range, a path with a NUL).
std::optional<MarcaPendente> MarcaDoRegistro(const fs::path& arquivo,
                                             const RegistroDevido& registro, std::string& motivo) {
  const auto nome = LerNome(arquivo);
  if (!nome) {
    motivo = "o nome não é o de uma marca pendente";
    return std::nullopt;
  }
  MarcaPendente m;
  bool comPasso = false;
  for (const auto& [chave, valor] : registro.valores) {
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
      // nNF's decimal text; none before the document had one.
      if (!valor.empty() && !NumeroDeDocumentoValido(valor))
        return NumeroForaDaMarca(chave, motivo);
      m.numero = valor;
    } else if (chave == "RETOMADA") {
      // "N", "S" once, or a count beyond (bounded, as the writer bounds it).
      if (valor == "S") {
        m.retomada = 1;
      } else if (valor == "N") {
        m.retomada = 0;
      } else if (const auto n = ParseInteger<int>(valor, 0, kRetomadasMax)) {
        m.retomada = *n;
      } else {
        return NumeroForaDaMarca(chave, motivo);
      }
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
      const auto enviadas = LerEnviadas(valor);
      if (!enviadas) return NumeroForaDaMarca(chave, motivo);
      m.mensagensEnviadas = *enviadas;
    } else if (chave == "CRIADA") {
      const auto criada = ParseInteger<std::int64_t>(valor, 0);
      if (!criada) return NumeroForaDaMarca(chave, motivo);
      m.criada = *criada;
    } else if (chave.starts_with(kPrefixoAjuste)) {
      const std::string nome = chave.substr(kPrefixoAjuste.size());
      if (!AjustesDocumento::ValorValido(nome, valor)) {
        motivo = "o valor " + chave + " da marca não é um valor que esse ajuste possa ter";
        return std::nullopt;
      }
      m.ajustes.emplace_back(nome, valor);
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

// Why the mark's input is in none of the watch folders it may be in: the one its document came
// from, as the mark kept it, and the one the settings name now (a mark of an earlier version
// kept none). A folder changed on the settings page while the document was on its way leaves
// its input where it was taken from.
std::optional<std::string> EntradaForaDoLugar(const MarcaPendente& m, const LugaresDoPrograma& l) {
  auto motivo = l.entradaDaPasta(m.entrada);
  if (!motivo) return motivo;
  const auto guardada = std::find_if(m.ajustes.begin(), m.ajustes.end(), [](const auto& a) {
    return a.first == NomeControle(Controle::E_PATHTXT);
  });
  if (guardada == m.ajustes.end() || !fs::path(guardada->second).is_absolute()) return motivo;
  LugaresDoPrograma doDocumento = l;
  doDocumento.entrada = guardada->second;
  if (!doDocumento.entradaDaPasta(m.entrada)) return std::nullopt;
  return motivo;
}

// Why a mark's paths cannot be used; none when each stands where its role allows.
std::optional<std::string> ForaDoLugar(const MarcaPendente& m, const LugaresDoPrograma& l) {
  const bool naoArquivado = m.passo == Temporizador::T_TXRX || m.passo == Temporizador::T_VALIDOU;
  auto motivo = naoArquivado ? l.documentoDeTrabalho(m.documento, m.chave)
                             : l.documentoArquivado(m.documento, m.chave);
  if (!motivo && !m.entrada.empty()) motivo = EntradaForaDoLugar(m, l);
  if (!motivo && !m.copiaEntrada.empty()) motivo = l.copiaDeEntrada(m.copiaEntrada);
  return motivo;
}

}  // namespace

RegistrosDevidos MarcasPendentes::registros() const { return RegistrosDevidos(pasta_, aoAfastar_); }

std::optional<MarcaPendente> MarcasPendentes::lerValida(const fs::path& arquivo) const {
  struct stat st {};
  if (::lstat(arquivo.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
    return std::nullopt;
  return lerValida(arquivo, st);
}

std::optional<MarcaPendente> MarcasPendentes::lerValida(const fs::path& arquivo,
                                                        const struct stat& st) const {
  const RegistrosDevidos r = registros();
  std::string motivo;
  std::optional<MarcaPendente> marca;
  if (!LerNome(arquivo)) {
    motivo = "o nome não é o de uma marca pendente";
  } else if (S_ISREG(st.st_mode)) {
    marca = Lembrada(arquivo.native(), FileIdentity::Of(st));
    if (!marca) {
      // Set aside by the reading itself when it holds no record.
      const auto lido = r.ler(arquivo);
      if (!lido) return std::nullopt;
      marca = MarcaDoRegistro(arquivo, lido->registro, motivo);
    }
  } else {
    motivo = "não é um arquivo comum";
  }
  if (marca && lugares_)
    if (auto fora = ForaDoLugar(*marca, *lugares_)) {
      motivo = *fora;
      marca.reset();
    }
  if (!marca) r.afastar(arquivo, motivo);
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

// The mark as a record; EFile for a mark that cannot name its file.
RegistroDevido RegistroDaMarca(const MarcaPendente& original) {
  const MarcaPendente marca = ComoEscrita(original);
  if (!ChaveDeAcessoValida(marca.chave))
    throw EFile("Chave de documento inválida para a marca pendente: " + marca.chave);
  if (!PassoDeMarca(marca.passo))
    throw EFile("Passo inválido para a marca pendente: " +
                std::string(Definicao(marca.passo).nome));
  RegistroDevido r;
  r.valores.reserve(13 + marca.ajustes.size());
  r.acrescentar("CHAVE", marca.chave);
  r.acrescentar("PASSO", std::string(Definicao(marca.passo).nome));
  r.acrescentar("CRIADA", std::to_string(marca.criada));
  r.acrescentar("DOCUMENTO", marca.documento.native());
  r.acrescentar("EMAILS", marca.emails);
  r.acrescentar("NUMERO", marca.numero);
  r.acrescentar("RETOMADA", marca.retomada == 0   ? std::string("N")
                            : marca.retomada == 1 ? std::string("S")
                                                  : std::to_string(marca.retomada));
  r.acrescentar("ENTRADA", marca.entrada.native());
  r.acrescentar("COPIAENTRADA", marca.copiaEntrada.native());
  r.acrescentar("ENVIADAS", Enviadas(marca.mensagensEnviadas));
  r.acrescentar("PROTOCOLO", marca.protocolo);
  // Only a mark whose print or mail is owed says so.
  if (marca.impressaoPendente) r.acrescentar("IMPRESSAOPENDENTE", "S");
  if (marca.emailPendente) r.acrescentar("EMAILPENDENTE", "S");
  for (const auto& [nome, valor] : marca.ajustes)
    r.acrescentar(std::string(kPrefixoAjuste) + nome, valor);
  return r;
}

// The mark as first written: one written for the first time takes the moment it is written, the
// order a start finishes marks in.
MarcaPendente Datada(const MarcaPendente& marca) {
  MarcaPendente m = marca;
  if (m.criada <= 0)
    m.criada = std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  return m;
}

// What a read of the record of `marca` gives back, known without reading it: the mark as its
// record keeps it; none where a read finds no mark (a path with a NUL).
std::optional<MarcaPendente> ComoLida(const MarcaPendente& marca) {
  for (const fs::path* p : {&marca.documento, &marca.entrada, &marca.copiaEntrada})
    if (p->native().find('\0') != std::string::npos) return std::nullopt;
  for (const auto& [nome, valor] : marca.ajustes)
    if (!AjustesDocumento::ValorValido(nome, valor)) return std::nullopt;
  return ComoEscrita(marca);
}

EFileWrite FalhaAoGravar(const fs::path& arquivo, int erro) {
  return EFileWrite("Não foi possível gravar o arquivo " + arquivo.string() + ": " +
                        std::error_code(erro, std::generic_category()).message(),
                    erro);
}

// The key's names but the one at `manter` (its position among `NomesDaChave`'s), each no longer
// believed as remembered: the older records a newer one of the key replaces, which the records'
// one rule removes once the newer is on the disk.
std::vector<fs::path> Antigos(const fs::path& pasta, const std::string& chave, std::size_t manter) {
  const std::array<std::string, 5> nomes = NomesDaChave(pasta, chave);
  std::vector<fs::path> antigos;
  antigos.reserve(nomes.size() - 1);
  for (std::size_t i = 0; i < nomes.size(); ++i)
    if (i != manter) {
      Esquecer(nomes[i]);
      antigos.emplace_back(nomes[i]);
    }
  return antigos;
}

// The same, the name kept given as written.
std::vector<fs::path> Antigos(const fs::path& pasta, const std::string& chave,
                              const fs::path& manter) {
  const std::array<std::string, 5> nomes = NomesDaChave(pasta, chave);
  const auto posicao = std::find(nomes.begin(), nomes.end(), manter.native());
  return Antigos(pasta, chave, static_cast<std::size_t>(posicao - nomes.begin()));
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

fs::path MarcasPendentes::gravar(const MarcaPendente& original, WriteSync sync) const {
  const MarcaPendente marca = Datada(original);
  const RegistroDevido registro = RegistroDaMarca(marca);
  // Whole, and on the disk as the caller asks, before the step it guards goes on.
  const fs::path destino = arquivo(marca.chave, marca.passo);
  Esquecer(destino.native());
  FileIdentity escrito;
  const RegistrosDevidos r = registros();
  // Durable, it replaces the key's older names at once; else once the caller has synced it.
  if (sync == WriteSync::Durable)
    r.substituir(destino, registro, Antigos(pasta_, marca.chave, PosicaoDoNome(marca.passo)),
                 &escrito);
  else
    r.gravar(destino, registro, sync, &escrito);
  // What a read of this very file gives: remembered while the file stays this write.
  if (escrito.inode != 0)
    if (auto lida = ComoLida(marca)) Lembrar(destino.native(), escrito, std::move(*lida));
  visto(marca.chave);
  return destino;
}

void MarcasPendentes::substituir(const std::string& chave, Temporizador passo) const {
  if (!ChaveDeAcessoValida(chave) || !PassoDeMarca(passo)) return;
  registros().substituido(arquivo(chave, passo), Antigos(pasta_, chave, PosicaoDoNome(passo)));
  visto(chave);
}

MarcasPendentes::Preparada MarcasPendentes::preparar(const MarcaPendente& original) const {
  const MarcaPendente marca = Datada(original);
  const auto p = registros().preparar(arquivo(marca.chave, marca.passo), RegistroDaMarca(marca));
  return Preparada{marca.chave, p.temporario, p.destino};
}

void MarcasPendentes::confirmar(const Preparada& preparada) const {
  Esquecer(preparada.destino.native());
  registros().confirmar({preparada.temporario, preparada.destino},
                        Antigos(pasta_, preparada.chave, preparada.destino));
  visto(preparada.chave);
}

void MarcasPendentes::descartar(const Preparada& preparada) const {
  registros().descartar({preparada.temporario, preparada.destino});
}

void MarcasPendentes::avancar(const std::string& chave, Temporizador passo) const {
  if (!ChaveDeAcessoValida(chave) ||
      (passo != Temporizador::T_DANFE && passo != Temporizador::T_EMAIL))
    return;
  // The mark on the disk is moved, not written again: its text is already there, and a crash
  // leaves it under its old name or its new one. Where the chain left it, at the step before,
  // it is renamed at once: nothing is read between the act and its record.
  const fs::path destino = arquivo(chave, passo);
  const fs::path anterior =
      arquivo(chave, passo == Temporizador::T_EMAIL ? Temporizador::T_DANFE : Temporizador::T_TX);
  const RegistrosDevidos r = registros();
  // Nothing waits for the folder's sync: the chain's last removal follows a sync of its own.
  fs::path renomeada = anterior;
  if (!r.mover(anterior, destino, sincronizador_)) {
    const auto atual = achar(chave);
    if (!atual || Ordem(atual->marca.passo) >= Ordem(passo)) return;
    Esquecer(destino.native());
    // Found a moment ago: gone since, it is another's doing, and the step is not recorded.
    if (!r.mover(atual->arquivo, destino, sincronizador_)) throw FalhaAoGravar(destino, ENOENT);
    renomeada = atual->arquivo;
  }
  LembrarRenomeada(renomeada, destino, passo);
  visto(chave);
}

std::optional<MarcaPendente> MarcasPendentes::ler(const std::string& chave) const {
  if (!ChaveDeAcessoValida(chave)) return std::nullopt;
  auto achada = achar(chave);
  visto(chave);
  if (!achada) return std::nullopt;
  return std::move(achada->marca);
}

void MarcasPendentes::remover(const std::string& chave) const {
  if (!ChaveDeAcessoValida(chave)) return;
  const RegistrosDevidos r = registros();
  for (const std::string& a : NomesDaChave(pasta_, chave)) {
    Esquecer(a);
    r.remover(a);
  }
  visto(chave);
}

std::vector<MarcaPendente> MarcasPendentes::listar() const {
  std::vector<MarcaPendente> marcas;
  // Files being written (a temporary name) and the marks set aside are left out.
  for (const std::string& nome : registros().nomes()) {
    auto m = lerValida(pasta_ / nome);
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

fs::path MarcasPendentes::CopiaDaEntrada(const fs::path& pastaTrabalho, const std::string& chave) {
  // Hidden: the tools that look for a document of the work folder by its name never take it.
  return pastaTrabalho / ("." + chave + ".entrada");
}

std::vector<fs::path> MarcasPendentes::documentosDeTrabalho() const {
  std::vector<fs::path> documentos;
  if (!lugares_) {
    for (const MarcaPendente& m : listar()) {
      documentos.push_back(m.documento);
      documentos.push_back(CopiaDaEntrada(m.documento.parent_path(), m.chave));
    }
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
      if (antesDoArquivamento(*nome->passo)) {
        documentos.push_back(pastaDeTrabalho / (nome->chave + "-nfe.xml"));
        documentos.push_back(CopiaDaEntrada(pastaDeTrabalho, nome->chave));
      }
    } else if (const auto m = lerValida(pasta_ / e.name); m && antesDoArquivamento(m->passo)) {
      documentos.push_back(m->documento);
      documentos.push_back(CopiaDaEntrada(m->documento.parent_path(), m->chave));
    }
  }
  return documentos;
}

}  // namespace jox
