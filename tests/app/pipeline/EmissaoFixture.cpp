/*
 * Builds the surroundings the emission tests run in and the tools to drive them. A suite shares
 * one set of test certificates; each test gets a simulated SEFAZ, a services file pointing to it
 * and a fresh program configured on both. A test drops TXT files into the watch folder, starts the
 * chain and advances its timers by hand through Rodar, then inspects folders, the note's key or
 * the output of external tools. The services file must be written before Reiniciar, which rebuilds
 * the program and discards the state a test had set.
 */
#include "tests/app/pipeline/EmissaoFixture.h"

#include <regex>

#include "support/app/InstalacaoDeTeste.h"

#include <algorithm>
#include <cstdio>

#include "model/TTimeZoneConf.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/CertificateStorePkcs12.h"
#include "support/SimuladorEventos.h"

namespace jox::test {

namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

constexpr char kAutorizacao[] = "/ws/NFeAutorizacao4.asmx";
constexpr char kRetAutorizacao[] = "/ws/NFeRetAutorizacao4.asmx";
constexpr char kConsulta[] = "/ws/NFeConsultaProtocolo4.asmx";

constexpr auto& kCadeia = CadeiaEmissao::kPassos;

}  // namespace

// Static because certificates are made once per suite. The directory in pki_ holds the files that
// the certificates and the store refer to, so it has to outlive every test of the suite.
std::unique_ptr<TempDir> EmissaoFixture::pki_;
TestCertificate EmissaoFixture::cliente_;
TestServerCertificate EmissaoFixture::servidor_;
std::string EmissaoFixture::serie_;

// Fixtures derived from this one inherit it, so it runs again for each of their suites and refills
// the same statics. The store object is local; what Configurar uses later is its directory and the
// serial number that Import returns.
void EmissaoFixture::SetUpTestSuite() {
  pki_ = std::make_unique<TempDir>();
  cliente_ = MakeTestCertificate(pki_->path() / "pki");
  servidor_ = MakeTestServerCertificate(pki_->path() / "pki");
  CertificateStorePkcs12 store(pki_->path() / "store");
  serie_ = store.Import(ReadFile(cliente_.pfx), cliente_.password);
}

void EmissaoFixture::TearDownTestSuite() {
  pki_.reset();
}

EmissaoFixture::EmissaoFixture()
    : sim({servidor_.certPem, servidor_.keyPem, servidor_.caPem}) {
  ResetTimeZoneConf();
  sim.AddSefazService(kAutorizacao, lote.Autorizacao4());
  sim.AddSefazService(kRetAutorizacao, lote.RetAutorizacao4());
  std::string ini;
  // Production and homologation, NF-e and NFC-e, all lead to the same simulator, so a test that
  // switches environment still reaches it.
  for (const char* secao : {"NFe_SP_P", "NFe_SP_H", "NFCe_SP_P", "NFCe_SP_H"}) {
    ini += "[" + std::string(secao) + "]\r\n";
    ini += "NfeAutorizacao_4.00=" + sim.Url(kAutorizacao) + "\r\n";
    ini += "NfeRetAutorizacao_4.00=" + sim.Url(kRetAutorizacao) + "\r\n";
    // The event reception names the version of every event, the EPEC's too.
    ini += "RecepcaoEvento_4.00=" + sim.Url("/evento") + "\r\n";
    ini += "URL-QRCode=https://nfce.sefaz.example/SP/qrcode\r\n";
    ini += "URL-ConsultaNFCe=https://nfce.sefaz.example/SP/consulta\r\n";
  }
  // The national EPEC reception registers the event without the document (136).
  sim.AddSefazService("/an/epec", RecepcaoEPEC({{136, "Evento registrado, mas não vinculado a NF-e"}}));
  ini += "[NFe_AN_P]\r\nEventoEPEC_1.00=" + sim.Url("/an/epec") + "\r\n";
  WriteFile(trabalho() / "servicos.ini", ini);
  Reiniciar();
}

// The program goes first because it may hold a raw pointer to formulariosReais. The time zone
// settings are global, so they are reset here as well as at construction to keep one test from
// affecting the next.
EmissaoFixture::~EmissaoFixture() {
  programa.reset();
  formulariosReais.reset();
  ResetTimeZoneConf();
}

// Adds context only to a test that has already failed: the dialogs shown, the error box and the
// simulator's reasons for rejecting requests.
void EmissaoFixture::TearDown() {
  if (HasFailure()) {
    for (const std::string& m : mensagens()) ADD_FAILURE() << "mensagem: " << m;
    if (programa) ADD_FAILURE() << "M_ERROS: " << estado().text(Controle::M_ERROS);
    for (const std::string& motivo : sim.Rejections()) ADD_FAILURE() << "simulador: " << motivo;
  }
}

