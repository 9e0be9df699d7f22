/*
 * Plays a SOAP service behind mutual TLS: one thread accepts connections on loopback and each
 * connection gets a thread that reads requests, asks Answer for the reply and writes it. The reply
 * comes from the handler registered for the path or, where there is none, from the queue of
 * scripted responses. A SEFAZ handler checks the envelope, validates the message against its XSD
 * and builds an answer that the path's next queued turn may alter. The connection threads and the
 * test share the lists and maps under mutex_; the compiled schemas belong to the whole process and
 * have a mutex of their own.
 */
#include "support/SefazSimulator.h"

#include <arpa/inet.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include "support/TestSockets.h"
#include "support/TestSupport.h"

namespace jox::test {

namespace {

using SslPtr = std::unique_ptr<SSL, SslFree>;

// Strips spaces and tabs, not line breaks: ConteudoBruto takes the leading ones off itself. Text
// that is blank throughout gives an empty string.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 202:
      return "Accepted";
    case 404:
      return "Not Found";
    case 400:
      return "Bad Request";
    case 415:
      return "Unsupported Media Type";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

// The text enters the markup as it is; ResponderSefaz passes its refusal reasons through
// EscaparXml first. The fault code is soap:Sender whatever the HTTP status.
std::string SoapFault(const std::string& text) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><soap:Fault>"
         "<soap:Code><soap:Value>soap:Sender</soap:Value></soap:Code><soap:Reason>"
         "<soap:Text xml:lang=\"en\">" +
         text + "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>";
}

constexpr char kSoap12[] = "http://www.w3.org/2003/05/soap-envelope";

struct XmlDocFree {
  void operator()(xmlDoc* p) const { xmlFreeDoc(p); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// Gathers libxml2's messages of one schema compilation or validation.
void ColetarErro(void* destino, xmlErrorPtr erro) {
  auto& texto = *static_cast<std::string*>(destino);
  if (!texto.empty()) texto += "; ";
  // libxml2 ends its messages with a line break, taken off so that several of them join into one
  // line.
  std::string mensagem = erro->message ? erro->message : "?";
  while (!mensagem.empty() && mensagem.back() == '\n') mensagem.pop_back();
  texto += "linha " + std::to_string(erro->line) + ": " + mensagem;
}

// Reads libxml2's last error, which stays from one call to the next; that is why LerXml resets it
// before parsing.
std::string UltimoErroXml() {
  const xmlError* erro = xmlGetLastError();
  std::string texto = erro && erro->message ? erro->message : "XML inválido";
  while (!texto.empty() && texto.back() == '\n') texto.pop_back();
  return texto;
}

// Gives null for malformed XML, with the cause in `erro`; on success `erro` is left as it was. The
// options keep the parser off the network and its messages off stderr.
XmlDocPtr LerXml(const std::string& texto, std::string& erro) {
  xmlResetLastError();
  XmlDocPtr doc(xmlReadMemory(texto.data(), static_cast<int>(texto.size()), "mensagem.xml", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!doc) erro = UltimoErroXml();
  return doc;
}

// Compares the namespace URI and not the prefix, so the client may choose its prefixes. A null
// node is simply no match, which lets callers pass the result of PrimeiroElemento unchecked; an
// element without a namespace does not match either.
bool Nomeado(const xmlNode* no, const char* local, const std::string& ns) {
  return no && no->type == XML_ELEMENT_NODE &&
         xmlStrEqual(no->name, reinterpret_cast<const xmlChar*>(local)) && no->ns &&
         ns == reinterpret_cast<const char*>(no->ns->href);
}

// Skips the white space and comments between tags, which libxml2 keeps as nodes of their own. A
// null parent gives null.
const xmlNode* PrimeiroElemento(const xmlNode* pai) {
  for (const xmlNode* n = pai ? pai->children : nullptr; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE) return n;
  return nullptr;
}

// Unlike PrimeiroElemento, needs a node that is not null.
const xmlNode* ProximoElemento(const xmlNode* no) {
  for (const xmlNode* n = no->next; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE) return n;
  return nullptr;
}

// The text between the start and the end tag of the first element whose local name is
// `local` (with or without a prefix), exactly as the client sent it.
bool ConteudoBruto(const std::string& texto, const std::string& local, std::string& conteudo) {
  std::size_t pos = 0;
  std::size_t inicio = std::string::npos;
  while ((pos = texto.find(local, pos)) != std::string::npos) {
    const char antes = pos > 0 ? texto[pos - 1] : ' ';
    const char depois = pos + local.size() < texto.size() ? texto[pos + local.size()] : ' ';
    // The whole name must match: looking for nfeDadosMsg, the text nfeDadosMsgZip is passed over
    // because a Z follows.
    const bool fimDoNome = depois == '>' || depois == ' ' || depois == '/' || depois == '\t' ||
                           depois == '\r' || depois == '\n';
    if (fimDoNome && (antes == '<' || antes == ':')) {
      // The nearest '<' to the left tells a start tag from an end tag, with or without a prefix
      // between it and the name.
      const std::size_t abre = texto.rfind('<', pos);
      if (abre != std::string::npos && texto[abre + 1] != '/') {
        inicio = texto.find('>', pos);
        break;
      }
    }
    pos += local.size();
  }
  if (inicio == std::string::npos) return false;
  // The end tag is sought from the back, so the same name inside the content does not cut it
  // short. In <a:M>x</a:M> the start tag closes at 4, the last "M>" is at 10 and the "</" before
  // it at 6, which leaves the one character at 5.
  std::size_t fim = texto.rfind(local + ">");
  // Also refuses an element that is not closed: in a lone <M> the last "M>" is that of the start
  // tag itself, at 1, before its '>' at 2.
  if (fim == std::string::npos || fim <= inicio) return false;
  fim = texto.rfind("</", fim);
  if (fim == std::string::npos || fim <= inicio) return false;
  conteudo = Trimmed(texto.substr(inicio + 1, fim - inicio - 1));
  // An XML declaration is valid only at the very start of a document, so the line breaks before it
  // must go. Those at the end stay.
  while (!conteudo.empty() && (conteudo.front() == '\r' || conteudo.front() == '\n'))
    conteudo.erase(0, 1);
  return true;
}

// A compressed message (Base64 of gzip) unpacked by Python's own modules, so that the client's
// encoding is judged by a program that is not the client's.
bool Descompactar(const std::string& base64, std::string& xml, std::string& erro) {
  const std::filesystem::path pasta = std::filesystem::temp_directory_path();
  std::string nome = (pasta / "simulador-zip-XXXXXX").string();
  const int fd = mkstemp(nome.data());
  if (fd < 0) {
    erro = std::strerror(errno);
    return false;
  }
  // mkstemp is used for the unique name; WriteFile opens the file again by its path.
  close(fd);
  WriteFile(nome, base64);
  // With validate=True Python refuses characters outside the Base64 alphabet, which it would
  // otherwise skip. The command's output lands in `xml`: the message when it succeeds, the cause
  // when it fails.
  const int rc =
      RunCommand(Python3() +
                     " -c 'import base64, gzip, sys; sys.stdout.buffer.write(gzip.decompress("
                     "base64.b64decode(open(sys.argv[1]).read(), validate=True)))' " +
                     ShellQuote(nome),
                 &xml);
  std::error_code ec;
  std::filesystem::remove(nome, ec);
  if (rc == 0) return true;
  erro = xml;
  return false;
}

// `retorno` is set inside the body as it is, so it must be an element without an XML declaration
// of its own.
std::string RespostaSoap(const std::string& wsdlNamespace, const std::string& retorno) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"" +
         std::string(kSoap12) +
         "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body><nfeResultMsg xmlns=\"" +
         wsdlNamespace + "\">" + retorno + "</nfeResultMsg></soap:Body></soap:Envelope>";
}

// Reads one request (headers and a Content-Length body); false when the client went away.
bool ReadRequest(SSL* ssl, SimRequest& request, std::string& error) {
  std::string data;
  char buffer[4096];
  std::size_t headerEnd;
  // One read may bring only part of the headers, or the headers with the start of the body; what
  // lies past the blank line is kept for the body below.
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    const int n = SSL_read(ssl, buffer, sizeof buffer);
    if (n <= 0) {
      error = "reading the request: " + OpenSslErrorText();
      return false;
    }
    data.append(buffer, static_cast<std::size_t>(n));
  }
  std::size_t lineEnd = data.find("\r\n");
  const std::string requestLine = data.substr(0, lineEnd);
  const auto sp1 = requestLine.find(' ');
  const auto sp2 = requestLine.find(' ', sp1 + 1);
  if (sp1 == std::string::npos || sp2 == std::string::npos) {
    error = "bad request line: " + requestLine;
    return false;
  }
  request.method = requestLine.substr(0, sp1);
  request.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  // The last header line ends where the blank line begins, so the search always finds its end. In
  // "POST / HTTP/1.1", "A: 1" and the blank line, lines end at 15 and 21, headerEnd is 21, and pos
  // goes from 17 to 23, which ends the loop. With no headers pos starts past headerEnd.
  std::size_t pos = lineEnd + 2;
  while (pos < headerEnd) {
    lineEnd = data.find("\r\n", pos);
    const std::string line = data.substr(pos, lineEnd - pos);
    const auto colon = line.find(':');
    if (colon != std::string::npos)
      request.headers.emplace_back(line.substr(0, colon), Trimmed(line.substr(colon + 1)));
    pos = lineEnd + 2;
  }
  const std::string lengthText = request.Header("Content-Length");
  // A request without Content-Length is taken as having no body to wait for.
  const std::size_t length = lengthText.empty() ? 0 : std::stoul(lengthText);
  // Bytes read past the body are not carried to the next call, so a client on a kept connection
  // must wait for each answer before sending again.
  request.body = data.substr(headerEnd + 4);
  while (request.body.size() < length) {
    const int n = SSL_read(ssl, buffer, sizeof buffer);
    if (n <= 0) {
      error = "reading the body: " + OpenSslErrorText();
      return false;
    }
    request.body.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// Returns quietly when a write fails. The constructor has SIGPIPE ignored, so a client that hung
// up shows here as a result of zero or less and not as a signal.
void WriteAll(SSL* ssl, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const int n = SSL_write(ssl, data.data() + sent, static_cast<int>(data.size() - sent));
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace

// Names are compared without case, as HTTP defines them, and the first of repeated headers wins. A
// missing header and an empty one both give an empty string; HasHeader tells them apart.
std::string SimRequest::Header(std::string_view name) const {
  const std::string wanted = LowerAscii(name);
  for (const auto& [key, value] : headers)
    if (LowerAscii(key) == wanted) return value;
  return "";
}

bool SimRequest::HasHeader(std::string_view name) const {
  const std::string wanted = LowerAscii(name);
  for (const auto& header : headers)
    if (LowerAscii(header.first) == wanted) return true;
  return false;
}

// Takes the SOAPAction header of SOAP 1.1 and, when that is missing or empty, the action parameter
// that SOAP 1.2 puts in Content-Type. From application/soap+xml; charset=utf-8; action="urn:x" it
// gives urn:x, without the quotes.
std::string SimRequest::Action() const {
  std::string action = Header("SOAPAction");
  if (action.size() >= 2 && action.front() == '"' && action.back() == '"')
    action = action.substr(1, action.size() - 2);
  if (!action.empty()) return action;
  const std::string contentType = Header("Content-Type");
  // Searched in a lowercased copy but cut from the original, since the action itself is compared
  // with its case. The 7 below is the length of "action=".
  const auto at = LowerAscii(contentType).find("action=");
  if (at == std::string::npos) return "";
  std::string value = contentType.substr(at + 7);
  value = value.substr(0, value.find(';'));
  value = Trimmed(value);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return value;
}

// Escapes what element text needs; quotes pass unchanged, so the result does not fit inside an
// attribute value.
std::string EscaparXml(std::string_view texto) {
  std::string r;
  for (char c : texto) {
    if (c == '&')
      r += "&amp;";
    else if (c == '<')
      r += "&lt;";
    else if (c == '>')
      r += "&gt;";
    else
      r += c;
  }
  return r;
}

// Local time with the offset written with a colon, as XML Schema's dateTime has it and strftime's
// %z does not.
std::string AgoraComFuso() {
  const std::time_t agora = std::time(nullptr);
  std::tm local{};
  localtime_r(&agora, &local);
  char texto[32];
  std::strftime(texto, sizeof texto, "%Y-%m-%dT%H:%M:%S", &local);
  // The sign is taken from the total in minutes, so it survives offsets under an hour: -1800
  // seconds are -30 minutes and give -00:30, -10800 give -03:00 and 19800 give +05:30.
  const long minutos = local.tm_gmtoff / 60;
  const long horas = std::labs(minutos) / 60 % 100;
  const std::string fuso = std::string(minutos < 0 ? "-" : "+") + (horas < 10 ? "0" : "") +
                           std::to_string(horas) + ":" + (std::labs(minutos) % 60 < 10 ? "0" : "") +
                           std::to_string(std::labs(minutos) % 60);
  return std::string(texto) + fuso;
}

// Throws when the certificates do not load or the port cannot be opened. The destructor does not
// run for an object whose constructor threw, so each failing path frees ctx_ itself.
SefazSimulator::SefazSimulator(const Options& options) {
  // A client that hangs up mid-answer must not kill the test process.
  std::signal(SIGPIPE, SIG_IGN);
  // libxml2's global state must be set up on one thread before the connection threads parse at the
  // same time.
  xmlInitParser();
  ctx_ = SSL_CTX_new(TLS_server_method());
  if (ctx_ == nullptr) throw std::runtime_error("SSL_CTX_new: " + OpenSslErrorText());
  SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
  if (SSL_CTX_use_certificate_chain_file(ctx_, options.certPem.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx_, options.keyPem.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_load_verify_locations(ctx_, options.clientCaPem.c_str(), nullptr) != 1) {
    const std::string error = OpenSslErrorText();
    SSL_CTX_free(ctx_);
    throw std::runtime_error("simulator certificates: " + error);
  }
  // This list is only what the client is told, so that it can choose its certificate; the check
  // itself uses the locations loaded above. The context takes ownership of the list.
  SSL_CTX_set_client_CA_list(ctx_, SSL_load_client_CA_file(options.clientCaPem.c_str()));
  // Without FAIL_IF_NO_PEER_CERT a client that presents no certificate would still complete the
  // handshake.
  SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);

  try {
    listenFd_ = ListenOnLoopback(port_);
  } catch (...) {
    SSL_CTX_free(ctx_);
    throw;
  }
  // Started last: the loop uses the listening socket and the context from its first turn.
  acceptor_ = std::thread(&SefazSimulator::AcceptLoop, this);
}

// The order matters: the acceptor is joined first because it alone adds connections, then each
// connection ends, and the socket and the context they use are released after that.
SefazSimulator::~SefazSimulator() {
  {
    // Set under the mutex so that a thread about to sleep in a simulated delay cannot miss the
    // notification between checking stop_ and waiting.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  acceptor_.join();
  for (Conexao& c : connections_) c.thread.join();
  close(listenFd_);
  SSL_CTX_free(ctx_);
  // A test that got an answer SEFAZ could never give proves nothing: it fails, whatever it
  // checked.
  for (const std::string& resposta : respostasForaDoSchema_)
    ADD_FAILURE() << "o simulador respondeu fora do schema oficial: " << resposta;
}

std::string SefazSimulator::Url(const std::string& path, const std::string& host) const {
  return "https://" + host + ":" + std::to_string(port_) + path;
}

// Registering a path again replaces its service. An empty soapAction turns off the check of the
// action in Answer.
void SefazSimulator::AddService(const std::string& path, const std::string& soapAction,
                                SimHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  services_[path] = Service{soapAction, std::move(handler)};
}

// Each response serves one request, in the order queued, and only for a path that has no service.
void SefazSimulator::Script(SimResponse response) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_.push_back(std::move(response));
}

void SefazSimulator::AddSefazService(const std::string& path, SimServicoSefaz servico) {
  // A service with two actions checks the action itself.
  const std::string acao = servico.soapActionZip.empty() ? servico.soapAction : "";
  // The handler keeps its own copies of the path and the service, so the caller's may go away.
  AddService(path, acao, [this, path, servico = std::move(servico)](const SimRequest& request) {
    return ResponderSefaz(path, servico, request);
  });
}

// Turns are used up one per request to the path, in order, also by a request that is then refused.
void SefazSimulator::ScriptService(const std::string& path, SimTurno turno) {
  std::lock_guard<std::mutex> lock(mutex_);
  turnos_[path].push_back(std::move(turno));
}

// Later requests to the path get the service's usual answer again.
void SefazSimulator::DescartarTurnos(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  turnos_.erase(path);
}

// A search in the text and not a parse: it gives the first element of that name at whatever depth,
// entities still escaped, and an empty string when there is none. A prefixed element is not found.
std::string SimMensagem::Campo(std::string_view nome) const {
  const std::string abre = "<" + std::string(nome);
  std::size_t pos = 0;
  while ((pos = xml.find(abre, pos)) != std::string::npos) {
    const std::size_t depois = pos + abre.size();
    // The character after the name keeps a longer name from matching: cUF is not taken from
    // <cUFAutor>.
    if (depois < xml.size() && (xml[depois] == '>' || xml[depois] == ' ')) {
      const std::size_t inicio = xml.find('>', depois);
      const std::size_t fim = xml.find("</" + std::string(nome) + ">", inicio);
      if (inicio == std::string::npos || fim == std::string::npos) return "";
      return xml.substr(inicio + 1, fim - inicio - 1);
    }
    pos = depois;
  }
  return "";
}

// The file name comes from the root element and its version: consStatServ in version 4.00 gives
// consStatServ_v4.00.xsd.
std::string SefazSimulator::SchemaDaMensagem(const SimMensagem& mensagem) {
  std::string base = mensagem.raiz;
  if (mensagem.raiz == "envEvento") {
    // Every event type has its own request schema.
    static const std::map<std::string, std::string> kEventos = {{"110110", "envCCe"},
                                                                {"110111", "envEventoCancNFe"},
                                                                {"110112", "envEventoCancSubst"},
                                                                {"110140", "envEPEC"},
                                                                {"210200", "envConfRecebto"},
                                                                {"210210", "envConfRecebto"},
                                                                {"210220", "envConfRecebto"},
                                                                {"210240", "envConfRecebto"}};
    // An event type outside the table keeps the name of the root, envEvento.
    const auto evento = kEventos.find(mensagem.Campo("tpEvento"));
    if (evento != kEventos.end()) base = evento->second;
    // The NFC-e EPEC (model 65 in the key) has its own request schema.
    const std::string chave = mensagem.Campo("chNFe");
    // The length is tested first because compare throws when position 20 lies past the end, as in
    // a key that is missing.
    if (base == "envEPEC" && chave.size() == 44 && chave.compare(20, 2, "65") == 0)
      base = "eventoEPEC";
  }
  return ArquivoSchema(base + "_v" + mensagem.versao + ".xsd");
}

// One cache for every simulator of the process, so a schema is compiled once for all of them. Its
// mutex must be held while its maps are used.
SefazSimulator::SchemasCompilados& SefazSimulator::SchemasDoProcesso() {
  // Never destroyed: a compiled schema is only read while validating, and it stays reachable
  // to the process's end (no leak for the checker).
  static auto* const schemas = new SchemasCompilados;
  return *schemas;
}

std::string SefazSimulator::ArquivoSchema(const std::string& nome) {
  // The official files do not always spell the root's case (ConsCad in consCad_v2.00.xsd). The
  // folder is listed once: listing it on every request cost a tenth of a whole exchange.
  static const std::map<std::string, std::string> arquivos = [] {
    std::map<std::string, std::string> porNome;
    std::error_code ec;
    // A folder that cannot be listed leaves the map empty instead of throwing; the name then comes
    // back as asked and Compilado reports the schema as missing.
    for (const auto& e : std::filesystem::directory_iterator(SchemasDir(), ec)) {
      const std::string arquivo = e.path().filename().string();
      porNome.emplace(LowerAscii(arquivo), arquivo);
    }
    return porNome;
  }();
  const auto achado = arquivos.find(LowerAscii(nome));
  // An unknown name is returned unchanged, so the error that follows names the file that was
  // sought.
  return achado != arquivos.end() ? achado->second : nome;
}

std::string SefazSimulator::SchemaDaResposta(const SimMensagem& pedido,
                                             const SimMensagem& resposta) {
  // An event answer has the schema of its event type, as the request has: retEnvCCe for envCCe.
  const std::string esquemaPedido = SchemaDaMensagem(pedido);
  // The name is made by replacing the first letter: envCCe_v1.00.xsd becomes retEnvCCe_v1.00.xsd.
  // The request schema eventoEPEC does not begin with env and goes by the answer's own root below.
  if (resposta.raiz == "retEnvEvento" && esquemaPedido.rfind("env", 0) == 0) {
    const std::string proprio = ArquivoSchema("retE" + esquemaPedido.substr(1));
    std::string erro;
    // Held for this block alone, since ValidarSchema takes the same mutex afterwards.
    std::lock_guard<std::mutex> lock(SchemasDoProcesso().mutex);
    // Compiling serves as the test of existence: without a usable schema of its own, the answer is
    // judged by the one its root names.
    if (Compilado(proprio, erro)) return proprio;
  }
  return SchemaDaMensagem(resposta);
}

// The caller must hold the cache's mutex. The schema belongs to the cache and must not be freed;
// null means that `erro` has the reason.
xmlSchemaPtr SefazSimulator::Compilado(const std::string& schema, std::string& erro) {
  const std::filesystem::path arquivo = SchemasDir() / schema;
  SchemasCompilados& cache = SchemasDoProcesso();
  const auto achado = cache.compilados.find(arquivo.string());
  if (achado != cache.compilados.end()) return achado->second;
  const auto falhou = cache.comErro.find(arquivo.string());
  // Failures are remembered too, so a schema that is missing or broken is tried once and gives the
  // same reason each time.
  if (falhou != cache.comErro.end()) {
    erro = falhou->second;
    return nullptr;
  }
  xmlSchemaPtr compilado = nullptr;
  if (!std::filesystem::exists(arquivo)) {
    erro = "schema inexistente: " + schema;
  } else {
    std::string motivo;
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(arquivo.c_str());
    // The messages go to `motivo` through ColetarErro, with line numbers, so the reason can travel
    // in the refusal.
    xmlSchemaSetParserStructuredErrors(parser, ColetarErro, &motivo);
    compilado = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (!compilado) erro = "schema " + schema + " não compilou: " + motivo;
  }
  if (compilado)
    cache.compilados[arquivo.string()] = compilado;
  else
    cache.comErro[arquivo.string()] = erro;
  return compilado;
}

// An empty result means valid; otherwise it holds the reasons. The document is parsed before the
// lock, so connections wait for each other only while compiling and validating.
std::string SefazSimulator::ValidarSchema(const std::string& xml, const std::string& schema) {
  std::string erro;
  XmlDocPtr doc = LerXml(xml, erro);
  if (!doc) return "XML mal formado: " + erro;

  std::lock_guard<std::mutex> lock(SchemasDoProcesso().mutex);
  xmlSchemaPtr compilado = Compilado(schema, erro);
  if (!compilado) return erro;
  xmlSchemaValidCtxtPtr validador = xmlSchemaNewValidCtxt(compilado);
  xmlSchemaSetValidStructuredErrors(validador, ColetarErro, &erro);
  const int resultado = xmlSchemaValidateDoc(validador, doc.get());
  xmlSchemaFreeValidCtxt(validador);
  // libxml2 may fail without a message, as on an internal error; callers look only at the text, so
  // it must not stay empty.
  if (resultado != 0 && erro.empty()) erro = "inválido (" + std::to_string(resultado) + ")";
  return erro;
}

// Takes the path's next turn, checks the envelope and the message, then builds the answer and
// checks that too. mutex_ must be free on entry, because this function and Reject both lock it.
SimResponse SefazSimulator::ResponderSefaz(const std::string& path, const SimServicoSefaz& servico,
                                           const SimRequest& request) {
  SimTurno turno;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Creates an empty queue for a path without turns; the request then goes on with a default
    // SimTurno.
    auto& fila = turnos_[path];
    if (!fila.empty()) {
      turno = std::move(fila.front());
      fila.pop_front();
    }
  }
  SimResponse resposta;
  // Set before the checks, so a refusal is delayed or dropped as the turn says too.
  resposta.delay = turno.delay;
  resposta.dropConnection = turno.dropConnection;
  // Records the reason for the test and gives the client the same reason as a SOAP fault with
  // status 500.
  auto recusar = [&](const std::string& motivo) {
    Reject(motivo);
    resposta.status = 500;
    resposta.body = SoapFault(EscaparXml(motivo));
    return resposta;
  };

  // The envelope: SOAP 1.2, an optional header, and nfeDadosMsg in the service's namespace.
  std::string erro;
  XmlDocPtr envelope = LerXml(request.body, erro);
  if (!envelope) return recusar("envelope mal formado: " + erro);
  const xmlNode* raiz = xmlDocGetRootElement(envelope.get());
  if (!Nomeado(raiz, "Envelope", kSoap12)) return recusar("envelope: não é soap12:Envelope");
  const xmlNode* parte = PrimeiroElemento(raiz);
  if (Nomeado(parte, "Header", kSoap12)) {
    if (!Nomeado(PrimeiroElemento(parte), "nfeCabecMsg", servico.wsdlNamespace))
      return recusar("envelope: Header sem nfeCabecMsg em " + servico.wsdlNamespace);
    parte = ProximoElemento(parte);
  }
  // For a service with two actions, the action decides which body element is expected and whether
  // the content is unpacked.
  const bool zip = !servico.soapActionZip.empty() && request.Action() == servico.soapActionZip;
  // AddSefazService registered such a service with an empty action, so Answer let any action
  // through and one that is neither is refused here.
  if (!servico.soapActionZip.empty() && !zip && !servico.soapAction.empty() &&
      request.Action() != servico.soapAction)
    return recusar("action: " + request.Action());
  const std::string corpo = zip ? "nfeDadosMsgZip" : "nfeDadosMsg";
  if (!Nomeado(parte, "Body", kSoap12)) return recusar("envelope: sem soap12:Body");
  if (!Nomeado(PrimeiroElemento(parte), corpo.c_str(), servico.wsdlNamespace))
    return recusar("envelope: Body sem " + corpo + " em " + servico.wsdlNamespace);

  // The message as sent, validated on its own, as the authority does.
  SimMensagem mensagem;
  // Cut from the raw text and not written out from the parsed tree, which could change the
  // client's bytes.
  if (!ConteudoBruto(request.body, corpo, mensagem.xml))
    return recusar("envelope: conteúdo de " + corpo + " não encontrado");
  if (zip) {
    std::string compactado;
    // The swap leaves mensagem.xml empty to receive the unpacked message.
    compactado.swap(mensagem.xml);
    if (!Descompactar(compactado, mensagem.xml, erro))
      return recusar("nfeDadosMsgZip: não é gzip em Base64: " + erro);
  }
  XmlDocPtr doc = LerXml(mensagem.xml, erro);
  if (!doc) return recusar("mensagem mal formada: " + erro);
  const xmlNode* elemento = xmlDocGetRootElement(doc.get());
  mensagem.raiz = reinterpret_cast<const char*>(elemento->name);
  // xmlGetProp returns a copy that the caller must free.
  if (xmlChar* versao = xmlGetProp(elemento, reinterpret_cast<const xmlChar*>("versao"))) {
    mensagem.versao = reinterpret_cast<const char*>(versao);
    xmlFree(versao);
  }
  const std::string schema = SchemaDaMensagem(mensagem);
  erro = ValidarSchema(mensagem.xml, schema);
  if (!erro.empty()) return recusar("schema " + schema + ": " + erro);

  // The simulated failures come after the checks, so a wrong message is refused even in a turn
  // meant to fail.
  if (turno.httpStatus != 200) {
    resposta.status = turno.httpStatus;
    resposta.body = SoapFault("Falha simulada " + std::to_string(turno.httpStatus));
    return resposta;
  }
  // A body given by the turn is sent exactly as it is, with no SOAP envelope added and no schema
  // check.
  if (!turno.body.empty()) {
    resposta.body = turno.body;
    return resposta;
  }
  // A connection dropped is a request the service never processed: nothing of it is kept.
  if (turno.dropConnection) return resposta;
  // Zero in the turn stands for the service's usual status.
  const int cStat = turno.cStat != 0 ? turno.cStat : servico.cStat;
  std::string xMotivo = turno.xMotivo;
  // A turn with another status and no text gets a general one: in StatusServico4 a turn with 108
  // answers "Rejeição", while 107 keeps "Serviço em Operação".
  if (xMotivo.empty()) xMotivo = cStat == servico.cStat ? servico.xMotivo : "Rejeição";
  const std::string retorno = servico.resposta(mensagem, cStat, xMotivo);
  // Here the service has already run, so whatever its function recorded stands although the client
  // gets no answer. With dropConnection it is not called.
  if (turno.perderResposta) {
    resposta.dropConnection = true;
    return resposta;
  }

  // The simulator's own answer must hold to the official schema too.
  SimMensagem respostaLida;
  // `erro` is empty here, since the request passed; an answer that does not parse fills it and
  // skips the block.
  if (XmlDocPtr r = LerXml(retorno, erro)) {
    const xmlNode* raizRetorno = xmlDocGetRootElement(r.get());
    respostaLida.raiz = reinterpret_cast<const char*>(raizRetorno->name);
    if (xmlChar* versao = xmlGetProp(raizRetorno, reinterpret_cast<const xmlChar*>("versao"))) {
      respostaLida.versao = reinterpret_cast<const char*>(versao);
      xmlFree(versao);
    }
    const std::string schema = SchemaDaResposta(mensagem, respostaLida);
    erro = ValidarSchema(retorno, schema);
    if (!erro.empty()) erro = schema + ": " + erro;
  }
  if (!erro.empty()) {
    // Reject takes mutex_ itself, so it must come before the lock below. The client still gets the
    // answer; the test fails when the simulator is destroyed.
    Reject("resposta fora do schema: " + erro);
    std::lock_guard<std::mutex> lock(mutex_);
    respostasForaDoSchema_.push_back(path + ": " + erro);
  }
  resposta.body = RespostaSoap(servico.wsdlNamespace, retorno);
  return resposta;
}

// Describes the status query as data for AddSefazService. The answer repeats the version, tpAmb
// and cUF of the request, so it agrees with whatever the client asked.
SimServicoSefaz SefazSimulator::StatusServico4() {
  SimServicoSefaz servico;
  servico.wsdlNamespace = std::string(kNamespaceNFe) + "/wsdl/NFeStatusServico4";
  servico.soapAction = servico.wsdlNamespace + "/nfeStatusServicoNF";
  servico.cStat = 107;
  servico.xMotivo = "Serviço em Operação";
  servico.resposta = [](const SimMensagem& m, int cStat, const std::string& xMotivo) {
    return "<retConsStatServ versao=\"" + m.versao + "\" xmlns=\"" + std::string(kNamespaceNFe) +
           "\"><tpAmb>" + m.Campo("tpAmb") + "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><cStat>" +
           std::to_string(cStat) + "</cStat><xMotivo>" + EscaparXml(xMotivo) + "</xMotivo><cUF>" +
           m.Campo("cUF") + "</cUF><dhRecbto>" + AgoraComFuso() +
           "</dhRecbto><tMed>1</tMed></retConsStatServ>";
  };
  return servico;
}

// Returns a copy made under the lock, because connection threads may add requests while the test
// reads.
std::vector<SimRequest> SefazSimulator::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<std::string> SefazSimulator::Rejections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return rejections_;
}

std::vector<std::string> SefazSimulator::AnswersOutOfSchema() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return respostasForaDoSchema_;
}

// Counts connections accepted, including those whose handshake then fails.
int SefazSimulator::Connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connectionsAccepted_;
}

// The most requests in progress at one moment, simulated delays included; idle kept connections do
// not count.
int SefazSimulator::MaxConcurrent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return maxActive_;
}

