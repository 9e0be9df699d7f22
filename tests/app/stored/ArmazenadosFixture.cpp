/*
 * Makes the certificates once for the suite and gives each test a simulator, folders and a program
 * of its own. The constructor writes a servicos.ini leading to the simulator, creates the program
 * and only then installs the company on it. Tests archive a document, script the answer from that
 * same file and act through the program's state.
 */
#include "tests/app/stored/ArmazenadosFixture.h"

#include "model/TTimeZoneConf.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/CertificateStorePkcs12.h"
#include "support/SimuladorConsultas.h"
#include "support/app/InstalacaoDeTeste.h"
#include "tests/factory/DocumentosArmazenados.h"

namespace jox::test {

namespace {

namespace fs = std::filesystem;

constexpr char kNFe[] = "/ws/NFeConsultaProtocolo4.asmx";
constexpr char kNFCe[] = "/ws/NFCeConsultaProtocolo4.asmx";

// Cuts out the text between the tags; 13 is the length of "<DigestValue>". With the tag at 100 the
// value starts at 113. The file has to hold both tags, as neither search is checked.
std::string Digest(const fs::path& arquivo) {
  const std::string xml = ReadFile(arquivo);
  const std::size_t a = xml.find("<DigestValue>") + 13;
  return xml.substr(a, xml.find("</DigestValue>") - a);
}

}  // namespace

std::unique_ptr<TempDir> ArmazenadosFixture::pki_;
TestCertificate ArmazenadosFixture::cliente_;
TestServerCertificate ArmazenadosFixture::servidor_;
std::string ArmazenadosFixture::serie_;

void ArmazenadosFixture::SetUpTestSuite() {
  pki_ = std::make_unique<TempDir>();
  cliente_ = MakeTestCertificate(pki_->path() / "pki");
  servidor_ = MakeTestServerCertificate(pki_->path() / "pki");
  CertificateStorePkcs12 store(pki_->path() / "store");
  // The value the import returns names the certificate when each constructor installs the company
  // from this same store folder.
  serie_ = store.Import(ReadFile(cliente_.pfx), cliente_.password);
}

void ArmazenadosFixture::TearDownTestSuite() { pki_.reset(); }

ArmazenadosFixture::ArmazenadosFixture() : sim({servidor_.certPem, servidor_.keyPem, servidor_.caPem}) {
  ResetTimeZoneConf();
  std::string ini;
  // Both sections get the same address, so a query is answered alike in either environment.
  for (const char* secao : {"NFe_SP_P", "NFe_SP_H"})
    ini += std::string("[") + secao + "]\r\nNfeConsultaProtocolo_4.00=" + sim.Url(kNFe) + "\r\n";
  for (const char* secao : {"NFCe_SP_P", "NFCe_SP_H"})
    ini += std::string("[") + secao + "]\r\nNfeConsultaProtocolo_4.00=" + sim.Url(kNFCe) + "\r\n";
  WriteFile(trabalho() / "servicos.ini", ini);
  programa = std::make_unique<Programa>(portas.portas(), trabalho());
  programa->core.portas.formularios = &formularios;
  InstalacaoDeTeste{pki_->path() / "store", serie_, cliente_.password, trabalho() / "servicos.ini",
                    servidor_.caPem, entrada()}
      .aplicar(programa->core);
  estado().setText(Controle::VETXT, entrada().string());
}

// The program goes first, while the ports and forms it points to still live and before the time
// zone settings are reset under it.
ArmazenadosFixture::~ArmazenadosFixture() {
  programa.reset();
  ResetTimeZoneConf();
}

void ArmazenadosFixture::TearDown() {
  if (HasFailure()) {
    for (const std::string& m : mensagens()) ADD_FAILURE() << "mensagem: " << m;
    for (const std::string& motivo : sim.Rejections()) ADD_FAILURE() << "simulador: " << motivo;
  }
}

fs::path ArmazenadosFixture::Arquivar(const char* mes, int nNF, int modelo, std::string* chave) {
  DocumentoArmazenado d;
  d.nNF = nNF;
  d.modelo = modelo;
  return ArquivarDocumento(trabalho() / "NFE" / mes, d, chave);
}

// The answer carries the digest read from the archived file, so archive first. Pass the same
// modelo to both calls: 65 scripts the NFC-e address, any other value the NF-e one.
void ArmazenadosFixture::Responder(const fs::path& arquivo, int cStat, const std::string& xMotivo, int modelo) {
  const char* caminho = modelo == 65 ? kNFCe : kNFe;
  sim.AddSefazService(caminho, ConsultaProtocolo4(Digest(arquivo)));
  SimTurno t;
  t.cStat = cStat;
  t.xMotivo = xMotivo;
  sim.ScriptService(caminho, t);
}

fs::path ArmazenadosFixture::Soltar(const std::vector<std::string>& linhas, const std::string& nome) {
  const fs::path arquivo = entrada() / nome;
  WriteFile(arquivo, EncodeText(JoinLinesCrLf(linhas), TextEncoding::Windows1252));
  return arquivo;
}

std::vector<std::string> ArmazenadosFixture::Fixture(const std::string& nome) {
  return SplitTextLines(ReadTextFile(TestDataDir() / "txt" / nome).text);
}

std::string ArmazenadosFixture::Texto(const RecordingPrintSink::Registro& r) {
  std::string t;
  // The line break keeps the last word of a page from joining the first of the next.
  for (const auto& p : r.doc.pages) t += p.AllText() + "\n";
  return t;
}

}  // namespace jox::test
