#include "component/documents/TNotasFiscais.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "component/TZeltNFe.h"
#include "model/EZeltDFeException.h"
#include "model/EZeltNFeException.h"
#include "model/TTimeZoneConf.h"
#include "platform/XmlDocument.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"
#include "tests/component/ContagemDeAlocacoes.h"
#include "tests/factory/NFeFactory.h"
#include "tests/factory/NFeFactoryItens.h"
#include "xml/TNFeW.h"
#include "tests/factory/NFeTestUtil.h"

namespace jox {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

const char kTokenCSC[] = "0123456789ABCDEF0123456789ABCDEF0123";
// The state's NFC-e addresses in homologation, as published by SEFAZ-SP.
const char kQRCodeSP[] = "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode";
const char kConsultaSP[] = "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica";

std::string WithoutDeclaration(const std::string& xml) {
  return xml.rfind("<?xml", 0) == 0 ? xml.substr(xml.find("?>") + 2) : xml;
}

// Runs a Python expression over the bytes of `texto` (as s), with hashlib and re imported:
// hashes and extractions computed outside the code under test.
std::string PythonSobreTexto(const std::string& expressao, const std::string& texto) {
  test::TempDir dir;
  test::WriteFile(dir / "texto", texto);
  std::string saida;
  const int rc =
      test::RunCommand(test::Python3() +
                           " -c \"import hashlib,re,sys; s=open(sys.argv[1],'rb').read(); "
                           "sys.stdout.write(" +
                           expressao + ")\" " + (dir / "texto").string(),
                       &saida);
  EXPECT_EQ(rc, 0) << saida;
  return saida;
}

// A report that records what it is asked to print.
class RelatorioDeChamadas : public TZeltDFeDANFeReport {
 public:
  std::string ClassName() const override { return "TRelatorioGravador"; }
  void ImprimirDANFE(const TNFe* NFE) override { Anotar("DANFE", NFE); }
  void ImprimirDANFEResumido(const TNFe* NFE) override { Anotar("Resumido", NFE); }
  void ImprimirDANFEPDF(const TNFe* NFE) override { Anotar("PDF", NFE); }
  void ImprimirDANFEResumidoPDF(const TNFe* NFE) override { Anotar("ResumidoPDF", NFE); }

  struct Chamada {
    std::string operacao;
    const TNFe* nfe;
    bool cancelada;
  };
  std::vector<Chamada> chamadas;

 private:
  void Anotar(const std::string& operacao, const TNFe* NFE) {
    chamadas.push_back({operacao, NFE, Cancelada()});
  }
};

class NotasFiscais : public ::testing::Test {
 protected:
  // One certificate for the suite: making keys is the slow part.
  static void SetUpTestSuite() {
    certFolder_ = std::make_unique<test::TempDir>();
    cert_ = test::MakeTestCertificate(certFolder_->path());
  }
  static void TearDownTestSuite() { certFolder_.reset(); }

  void SetUp() override {
    ResetTimeZoneConf();
    TConfiguracoesNFe& c = zelt_.Configuracoes();
    c.Geral().SetSSLCryptLib(cryOpenSSL);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    c.Certificados().SetArquivoPFX(cert_.pfx.string());
    c.Certificados().SetSenha(cert_.password);
    c.WebServices().SetUF("SP");
    c.WebServices().Ambiente = taHomologacao;
    // SP keeps -03:00 in May 2024: the offset the documents are written with.
    c.WebServices().TimeZoneConf.SetModoDeteccao(tzKDW);
    c.Arquivos().SetPathSchemas(test::SchemasDir());
    c.Arquivos().SetPathSalvar(dir_ / "salvar");
    c.Arquivos().PathNFe = dir_ / "nfe";
    c.Geral().VersaoQRCode = veqr200;
    c.Geral().SetIdCSC("1");
    c.Geral().SetCSC(kTokenCSC);
  }
  void TearDown() override { ResetTimeZoneConf(); }

  TNotasFiscais& Lista() { return zelt_.NotasFiscais(); }

  NotaFiscal& Nova(const TNFe& nfe) {
    NotaFiscal& nota = Lista().Add();
    nota.NFe() = nfe;
    return nota;
  }

  // xmlsec1 with the test CA as the only trusted root; exit status 0 means verified.
  int Xmlsec1(const std::string& xml, std::string* output = nullptr) {
    const auto file = dir_ / "xmlsec1.xml";
    test::WriteFile(file, xml);
    return test::RunCommand("xmlsec1 --verify --trusted-pem " + cert_.caPem.string() +
                                " --id-attr:Id infNFe " + file.string(),
                            output);
  }

  int Xmllint(const std::string& xml, std::string* output = nullptr) {
    const auto file = dir_ / "xmllint.xml";
    test::WriteFile(file, xml);
    return test::RunCommand("xmllint --noout --schema " +
                                (test::SchemasDir() / "nfe_v4.00.xsd").string() + " " +
                                file.string(),
                            output);
  }

  std::string PastaNFe() const { return (dir_ / "nfe").string() + "/"; }

