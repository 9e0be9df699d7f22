#include "events/MarcasEventos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/EFile.h"
#include "platform/FileBytes.h"
#include "platform/FileWriting.h"
#include "platform/Hash.h"

namespace jox {

namespace {

namespace fs = std::filesystem;

// The first line of every mark, and the line that closes the part written before the send.
constexpr char kFormatoMarca[] = "MARCAEVENTO|1";
constexpr char kFimCabecalho[] = "FIM|";
// A mark holds a request and at most an NF-e: anything bigger is no mark.
constexpr std::uintmax_t kMaxBytesMarcaEvento = 16 * 1024 * 1024;
// Room kept beside a mark for the lines that follow the send, so a disk that fills meanwhile
// still takes SEFAZ's answer.
constexpr off_t kReservaMarca = 64 * 1024;

// The six digits of each kind of event that a mark may name.
struct CodigoMarcado {
  TipoMarcaEvento tipo;
  std::string_view codigo;
};
constexpr CodigoMarcado kCodigosMarcados[] = {
    {TipoMarcaEvento::CartaCorrecao, "110110"}, {TipoMarcaEvento::Cancelamento, "110111"},
    {TipoMarcaEvento::Epec, "110140"},          {TipoMarcaEvento::Manifestacao, "210200"},
    {TipoMarcaEvento::Manifestacao, "210210"},  {TipoMarcaEvento::Manifestacao, "210220"},
    {TipoMarcaEvento::Manifestacao, "210240"}};

// Digits of an event's Id (type, key, sequence) and of an inutilização's (state, year, CNPJ,
// model, series, first and last number).
constexpr std::size_t kDigitosIdEvento = 6 + 44 + 2;
constexpr std::size_t kDigitosIdInutilizacao = 2 + 2 + 14 + 2 + 3 + 9 + 9;

bool SoDigitos(std::string_view texto) {
  return !texto.empty() &&
         std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The text of the first element `nome` of `xml`, none when absent.
std::optional<std::string> Campo(std::string_view xml, std::string_view nome) {
  const std::string abre = "<" + std::string(nome) + ">";
  const std::size_t inicio = xml.find(abre);
  if (inicio == std::string_view::npos) return std::nullopt;
  const std::size_t valor = inicio + abre.size();
  const std::size_t fim = xml.find("</" + std::string(nome) + ">", valor);
  if (fim == std::string_view::npos) return std::nullopt;
  return std::string(xml.substr(valor, fim - valor));
}

// Each element `nome` of `xml`, start and end tags included, in order.
std::vector<std::string> Elementos(std::string_view xml, std::string_view nome) {
  std::vector<std::string> grupos;
  const std::string abre = "<" + std::string(nome);
  const std::string fecha = "</" + std::string(nome) + ">";
  std::size_t de = 0;
  while (true) {
    std::size_t inicio = xml.find(abre, de);
    while (inicio != std::string_view::npos && inicio + abre.size() < xml.size() &&
           xml[inicio + abre.size()] != '>' && xml[inicio + abre.size()] != ' ')
      inicio = xml.find(abre, inicio + abre.size());
    if (inicio == std::string_view::npos) return grupos;
    const std::size_t fim = xml.find(fecha, inicio);
    if (fim == std::string_view::npos) return grupos;
    grupos.emplace_back(xml.substr(inicio, fim + fecha.size() - inicio));
    de = fim + fecha.size();
  }
}

bool IdDeEvento(TipoMarcaEvento tipo) { return tipo != TipoMarcaEvento::Inutilizacao; }

// Why the Id cannot be the one of such a request and key; none when it is.
std::optional<std::string> IdInvalido(const MarcaEvento& m) {
  const std::string digitos = m.id.size() > 2 ? m.id.substr(2) : "";
  if (!m.id.starts_with("ID") || !SoDigitos(digitos)) return "o Id " + m.id + " não é de um pedido";
  if (!IdDeEvento(m.tipo)) {
    if (digitos.size() != kDigitosIdInutilizacao) return "o Id " + m.id + " não é de uma inutilização";
    return std::nullopt;
  }
  if (digitos.size() != kDigitosIdEvento) return "o Id " + m.id + " não é de um evento";
  const auto codigo = std::find_if(std::begin(kCodigosMarcados), std::end(kCodigosMarcados),
                                   [&](const CodigoMarcado& c) {
                                     return c.tipo == m.tipo && digitos.starts_with(c.codigo);
                                   });
  if (codigo == std::end(kCodigosMarcados))
    return "o Id " + m.id + " não é de um evento do tipo " + FindCodeByValue(m.tipo, kTipoMarcaEvento);
  if (digitos.substr(6, 44) != m.chave)
    return "o Id " + m.id + " não é de um evento da chave " + m.chave;
  return std::nullopt;
}

// Why the answer group cannot be one that registers the mark's request; none when it can.
std::optional<std::string> RespostaInvalida(const MarcaEvento& m, const std::string& grupo) {
  if (!MarcasEventos::Registra(m.tipo, grupo)) return "a resposta guardada não registra o pedido";
  if (IdDeEvento(m.tipo)) {
    if (MarcasEventos::GrupoDoEvento(grupo, m.id) != grupo)
      return "a resposta guardada não é a do evento " + m.id;
    return std::nullopt;
  }
  if (!grupo.starts_with("<retInutNFe") || !grupo.ends_with("</retInutNFe>"))
    return "a resposta guardada não é a de uma inutilização";
  // The range the answer names, where it names one, is the request's.
  const std::string digitos = m.id.substr(2);
  const auto numero = [](const std::optional<std::string>& v) {
    return v && SoDigitos(*v) ? std::stoll(*v) : -1;
  };
  for (const auto& [campo, esperado] :
       {std::pair{"nNFIni", std::stoll(digitos.substr(23, 9))},
        std::pair{"nNFFin", std::stoll(digitos.substr(32, 9))},
        std::pair{"serie", std::stoll(digitos.substr(20, 3))},
        std::pair{"mod", std::stoll(digitos.substr(18, 2))}})
    if (const auto v = Campo(grupo, campo); v && numero(v) != esperado)
      return std::string("a resposta guardada é de outra faixa (") + campo + ")";
  return std::nullopt;
}

std::string Numero(int valor) { return std::to_string(valor); }

std::string Linha(std::string_view chave, std::string_view valor) {
  std::string linha(chave);
  linha += '|';
  linha += valor;
  linha += "\r\n";
  return linha;
}

// The mark's text: the part written before the send, then the steps it already holds.
std::string Texto(const MarcaEvento& m) {
  std::string t = std::string(kFormatoMarca) + "\r\n";
  t += Linha("TIPO", FindCodeByValue(m.tipo, kTipoMarcaEvento));
  t += Linha("CRIADA", std::to_string(m.criada));
  t += Linha("ID", m.id);
  t += Linha("CHAVE", m.chave);
  t += Linha("CNPJ", m.cnpj);
  t += Linha("VERSAO", m.versao);
  t += Linha("PEDIDO", Base64Encode(m.pedido));
  t += Linha("DOCUMENTO", Base64Encode(m.documento));
  t += Linha("JUSTIFICATIVA", Base64Encode(m.justificativa));
  t += Linha("ANO", Numero(m.ano));
  t += Linha("SERIE", Numero(m.serie));
  t += Linha("NUMERO", Numero(m.numero));
  t += Linha("MODELO", Numero(m.modelo));
  t += std::string(kFimCabecalho) + "\r\n";
  if (!m.registrado.empty())
    t += Linha("REGISTRADO", Base64Encode(m.registrado));
  else if (!m.resposta.empty())
    t += Linha("RESPOSTA", Base64Encode(m.resposta));
  if (m.provaArquivada) t += Linha("PROVA", "S");
  if (m.impresso) t += Linha("IMPRESSO", "S");
  for (std::size_t e : m.emailsEnviados) t += Linha("EMAIL", std::to_string(e));
  return t;
}

EFile FalhaNaMarca(const fs::path& arquivo, int erro) {
  return EFile("Não foi possível gravar o arquivo " + arquivo.string() + ": " + std::strerror(erro));
}

// The mark's file opened to append, a line cut short by a crash dropped, room kept for what
// follows.
int AbrirParaAcrescentar(const fs::path& arquivo, off_t tamanho) {
  const int fd = ::open(arquivo.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw FalhaNaMarca(arquivo, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int erro = errno != 0 ? errno : EINVAL;
    ::close(fd);
    throw FalhaNaMarca(arquivo, erro);
  }
  if (st.st_size > tamanho && ::ftruncate(fd, tamanho) != 0) {
    const int erro = errno;
    ::close(fd);
    throw FalhaNaMarca(arquivo, erro);
  }
  // Best effort: a file system that keeps no room ahead still takes the lines while it can.
  (void)::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, tamanho + kReservaMarca);
  return fd;
}

}  // namespace

std::string MarcasEventos::GrupoDoEvento(const std::string& resposta, const std::string& id) {
  const std::string digitos = id.size() > 2 ? id.substr(2) : "";
  if (digitos.size() != kDigitosIdEvento) return {};
  for (const std::string& grupo : Elementos(resposta, "retEvento")) {
    const auto chave = Campo(grupo, "chNFe");
    const auto tipo = Campo(grupo, "tpEvento");
    const auto sequencia = Campo(grupo, "nSeqEvento");
    if (!chave || !tipo || !sequencia || !SoDigitos(*sequencia) || sequencia->size() > 2) continue;
    if (*tipo + *chave + PadLeft(*sequencia, 2) == digitos) return grupo;
  }
  return {};
}

std::string MarcasEventos::GrupoDoProcessado(const std::string& procEvento) {
  const auto grupos = Elementos(procEvento, "retEvento");
  return grupos.empty() ? std::string() : grupos.front();
}

// The codes by which SEFAZ takes each kind of request: the correction letter's only 135 and 136,
// a cancellation also out of time or layout (151, 155).
struct CodigosQueRegistram {
  TipoMarcaEvento tipo;
  std::string_view codigos[4];
};
constexpr CodigosQueRegistram kCodigosQueRegistram[] = {
    {TipoMarcaEvento::CartaCorrecao, {"135", "136"}},
    {TipoMarcaEvento::Cancelamento, {"135", "136", "151", "155"}},
    {TipoMarcaEvento::Epec, {"135", "136", "155"}},
    {TipoMarcaEvento::Manifestacao, {"135", "136", "155"}},
    {TipoMarcaEvento::Inutilizacao, {"102"}}};

std::string MarcasEventos::ProcessadoDoEvento(const std::string& resposta, const std::string& id) {
  for (const std::string& proc : Elementos(resposta, "procEventoNFe"))
    if (proc.find("Id=\"" + id + "\"") != std::string::npos) return proc;
  return {};
}

bool MarcasEventos::Registra(TipoMarcaEvento tipo, const std::string& grupo) {
  const auto cStat = Campo(grupo, "cStat");
  if (!cStat || cStat->empty()) return false;
  for (const CodigosQueRegistram& c : kCodigosQueRegistram)
    if (c.tipo == tipo)
      return std::find(std::begin(c.codigos), std::end(c.codigos), *cStat) != std::end(c.codigos);
  return false;
}

fs::path MarcasEventos::arquivo(const std::string& id) const {
  return pasta_ / ((id.starts_with("ID") ? id.substr(2) : id) + kExtensao);
}

std::optional<MarcaEvento> MarcasEventos::lerArquivo(const fs::path& arquivo, std::string& motivo,
                                                     off_t* tamanho) const {
  std::string bytes;
  try {
    bytes = ReadRegularFileBytes(arquivo, kMaxBytesMarcaEvento);
  } catch (const EFile& erro) {
    motivo = erro.what();
    return std::nullopt;
  }
  // Only whole lines: the one a crash cut short is not there.
  const std::size_t inteiras = bytes.rfind("\r\n");
  bytes.resize(inteiras == std::string::npos ? 0 : inteiras + 2);
  if (tamanho) *tamanho = static_cast<off_t>(bytes.size());
  const std::vector<std::string> linhas = SplitTextLines(bytes);
  if (linhas.empty() || linhas.front() != kFormatoMarca) {
    motivo = "o conteúdo não é o de uma marca de evento";
    return std::nullopt;
  }
  MarcaEvento m;
  bool cabecalho = true;
  bool fechado = false;
  bool comTipo = false;
  try {
    for (std::size_t i = 1; i < linhas.size(); ++i) {
      const std::string& linha = linhas[i];
      const std::size_t barra = linha.find('|');
      if (barra == std::string::npos) throw std::invalid_argument(linha);
      const std::string chave = linha.substr(0, barra);
      const std::string valor = linha.substr(barra + 1);
      const auto inteiro = [&] {
        if (!SoDigitos(valor) || valor.size() > 9) throw std::invalid_argument(chave);
        return std::stoi(valor);
      };
      if (cabecalho) {
        if (chave == "FIM") {
          cabecalho = false;
          fechado = true;
        } else if (chave == "TIPO") {
          m.tipo = FindValueByCode(valor, kTipoMarcaEvento, comTipo);
        } else if (chave == "CRIADA") {
          if (!SoDigitos(valor) || valor.size() > 19) throw std::invalid_argument(chave);
          m.criada = std::stoll(valor);
        } else if (chave == "ID") {
          m.id = valor;
        } else if (chave == "CHAVE") {
          m.chave = valor;
        } else if (chave == "CNPJ") {
          if (!valor.empty() && !SoDigitos(valor)) throw std::invalid_argument(chave);
          m.cnpj = valor;
        } else if (chave == "VERSAO") {
          m.versao = valor;
        } else if (chave == "PEDIDO") {
          m.pedido = Base64Decode(valor);
        } else if (chave == "DOCUMENTO") {
          m.documento = Base64Decode(valor);
        } else if (chave == "JUSTIFICATIVA") {
          m.justificativa = Base64Decode(valor);
        } else if (chave == "ANO") {
          m.ano = inteiro();
        } else if (chave == "SERIE") {
          m.serie = inteiro();
        } else if (chave == "NUMERO") {
          m.numero = inteiro();
        } else if (chave == "MODELO") {
          m.modelo = inteiro();
        } else {
          throw std::invalid_argument(chave);
        }
      } else if (chave == "RESPOSTA" && m.resposta.empty()) {
        m.resposta = Base64Decode(valor);
      } else if (chave == "REGISTRADO" && m.resposta.empty()) {
        m.registrado = Base64Decode(valor);
        m.resposta = GrupoDoProcessado(m.registrado);
      } else if (chave == "PROVA" && valor == "S") {
        m.provaArquivada = true;
      } else if (chave == "IMPRESSO" && valor == "S") {
        m.impresso = true;
      } else if (chave == "EMAIL" && (valor == "0" || valor == "1" || valor == "2")) {
        m.emailsEnviados.push_back(static_cast<std::size_t>(valor[0] - '0'));
      } else {
        throw std::invalid_argument(chave);
      }
    }
  } catch (const std::exception&) {
    // A value no writer of marks gives (not Base64, not a number, a line it does not write).
    motivo = "o conteúdo não é o de uma marca de evento";
    return std::nullopt;
  }
  if (!fechado || !comTipo) {
    motivo = "a marca de evento está incompleta";
    return std::nullopt;
  }
  if (auto id = IdInvalido(m)) {
    motivo = *id;
    return std::nullopt;
  }
  if (this->arquivo(m.id).filename() != arquivo.filename()) {
    motivo = "o nome não é o da marca do pedido " + m.id;
    return std::nullopt;
  }
  const bool versaoValida = m.versao.size() == 4 && m.versao[1] == '.' &&
                            SoDigitos(m.versao.substr(0, 1)) && SoDigitos(m.versao.substr(2));
  const std::string raiz = IdDeEvento(m.tipo) ? "<envEvento" : "<inutNFe";
  if (!versaoValida || m.pedido.find(raiz) == std::string::npos ||
      m.pedido.find("Id=\"" + m.id + "\"") == std::string::npos || m.cnpj.empty()) {
    motivo = "o pedido guardado não é o do Id " + m.id;
    return std::nullopt;
  }
  if (!m.documento.empty() && m.documento.find("NFe" + m.chave) == std::string::npos) {
    motivo = "o documento guardado não é o da chave " + m.chave;
    return std::nullopt;
  }
  if (!m.registrado.empty() && (!m.registrado.starts_with("<procEventoNFe") ||
                                m.registrado.find("Id=\"" + m.id + "\"") == std::string::npos)) {
    motivo = "o evento registrado guardado não é o do Id " + m.id;
    return std::nullopt;
  }
  if (!m.resposta.empty())
    if (auto resposta = RespostaInvalida(m, m.resposta)) {
      motivo = *resposta;
      return std::nullopt;
    }
  return m;
}

std::optional<MarcaEvento> MarcasEventos::lerValida(const fs::path& arquivo, off_t* tamanho) const {
  std::error_code ec;
  if (fs::symlink_status(arquivo, ec).type() == fs::file_type::not_found) return std::nullopt;
  std::string motivo;
  auto marca = lerArquivo(arquivo, motivo, tamanho);
  if (!marca && afastar_) afastar_(arquivo, motivo);
  return marca;
}

std::optional<MarcaEvento> MarcasEventos::ler(const std::string& id) const {
  return lerValida(arquivo(id));
}

MarcasEventos::Aberta MarcasEventos::abrir(const MarcaEvento& original) const {
  MarcaEvento marca = original;
  if (marca.criada == 0)
    marca.criada = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  if (auto invalido = IdInvalido(marca)) throw EFile("Marca de evento inválida: " + *invalido);
  const fs::path destino = arquivo(marca.id);
  const std::string texto = Texto(marca);
  // Whole and on the disk before the request it names leaves.
  WriteFileAtomicMakingFolder(destino, texto, kDefaultFilePerms, WriteSync::Durable);
  const off_t tamanho = static_cast<off_t>(texto.size());
  return Aberta(destino, AbrirParaAcrescentar(destino, tamanho), tamanho, std::move(marca));
}

std::optional<MarcasEventos::Aberta> MarcasEventos::reabrir(const std::string& id) const {
  const fs::path origem = arquivo(id);
  off_t tamanho = 0;
  auto marca = lerValida(origem, &tamanho);
  if (!marca) return std::nullopt;
  return Aberta(origem, AbrirParaAcrescentar(origem, tamanho), tamanho, std::move(*marca));
}

std::vector<MarcaEvento> MarcasEventos::listar() const {
  std::vector<MarcaEvento> marcas;
  std::error_code ec;
  for (fs::directory_iterator it(pasta_, ec), fim; !ec && it != fim; it.increment(ec)) {
    const std::string nome = it->path().filename().string();
    // A file being written (a temporary name) and the marks set aside are not marks.
    if (nome.empty() || nome.front() == '.' || nome == kPastaInvalidas) continue;
    if (!nome.ends_with(kExtensao) ||
        !SoDigitos(nome.substr(0, nome.size() - std::string_view(kExtensao).size()))) {
      if (afastar_) afastar_(it->path(), "o nome não é o de uma marca de evento");
      continue;
    }
    if (auto m = lerValida(it->path())) marcas.push_back(std::move(*m));
  }
  std::sort(marcas.begin(), marcas.end(), [](const MarcaEvento& a, const MarcaEvento& b) {
    return a.criada != b.criada ? a.criada < b.criada : a.id < b.id;
  });
  return marcas;
}

void MarcasEventos::remover(const std::string& id) const {
  std::error_code ec;
  fs::remove(arquivo(id), ec);
}

MarcasEventos::Aberta::Aberta(Aberta&& outra) noexcept
    : arquivo_(std::move(outra.arquivo_)), fd_(outra.fd_), tamanho_(outra.tamanho_),
      marca_(std::move(outra.marca_)) {
  outra.fd_ = -1;
}

MarcasEventos::Aberta& MarcasEventos::Aberta::operator=(Aberta&& outra) noexcept {
  if (this != &outra) {
    if (fd_ >= 0) ::close(fd_);
    arquivo_ = std::move(outra.arquivo_);
    fd_ = outra.fd_;
    tamanho_ = outra.tamanho_;
    marca_ = std::move(outra.marca_);
    outra.fd_ = -1;
  }
  return *this;
}

MarcasEventos::Aberta::~Aberta() {
  if (fd_ >= 0) ::close(fd_);
}

void MarcasEventos::Aberta::acrescentar(std::string_view chave, std::string_view valor) {
  const std::string linha = Linha(chave, valor);
  std::size_t escrito = 0;
  while (escrito < linha.size()) {
    const ssize_t n = ::write(fd_, linha.data() + escrito, linha.size() - escrito);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int erro = n < 0 ? errno : ENOSPC;
      // Never half a line followed by the next one: the mark keeps what it had.
      (void)::ftruncate(fd_, tamanho_);
      throw FalhaNaMarca(arquivo_, erro);
    }
    escrito += static_cast<std::size_t>(n);
  }
  tamanho_ += static_cast<off_t>(linha.size());
  if (::fdatasync(fd_) != 0) throw FalhaNaMarca(arquivo_, errno);
}

void MarcasEventos::Aberta::registrarResposta(const std::string& grupo) {
  marca_.resposta = grupo;
  acrescentar("RESPOSTA", Base64Encode(grupo));
}

void MarcasEventos::Aberta::registrarRegistrado(const std::string& procEvento,
                                                const std::string& grupo) {
  marca_.registrado = procEvento;
  marca_.resposta = grupo;
  acrescentar("REGISTRADO", Base64Encode(procEvento));
}

void MarcasEventos::Aberta::registrarProva() {
  marca_.provaArquivada = true;
  acrescentar("PROVA", "S");
}

void MarcasEventos::Aberta::registrarImpressao() {
  marca_.impresso = true;
  acrescentar("IMPRESSO", "S");
}

void MarcasEventos::Aberta::registrarEmail(std::size_t mensagem) {
  marca_.emailsEnviados.push_back(mensagem);
  acrescentar("EMAIL", std::to_string(mensagem));
}

}  // namespace jox