void EmissaoFixture::Reiniciar() {
  // Without this reset the new program would be constructed while the old one still lived on the
  // same working folder. References taken from the old program dangle from here on.
  programa.reset();
  programa = std::make_unique<Programa>(portas.portas(), trabalho(), rede.acesso());
  // Each restart returns to the fixture's own forms, so UsarFormulariosReais has to be called
  // again after one.
  programa->core.portas.formularios = &formularios;
  Configurar();
}

// Inserts the query address right after every section header that begins with "[N", the national
// one included. Call it before setting any state, since the restart drops it, and once per test,
// as a second call would insert the line again.
void EmissaoFixture::ServirConsulta(SimServicoSefaz consulta) {
  sim.AddSefazService(kConsulta, std::move(consulta));
  std::string ini = ReadFile(trabalho() / "servicos.ini");
  ini = std::regex_replace(ini, std::regex("(\\[N[^\\]]+\\]\r\n)"),
                           "$1NfeConsultaProtocolo_4.00=" + sim.Url(kConsulta) + "\r\n");
  WriteFile(trabalho() / "servicos.ini", ini);
  Reiniciar();
}

void EmissaoFixture::DerrubarEnvio() {
  SimTurno queda;
  queda.dropConnection = true;
  sim.ScriptService(kAutorizacao, queda);
}

int EmissaoFixture::Envios() const {
  int n = 0;
  for (const SimRequest& r : sim.Requests()) n += r.target == kAutorizacao;
  return n;
}

void EmissaoFixture::Configurar() {
  AppCore& core = programa->core;
  AppState& e = core.estado;
  // The time echo of the maker's server is the one source switched on.
  rede.apontar(e);
  e.setText(C::E_WS1AT, "S");
  e.setText(C::E_WS2AT, "N");
  e.setText(C::E_WS3AT, "N");
  // The NFC-e security codes the bulletin gives, before the environment picks its pair.
  e.setText(C::E_IDCSCP, "1");
  e.setText(C::E_CSCP, "0123456789ABCDEF0123456789ABCDEF0123");
  e.setText(C::E_IDCSCH, "2");
  e.setText(C::E_CSCH, "ABCDEF0123456789ABCDEF0123456789ABCD");
  core.zelt.Configuracoes().Geral().VersaoQRCode = veqr200;
  // Applied last, so that it works on the addresses and security codes already set above.
  InstalacaoDeTeste{pki_->path() / "store", serie_, cliente_.password, trabalho() / "servicos.ini",
                    servidor_.caPem, entrada()}
      .aplicar(core);
}

void EmissaoFixture::UsarFormulariosReais() {
  // The fixture keeps ownership and the program gets a plain pointer; a repeated call reuses the
  // same object.
  if (!formulariosReais)
    formulariosReais = std::make_unique<FormulariosImpressos>(impressora, std::make_shared<ReportFonts>());
  programa->core.portas.formularios = formulariosReais.get();
}

std::string EmissaoFixture::CodigosDoPdf(const fs::path& pdf) {
  const fs::path imagem = trabalho() / "pagina";
  RunOrFail("pdftoppm -r 300 -gray -singlefile -f 1 -l 1 -png " + ShellQuote(pdf.string()) + " " +
            ShellQuote(imagem.string()));
  // The page for a person to look at.
  const fs::path telas = JOX_TELAS_DIR;
  fs::create_directories(telas);
  // Characters 20 and 21 of a name that starts with the 44-digit key are the document model, so a
  // key beginning 3524051122233300018155 gives emissao_pdf_55.png. A stem shorter than 20
  // characters makes substr throw, and a later PDF of the same model replaces the picture.
  fs::copy_file(imagem.string() + ".png", telas / ("emissao_pdf_" + pdf.stem().string().substr(20, 2) + ".png"),
                fs::copy_options::overwrite_existing);
  // Only the decoded data; zbarimg's complaints go to stderr.
  std::string codigos;
  RunCommand("zbarimg -q --raw -Sdisable -Sqrcode.enable -Scode128.enable " +
                 ShellQuote(imagem.string() + ".png") + " 2>/dev/null | cat",
             &codigos);
  return codigos;
}

