// The suite's own servers on 127.0.0.1, and a working folder that points the real program at them,
// to try the program by hand as a new user would: the SEFAZ simulator (status, batch, result and
// protocol query of layout 4.00), the maker's server over https (the bulletin, /time/now and the
// internet probe's page), a daytime server, and an SMTP server with STARTTLS whose logins can be
// refused and taken again. It runs until stopped, keeping a record of what the servers received.
//
//   --pasta=<folder>              made anew, holding:
//       trabalho/    the program's working folder (config.jox, the service addresses, email.jox,
//                    the watch folder entrada/)
//       dados/       the program's XDG_DATA_HOME, with the company's certificate in its store
//       servidores/  the test CA (ca.pem), the system's CAs with it (ca-sistema.crt), the record
//                    (registro.txt) and every message taken (correio/*.eml)
//   [--porta-fabricante=47311]    the maker's server (the build's JOX_* addresses name it)
//   [--porta-daytime=47313]       the daytime server (the build's JOX_PORTA_DAYTIME)
//   [--email=aceita|recusa]       the mail server's logins at the start
//   [--boletim=<file>]            the bulletin served (this build's installed one by default)
//   [--cas-do-sistema=<file>]     the system's CA bundle (/etc/ssl/certs/ca-certificates.crt)
//
// Signals: SIGUSR1 takes the logins, SIGUSR2 refuses them, SIGINT or SIGTERM ends it.
// Passwords are written only into config.jox (readable by its owner only), never printed.
#include <openssl/rand.h>
#include <signal.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "model/TextFile.h"
#include "platform/CertificateStorePkcs12.h"
#include "platform/FileWriting.h"
#include "platform/ParseNumber.h"
#include "support/DaytimeServer.h"
#include "support/MailInspector.h"
#include "support/MakerServer.h"
#include "support/SefazSimulator.h"
#include "support/SimuladorLote.h"
#include "support/SmtpTestServer.h"
#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;

constexpr char kAutorizacao[] = "/ws/NFeAutorizacao4.asmx";
constexpr char kRetAutorizacao[] = "/ws/NFeRetAutorizacao4.asmx";
constexpr char kConsulta[] = "/ws/NFeConsultaProtocolo4.asmx";
constexpr char kStatus[] = "/ws/NFeStatusServico4.asmx";
constexpr char kContaEmail[] = "nfe@empresa.com.br";

struct Opcoes {
  fs::path pasta;
  int portaFabricante = 47311;
  int portaDaytime = 47313;
  bool recusarLogins = false;
  fs::path boletim = JOX_BOLETIM_INSTALADO;
  fs::path casDoSistema = "/etc/ssl/certs/ca-certificates.crt";
};

int Porta(const std::string& opcao, const std::string& texto) {
  const auto porta = ParseInteger<int>(texto, 1, 65535);
  if (!porta) throw std::invalid_argument("not a port: " + opcao);
  return *porta;
}

Opcoes LerOpcoes(int argc, char** argv) {
  Opcoes o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto valor = [&a](const char* nome) -> std::optional<std::string> {
      const std::string prefixo = std::string("--") + nome + "=";
      if (a.rfind(prefixo, 0) != 0) return std::nullopt;
      return a.substr(prefixo.size());
    };
    if (auto v = valor("pasta")) o.pasta = fs::absolute(*v);
    else if (auto p = valor("porta-fabricante")) o.portaFabricante = Porta(a, *p);
    else if (auto d = valor("porta-daytime")) o.portaDaytime = Porta(a, *d);
    else if (auto e = valor("email")) o.recusarLogins = *e == "recusa";
    else if (auto b = valor("boletim")) o.boletim = *b;
    else if (auto c = valor("cas-do-sistema")) o.casDoSistema = *c;
    else throw std::invalid_argument("unknown option " + a);
  }
  if (o.pasta.empty()) throw std::invalid_argument("--pasta=<folder> is required");
  return o;
}

// A password no one chose, for the certificate and the mail account.
std::string SenhaNova() {
  unsigned char bytes[12];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("RAND_bytes failed");
  std::string senha;
  for (unsigned char b : bytes) senha += "abcdefghjkmnpqrstuvwxyz23456789"[b % 31];
  return senha;
}