  static std::unique_ptr<test::TempDir> certFolder_;
  static test::TestCertificate cert_;
  test::TempDir dir_;
  TZeltNFe zelt_;
};

std::unique_ptr<test::TempDir> NotasFiscais::certFolder_;
test::TestCertificate NotasFiscais::cert_;

// --- Signing ---

TEST_F(NotasFiscais, SignedNFeVerifiesIsValidAndIsStoredAsSigned) {
  NotaFiscal& nota = Nova(test::NFeBase55());
  nota.Assinar();
  const std::string assinado = nota.XMLAssinado();

  std::string out;
  EXPECT_EQ(Xmlsec1(assinado, &out), 0) << out;
  EXPECT_EQ(Xmllint(assinado, &out), 0) << out;
  EXPECT_TRUE(nota.VerificarAssinatura()) << nota.ErroValidacao();
  EXPECT_NO_THROW(nota.Validar());

  EXPECT_THAT(assinado, StartsWith(test::kDeclaracaoXml));
  EXPECT_EQ(nota.XMLOriginal(), assinado);
  EXPECT_THAT(assinado, Not(HasSubstr("infNFeSupl")));
  EXPECT_EQ(nota.NumID(), test::kChaveBase55);

  // The signature record holds what the signed text carries.
  const TSignature& sig = nota.NFe().signature;
  EXPECT_EQ(sig.URI, std::string("#NFe") + test::kChaveBase55);
  EXPECT_EQ(sig.DigestValue,
            PythonSobreTexto("re.search(rb'<DigestValue>([^<]*)<', s).group(1).decode()", assinado));
  EXPECT_EQ(sig.SignatureValue,
            PythonSobreTexto("re.search(rb'<SignatureValue>([^<]*)<', s).group(1).decode()", assinado));
  std::string der;
  ASSERT_EQ(test::RunCommand(
                "openssl x509 -in " + cert_.certPem.string() + " -outform DER | base64 -w0", &der),
            0);
  EXPECT_EQ(sig.X509Certificate, der);

  // Saving is on by default: the document folder, named by the key, the signed text itself.
  const std::string arquivo = PastaNFe() + test::kChaveBase55 + "-nfe.xml";
  EXPECT_EQ(nota.NomeArq(), arquivo);
  EXPECT_EQ(test::ReadFile(arquivo), assinado);
}

// The signed text is the generated one, byte for byte, with the enveloped signature in the
// form of the NF-e signature standard written as the last child of NFe; xmlsec1 vouches for
// its values.
TEST_F(NotasFiscais, SignedTextIsTheGeneratedOneWithTheSignatureBeforeNFeCloses) {
  for (TNFe nfe : {test::NFeBase55(), test::NFeItensImportacao()}) {
    // Unsigned: the factory's documents carry a signature group of their own.
    nfe.signature = TSignature();
    NotaFiscal& nota = Nova(nfe);
    const std::string gerado = nota.GerarXML();
    nota.Assinar();
    const std::string assinado = nota.XMLAssinado();
    SCOPED_TRACE(nota.NumID());

    const std::size_t fim = gerado.rfind("</NFe>");
    ASSERT_NE(fim, std::string::npos);
    ASSERT_GT(assinado.size(), gerado.size());
    EXPECT_EQ(assinado.substr(0, fim), gerado.substr(0, fim));
    const std::size_t cauda = gerado.size() - fim;
    EXPECT_EQ(assinado.substr(assinado.size() - cauda), gerado.substr(fim));
    const std::string base64 = "[A-Za-z0-9+/]+=*";
    const std::regex forma(
        "<Signature xmlns=\"http://www\\.w3\\.org/2000/09/xmldsig#\"><SignedInfo>"
        "<CanonicalizationMethod Algorithm=\"http://www\\.w3\\.org/TR/2001/REC-xml-c14n-20010315\">"
        "</CanonicalizationMethod><SignatureMethod "
        "Algorithm=\"http://www\\.w3\\.org/2000/09/xmldsig#rsa-sha1\"></SignatureMethod>"
        "<Reference URI=\"#NFe" + nota.NumID() + "\"><Transforms><Transform "
        "Algorithm=\"http://www\\.w3\\.org/2000/09/xmldsig#enveloped-signature\"></Transform>"
        "<Transform Algorithm=\"http://www\\.w3\\.org/TR/2001/REC-xml-c14n-20010315\"></Transform>"
        "</Transforms><DigestMethod Algorithm=\"http://www\\.w3\\.org/2000/09/xmldsig#sha1\">"
        "</DigestMethod><DigestValue>" + base64 + "</DigestValue></Reference></SignedInfo>"
        "<SignatureValue>" + base64 + "</SignatureValue><KeyInfo><X509Data><X509Certificate>" +
        base64 + "</X509Certificate></X509Data></KeyInfo></Signature>");
    EXPECT_TRUE(std::regex_match(assinado.substr(fim, assinado.size() - cauda - fim), forma))
        << assinado.substr(fim);
    std::string out;
    EXPECT_EQ(Xmlsec1(assinado, &out), 0) << out;
  }
}

TEST_F(NotasFiscais, NFCeGetsItsQRCodeAroundTheSameSignature) {
  struct Caso {
    double versao;
    bool urlChave;
    bool identar;
    TSSLDgst digest;
  };
  // Indentation and another digest method: the signed bytes are kept, so the signature
  // holds even where the writer's own Signature element would differ.
  const Caso casos[] = {{4.00, true, false, dgstSHA1},
                        {3.10, false, false, dgstSHA1},
                        {4.00, true, true, dgstSHA256}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.versao) + (caso.identar ? " identado" : ""));
    Lista().Clear();
    zelt_.Configuracoes().Geral().IdentarXML = caso.identar;
    zelt_.SSL().SSLDgst = caso.digest;
    TNFe base = test::NFeBase65();
    base.infNFe.SetVersao(caso.versao);
    NotaFiscal& nota = Nova(base);
    nota.Assinar();
    const std::string assinado = nota.XMLAssinado();

    std::string out;
    EXPECT_EQ(Xmlsec1(assinado, &out), 0) << out;
    EXPECT_TRUE(nota.VerificarAssinatura()) << nota.ErroValidacao();
    EXPECT_EQ(nota.XMLOriginal(), assinado);
    const std::size_t fimInfNFe = assinado.find("</infNFe>");
    const std::size_t qrCode = assinado.find("<infNFeSupl>");
    const std::size_t fimSupl = assinado.find("</infNFeSupl>");
    const std::size_t assinatura = assinado.find("<Signature xmlns=");
    EXPECT_LT(fimInfNFe, qrCode);
    EXPECT_LT(qrCode, fimSupl);
    EXPECT_LT(fimSupl, assinatura);
    EXPECT_NE(assinatura, std::string::npos);
    EXPECT_THAT(assinado, HasSubstr("<qrCode><![CDATA[" + nota.NFe().infNFeSupl.qrCode + "]]>"));
    EXPECT_EQ(assinado.find('\n'), std::string::npos);
    EXPECT_EQ(assinado.find("<urlChave>") != std::string::npos, caso.urlChave);
    // The stored file is the text with the QR code.
    EXPECT_EQ(test::ReadFile(nota.NomeArq()), assinado);
  }
  zelt_.Configuracoes().Geral().IdentarXML = false;
  zelt_.SSL().SSLDgst = dgstSHA1;

  // Layout 4.00 with QR version 2 online: key|2|environment|CSC id, then the SHA-1 of that
  // text followed by the CSC.
  Lista().Clear();
  NotaFiscal& v4 = Nova(test::NFeBase65());
  v4.Assinar();
  const std::string parametros = std::string(test::kChaveBase65) + "|2|2|1";
  const std::string hash = PythonSobreTexto("hashlib.sha1(s).hexdigest().upper()", parametros + kTokenCSC);
  const std::string qrCode = std::string(kQRCodeSP) + "?p=" + parametros + "|" + hash;
  EXPECT_EQ(v4.NFe().infNFeSupl.qrCode, qrCode);
  EXPECT_EQ(v4.NFe().infNFeSupl.urlChave, kConsultaSP);
  EXPECT_THAT(v4.XMLAssinado(), HasSubstr("<qrCode><![CDATA[" + qrCode + "]]></qrCode><urlChave>" +
                                          kConsultaSP + "</urlChave></infNFeSupl>"));
  std::string out;
  EXPECT_EQ(Xmllint(v4.XMLAssinado(), &out), 0) << out;
  EXPECT_NO_THROW(v4.Validar());
}

