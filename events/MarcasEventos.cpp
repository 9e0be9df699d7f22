#include "events/MarcasEventos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "model/ChaveDeAcesso.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/EFile.h"
#include "platform/FileWriting.h"
#include "platform/ParseNumber.h"

namespace jox {

namespace {

namespace fs = std::filesystem;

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
    // The Id names the range as the request does: the year's last two digits (a year from 2000
    // on, as the component writes it), the model, the series and the number, first and last.
    const auto parte = [&digitos](std::size_t de, std::size_t n) {
      return ParseInteger<int>(std::string_view(digitos).substr(de, n)).value_or(-1);
    };
    if (m.ano != 2000 + parte(2, 2) || m.modelo != parte(18, 2) ||
        (m.modelo != 55 && m.modelo != 65) || m.serie != parte(20, 3) || m.numero != parte(23, 9) ||
        m.numero != parte(32, 9))
      return "o ano, a série, o número ou o modelo não é o do Id " + m.id;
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
  if (!ChaveDeAcessoValida(m.chave)) return "a chave " + m.chave + " não é uma chave de acesso";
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
  // The Id's digits were checked; the answer's are hers, any text at all.
  const std::string_view digitos = std::string_view(m.id).substr(2);
  const auto numero = [](std::string_view v) {
    return ParseInteger<std::int64_t>(v, 0).value_or(-1);
  };
  for (const auto& [campo, esperado] : {std::pair{"nNFIni", numero(digitos.substr(23, 9))},
                                        std::pair{"nNFFin", numero(digitos.substr(32, 9))},
                                        std::pair{"serie", numero(digitos.substr(20, 3))},
                                        std::pair{"mod", numero(digitos.substr(18, 2))}})
    if (const auto v = Campo(grupo, campo); v && numero(*v) != esperado)
      return std::string("a resposta guardada é de outra faixa (") + campo + ")";
  return std::nullopt;
}

std::string Numero(int valor) { return std::to_string(valor); }

// A month folder's name as the manifestation's chooser builds it: "P", the year's digits, "_",
// the month's digits.
bool PastaDeMes(std::string_view nome) {
  const std::size_t traco = nome.find('_');
  return nome.size() > 3 && nome[0] == 'P' && traco != std::string_view::npos &&
         SoDigitos(nome.substr(1, traco - 1)) && SoDigitos(nome.substr(traco + 1));
}

// The mark as a record: what was written before the send, then the steps it already holds.
RegistroDevido Registro(const MarcaEvento& m) {
  RegistroDevido r;
  r.acrescentar("TIPO", std::string(FindCodeByValue(m.tipo, kTipoMarcaEvento)));
  r.acrescentar("CRIADA", std::to_string(m.criada));
  r.acrescentar("ID", m.id);
  r.acrescentar("CHAVE", m.chave);
  r.acrescentar("CNPJ", m.cnpj);
  r.acrescentar("VERSAO", m.versao);
  r.acrescentar("PEDIDO", m.pedido);
  r.acrescentar("DOCUMENTO", m.documento);
  r.acrescentar("JUSTIFICATIVA", m.justificativa);
  r.acrescentar("ANO", Numero(m.ano));
  r.acrescentar("SERIE", Numero(m.serie));
  r.acrescentar("NUMERO", Numero(m.numero));
  r.acrescentar("MODELO", Numero(m.modelo));
  if (!m.mesLista.empty()) r.acrescentar("LISTAMES", m.mesLista);
  if (!m.dataEnvio.empty()) r.acrescentar("ENVIO", m.dataEnvio);
  if (!m.registrado.empty())
    r.acrescentar("REGISTRADO", m.registrado);
  else if (!m.resposta.empty())
    r.acrescentar("RESPOSTA", m.resposta);
  if (m.provaArquivada) r.acrescentar("PROVA", "S");
  if (m.listaRegistrada) r.acrescentar("LISTA", "S");
  if (m.impresso) r.acrescentar("IMPRESSO", "S");
  for (std::size_t e : m.emailsEnviados) r.acrescentar("EMAIL", std::to_string(e));
  for (int i = 0; i < m.retomada; ++i) r.acrescentar("RETOMADA", "S");
  return r;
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
                                                     std::size_t* inteiras,
                                                     bool* formaAtual) const {
  const auto lido = registros().ler(arquivo);
  // Set aside by the reading itself when it holds no record.
  if (!lido) return std::nullopt;
  if (inteiras) *inteiras = lido->inteiras;
  if (formaAtual) *formaAtual = lido->forma == FormaRegistro::Atual;
  if (lido->forma != FormaRegistro::Atual && lido->forma != FormaRegistro::Evento) {
    motivo = "o conteúdo não é o de uma marca de evento";
    return std::nullopt;
  }
  MarcaEvento m;
  // The earlier form closed the part written before the send with a line of its own.
  bool fechado = lido->forma == FormaRegistro::Atual;
  bool cabecalho = !fechado;
  bool comTipo = false;
  try {
    for (const auto& [chave, valor] : lido->registro.valores) {
      // The writer's numbers: never negative, at most nine digits.
      const auto inteiro = [&, &chave = chave, &valor = valor] {
        const auto n = ParseInteger<int>(valor, 0, 999'999'999);
        if (!n) throw std::invalid_argument(chave);
        return *n;
      };
      if (chave == "FIM" && cabecalho) {
        cabecalho = false;
        fechado = true;
      } else if (chave == "TIPO" && !comTipo) {
        m.tipo = FindValueByCode(valor, kTipoMarcaEvento, comTipo);
      } else if (chave == "CRIADA") {
        const auto criada = ParseInteger<std::int64_t>(valor, 0);
        if (!criada) throw std::invalid_argument(chave);
        m.criada = *criada;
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
        m.pedido = valor;
      } else if (chave == "DOCUMENTO") {
        m.documento = valor;
      } else if (chave == "JUSTIFICATIVA") {
        m.justificativa = valor;
      } else if (chave == "ANO") {
        m.ano = inteiro();
      } else if (chave == "SERIE") {
        m.serie = inteiro();
      } else if (chave == "NUMERO") {
        m.numero = inteiro();
      } else if (chave == "MODELO") {
        m.modelo = inteiro();
      } else if (chave == "LISTAMES") {
        m.mesLista = valor;
      } else if (chave == "ENVIO") {
        m.dataEnvio = valor;
      } else if (cabecalho) {
        // Of the earlier form, only the part written before the send stands before its close.
        throw std::invalid_argument(chave);
      } else if (chave == "RESPOSTA" && m.resposta.empty()) {
        m.resposta = valor;
      } else if (chave == "REGISTRADO" && m.resposta.empty()) {
        m.registrado = valor;
        m.resposta = GrupoDoProcessado(m.registrado);
      } else if (chave == "PROVA" && valor == "S") {
        m.provaArquivada = true;
      } else if (chave == "IMPRESSO" && valor == "S") {
        m.impresso = true;
      } else if (chave == "LISTA" && valor == "S") {
        m.listaRegistrada = true;
      } else if (chave == "RETOMADA" && (valor == "S" || valor == "N")) {
        m.retomada = valor == "S" ? m.retomada + 1 : 0;
      } else if (chave == "EMAIL" && (valor == "0" || valor == "1" || valor == "2")) {
        m.emailsEnviados.push_back(static_cast<std::size_t>(valor[0] - '0'));
      } else {
        throw std::invalid_argument(chave);
      }
    }
  } catch (const std::exception&) {
    // A value no writer of marks gives (not a number, a line it does not write).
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
  // The month is a folder's name under Downloads, never a way out of it.
  if (!m.mesLista.empty() && !PastaDeMes(m.mesLista)) {
    motivo = "o mês da lista guardado não é o de uma pasta de meses";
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

RegistrosDevidos MarcasEventos::registros() const { return RegistrosDevidos(pasta_, afastar_); }

std::optional<MarcaEvento> MarcasEventos::lerValida(const fs::path& arquivo,
                                                    std::size_t* inteiras,
                                                    bool* formaAtual) const {
  std::string motivo;
  auto marca = lerArquivo(arquivo, motivo, inteiras, formaAtual);
  if (!marca && !motivo.empty()) registros().afastar(arquivo, motivo);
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
  // Whole, open and on the disk before the request it names leaves; one of that request is
  // replaced only then, so a disk that refuses any of it leaves that one whole.
  RegistrosDevidos::Aberto aberto =
      registros().substituirAberto(arquivo(marca.id), Registro(marca));
  return Aberta(std::move(aberto), std::move(marca));
}

std::optional<MarcasEventos::Aberta> MarcasEventos::reabrir(const std::string& id) const {
  const fs::path origem = arquivo(id);
  std::size_t inteiras = 0;
  bool formaAtual = true;
  auto marca = lerValida(origem, &inteiras, &formaAtual);
  if (!marca) return std::nullopt;
  const RegistrosDevidos r = registros();
  // A mark of the earlier form takes no line of this one: it is written again whole, in this
  // form, before anything is added to it.
  RegistrosDevidos::Aberto aberto =
      formaAtual ? r.abrir(origem, inteiras) : r.substituirAberto(origem, Registro(*marca));
  return Aberta(std::move(aberto), std::move(*marca));
}

std::vector<MarcaEvento> MarcasEventos::listar() const {
  std::vector<MarcaEvento> marcas;
  const RegistrosDevidos r = registros();
  for (const std::string& nome : r.nomes()) {
    if (!nome.ends_with(kExtensao) ||
        !SoDigitos(nome.substr(0, nome.size() - std::string_view(kExtensao).size()))) {
      r.afastar(r.arquivo(nome), "o nome não é o de uma marca de evento");
      continue;
    }
    if (auto m = lerValida(r.arquivo(nome))) marcas.push_back(std::move(*m));
  }
  std::sort(marcas.begin(), marcas.end(), [](const MarcaEvento& a, const MarcaEvento& b) {
    return a.criada != b.criada ? a.criada < b.criada : a.id < b.id;
  });
  return marcas;
}

void MarcasEventos::remover(const std::string& id) const { registros().remover(arquivo(id)); }

void MarcasEventos::Aberta::acrescentar(std::string_view chave, std::string_view valor) {
  aberto_.acrescentar(chave, valor);
}

void MarcasEventos::Aberta::registrarResposta(const std::string& grupo) {
  marca_.resposta = grupo;
  acrescentar("RESPOSTA", grupo);
}

void MarcasEventos::Aberta::registrarRegistrado(const std::string& procEvento,
                                                const std::string& grupo) {
  marca_.registrado = procEvento;
  marca_.resposta = grupo;
  acrescentar("REGISTRADO", procEvento);
}

void MarcasEventos::Aberta::registrarProva() {
  marca_.provaArquivada = true;
  acrescentar("PROVA", "S");
}

void MarcasEventos::Aberta::registrarImpressao() {
  marca_.impresso = true;
  acrescentar("IMPRESSO", "S");
}

void MarcasEventos::Aberta::registrarLista() {
  marca_.listaRegistrada = true;
  acrescentar("LISTA", "S");
}

void MarcasEventos::Aberta::registrarRetomada(bool comeco) {
  marca_.retomada = comeco ? marca_.retomada + 1 : 0;
  acrescentar("RETOMADA", comeco ? "S" : "N");
}

void MarcasEventos::Aberta::registrarEmail(std::size_t mensagem) {
  marca_.emailsEnviados.push_back(mensagem);
  acrescentar("EMAIL", std::to_string(mensagem));
}

}  // namespace jox
