#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;
struct _xmlSchema;

namespace jox::test {

// One request as the simulator received it.
struct SimRequest {
  std::string method;
  std::string target;  // path and query
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string clientSubject;  // the client certificate's subject, one line
  std::string tlsVersion;     // as OpenSSL names it ("TLSv1.3")

  // The value of the first header of that name (any case); empty when absent.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // The SOAP 1.2 action: the SOAPAction header without its quotes, else the action parameter of
  // the Content-Type.
  std::string Action() const;
};

// What the simulator does with one request.
struct SimResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/soap+xml; charset=utf-8";
  std::chrono::milliseconds delay{0};  // waited before answering
  bool dropConnection = false;         // the connection is closed without an answer
};

using SimHandler = std::function<SimResponse(const SimRequest&)>;

// What a SEFAZ service does with its next request; the defaults give its usual answer.
struct SimTurno {
  int cStat = 0;        // 0: the service's usual code
  std::string xMotivo;  // empty: the service's usual reason for its usual code, else "Rejeição"
  std::chrono::milliseconds delay{0};  // waited before answering
  int httpStatus = 200;                // another status is sent with a SOAP fault
  // The connection is closed without an answer, the request lost before the service processed it.
  bool dropConnection = false;
  // The service processes the request (what it registers stays registered) and the connection
  // is closed before its answer goes: the answer is lost on the way.
  bool perderResposta = false;
  std::string body;                    // not empty: sent as the whole answer
};

// A turn that answers with that code and reason.
inline SimTurno TurnoCom(int cStat, std::string xMotivo) {
  SimTurno t;
  t.cStat = cStat;
  t.xMotivo = std::move(xMotivo);
  return t;
}

// The namespace of the NF-e schemas, which the answers of every service carry.
inline constexpr char kNamespaceNFe[] = "http://www.portalfiscal.inf.br/nfe";

// The message of a SEFAZ request: the element inside nfeDadosMsg, valid against its schema.
struct SimMensagem {
  std::string raiz;    // its local name ("consStatServ")
  std::string versao;  // its versao attribute
  std::string xml;     // the element as text
  // The text of the first element of that local name inside the message; empty when absent.
  std::string Campo(std::string_view nome) const;
};

// Builds the answer element of a service (the retXxx element, with the NF-e namespace) for a
// message, with the code and reason the turn asks for.
using SimRespostaSefaz =
    std::function<std::string(const SimMensagem&, int cStat, const std::string& xMotivo)>;

// A SEFAZ web service of the simulator: the SOAP 1.2 envelope is checked (Envelope, Body,
// nfeDadosMsg in the service's WSDL namespace holding one element), that element is validated
// against the official schema of its name and version, and the answer goes back inside
// nfeResultMsg. A request that fails a check gets HTTP 500 with a SOAP fault and is listed in
// Rejections().
struct SimServicoSefaz {
  std::string soapAction;     // empty accepts any
  std::string wsdlNamespace;  // of nfeDadosMsg and nfeResultMsg
  int cStat = 0;              // the usual answer
  std::string xMotivo;
  SimRespostaSefaz resposta;
  // Not empty: the action under which the service also takes its message compressed, in
  // nfeDadosMsgZip as the Base64 text of its gzip; the simulator unpacks it with Python's own
  // base64 and gzip modules (strict alphabet, no line breaks) before the usual checks.
  std::string soapActionZip;
};

// The text as XML character data: "&", "<" and ">" escaped.
std::string EscaparXml(std::string_view texto);
// The local time now with its UTC offset, as the layouts write date-times
// ("2026-03-10T09:15:42-03:00").
std::string AgoraComFuso();

// A SEFAZ stand-in for the tests: a real HTTPS server on 127.0.0.1 (ephemeral port) in the test
// process. It requires a client certificate issued by the given CA, refuses a content type other
// than SOAP 1.2 (415) and, for a service, a wrong SOAP action (500 with a SOAP fault), and
// answers each request from the service of its path, or else from the scripted answers in
// order (404 when none is left). SEFAZ services (AddSefazService) check the envelope and the
// message against the official schemas and follow their scripted turns. Connections are served
// concurrently, one request each.
class SefazSimulator {
 public:
  struct Options {
    std::filesystem::path certPem;      // the server's certificate
    std::filesystem::path keyPem;       // and its key
    std::filesystem::path clientCaPem;  // issuer the client certificates must chain to
  };