// The universal time now as the time echo answers it (RFC 1123).
std::string AgoraRfc1123() {
  const std::time_t agora = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&agora, &utc);
  static const char* const kDias[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMeses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char texto[64];
  std::snprintf(texto, sizeof texto, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDias[utc.tm_wday],
                utc.tm_mday, kMeses[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                utc.tm_sec);
  return texto;
}

// The installed bulletin with its two daytime hosts on this machine.
std::string BoletimLocal(const fs::path& instalado) {
  std::string boletim;
  for (std::string linha : SplitTextLines(ReadFile(instalado))) {
    if (linha.rfind("JOX_WS2|", 0) == 0) linha = "JOX_WS2|127.0.0.1|";
    if (linha.rfind("JOX_WS3|", 0) == 0) linha = "JOX_WS3|localhost|";
    boletim += linha + "\r\n";
  }
  return boletim;
}

// Every section the program may look its SEFAZ addresses up in, pointing at the simulator.
std::string ServicosDoSimulador(const SefazSimulator& sefaz) {
  std::string ini;
  for (const char* secao : {"NFe_SP_P", "NFe_SP_H", "NFCe_SP_P", "NFCe_SP_H"}) {
    ini += "[" + std::string(secao) + "]\r\n";
    ini += "NfeStatusServico_4.00=" + sefaz.Url(kStatus) + "\r\n";
    ini += "NfeAutorizacao_4.00=" + sefaz.Url(kAutorizacao) + "\r\n";
    ini += "NfeRetAutorizacao_4.00=" + sefaz.Url(kRetAutorizacao) + "\r\n";
    ini += "NfeConsultaProtocolo_4.00=" + sefaz.Url(kConsulta) + "\r\n";
    ini += "URL-QRCode=https://nfce.sefaz.example/SP/qrcode\r\n";
    ini += "URL-ConsultaNFCe=https://nfce.sefaz.example/SP/consulta\r\n";
  }
  return ini;
}

// A company in SP issuing NF-e in production with one printed copy, mailing through the local
// server; the program starts its chain by itself.
std::string ConfigJox(const fs::path& trabalho, const std::string& serie,
                      const std::string& senhaCertificado, int portaSmtp,
                      const std::string& senhaEmail) {
  const std::vector<std::string> linhas = {
      "CONEXÃO|2|",
      "CNPJ|11.222.333/0001-81|SP|",
      "RAZAO|EMPRESA TESTE LTDA|",
      "EMPRESA|Empresa Teste|",
      "CONTATO|Operador|",
      "FONES|(11) 3333-4444|",
      "PATHTXT|" + (trabalho / "entrada").string() + "|",
      "CERTNUM|" + serie + "|",
      "CERTSENHA|" + senhaCertificado + "|",
      "FORMADEEMISSAO|1|",
      "AMBPROD|S|",
      "DANFEPREVIEW|N|",
      "DANFECOPIAS|1|",
      "DANFENOMEIMP||",
      "VTT|20|",
      "EMAILHOST|127.0.0.1|",
      "EMAILAUT|S|",
      "EMAILSENHA|" + senhaEmail + "|",
      "EMAILPORTA|" + std::to_string(portaSmtp) + "|",
      "EMAILSSL|1|",
      "EMAILID|" + std::string(kContaEmail) + "|",
      "EMAILNOME|Empresa Teste|",
      "EMAILCONT|contador@contabil.com.br|",
      "EMAILBKP|backup@empresa.com.br|",
  };
  return JoinLinesCrLf(linhas);
}

// What the servers received so far, one line a fact: each document's sends and protocol queries
// (by the key its request carries), each message taken with its recipients, subject and
// attachments, and the logins tried.
class Registro {
 public:
  Registro(const fs::path& pasta, const SefazSimulator& sefaz, const SmtpTestServer& smtp)
      : pasta_(pasta), sefaz_(sefaz), smtp_(smtp) {
    fs::create_directories(pasta_ / "correio");
  }

  void atualizar() {
    static const std::regex kChave("NFe([0-9]{44})");
    static const std::regex kChaveConsultada("<chNFe>([0-9]{44})</chNFe>");
    std::map<std::string, int> envios, consultas;
    int enviosSemChave = 0;
    for (const SimRequest& r : sefaz_.Requests()) {
      std::smatch m;
      if (r.target == kAutorizacao) {
        if (std::regex_search(r.body, m, kChave)) ++envios[m[1]];
        else ++enviosSemChave;
      } else if (r.target == kConsulta && std::regex_search(r.body, m, kChaveConsultada)) {
        ++consultas[m[1]];
      }
    }
    const std::vector<SmtpReceived> recebidas = smtp_.Messages();
    for (std::size_t i = mensagens_.size(); i < recebidas.size(); ++i) {
      char nome[32];
      std::snprintf(nome, sizeof nome, "%03zu.eml", i + 1);
      WriteFileAtomic(pasta_ / "correio" / nome, recebidas[i].data);
      const InspectedMail lida = InspectMail(recebidas[i].data, pasta_ / "correio" / "anexos");
      std::string linha = "email " + std::string(nome) + " para";
      for (const std::string& para : recebidas[i].rcptTo) linha += " " + para;
      linha += " | " + lida.subject + " |";
      for (const InspectedAttachment& a : lida.attachments) linha += " " + a.fileName;
      mensagens_.push_back(linha);
    }
    int logins = 0;
    for (const std::string& c : smtp_.Commands()) {
      const std::string comando = c.substr(c.find(' ') + 1);
      logins += comando.rfind("AUTH", 0) == 0;
    }

    std::string texto;
    for (const auto& [chave, n] : envios) texto += "envio " + chave + " " + std::to_string(n) + "\n";
    if (enviosSemChave > 0) texto += "envio sem-chave " + std::to_string(enviosSemChave) + "\n";
    for (const auto& [chave, n] : consultas)
      texto += "consulta " + chave + " " + std::to_string(n) + "\n";
    for (const std::string& m : mensagens_) texto += m + "\n";
    texto += "logins-tentados " + std::to_string(logins) + "\n";
    if (texto != texto_) {
      WriteFileAtomic(pasta_ / "registro.txt", texto);
      texto_ = texto;
    }
  }

 private:
  fs::path pasta_;
  const SefazSimulator& sefaz_;
  const SmtpTestServer& smtp_;
  std::vector<std::string> mensagens_;
  std::string texto_;
};

int Executar(const Opcoes& o, const sigset_t& sinais) {
  if (fs::exists(o.pasta) && !fs::is_empty(o.pasta))
    throw std::invalid_argument(o.pasta.string() + " is not empty");
  const fs::path trabalho = o.pasta / "trabalho";
  const fs::path dados = o.pasta / "dados";
  const fs::path servidores = o.pasta / "servidores";
  fs::create_directories(trabalho / "entrada");
  fs::create_directories(servidores);

  // A CA of this folder alone (not the suite's cached one), so that trusting it reaches only
  // these servers.
  ::setenv("JOX_TEST_CACHE", "", 1);
  const fs::path pki = servidores / "pki";
  TestCertificateOptions empresa;
  empresa.password = SenhaNova();
  const TestCertificate cliente = MakeTestCertificate(pki, empresa);
  const TestServerCertificate servidor = MakeTestServerCertificate(pki);
  fs::copy_file(servidor.caPem, servidores / "ca.pem");
  WriteFileAtomic(servidores / "ca-sistema.crt",
                       ReadFile(o.casDoSistema) + "\n" + ReadFile(servidor.caPem));
  CertificateStorePkcs12 loja(dados / "joxplau" / "certificados");
  const std::string serie = loja.Import(ReadFile(cliente.pfx), cliente.password);
  // The store keeps its own copy; the key leaves no other trace here.
  fs::remove(cliente.pfx);
  fs::remove(cliente.keyPem);

  SefazSimulator sefaz({servidor.certPem, servidor.keyPem, servidor.caPem});
  SimuladorLote lote;
  lote.DuplicidadeAposAutorizar(true);
  sefaz.AddSefazService(kStatus, SefazSimulator::StatusServico4());
  sefaz.AddSefazService(kAutorizacao, lote.Autorizacao4());
  sefaz.AddSefazService(kRetAutorizacao, lote.RetAutorizacao4());
  sefaz.AddSefazService(kConsulta, lote.Consulta4());

  MakerServer::Options fabricanteTls;
  fabricanteTls.certPem = servidor.certPem;
  fabricanteTls.keyPem = servidor.keyPem;
  fabricanteTls.port = o.portaFabricante;
  MakerServer fabricante(fabricanteTls);
  fabricante.Serve("/", "ok");
  fabricante.Serve("/boletim.txt", BoletimLocal(o.boletim));
  fabricante.ServeTime(AgoraRfc1123());
  DaytimeServer daytime(o.portaDaytime);

  const std::string senhaEmail = SenhaNova();
  SmtpTestServer::Options smtpTls;
  smtpTls.certPem = servidor.certPem;
  smtpTls.keyPem = servidor.keyPem;
  smtpTls.accounts = {{kContaEmail, senhaEmail}};
  SmtpTestServer smtp(smtpTls);
  smtp.RefuseLogins(o.recusarLogins);

  WriteTextFileAtomic(trabalho / "config.jox",
                           ConfigJox(trabalho, serie, cliente.password, smtp.Port(), senhaEmail),
                           TextEncoding::Windows1252,
                           fs::perms::owner_read | fs::perms::owner_write);
  WriteTextFileAtomic(trabalho / "ZeltNFeServicos.ini", ServicosDoSimulador(sefaz));
  WriteTextFileAtomic(trabalho / "email.jox", "CAEMAIL|" + (servidores / "ca.pem").string() + "\r\n");

  const std::string fabricanteUrl = "https://127.0.0.1:" + std::to_string(fabricante.Port());
  const fs::path fontes = JOX_CODIGO_FONTE;
  const fs::path passeio = "build/passeio";
  std::cout << "SEFAZ simulator https://127.0.0.1:" << sefaz.Port() << ", maker's server "
            << fabricanteUrl << ", daytime 127.0.0.1:" << daytime.Port() << ", SMTP 127.0.0.1:"
            << smtp.Port() << " (logins " << (o.recusarLogins ? "refused" : "taken") << ")\n"
            << "The program built to reach them, by the default preset in a folder of its own:\n"
            << "  cd " << fontes << " && cmake --preset default -B " << passeio.string()
            << " -DJOX_BUILD_TESTS=OFF -DJOX_BUILD_BENCH=OFF -DJOX_SITES_INTERNET=" << fabricanteUrl
            << "/ -DJOX_ECO_HORA=" << fabricanteUrl << "/time/now -DJOX_BOLETIM_PRIMARIO="
            << fabricanteUrl << "/boletim.txt -DJOX_PORTA_DAYTIME=" << daytime.Port()
            << " && cmake --build " << passeio.string() << " --target joxplau joxplau_schemas\n"
            << "and started in its working folder, trusting the test CA as a system CA:\n"
            << "  cd " << trabalho << " && XDG_DATA_HOME=" << dados
            << " unshare -m sh -c 'mount --bind " << (servidores / "ca-sistema.crt").string() << " "
            << o.casDoSistema.string() << " && exec "
            << (fontes / passeio / "app" / "joxplau").string() << "'\n"
            << "Record: " << (servidores / "registro.txt").string()
            << "; SIGUSR1 takes the logins, SIGUSR2 refuses them (pid " << ::getpid() << ")\n"
            << std::flush;

  Registro registro(servidores, sefaz, smtp);
  const timespec segundo{1, 0};
  for (;;) {
    const int sinal = ::sigtimedwait(&sinais, nullptr, &segundo);
    if (sinal == SIGUSR1 || sinal == SIGUSR2) {
      smtp.RefuseLogins(sinal == SIGUSR2);
      std::cout << "SMTP logins " << (sinal == SIGUSR2 ? "refused" : "taken") << "\n" << std::flush;
    }
    fabricante.ServeTime(AgoraRfc1123());
    registro.atualizar();
    if (sinal == SIGINT || sinal == SIGTERM) return 0;
  }
}

}  // namespace
}  // namespace jox::test

int main(int argc, char** argv) {
  // Blocked before any server starts a thread, so that only the loop below takes them.
  sigset_t sinais;
  sigemptyset(&sinais);
  for (int s : {SIGUSR1, SIGUSR2, SIGINT, SIGTERM}) sigaddset(&sinais, s);
  pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
  try {
    return jox::test::Executar(jox::test::LerOpcoes(argc, argv), sinais);
  } catch (const std::exception& e) {
    std::cerr << "jox_servidores_locais: " << e.what() << "\n";
    return 1;
  }
}