// Only infNFeSupl is written again once the QR code is known: the signed text is, byte for
// byte, the signed infNFe and Signature around the group as the writer puts it in the whole
// document of the signed model, and the alerts are the whole document's.
TEST_F(NotasFiscais, NFCeSignedTextHoldsTheGroupTheWholeDocumentWrites) {
  struct Caso {
    bool identar;
    std::string xFant;  // a breach of the layout gives an alert
  };
  const Caso casos[] = {{false, "JOX"}, {true, "JOX"}, {false, std::string(70, 'F')}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::string(caso.identar ? "identado " : "") + caso.xFant);
    Lista().Clear();
    zelt_.Configuracoes().Geral().IdentarXML = caso.identar;
    TNFe base = test::NFeBase65();
    base.Emit.xFant = caso.xFant;
    NotaFiscal& nota = Nova(base);
    nota.Assinar();
    const std::string assinado = nota.XMLAssinado();

    TNFe copia = nota.NFe();
    TNFeW escritor(copia);
    escritor.Gerador.Opcoes.IdentarXML = caso.identar;
    escritor.Gerador.Opcoes.FormatoAlerta = zelt_.Configuracoes().Geral().FormatoAlerta();
    escritor.GerarXml();
    const std::string& inteiro = escritor.Gerador.ArquivoFormatoXML;
    const std::size_t inicio = inteiro.find("<infNFeSupl>");
    const std::size_t fim = inteiro.find("</infNFeSupl>");
    ASSERT_NE(inicio, std::string::npos);
    ASSERT_NE(fim, std::string::npos);
    std::string grupo = inteiro.substr(inicio, fim + 13 - inicio);
    std::erase(grupo, '\r');
    std::erase(grupo, '\n');

    const std::size_t fimInfNFe = assinado.find("</infNFe>") + 9;
    const std::size_t assinatura = assinado.find("<Signature xmlns=");
    ASSERT_NE(assinatura, std::string::npos);
    EXPECT_EQ(assinado, assinado.substr(0, fimInfNFe) + grupo + assinado.substr(assinatura));
    std::string esperados;
    for (const std::string& a : escritor.Gerador.ListaDeAlertas) esperados += a + "\r\n";
    EXPECT_EQ(nota.Alertas(), esperados);
    EXPECT_EQ(!esperados.empty(), caso.xFant.size() > 60);
    std::string out;
    EXPECT_EQ(Xmlsec1(assinado, &out), 0) << out;
    EXPECT_EQ(test::ReadFile(nota.NomeArq()), assinado);
  }
  zelt_.Configuracoes().Geral().IdentarXML = false;
}

TEST_F(NotasFiscais, NFCeWithoutCSCRaisesAndLeavesTheDocumentAsItWas) {
  zelt_.Configuracoes().Geral().SetCSC("");
  NotaFiscal& nota = Nova(test::NFeBase65());
  nota.SetXMLOriginal("<NFe/>");
  const TSignature assinaturaAntes = nota.NFe().signature;
  const TinfNFeSupl suplAntes = nota.NFe().infNFeSupl;

  EXPECT_THAT([&] { nota.Assinar(); },
              ThrowsMessage<EZeltNFeException>(
                  StrEq("CSC não informado: o QR Code da NFC-e não pode ser gerado.")));
  EXPECT_EQ(nota.XMLOriginal(), std::string(test::kDeclaracaoXml) + "<NFe/>");
  EXPECT_EQ(nota.NFe().signature, assinaturaAntes);
  EXPECT_EQ(nota.NFe().infNFeSupl, suplAntes);
  EXPECT_EQ(nota.NomeArq(), "");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "nfe"));
}

TEST_F(NotasFiscais, SigningHandlerSignsInsteadAndReadingXMLAssinadoSignsFirst) {
  const std::string assinatura =
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference "
      "URI=\"#NFe1\"><DigestValue>ZGlnZXN0</DigestValue></Reference></SignedInfo>"
      "<SignatureValue>dmFsb3I=</SignatureValue><KeyInfo><X509Data><X509Certificate>Y2VydA=="
      "</X509Certificate></X509Data></KeyInfo></Signature>";
  int chamadas = 0;
  zelt_.SetOnAntesDeAssinar([&](std::string& xml, const std::string& doc, const std::string& inf,
                                const std::string&, const std::string&, const std::string&) {
    ++chamadas;
    EXPECT_EQ(doc, "NFe");
    EXPECT_EQ(inf, "infNFe");
    xml = test::TrocadoUmaVez(xml, "</NFe>", assinatura + "</NFe>");
  });
  zelt_.Configuracoes().Arquivos().Salvar = false;
  // Another company's document: with a handler the certificate is not asked.
  TNFe nfe = test::NFeBase55();
  nfe.Emit.CNPJCPF = "45997418000153";
  nfe.signature.Clear();
  NotaFiscal& nota = Nova(nfe);

  nota.GerarXML();
  EXPECT_EQ(chamadas, 0);
  const std::string assinado = nota.XMLAssinado();  // none yet: signs now
  EXPECT_EQ(chamadas, 1);
  EXPECT_THAT(assinado, EndsWith(assinatura + "</NFe>"));
  EXPECT_EQ(nota.NFe().signature.URI, "#NFe1");
  EXPECT_EQ(nota.NFe().signature.DigestValue, "ZGlnZXN0");
  EXPECT_EQ(nota.NFe().signature.SignatureValue, "dmFsb3I=");
  EXPECT_EQ(nota.NFe().signature.X509Certificate, "Y2VydA==");
  nota.XMLAssinado();
  EXPECT_EQ(chamadas, 1);
}

TEST_F(NotasFiscais, CertificateOfAnotherCompanyStopsTheSigning) {
  TNFe nfe = test::NFeBase55();
  nfe.Emit.CNPJCPF = "45997418000153";
  NotaFiscal& nota = Nova(nfe);
  EXPECT_THAT([&] { nota.Assinar(); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("O CNPJ do Documento (45.997.418/0001-53) é diferente do CNPJ do "
                        "Certificado Digital (11.222.333/0001-81)")));
  EXPECT_EQ(nota.XMLOriginal(), "");
}

// --- Checks ---