  explicit SefazSimulator(const Options& options);
  // Stops serving; pending delays end at once.
  ~SefazSimulator();
  SefazSimulator(const SefazSimulator&) = delete;
  SefazSimulator& operator=(const SefazSimulator&) = delete;

  int Port() const { return port_; }
  // "https://<host>:<port><path>".
  std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const;

  // A service at `path` (the request target without its query). An empty action accepts any.
  void AddService(const std::string& path, const std::string& soapAction, SimHandler handler);
  // The next scripted answer for a request that no service takes.
  void Script(SimResponse response);

  // A SEFAZ service at `path`; its turns are taken in order, then its usual answer.
  void AddSefazService(const std::string& path, SimServicoSefaz servico);
  void ScriptService(const std::string& path, SimTurno turno);
  // The turns scripted for the service at `path` that no request took yet are dropped: its next
  // request gets its usual answer.
  void DescartarTurnos(const std::string& path);
  // The status service of layout 4.00 (and 3.10, by the request's version): retConsStatServ
  // with the request's environment and state, dhRecbto now, tMed 1; usually 107.
  static SimServicoSefaz StatusServico4();

  // Checks that `xml` is valid against `schema` (a file of SchemasDir()); gives libxml2's
  // errors, empty when valid.
  std::string ValidarSchema(const std::string& xml, const std::string& schema);
  // The schema file of a message: its root name, "_v" and its version, but for the event
  // requests, whose schema follows the event type.
  static std::string SchemaDaMensagem(const SimMensagem& mensagem);
  // The schema file of the answer to a request: the message rule, but an event answer follows
  // the event type of its request (retEnvCCe_v1.00.xsd) where that schema exists and compiles
  // (retEnvConfRecebto_v1.00.xsd is published with Latin-1 text declared as UTF-8).
  std::string SchemaDaResposta(const SimMensagem& pedido, const SimMensagem& resposta);

  std::vector<SimRequest> Requests() const;
  // Handshakes refused and requests turned away, with OpenSSL's or the simulator's reason.
  std::vector<std::string> Rejections() const;
  // Answers the simulator built (not scripted bodies) that its official schema refuses, each
  // with the service's path and the validator's errors. Each one also fails the running test
  // when the simulator is destroyed.
  std::vector<std::string> AnswersOutOfSchema() const;
  // Most requests being answered at the same time so far.
  int MaxConcurrent() const;
  // TCP connections accepted so far (each with its own TLS handshake).
  int Connections() const;
  // On: a connection stays open after its answer for the client's next request (HTTP/1.1
  // keep-alive, as the authorities' servers do) until the client closes it or asks to with
  // "Connection: close". Off (the default): one request per connection.
  void SetKeepAlive(bool value) { keepAlive_ = value; }

 private:
  struct Service {
    std::string soapAction;
    SimHandler handler;
  };

  void AcceptLoop();
  void Serve(int fd);
  SimResponse Answer(const SimRequest& request);
  void Reject(const std::string& reason);
  // The file of that name in SchemasDir(), found without regard to case; the name itself when
  // there is none.
  static std::string ArquivoSchema(const std::string& nome);
  // The official schemas compiled once for the whole process, by their file's path, and those
  // that did not compile, with the reason: a test program starts hundreds of simulators (one a
  // test), and compiling the NF-e's schema set costs more than most of their exchanges. The
  // validations of every simulator take turns under its lock.
  struct SchemasCompilados {
    std::mutex mutex;
    std::map<std::string, _xmlSchema*> compilados;
    std::map<std::string, std::string> comErro;
  };
  static SchemasCompilados& SchemasDoProcesso();
  // The schema of that file of SchemasDir(), compiled once a process; none, with the reason in
  // `erro`, when it is missing or does not compile. Called with SchemasDoProcesso()'s lock held.
  static _xmlSchema* Compilado(const std::string& schema, std::string& erro);
  SimResponse ResponderSefaz(const std::string& path, const SimServicoSefaz& servico,
                             const SimRequest& request);

  SSL_CTX* ctx_ = nullptr;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::string, Service> services_;
  std::deque<SimResponse> script_;
  std::map<std::string, std::deque<SimTurno>> turnos_;
  std::vector<SimRequest> requests_;
  std::vector<std::string> rejections_;
  std::vector<std::string> respostasForaDoSchema_;
  int active_ = 0;
  int maxActive_ = 0;
  int connectionsAccepted_ = 0;
  std::atomic<bool> keepAlive_{false};
  struct Conexao {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> terminou;
  };
  std::vector<Conexao> connections_;
  std::thread acceptor_;
};

}  // namespace jox::test