// Must be called without mutex_ held. Answer holds it and therefore adds to the list directly.
void SefazSimulator::Reject(const std::string& reason) {
  std::lock_guard<std::mutex> lock(mutex_);
  rejections_.push_back(reason);
}

void SefazSimulator::AcceptLoop() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The wait is cut every 50 ms so that stop_ is seen soon even when no client comes.
    if (poll(&p, 1, 50) <= 0) continue;
    // SOCK_CLOEXEC keeps the socket out of programs started meanwhile, which would hold the
    // connection open after Serve closes it.
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    ++connectionsAccepted_;
    // Finished connections are joined as new ones come, so a long run does not keep them all.
    std::erase_if(connections_, [](Conexao& c) {
      // The flag is set after Serve has returned, so the thread no longer needs mutex_ and joining
      // it with the lock held cannot block on it.
      if (!*c.terminou) return false;
      c.thread.join();
      return true;
    });
    // Shared by the thread and its entry in the list, so the flag stays valid when entries are
    // moved or erased.
    auto terminou = std::make_shared<std::atomic<bool>>(false);
    connections_.push_back({std::thread([this, fd, terminou] {
                              Serve(fd);
                              *terminou = true;
                            }),
                            terminou});
  }
}

// Chooses the reply for one request: the content type is judged first, then the service of the
// path, then the scripted responses, and 404 when none is left.
SimResponse SefazSimulator::Answer(const SimRequest& request) {
  // The query is left out of the lookup: /ws/x?wsdl finds the service at /ws/x.
  const std::string path = request.target.substr(0, request.target.find('?'));
  std::unique_lock<std::mutex> lock(mutex_);
  // Recorded before the checks, so the test also sees the requests that were refused.
  requests_.push_back(request);
  // Only the start is compared, so charset and action parameters may follow.
  if (LowerAscii(request.Header("Content-Type")).rfind("application/soap+xml", 0) != 0) {
    rejections_.push_back("content type: " + request.Header("Content-Type"));
    return SimResponse{415, "", "text/plain", {}, false};
  }
  const auto service = services_.find(path);
  if (service != services_.end()) {
    if (!service->second.soapAction.empty() && request.Action() != service->second.soapAction) {
      rejections_.push_back("action: " + request.Action());
      return SimResponse{500,
                         SoapFault("Unknown SOAP action: " + request.Action()),
                         "application/soap+xml; charset=utf-8",
                         {},
                         false};
    }
    // Copied and then called without the lock: ResponderSefaz locks mutex_ itself, and a slow
    // handler would hold up the other connections.
    SimHandler handler = service->second.handler;
    lock.unlock();
    return handler(request);
  }
  if (script_.empty()) return SimResponse{404, "", "text/plain", {}, false};
  SimResponse response = std::move(script_.front());
  script_.pop_front();
  return response;
}