// Returns the rounds completed. The condition is tested before each round, so one that already
// holds gives 0 and fires nothing. It also ends when neither a chain timer nor T_1A1 is on;
// reaching the limit returns the limit without failing, so callers assert the state they expected.
int EmissaoFixture::Rodar(const std::function<bool()>& parar, int limite) {
  AppCore& core = programa->core;
  const auto tabela = TabelaTemporizadores();
  int voltas = 0;
  for (; voltas < limite; ++voltas) {
    if (parar && parar()) break;
    bool algum = false;
    for (Temporizador t : kCadeia) algum = algum || core.estado.timerOn(t);
    if (!algum && !core.estado.timerOn(T::T_1A1)) break;
    portas.relogio.passo += std::chrono::milliseconds(15);
    // Timers fire in table order and are checked as they are reached: one switched on by an
    // earlier step runs in this same round if it comes later in the table, otherwise in the next.
    // Timers outside the chain, T_1A1 apart, are left alone.
    for (std::size_t i = 0; i < tabela.size(); ++i) {
      const auto t = static_cast<Temporizador>(i);
      if (t != T::T_1A1 && std::find(std::begin(kCadeia), std::end(kCadeia), t) == std::end(kCadeia))
        continue;
      if (core.estado.timerOn(t)) core.passo(t);
    }
  }
  return voltas;
}

// Stops as soon as no chain step is pending, even with T_1A1 still on, where plain Rodar would go
// on into the next automatic pass.
int EmissaoFixture::RodarCadeia(int limite) {
  AppCore& core = programa->core;
  return Rodar(
      [&core] {
        for (Temporizador t : kCadeia)
          if (core.estado.timerOn(t)) return false;
        return true;
      },
      limite);
}

fs::path EmissaoFixture::Soltar(const std::string& fixture, const std::string& nome) {
  const auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / fixture).text);
  return SoltarLinhas(linhas, nome);
}

fs::path EmissaoFixture::SoltarNumero(int numero) {
  auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_5itens.txt").text);
  // Only the B record is touched, so the same digits elsewhere stay as they are.
  for (std::string& l : linhas)
    if (l.rfind("B|", 0) == 0) l = ReplaceAll(l, "|1|124|", "|1|" + std::to_string(numero) + "|");
  char nome[32];
  // Zero padding makes name order follow number order up to seven digits: 801 becomes 0000801.txt.
  std::snprintf(nome, sizeof nome, "%07d.txt", numero);
  return SoltarLinhas(linhas, nome);
}

fs::path EmissaoFixture::SoltarLinhas(const std::vector<std::string>& linhas,
                                      const std::string& nome) {
  const fs::path arquivo = entrada() / nome;
  // The input is written with CRLF in Windows-1252, so a test comparing accented text must convert
  // what it reads back.
  WriteFile(arquivo, EncodeText(JoinLinesCrLf(linhas), TextEncoding::Windows1252));
  return arquivo;
}

// A folder that does not exist gives an empty list, not an exception. Subfolders are skipped, and
// the names are sorted because directory order is unspecified.
std::vector<std::string> EmissaoFixture::Arquivos(const fs::path& pasta) {
  std::vector<std::string> nomes;
  std::error_code ec;
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec))
    if (it->is_regular_file()) nomes.push_back(it->path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

std::string EmissaoFixture::Chave() {
  TNotasFiscais& notas = programa->core.zelt.NotasFiscais();
  if (notas.Count() == 0) return {};
  const std::string id = notas.Items(0).NFe().infNFe.ID;
  // The id is "NFe" plus the 44-digit key, 47 characters; any other length is returned unchanged.
  return id.size() == 47 ? id.substr(3) : id;
}

// An empty result means xmllint accepted the file. Without a schema only well-formedness is
// checked.
std::string EmissaoFixture::Xmllint(const fs::path& arquivo, const std::string& schema) {
  std::string saida;
  const std::string contra =
      schema.empty() ? "" : "--schema " + ShellQuote((SchemasDir() / schema).string()) + " ";
  const int rc = RunCommand("xmllint --noout " + contra + ShellQuote(arquivo.string()), &saida);
  return rc == 0 ? "" : saida;
}

int EmissaoFixture::Xmlsec1(const fs::path& arquivo, std::string* saida) {
  // Returns the exit code, 0 when the signature verifies. The id-attr option declares Id of infNFe
  // as an XML ID; without it the signature's reference to that element could not be resolved.
  return RunCommand("xmlsec1 --verify --trusted-pem " + ShellQuote(cliente_.caPem.string()) +
                        " --id-attr:Id infNFe " + ShellQuote(arquivo.string()),
                    saida);
}

}  // namespace jox::test