TEST_F(NotasFiscais, ChangedSignedDocumentFailsTheCheck) {
  const std::string esperado =
      "Falha na validação da assinatura da nota: 1234\r\n"
      "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado";
  struct Caso {
    std::string nome;
    void (*alterar)(NotaFiscal&);
  };
  const Caso casos[] = {
      {"texto alterado",
       [](NotaFiscal& n) {
         n.SetXMLOriginal(
             test::TrocadoUmaVez(n.XMLOriginal(), "<natOp>VENDA DE MERCADORIA", "<natOp>VENDA DE MERCADORIB"));
       }},
      {"modelo alterado e gerado de novo",
       [](NotaFiscal& n) {
         n.NFe().Ide.natOp = "VENDA DE MERCADORIB";
         n.GerarXML();
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Lista().Clear();
    Nova(test::NFeBase55()).Assinar();
    NotaFiscal& boa = Nova(test::NFeBase55());
    boa.Assinar();
    NotaFiscal& nota = Lista().Items(0);
    caso.alterar(nota);

    EXPECT_NE(Xmlsec1(nota.XMLAssinado()), 0);
    EXPECT_FALSE(nota.VerificarAssinatura());
    EXPECT_EQ(nota.ErroValidacao(), esperado);
    std::string erros = "antes";
    EXPECT_FALSE(Lista().VerificarAssinatura(erros));
    EXPECT_EQ(erros, esperado + "\r\n");
  }
}

TEST_F(NotasFiscais, ListCheckOfEmptyListOrAllSigned) {
  std::string erros;
  EXPECT_FALSE(Lista().VerificarAssinatura(erros));
  EXPECT_EQ(erros, "Nenhuma NFe carregada");
  zelt_.Configuracoes().Geral().SetModeloDF(moNFCe);
  EXPECT_FALSE(Lista().VerificarAssinatura(erros));
  EXPECT_EQ(erros, "Nenhuma NFCe carregada");

  Nova(test::NFeBase55());
  Nova(test::NFeBase65());
  Lista().Assinar();
  EXPECT_TRUE(Lista().VerificarAssinatura(erros));
  EXPECT_EQ(erros, "");
  EXPECT_NO_THROW(Lista().Validar());
}

TEST_F(NotasFiscais, SchemaFailureRaisesTheShortOrTheFullText) {
  struct Caso {
    std::string nome;
    void (*alterar)(TNFe&);
    bool exibirErroSchema;
    std::string elemento;  // named by the validator's message
    bool comAlertas;
  };
  const Caso casos[] = {
      // Seven digits: within the writer's bounds, outside the schema's pattern.
      {"NCM", [](TNFe& n) { n.Det.Items(0).Prod.NCM = "6109100"; }, true, "NCM", false},
      // 61 characters: the writer alerts and the schema refuses.
      {"natOp", [](TNFe& n) { n.Ide.natOp = std::string(61, 'A'); }, false, "natOp", true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    zelt_.Configuracoes().Geral().ExibirErroSchema = caso.exibirErroSchema;
    TNFe nfe = test::NFeBase55();  // its signature record makes the text complete
    caso.alterar(nfe);
    NotaFiscal& nota = Nova(nfe);
    nota.GerarXML();
    std::string out;
    ASSERT_NE(Xmllint(nota.XMLOriginal(), &out), 0);
    EXPECT_THAT(out, HasSubstr(caso.elemento));
    EXPECT_EQ(nota.Alertas().empty(), !caso.comAlertas);
    if (caso.comAlertas) {
      EXPECT_THAT(nota.Alertas(), EndsWith("\r\n"));
    }

    std::string mensagem;
    try {
      nota.Validar();
      ADD_FAILURE() << "no exception";
    } catch (const EZeltNFeException& e) {
      mensagem = e.what();
    }
    const std::string curto = "Falha na validação dos dados da nota: 1234\r\n" + nota.Alertas();
    EXPECT_EQ(nota.ErroValidacao(), curto);
    EXPECT_THAT(nota.ErroValidacaoCompleto(), StartsWith(curto + "\r\n"));
    EXPECT_THAT(nota.ErroValidacaoCompleto().substr(curto.size()),
                HasSubstr("{http://www.portalfiscal.inf.br/nfe}" + caso.elemento));
    EXPECT_EQ(mensagem, caso.exibirErroSchema ? nota.ErroValidacaoCompleto() : curto);
  }
}

// The send signs again a document signed a step before. Unchanged, it is the same text; any
// change of the model or of what the writer takes from the configuration between the two
// signings is in the new text, signed anew.
TEST_F(NotasFiscais, SigningAgainFollowsEveryChangeOfTheModelAndOfTheWritersSettings) {
  struct Caso {
    std::string nome;
    std::function<void(TNFe&, TConfiguracoesNFe&)> mudar;
    std::string esperado;  // in the text signed after the change
  };
  const Caso casos[] = {
      {"acentos retirados", [](TNFe&, TConfiguracoesNFe& c) { c.Geral().RetirarAcentos = true; },
       "<infCpl>Informacao</infCpl>"},
      {"acentos mantidos", [](TNFe&, TConfiguracoesNFe& c) { c.Geral().RetirarAcentos = false; },
       "<infCpl>Informação</infCpl>"},
      // 2024-05-10 10:30 written with a fixed offset instead of SP's -03:00.
      {"fuso",
       [](TNFe&, TConfiguracoesNFe& c) {
         c.WebServices().TimeZoneConf.SetModoDeteccao(tzManual);
         c.WebServices().TimeZoneConf.SetTimeZoneStr("-05:00");
       },
       "-05:00</dhEmi>"},
      {"campo", [](TNFe& n, TConfiguracoesNFe&) { n.InfAdic.infCpl = "Outra informacao"; },
       "<infCpl>Outra informacao</infCpl>"},
  };
  TNFe base = test::NFeBase55();
  base.InfAdic.infCpl = "Informação";
  NotaFiscal& nota = Nova(base);
  zelt_.Configuracoes().Geral().RetirarAcentos = false;
  nota.Assinar();
  std::string anterior = nota.XMLAssinado();
  nota.Assinar();
  EXPECT_EQ(nota.XMLAssinado(), anterior);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.mudar(nota.NFe(), zelt_.Configuracoes());
    nota.Assinar();
    EXPECT_THAT(nota.XMLAssinado(), HasSubstr(c.esperado));
    EXPECT_NE(nota.XMLAssinado(), anterior);
    anterior = nota.XMLAssinado();
  }
  std::string saida;
  EXPECT_EQ(Xmlsec1(nota.XMLAssinado(), &saida), 0) << saida;
}

// The send validates again the document the chain validated a step before. The very text that
// passed against the same schema passes without a second look: here the schema file is gone in
// between, so a second look would fail. A text changed in any way, or another schema, is looked
// at again, and a failure is never kept as a pass.
TEST_F(NotasFiscais, TheTextThatPassedIsNotValidatedAgainButAnyChangeIs) {
  namespace fs = std::filesystem;
  const fs::path schemas = dir_ / "schemas";
  fs::create_directories(schemas);
  for (const char* nome : {"nfe_v4.00.xsd", "leiauteNFe_v4.00.xsd", "tiposBasico_v4.00.xsd",
                           "xmldsig-core-schema_v1.01.xsd"})
    fs::copy_file(test::SchemasDir() / nome, schemas / nome);
  zelt_.Configuracoes().Arquivos().SetPathSchemas(schemas);
  const std::string schema = schemas.string() + "/nfe_v4.00.xsd";
  const std::string ausente = "Arquivo \r\n" + schema + "\r\nNão encontrado";

  NotaFiscal& nota = Nova(test::NFeBase55());
  nota.Assinar();
  ASSERT_NO_THROW(nota.Validar());
  fs::rename(schemas / "nfe_v4.00.xsd", dir_ / "nfe_v4.00.xsd");

  // Signed again from the same model: the same bytes.
  nota.Assinar();
  EXPECT_NO_THROW(nota.Validar());
  EXPECT_NO_THROW(Lista().Validar());

  // One field changed: another text, looked at again.
  nota.NFe().InfAdic.infCpl = "Outra informação";
  nota.Assinar();
  EXPECT_THAT([&] { nota.Validar(); }, ThrowsMessage<EZeltDFeException>(StrEq(ausente)));
  fs::rename(dir_ / "nfe_v4.00.xsd", schemas / "nfe_v4.00.xsd");
  ASSERT_NO_THROW(nota.Validar());

  // A text the schema refuses fails each time, whatever passed before.
  NotaFiscal& recusada = Nova(test::NFeBase55());
  recusada.NFe().Ide.nNF = 1235;
  recusada.NFe().Det.Items(0).Prod.NCM = "6109100";
  recusada.Assinar();
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    EXPECT_THROW(recusada.Validar(), EZeltNFeException);
  }
  EXPECT_NO_THROW(nota.Validar());
}

// Validating a document makes no copy of its text: copies of a 990-item document (about
// 760 kB, the layout's largest) made around each validation took fresh memory pages each time
// and made the largest documents a third slower than libxml2 alone. Each round validates
// another text (another number, the same length), so no kept result answers it; the first fills
// the buffers the text that passed is kept in. The generated text is parsed for the schema; the
// signed one is validated on the tree its signing kept.
TEST_F(NotasFiscais, ValidatingADocumentMakesNoCopyOfItsText) {
  if (!test::ContagemDeAlocacoes::Disponivel())
    GTEST_SKIP() << "under a sanitizer the allocation functions are the sanitizer's: nothing is "
                    "counted";
  TNFe nfe = test::NFeBase55();
  for (int item = 2; item <= 990; ++item) test::NovoItem(nfe, item);
  struct Caso {
    const char* nome;
    std::function<const std::string&(NotaFiscal&)> texto;
  };
  const Caso casos[] = {
      {"gerado",
       [](NotaFiscal& n) -> const std::string& {
         n.GerarXML();
         return n.XMLOriginal();
       }},
      {"assinado",
       [](NotaFiscal& n) -> const std::string& {
         n.Assinar();
         return n.XMLAssinado();
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    NotaFiscal& nota = Nova(nfe);
    std::string anterior;
    for (int rodada = 0; rodada < 4; ++rodada) {
      SCOPED_TRACE(rodada);
      nota.NFe().Ide.nNF = 100000 + rodada;
      const std::string& texto = c.texto(nota);
      ASSERT_GT(texto.size(), 700000u);
      {
        // The count sees a copy of the text.
        test::ContagemDeAlocacoes contagem;
        const std::string copia = texto;
        ASSERT_GE(contagem.Bytes(), texto.size());
      }
      std::size_t bytes = 0;
      {
        test::ContagemDeAlocacoes contagem;
        ASSERT_NO_THROW(nota.Validar());
        bytes = contagem.Bytes();
      }
      if (rodada > 0) {
        ASSERT_NE(texto, anterior);
        ASSERT_EQ(texto.size(), anterior.size());
        EXPECT_LT(bytes, texto.size() / 4)
            << bytes << " bytes taken to validate a text of " << texto.size();
      }
      anterior = texto;
    }
  }
}

// --- Texts, files and loading ---

TEST_F(NotasFiscais, SetXMLOriginalStoresUTF8WithOneDeclaration) {
  struct Caso {
    std::string nome;
    std::string entrada;
    std::string esperado;
    bool assinado;
  };
  const std::string d = test::kDeclaracaoXml;
  const Caso casos[] = {
      {"UTF-8 declarado", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>ç</a>",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>ç</a>", false},
      {"sem declaração", "<a>ç</a>", d + "<a>ç</a>", false},
      {"Latin-1 declarado", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE7</a>",
       d + "<a>ç</a>", false},
      {"declaração sem encoding", "<?xml version=\"1.0\"?><a/>", d + "<a/>", false},
      {"assinatura em maiúsculas", "<a><SIGNATURE/></a>", d + "<a><SIGNATURE/></a>", true},
      {"assinatura em caixa mista, g antes dela", "<g><sIgNaTuRe Id=\"g\"/></g>",
       d + "<g><sIgNaTuRe Id=\"g\"/></g>", true},
  };
  NotaFiscal& nota = Lista().Add();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    nota.SetXMLOriginal(caso.entrada);
    EXPECT_EQ(nota.XMLOriginal(), caso.esperado);
    if (caso.assinado) {
      EXPECT_EQ(nota.XMLAssinado(), caso.esperado);
    }
  }
}

TEST_F(NotasFiscais, StoredAndLoadedDocumentIsTheSameDocument) {
  TNFe nfe = test::NFeBase55();
  // Escaped text must come back once decoded, never as markup.
  nfe.Emit.xFant = "JOX &amp; CIA <X>";
  NotaFiscal& nota = Nova(nfe);
  nota.Assinar();
  const std::string texto = nota.XMLAssinado();
  const std::string arquivo = nota.NomeArq();
  // The writer's text of the signed model, signature included.
  const std::string gerado = nota.GerarXML();
  ASSERT_EQ(test::ReadFile(arquivo), texto);
  EXPECT_EQ(Xmlsec1(test::ReadFile(arquivo)), 0);

  Lista().Clear();
  ASSERT_TRUE(Lista().LoadFromFile(arquivo));
  ASSERT_EQ(Lista().Count(), 1u);
  NotaFiscal& lida = Lista().Items(0);
  EXPECT_EQ(lida.NomeArq(), arquivo);
  EXPECT_EQ(lida.XMLOriginal(), texto);
  EXPECT_EQ(lida.NFe().Emit.xFant, "JOX &amp; CIA <X>");

  EXPECT_TRUE(lida.VerificarAssinatura()) << lida.ErroValidacao();

  // Written again from the model read: the same text, so every signed value came back.
  EXPECT_EQ(lida.GerarXML(), gerado);
  std::string out;
  EXPECT_EQ(Xmlsec1(gerado, &out), 0) << out;
}

TEST_F(NotasFiscais, TextWithSeveralDocumentsGivesThemAll) {
  zelt_.Configuracoes().Arquivos().Salvar = false;
  NotaFiscal& a = Nova(test::NFeBase55());
  TNFe nfeB = test::NFeBase55();
  nfeB.Ide.nNF = 1240;
  NotaFiscal& b = Nova(nfeB);
  NotaFiscal& c = Nova(test::NFeBase65());
  Lista().Assinar();
  const std::string protocolo =
      "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
      "<chNFe>" +
      std::string(test::kChaveBase65) +
      "</chNFe><dhRecbto>2024-05-10T10:31:00-03:00</dhRecbto><nProt>135240000000001</nProt>"
      "<digVal>" +
      c.NFe().signature.DigestValue +
      "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>"
      "</protNFe>";
  // A bare NFe, an nfeProc, another bare NFe: the wrapper must not swallow the first one.
  const std::string texto =
      std::string(test::kDeclaracaoXml) + "\r\n" + WithoutDeclaration(a.XMLAssinado()) + "\r\n" +
      "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
      WithoutDeclaration(c.XMLAssinado()) + protocolo + "</nfeProc>\n  " +
      WithoutDeclaration(b.XMLAssinado());
  const std::string arquivo = (dir_ / "lote.xml").string();
  test::WriteFile(arquivo, texto);

  Lista().Clear();
  NotaFiscal& anterior = Lista().Add();
  anterior.SetNomeArq("anterior.xml");
  ASSERT_TRUE(Lista().LoadFromFile(arquivo));
  ASSERT_EQ(Lista().Count(), 4u);
  EXPECT_EQ(anterior.NomeArq(), "anterior.xml");
  const int numeros[] = {1234, 1235, 1240};
  for (std::size_t i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    NotaFiscal& nota = Lista().Items(i);
    EXPECT_EQ(nota.NFe().Ide.nNF, numeros[i - 1]);
    EXPECT_EQ(nota.NomeArq(), arquivo);
    EXPECT_TRUE(nota.VerificarAssinatura()) << nota.ErroValidacao();
    EXPECT_NO_THROW(nota.Validar());  // of the nfeProc, only its NFe
  }
  NotaFiscal& proc = Lista().Items(2);
  EXPECT_EQ(proc.cStat(), 100);
  EXPECT_TRUE(proc.Confirmada());
  EXPECT_TRUE(proc.Processada());
  EXPECT_FALSE(proc.Cancelada());
  EXPECT_EQ(proc.Msg(), "Autorizado o uso da NF-e");
  EXPECT_EQ(proc.NFe().procNFe.nProt, "135240000000001");
  EXPECT_EQ(proc.NumID(), test::kChaveBase65);
  EXPECT_EQ(Lista().Items(1).cStat(), 0);
  EXPECT_FALSE(Lista().Items(1).Confirmada());
}

TEST_F(NotasFiscais, TextWithoutDocumentAddsNothing) {
  std::stringstream vazio("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfe/>");
  EXPECT_FALSE(Lista().LoadFromStream(vazio));
  EXPECT_EQ(Lista().Count(), 0u);
  Lista().Add();
  EXPECT_TRUE(Lista().LoadFromString("<NFe></nfe>"));
  EXPECT_EQ(Lista().Count(), 1u);
}

TEST_F(NotasFiscais, IndexOutsideTheListRaisesTheListsIndexError) {
  auto erro = [](const std::string& indice) {
    return ThrowsMessage<std::out_of_range>(
        StrEq("Índice da lista fora dos limites (" + indice + ")"));
  };
  // The tools take item 0 of a list that a failed load left empty.
  EXPECT_THAT([&] { Lista().Items(0); }, erro("0"));
  EXPECT_THAT([&] { Lista().Delete(0); }, erro("0"));
  EXPECT_THAT([&] { Lista().Insert(1); }, erro("1"));

  Lista().Add().NFe().Ide.nNF = 1;
  Lista().Add().NFe().Ide.nNF = 3;
  Lista().Insert(1).NFe().Ide.nNF = 2;
  Lista().Insert(3).NFe().Ide.nNF = 4;  // the end of the list is a place to insert at
  ASSERT_EQ(Lista().Count(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(Lista().Items(i).NFe().Ide.nNF, int(i) + 1);

  EXPECT_THAT([&] { Lista().Items(4); }, erro("4"));
  EXPECT_THAT([&] { Lista().Insert(5); }, erro("5"));
  EXPECT_THAT([&] { Lista().Delete(4); }, erro("4"));
  // A negative index from a signed caller is refused and shown as it was given.
  const int negativo = -1;
  EXPECT_THAT([&] { Lista().Items(static_cast<std::size_t>(negativo)); }, erro("-1"));
  EXPECT_THAT([&] { Lista().Delete(static_cast<std::size_t>(negativo)); }, erro("-1"));
  EXPECT_EQ(Lista().Count(), 4u);

  Lista().Delete(1);
  ASSERT_EQ(Lista().Count(), 3u);
  EXPECT_EQ(Lista().Items(1).NFe().Ide.nNF, 3);
}

TEST_F(NotasFiscais, DocumentRefusedByTheReaderIsNotKept) {
  EXPECT_THAT([&] { Lista().LoadFromString("<NFe><infNFe versao=\"4.00\"></infNFe></NFe>"); },
              ThrowsMessage<EZeltNFeException>(StrEq("Não encontrei o atributo: Id")));
  EXPECT_EQ(Lista().Count(), 0u);
}

TEST_F(NotasFiscais, DoctypeAndEntitiesFromOutsideAreNeverExpanded) {
  NotaFiscal& nota = Nova(test::NFeBase55());
  nota.Assinar();
  const std::string texto =
      "<?xml version=\"1.0\"?><!DOCTYPE NFe [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>" +
      test::TrocadoUmaVez(WithoutDeclaration(nota.XMLAssinado()), "<xFant>JOX ROUPAS</xFant>",
               "<xFant>&xxe;</xFant>");
  Lista().Clear();
  // Refused before anything is read: no entity is expanded, no document is kept.
  EXPECT_THAT([&] { Lista().LoadFromString(texto); },
              ThrowsMessage<EZeltNFeException>(StrEq(XmlDocument::kDoctypeRefused)));
  EXPECT_EQ(Lista().Count(), 0u);
  // A document already loaded that is given such a text keeps what it had.
  NotaFiscal& outra = Nova(test::NFeBase55());
  outra.Assinar();
  const std::string antes = outra.XMLOriginal();
  EXPECT_THROW(outra.SetXML(texto), EZeltNFeException);
  EXPECT_EQ(outra.XMLOriginal(), antes);
  EXPECT_EQ(outra.NFe().Emit.xFant, "JOX ROUPAS");
}

// A copy of infNFe with another issuer, hidden where an XML parser (and so the signature
// check) does not see it but a reader by text search does, before the signed one: xmlsec1
// still verifies the document, and the reader would take the copy. Such a text, and any other
// whose infNFe the two views see differently, is refused whole.
TEST_F(NotasFiscais, DocumentWhoseInfNFeTheReaderAndTheSignatureSeeDifferentlyIsRefused) {
  NotaFiscal& nota = Nova(test::NFeBase55());
  nota.Assinar();
  const std::string assinado = WithoutDeclaration(nota.XMLAssinado());
  const std::size_t inicio = assinado.find("<infNFe ");
  const std::size_t fim = assinado.find("</infNFe>") + 9;
  const std::string forjado =
      test::TrocadoUmaVez(assinado.substr(inicio, fim - inicio), "JOX COMERCIO DE ROUPAS LTDA",
               "EMPRESA FORJADA LTDA");
  auto antesDoInfNFe = [&](const std::string& trecho) {
    return test::kDeclaracaoXml + assinado.substr(0, inicio) + trecho + assinado.substr(inicio);
  };
  const std::string marcacao =
      "XML recusado: comentário, instrução de processamento ou seção CDATA contém marcação "
      "(\"<\"), que a leitura do documento tomaria por grupos seus";
  const std::string secao =
      "XML recusado: o grupo infNFe contém comentário, instrução de processamento ou seção "
      "CDATA, conteúdo que a assinatura não cobre como a leitura do documento o lê";
  struct Caso {
    std::string nome;
    std::string xml;
    bool assinaturaValida;  // by xmlsec1
    std::string mensagem;
  };
  const Caso casos[] = {
      {"copia num comentario", antesDoInfNFe("<!--" + forjado + "-->"), true, marcacao},
      {"copia numa instrucao", antesDoInfNFe("<?forja " + forjado + "?>"), true, marcacao},
      {"copia numa secao CDATA", antesDoInfNFe("<![CDATA[" + forjado + "]]>"), true, marcacao},
      {"copia num elemento", std::string(test::kDeclaracaoXml) + "<nfeProc><copia>" + forjado +
                                 "</copia>" + assinado + "</nfeProc>",
       false,
       "XML recusado: o documento contém 2 grupos infNFe; um documento tem um só, o que a "
       "assinatura cobre"},
      // Comments are not signed; a text node turned into CDATA keeps the signature.
      {"comentario dentro do infNFe", test::TrocadoUmaVez(test::kDeclaracaoXml + assinado, "<ide>", "<ide><!-- x -->"),
       true, secao},
      {"CDATA dentro do infNFe",
       test::TrocadoUmaVez(test::kDeclaracaoXml + assinado, "<xFant>JOX ROUPAS</xFant>",
                "<xFant><![CDATA[JOX ROUPAS]]></xFant>"),
       true, secao},
      {"infNFe sem fecho", test::TrocadoUmaVez(test::kDeclaracaoXml + assinado, "</infNFe>", ""), false,
       "XML recusado: o documento não é um XML bem formado ("},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::string saida;
    if (c.assinaturaValida) {
      EXPECT_EQ(Xmlsec1(c.xml, &saida), 0) << saida;
    }
    Lista().Clear();
    // A refusal of the parser ends with libxml2's own words.
    const bool doParser = c.mensagem.ends_with("(");
    EXPECT_THAT([&] { Lista().LoadFromString(c.xml); },
                ThrowsMessage<EZeltNFeException>(
                    doParser ? testing::Matcher<std::string>(StartsWith(c.mensagem))
                             : testing::Matcher<std::string>(StrEq(c.mensagem))));
    EXPECT_EQ(Lista().Count(), 0u);
  }

  // Through a file and into a document already loaded, the same.
  Lista().Clear();
  NotaFiscal& carregada = Nova(test::NFeBase55());
  carregada.Assinar();
  const std::string xmlAntes = carregada.XMLOriginal();
  test::WriteFile(dir_ / "forjada.xml", casos[0].xml);
  EXPECT_THAT([&] { Lista().LoadFromFile(dir_ / "forjada.xml"); },
              ThrowsMessage<EZeltNFeException>(StrEq(marcacao)));
  EXPECT_THAT([&] { carregada.SetXML(casos[1].xml); },
              ThrowsMessage<EZeltNFeException>(StrEq(marcacao)));
  EXPECT_EQ(Lista().Count(), 1u);
  EXPECT_EQ(carregada.XMLOriginal(), xmlAntes);
  EXPECT_EQ(carregada.NFe().Emit.xNome, "JOX COMERCIO DE ROUPAS LTDA");
}

// What the signature covers is what is read: markup outside infNFe neither hides the document
// nor adds to it, and the NFC-e's QR code keeps its CDATA section.
TEST_F(NotasFiscais, WhatIsReadIsTheSignedInfNFe) {
  NotaFiscal& nota = Nova(test::NFeBase55());
  nota.Assinar();
  const std::string assinado = WithoutDeclaration(nota.XMLAssinado());
  NotaFiscal& nfce = Nova(test::NFeBase65());
  nfce.Assinar();
  ASSERT_THAT(nfce.XMLAssinado(), HasSubstr("<qrCode><![CDATA["));
  struct Caso {
    std::string nome;
    std::string xml;
  };
  const Caso casos[] = {
      {"comentario sem marcacao antes do documento",
       test::kDeclaracaoXml + std::string("<!-- gerado pelo ERP -->") + assinado},
      // Not signed, so not read: the issuer and the export group stay the signed ones.
      {"grupos fora do infNFe",
       std::string(test::kDeclaracaoXml) + "<nfeProc><extra><emit><xNome>EMPRESA FORJADA</xNome></emit>" +
           "</extra>" +
           test::TrocadoUmaVez(assinado, "</Signature>",
                    "</Signature><exporta><UFSaidaPais>PR</UFSaidaPais></exporta>") +
           "</nfeProc>"},
      {"NFC-e com o QR code em CDATA", nfce.XMLAssinado()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Lista().Clear();
    ASSERT_TRUE(Lista().LoadFromString(c.xml));
    NotaFiscal& lida = Lista().Items(0);
    EXPECT_TRUE(lida.VerificarAssinatura()) << lida.ErroValidacao();
    EXPECT_EQ(lida.NFe().Emit.xNome, "JOX COMERCIO DE ROUPAS LTDA");
    EXPECT_EQ(lida.NFe().exporta.UFSaidaPais, "");
  }
  EXPECT_THAT(Lista().Items(0).NFe().infNFeSupl.qrCode, StartsWith(kQRCodeSP));
}

TEST_F(NotasFiscais, CalcularNomeArquivoCompleto) {
  TConfiguracoesNFe& c = zelt_.Configuracoes();
  c.Arquivos().SetSepararPorMes(true);
  c.Arquivos().EmissaoPathNFe = true;
  NotaFiscal& nota = Nova(test::NFeBase55());
  EXPECT_THAT([&] { nota.CalcularNomeArquivoCompleto(); },
              ThrowsMessage<EZeltNFeException>(StrEq("ID Inválido. Impossível Salvar XML")));
  nota.GerarXML();

  struct Caso {
    std::string nome, pasta, esperado;
  };
  const std::string chave = test::kChaveBase55;
  const Caso casos[] = {
      {"/var/notas/a.xml", "/outra", "/var/notas/a.xml"},
      {"a.xml", " /pasta ", "/pasta/a.xml"},
      {"a.xml", "/pasta/", "/pasta/a.xml"},
      {"", "/pasta", "/pasta/" + chave + "-nfe.xml"},
      // The configured folder with the month of emission (2024-05).
      {"", "", PastaNFe() + "202405/" + chave + "-nfe.xml"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome + " | " + caso.pasta);
    EXPECT_EQ(nota.CalcularNomeArquivoCompleto(caso.nome, caso.pasta), caso.esperado);
  }
}

// The document's folder is made by the store when it writes there, also when it went away
// between two documents; naming the file makes no folder.
TEST_F(NotasFiscais, TheStoreMakesTheDocumentsFolderWhenItWritesThere) {
  TConfiguracoesNFe& c = zelt_.Configuracoes();
  c.Arquivos().SetSepararPorMes(true);
  c.Arquivos().EmissaoPathNFe = true;
  NotaFiscal& nota = Nova(test::NFeBase55());
  nota.GerarXML();
  const std::string nome = PastaNFe() + "202405/" + test::kChaveBase55 + "-nfe.xml";
  EXPECT_EQ(nota.CalcularNomeArquivoCompleto(), nome);
  EXPECT_FALSE(std::filesystem::exists(PastaNFe()));
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    ASSERT_TRUE(nota.GravarXML());
    EXPECT_EQ(nota.NomeArq(), nome);
    EXPECT_EQ(test::ReadFile(nome), nota.XMLOriginal());
    std::filesystem::remove_all(PastaNFe());
  }
}

TEST_F(NotasFiscais, NewKeyRenamesTheFileInItsFolder) {
  NotaFiscal& nota = Nova(test::NFeBase55());
  nota.GerarXML();
  nota.SetNomeArq("/arquivo/antigo.xml");
  nota.GerarXML();  // same key: the name stays
  EXPECT_EQ(nota.NomeArq(), "/arquivo/antigo.xml");
  nota.NFe().Ide.nNF = 1235;
  nota.GerarXML();
  // 3524051122233300018155001000001235112345678 with its check digit by modulo 11: the
  // weighted sum is 511, remainder 5, digit 6.
  EXPECT_EQ(nota.NomeArq(), "/arquivo/35240511222333000181550010000012351123456786-nfe.xml");
}

TEST_F(NotasFiscais, GravarXMLAndGravarStream) {
  EXPECT_TRUE(Lista().GravarXML((dir_ / "saida" / "x.xml").string()));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "saida"));

  NotaFiscal& a = Nova(test::NFeBase55());
  NotaFiscal& b = Nova(test::NFeBase65());
  ASSERT_TRUE(Lista().GravarXML((dir_ / "saida").string() + "/"));
  const std::string nomeA = (dir_ / "saida").string() + "/" + test::kChaveBase55 + "-nfe.xml";
  EXPECT_EQ(a.NomeArq(), nomeA);
  EXPECT_EQ(test::ReadFile(nomeA), a.XMLOriginal());
  EXPECT_THAT(a.XMLOriginal(), StartsWith(std::string(test::kDeclaracaoXml) + "<NFe xmlns="));
  EXPECT_EQ(test::ReadFile(b.NomeArq()), b.XMLOriginal());

  std::stringstream stream("conteúdo anterior, mais longo do que nada");
  EXPECT_TRUE(b.GravarStream(stream));
  EXPECT_EQ(stream.str(), b.XMLOriginal());
}

// --- Printing ---

TEST_F(NotasFiscais, PrintingGoesThroughTheLinkedReport) {
  NotaFiscal& nota = Nova(test::NFeBase55());
  EXPECT_THAT([&] { nota.Imprimir(); },
              ThrowsMessage<EZeltNFeException>(StrEq("Componente DANFe não associado.")));
  zelt_.Configuracoes().Geral().SetModeloDF(moNFCe);
  EXPECT_THAT([&] { nota.ImprimirPDF(); },
              ThrowsMessage<EZeltNFeException>(StrEq("Componente DANFCe não associado.")));
  EXPECT_THAT([&] { Lista().ImprimirResumidoPDF(); },
              ThrowsMessage<EZeltNFeException>(StrEq("Componente DANFE não associado.")));

  RelatorioDeChamadas relatorio;
  zelt_.SetDANFE(&relatorio);
  nota.Imprimir();
  nota.ImprimirPDF();
  Lista().Imprimir();
  Lista().ImprimirCancelado();
  Lista().ImprimirResumido();
  Lista().ImprimirPDF();
  Lista().ImprimirResumidoPDF();
  struct Esperado {
    std::string operacao;
    const TNFe* nfe;
    bool cancelada;
  };
  const Esperado esperados[] = {
      {"DANFE", &nota.NFe(), false},   {"PDF", &nota.NFe(), false},  {"DANFE", nullptr, false},
      {"DANFE", nullptr, true},        {"Resumido", nullptr, false}, {"PDF", nullptr, false},
      {"ResumidoPDF", nullptr, false},
  };
  ASSERT_EQ(relatorio.chamadas.size(), std::size(esperados));
  for (std::size_t i = 0; i < std::size(esperados); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(relatorio.chamadas[i].operacao, esperados[i].operacao);
    EXPECT_EQ(relatorio.chamadas[i].nfe, esperados[i].nfe);
    EXPECT_EQ(relatorio.chamadas[i].cancelada, esperados[i].cancelada);
  }
}

}  // namespace
}  // namespace jox