void SefazSimulator::Serve(int fd) {
  // A silent client must not hold the simulator's destruction for ever; a handshake on a busy
  // machine may take seconds.
  timeval limit{static_cast<time_t>(kEsperaFolgada.count() / 1000), 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  // An answer leaves at once, as the authorities' servers send it: without this, the session
  // tickets TLS 1.3 sends after the handshake hold the first answer of a connection until the
  // client's delayed acknowledgement (about 40 ms).
  const int semAtraso = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &semAtraso, sizeof semAtraso);
  // SSL_set_fd leaves the descriptor to its owner, so every way out of this function closes fd
  // itself.
  SslPtr ssl(SSL_new(ctx_));
  if (!ssl || SSL_set_fd(ssl.get(), fd) != 1 || SSL_accept(ssl.get()) != 1) {
    Reject("handshake: " + OpenSslErrorText());
    close(fd);
    return;
  }
  for (bool first = true;; first = false) {
    if (!first) {
      // A kept connection waits for the client's next request, or for the simulator's end.
      pollfd p{fd, POLLIN, 0};
      // SSL_pending comes first because bytes already decrypted inside OpenSSL do not make the
      // socket readable, and poll alone would miss them.
      while (SSL_pending(ssl.get()) == 0 && !stop_ && poll(&p, 1, 50) == 0) {
      }
      if (stop_) break;
    }
    SimRequest request;
    std::string error;
    if (!ReadRequest(ssl.get(), request, error)) {
      // Under TLS 1.3 a refused client certificate shows up here, after the handshake; a
      // client closing a kept connection is no refusal.
      if (first) Reject(error);
      break;
    }
    request.tlsVersion = SSL_get_version(ssl.get());
    // The get0 form lends the certificate, so it is not freed here.
    if (X509* peer = SSL_get0_peer_certificate(ssl.get())) {
      char subject[512];
      X509_NAME_oneline(X509_get_subject_name(peer), subject, sizeof subject);
      request.clientSubject = subject;
    }
    const bool keep = keepAlive_ && LowerAscii(request.Header("Connection")) != "close";

    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Counted before Answer and the delay, so requests that are being held back overlap in the
      // maximum.
      maxActive_ = std::max(maxActive_, ++active_);
    }
    const SimResponse response = Answer(request);
    if (response.delay.count() > 0) {
      std::unique_lock<std::mutex> lock(mutex_);
      // Waits on the condition and not in a plain sleep, so the destructor can cut a long delay
      // short.
      wake_.wait_for(lock, response.delay, [this] { return stop_.load(); });
    }
    {
      // Counted as answered before the answer leaves, so the client's next exchange never
      // overlaps this one in the count.
      std::lock_guard<std::mutex> lock(mutex_);
      --active_;
    }
    // Closes without an HTTP answer or a TLS shutdown, as a connection lost on the way.
    if (response.dropConnection) break;
    WriteAll(ssl.get(), "HTTP/1.1 " + std::to_string(response.status) + " " +
                            Reason(response.status) + "\r\nContent-Type: " + response.contentType +
                            "\r\nContent-Length: " + std::to_string(response.body.size()) +
                            (keep ? "\r\nConnection: keep-alive" : "\r\nConnection: close") +
                            "\r\n\r\n" + response.body);
    if (!keep) {
      // Tells the client that the stream ends here on purpose and was not cut off.
      SSL_shutdown(ssl.get());
      break;
    }
  }
  ssl.reset();
  close(fd);
}

}  // namespace jox::test
