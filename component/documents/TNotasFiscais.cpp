#include "component/documents/TNotasFiscais.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "component/config/TConfiguracoesNFe.h"
#include "component/detail/CodigosStatus.h"
#include "component/detail/MensagemComum.h"
#include "component/detail/Pastas.h"
#include "component/documents/IDonoNotas.h"
#include "component/documents/IImpressaoDANFE.h"
#include "component/ssl/TDFeSSL.h"
#include "model/EZeltNFeException.h"
#include "model/OwnedList.h"
#include "model/ScopeGuard.h"
#include "model/TLeitor.h"
#include "model/TTimeZoneConf.h"
#include "model/TextUtils.h"
#include "platform/FileBytes.h"
#include "xml/ConferenciaNFe.h"

namespace jox {

namespace {

constexpr char kFimNFe[] = "</NFe>";
constexpr char kQuebra[] = "\r\n";

constexpr std::size_t npos = std::string::npos;

// "encoding" and, after it, "utf-8" within the first 50 characters, in any case.
// "<signature" in any letter case, looked for in place: the document is not copied for it.
// Found from its "g", which a document holds a few times where '<' opens every tag.
bool ContemAssinatura(std::string_view texto) {
  static constexpr std::string_view kMarca = "<signature";
  static constexpr std::size_t kG = 3;  // where the "g" stands in the mark
  for (const char g : {'g', 'G'}) {
    const char* const inicio = texto.data();
    const char* const fim = inicio + texto.size();
    for (const char* q = inicio + std::min(kG, texto.size()); q < fim;) {
      q = static_cast<const char*>(std::memchr(q, g, static_cast<std::size_t>(fim - q)));
      if (q == nullptr) break;
      const std::size_t p = static_cast<std::size_t>(q - inicio) - kG;
      if (texto.size() - p >= kMarca.size() && texto[p] == '<') {
        std::size_t i = 1;
        while (i < kMarca.size() && (texto[p + i] | 0x20) == kMarca[i]) ++i;
        if (i == kMarca.size()) return true;
      }
      ++q;
    }
  }
  return false;
}

// The text without the XML declaration that opens it (blanks before it included).
std::string SemDeclaracao(const std::string& texto) {
  const std::size_t inicio = texto.find_first_not_of(" \t\r\n");
  if (inicio == npos || texto.compare(inicio, 5, "<?xml") != 0) return texto;
  const std::size_t fim = texto.find("?>", inicio);
  return fim == npos ? texto : texto.substr(fim + 2);
}

// The text as XMLOriginal holds it: unchanged when it declares UTF-8, else in UTF-8 behind a
// UTF-8 declaration (another declaration gives way: a second one after ours would make the
// text unreadable).
std::string FormaUTF8(const std::string& texto) {
  if (DeclaresUtf8(texto)) return texto;
  // A UTF-8 text without a declaration or a byte-order mark (the writer's) needs nothing but
  // ours in front: one copy, not one per step.
  const std::size_t inicio = texto.find_first_not_of(" \t\r\n");
  if (!StartsWith(texto, "\xEF\xBB\xBF") &&
      (inicio == npos || texto.compare(inicio, 5, "<?xml") != 0) && IsValidUtf8(texto)) {
    std::string formado;
    formado.reserve(std::size(detail::kDeclaracaoUTF8) - 1 + texto.size());
    formado.append(detail::kDeclaracaoUTF8).append(texto);
    return formado;
  }
  return detail::kDeclaracaoUTF8 + SemDeclaracao(TextFileBytesToUtf8(texto));
}

// The length of the XML declaration that opens the text, or 0.
std::size_t TamanhoDaDeclaracao(const std::string& texto) {
  if (!StartsWith(texto, "<?xml")) return 0;
  const std::size_t fim = texto.find("?>");
  return fim == npos ? 0 : fim + 2;
}

// Where the first document of the text ends. A document is wrapped (nfeProc, or the older
// procNFe) only when the wrapper opens before its NFe closes: a bare NFe followed by an
// nfeProc are two documents, not one running to the wrapper's end.
std::size_t FimDoDocumento(const std::string& texto) {
  const std::size_t fimNFe = texto.find(kFimNFe);
  assert(fimNFe != npos);
  for (const char* envelope : {"nfeProc", "procNFe"}) {
    const std::string abre = std::string("<") + envelope;
    const std::size_t inicio = texto.find(abre);
    if (inicio == npos || inicio > fimNFe) continue;
    const std::string fecha = std::string("</") + envelope + ">";
    const std::size_t fim = texto.find(fecha, fimNFe);
    if (fim != npos) return fim + fecha.size();
  }
  return fimNFe + std::string_view(kFimNFe).size();
}

// Where `marca` first occurs in the text from `de`, or npos: a whole document is crossed a
// block at a time.
std::size_t Achar(std::string_view texto, std::string_view marca, std::size_t de = 0) {
  return FindFirst(texto, marca, de);
}

// [inicio, fim) of the Signature element that follows infNFe.
bool LocalizarAssinatura(const std::string& texto, std::size_t& fimInfNFe, std::size_t& inicio,
                         std::size_t& fim) {
  static constexpr std::string_view kFimInfNFe = "</infNFe>";
  static constexpr std::string_view kFimSignature = "</Signature>";
  const std::size_t p = Achar(texto, kFimInfNFe);
  if (p == npos) return false;
  fimInfNFe = p + kFimInfNFe.size();
  inicio = Achar(texto, "<Signature", fimInfNFe);
  if (inicio == npos) return false;
  fim = Achar(texto, kFimSignature, inicio);
  if (fim == npos) return false;
  fim += kFimSignature.size();
  return true;
}

// The signature record of a Signature element in the form the signer writes it, read straight
// from its bytes: its reference and Base64 values, none of which needs decoding, found where a
// reader of the element finds them (each tag occurs once, in this case). False for any other
// text, which the reader reads.
bool LerAssinaturaPropria(std::string_view s, TSignature& sig) {
  static constexpr std::string_view kInicio =
      "<Signature "
      "xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><CanonicalizationMethod ";
  static constexpr std::string_view kUri = "<Reference URI=\"";
  if (!s.starts_with(kInicio)) return false;
  const std::size_t uri = Achar(s, kUri);
  const std::size_t fimUri = uri == npos ? npos : s.find('"', uri + kUri.size());
  if (fimUri == npos) return false;
  const std::string_view valorUri = s.substr(uri + kUri.size(), fimUri - uri - kUri.size());
  if (valorUri.empty() || valorUri.find_first_of("&' \t") != std::string_view::npos) return false;
  std::string_view valores[3];
  static constexpr std::string_view kAbre[3] = {"<DigestValue>", "<SignatureValue>",
                                                "<X509Certificate>"};
  static constexpr std::string_view kFecha[3] = {"</DigestValue>", "</SignatureValue>",
                                                 "</X509Certificate>"};
  for (int i = 0; i < 3; ++i) {
    const std::size_t abre = Achar(s, kAbre[i]);
    const std::size_t fecha = abre == npos ? npos : Achar(s, kFecha[i], abre);
    if (fecha == npos) return false;
    valores[i] = s.substr(abre + kAbre[i].size(), fecha - abre - kAbre[i].size());
    if (!IsBase64Text(valores[i])) return false;
  }
  sig.URI = valorUri;
  sig.DigestValue = valores[0];
  sig.SignatureValue = valores[1];
  sig.X509Certificate = valores[2];
  return true;
}

}  // namespace

NotaFiscal::NotaFiscal(TNotasFiscais& owner) : owner_(owner), nfeW_(nfe_) {}

TConfiguracoesNFe& NotaFiscal::Configuracoes() const {
  return owner_.Configuracoes();
}

IDonoNotas& NotaFiscal::ZeltNFe() const {
  return owner_.ZeltNFe();
}

void NotaFiscal::SetXMLOriginal(const std::string& AValue) {
  xmlOriginal_ = FormaUTF8(AValue);
  xmlAssinado_ = ContemAssinatura(xmlOriginal_) ? xmlOriginal_ : "";
}

const std::string& NotaFiscal::XMLAssinado() {
  if (xmlAssinado_.empty()) Assinar();
  return xmlAssinado_;
}

bool NotaFiscal::Confirmada() const {
  return detail::CstatConfirmada(cStat());
}

bool NotaFiscal::Processada() const {
  return detail::CstatProcessado(cStat());
}

bool NotaFiscal::Cancelada() const {
  return detail::CstatCancelada(cStat());
}

std::string NotaFiscal::NumID() const {
  return OnlyNumbers(nfe_.infNFe.ID);
}

void NotaFiscal::ConfigurarEscritor() {
  TConfiguracoesNFe& c = Configuracoes();

  TGeradorOpcoes& gerador = nfeW_.Gerador.Opcoes;
  gerador.FormatoAlerta = c.Geral().FormatoAlerta();
  gerador.RetirarAcentos = c.Geral().RetirarAcentos;
  gerador.RetirarEspacos = c.Geral().RetirarEspacos;
  gerador.IdentarXML = c.Geral().IdentarXML;
  nfeW_.Opcoes.NormatizarMunicipios = c.Arquivos().NormatizarMunicipios;
  nfeW_.Opcoes.PathArquivoMunicipios = c.Arquivos().PathArquivoMunicipios.string();
  nfeW_.Opcoes.CamposFatObrigatorios = c.Geral().CamposFatObrigatorios;
  nfeW_.Opcoes.ForcarGerarTagRejeicao938 = c.Geral().ForcarGerarTagRejeicao938;
  nfeW_.Opcoes.GerarTXTSimultaneamente = false;
  ZeltNFe().AplicarTimeZoneConf();
  nfeW_.IdCSRT = c.RespTec().IdCSRT;
  nfeW_.CSRT = c.RespTec().CSRT;
}

std::string NotaFiscal::GerarXML() {
  Gerar();
  // A signing right after signs this very text instead of writing it again.
  GuardarGeracao(false);
  return xmlOriginal_;
}

void NotaFiscal::GuardarGeracao(bool tomarTexto) {
  // The first record is made as a copy of the model: no empty model built to be overwritten.
  if (geracao_)
    geracao_->modelo = nfe_;
  else
    geracao_ = std::make_unique<Geracao>(nfe_);
  Geracao& g = *geracao_;
  g.gerador = nfeW_.Gerador.Opcoes;
  g.escritor = nfeW_.Opcoes;
  g.idCSRT = nfeW_.IdCSRT;
  g.csrt = nfeW_.CSRT;
  g.fuso = GetTimeZoneConf();
  if (tomarTexto) {
    g.texto = std::move(xmlOriginal_);
    xmlOriginal_.clear();
  } else {
    g.texto.assign(xmlOriginal_);
  }
  g.alertas = alertas_;
  g.guardada = true;
}

void NotaFiscal::Gerar() {
  const std::string idAnterior = nfe_.infNFe.ID;
  ConfigurarEscritor();
  nfeW_.GerarXml();
  // The writer's text is taken, not copied, when it is already in the form kept: the writer
  // starts its text anew at each generation.
  std::string& gerado = nfeW_.Gerador.ArquivoFormatoXML;
  if (DeclaresUtf8(gerado)) {
    xmlOriginal_ = std::move(gerado);
    gerado.clear();
    xmlAssinado_ = ContemAssinatura(xmlOriginal_) ? xmlOriginal_ : "";
  } else {
    SetXMLOriginal(gerado);
  }

  // A new key names the file anew, in the folder it had.
  if (!nomeArq_.empty() && nfe_.infNFe.ID != idAnterior)
    nomeArq_ =
        CalcularNomeArquivoCompleto("", std::filesystem::path(nomeArq_).parent_path().string());

  alertas_.clear();
  for (const std::string& alerta : nfeW_.Gerador.ListaDeAlertas) alertas_ += alerta + kQuebra;
}

void NotaFiscal::Assinar() {
  TDFeSSL& ssl = ZeltNFe().SSL();
  if (!ssl.AntesDeAssinar) ssl.ValidarCNPJCertificado(nfe_.Emit.CNPJCPF);

  // Nothing half done may stay behind: a text signed without its QR code, or a signature
  // record that no text carries, would go to SEFAZ as if complete. The texts are taken, not
  // copied: the signing writes both anew before it reads them.
  std::string originalAntes = std::move(xmlOriginal_);
  std::string assinadoAntes = std::move(xmlAssinado_);
  TSignature assinaturaAntes = nfe_.signature;
  TinfNFeSupl suplAntes = nfe_.infNFeSupl;
  {
    // Put back by moves, which cannot fail while the exception leaves; the signature record
    // copies rather than moves, so its four values go one by one.
    static_assert(std::is_nothrow_move_assignable_v<TinfNFeSupl>);
    ScopeFail desfazer([&]() noexcept {
      xmlOriginal_ = std::move(originalAntes);
      xmlAssinado_ = std::move(assinadoAntes);
      TSignature& assinatura = nfe_.signature;
      assinatura.URI = std::move(assinaturaAntes.URI);
      assinatura.DigestValue = std::move(assinaturaAntes.DigestValue);
      assinatura.SignatureValue = std::move(assinaturaAntes.SignatureValue);
      assinatura.X509Certificate = std::move(assinaturaAntes.X509Certificate);
      nfe_.infNFeSupl = std::move(suplAntes);
    });
    AssinarGerado();
  }

  TArquivosConfNFe& arquivos = Configuracoes().Arquivos();
  if (arquivos.Salvar && !arquivos.SalvarApenasNFeProcessadas) {
    const std::string nome = nomeArq_.empty() ? CalcularNomeArquivoCompleto() : nomeArq_;
    if (ZeltNFe().Gravar(nome, xmlAssinado_)) nomeArq_ = nome;
  }
}

bool NotaFiscal::GeracaoGuardadaServe() {
  // Nothing kept: the generation that follows takes the settings itself.
  if (!geracao_ || !geracao_->guardada) return false;
  Geracao& g = *geracao_;
  ConfigurarEscritor();
  if (!(g.gerador == nfeW_.Gerador.Opcoes) || !(g.escritor == nfeW_.Opcoes) ||
      g.idCSRT != nfeW_.IdCSRT || g.csrt != nfeW_.CSRT || !(g.fuso == GetTimeZoneConf()))
    return false;
  // The signature record is left out: the signing takes away whatever signature the text
  // carries, and signs the rest.
  g.modelo.signature = nfe_.signature;
  return g.modelo == nfe_;
}

void NotaFiscal::AssinarGerado() {
  // An NFC-e gets its QR code from the new digest; an old one would only sit in the way.
  if (nfe_.Ide.modelo == 65) nfe_.infNFeSupl = TinfNFeSupl();
  // The send signs again a document signed a step before and unchanged since: the text the
  // writer gave for this model and these settings is the one it would give again.
  // The text signed is the one kept from the generation, not a copy of it: both texts of the
  // document are written anew from the signed one below (and put back if the signing fails).
  // A hook run before the signing, which may look at the document, sees its text as it was.
  const bool tomarTexto = !ZeltNFe().SSL().AntesDeAssinar;
  if (GeracaoGuardadaServe()) {
    if (!tomarTexto) SetXMLOriginal(geracao_->texto);
    alertas_ = geracao_->alertas;
  } else {
    if (geracao_) geracao_->guardada = false;
    Gerar();
    GuardarGeracao(tomarTexto);
  }
  // The signed text is kept once as xmlAssinado_; xmlOriginal_ follows it below.
  xmlAssinado_ = ZeltNFe().SSL().Assinar(geracao_->texto, "NFe", "infNFe");
  const std::string& assinado = xmlAssinado_;

  std::size_t fimInfNFe = 0, inicioAssinatura = 0, fimAssinatura = 0;
  if (!LocalizarAssinatura(assinado, fimInfNFe, inicioAssinatura, fimAssinatura))
    throw EZeltNFeException("Assinatura não encontrada no XML assinado da nota: " +
                            std::to_string(nfe_.Ide.nNF));
  TSignature& sig = nfe_.signature;
  if (!LerAssinaturaPropria(
          std::string_view(assinado).substr(inicioAssinatura, fimAssinatura - inicioAssinatura),
          sig)) {
    TLeitor leitor;
    leitor.Grupo = assinado.substr(inicioAssinatura, fimAssinatura - inicioAssinatura);
    sig.URI = leitor.rAtributo("Reference URI=");
    sig.DigestValue = leitor.rCampo(tcStr, "DigestValue").Texto();
    sig.SignatureValue = leitor.rCampo(tcStr, "SignatureValue").Texto();
    sig.X509Certificate = leitor.rCampo(tcStr, "X509Certificate").Texto();
  }

  if (nfe_.Ide.modelo != 65) {
    xmlOriginal_ = xmlAssinado_;
    return;
  }

  const TDest& dest = nfe_.Dest;
  const std::string destinatario =
      Trim(!dest.idEstrangeiro.empty() ? dest.idEstrangeiro : dest.CNPJCPF);
  const double versao = nfe_.infNFe.Versao();
  IDonoNotas& zelt = ZeltNFe();
  nfe_.infNFeSupl.qrCode =
      zelt.GetURLQRCode(nfe_.Ide.cUF, nfe_.Ide.tpAmb, NumID(), destinatario, nfe_.Ide.dEmi,
                        nfe_.Total.ICMSTot.vNF, nfe_.Total.ICMSTot.vICMS, sig.DigestValue, versao);
  if (versao >= 4.0)
    nfe_.infNFeSupl.urlChave = zelt.GetURLConsultaNFCe(nfe_.Ide.cUF, nfe_.Ide.tpAmb, versao);

  // Only infNFeSupl is written again and put after infNFe: infNFe and Signature stay the very
  // bytes that were signed, whatever the digest method or the indentation, so the signature
  // holds without being computed again.
  std::string supl = nfeW_.GerarGrupoInfNFeSupl();
  static constexpr std::string_view kFimSupl = "</infNFeSupl>";
  const std::size_t inicioSupl = supl.find("<infNFeSupl");
  const std::size_t fimSupl = supl.find(kFimSupl, inicioSupl);
  if (inicioSupl == npos || fimSupl == npos)
    throw EZeltNFeException("Grupo infNFeSupl não gerado para a nota: " +
                            std::to_string(nfe_.Ide.nNF));
  supl = ReplaceAll(ReplaceAll(supl.substr(inicioSupl, fimSupl + kFimSupl.size() - inicioSupl),
                               "\r", ""),
                    "\n", "");
  for (const std::string& alerta : nfeW_.Gerador.ListaDeAlertas) alertas_ += alerta + kQuebra;

  xmlAssinado_.replace(fimInfNFe, inicioAssinatura - fimInfNFe, supl);
  xmlOriginal_ = xmlAssinado_;
}

const std::string& NotaFiscal::TextoDoNFe(std::string& montado) const {
  const std::string& texto = xmlAssinado_.empty() ? xmlOriginal_ : xmlAssinado_;
  const std::size_t inicio = texto.find("<NFe xmlns");
  if (inicio == npos) return texto;
  // Not find: the first letter of the tag opens every tag of the text.
  const std::size_t fim = Achar(texto, kFimNFe, inicio);
  if (fim == npos) return texto;
  const std::size_t tamanho = fim + std::string_view(kFimNFe).size() - inicio;
  const std::size_t declaracao = TamanhoDaDeclaracao(texto);
  // No copy of a text that is already just that: a document of hundreds of kB copied for
  // every check costs fresh memory pages each time.
  if (inicio == declaracao && inicio + tamanho == texto.size()) return texto;
  montado.assign(texto, 0, declaracao);
  montado.append(texto, inicio, tamanho);
  return montado;
}

void NotaFiscal::Validar() {
  IDonoNotas& zelt = ZeltNFe();
  bool ok = false;
  const TkdwVersaoDF versaoDF = NumeroToVersaoDF(nfe_.infNFe.Versao(), ok);
  const TkdwModeloDF modelo = CodigoToModeloDF(std::to_string(nfe_.Ide.modelo), ok);
  const TLayOut servico =
      detail::EhAutorizacao(versaoDF, modelo, nfe_.Ide.cUF) ? LayNfeAutorizacao : LayNfeRecepcao;
  const std::string schema = zelt.GerarNomeArqSchema(servico, nfe_.infNFe.Versao());

  std::string montado;
  const std::string& texto = TextoDoNFe(montado);
  // The send validates again what the chain validated a step before: the very bytes that
  // passed against the same schema pass again without a second look. Only a pass is kept, and
  // a text differing in any byte is looked at anew.
  if (validacao_.aprovada && validacao_.schema == schema && validacao_.texto == texto) return;
  validacao_.aprovada = false;
  std::string msgErro;
  if (zelt.SSL().Validar(texto, schema, msgErro)) {
    // Into the buffers kept: no fresh memory for a text of hundreds of kB at each validation.
    validacao_.texto.assign(texto);
    validacao_.schema.assign(schema);
    validacao_.aprovada = true;
    return;
  }

  erroValidacao_ =
      "Falha na validação dos dados da nota: " + std::to_string(nfe_.Ide.nNF) + kQuebra + alertas_;
  erroValidacaoCompleto_ = erroValidacao_ + kQuebra + msgErro;
  throw EZeltNFeException(Configuracoes().Geral().ExibirErroSchema ? erroValidacaoCompleto_
                                                                   : erroValidacao_);
}

bool NotaFiscal::VerificarAssinatura() {
  std::string msgErro;
  std::string montado;
  const bool ok = ZeltNFe().SSL().VerificarAssinatura(TextoDoNFe(montado), msgErro, "infNFe");
  if (!ok)
    erroValidacao_ = "Falha na validação da assinatura da nota: " + std::to_string(nfe_.Ide.nNF) +
                     kQuebra + msgErro;
  return ok;
}

bool NotaFiscal::LerXML(const std::string& AXML) {
  // The reader decodes every field's character references itself; decoding the whole text
  // first would decode "&amp;lt;" twice and turn escaped text into markup. What it reads is
  // checked first: a text whose infNFe the reader and the signature check would see
  // differently leaves the document as it was.
  const std::string original = FormaUTF8(AXML);
  std::string texto = TextFileBytesToUtf8(original);
  ConferirLeituraNFe(texto);
  SetXMLOriginal(original);
  if (!nfeR_) nfeR_ = std::make_unique<TNFeR>(nfe_);
  nfeR_->Leitor.Arquivo = std::move(texto);
  nfeR_->LerXml();
  return true;
}

std::string NotaFiscal::CalcularNomeArquivoCompleto(const std::string& NomeArquivo,
                                                    const std::string& PathArquivo) {
  std::string nome = NomeArquivo;
  if (nome.empty()) {
    const std::string id = NumID();
    if (id.empty()) throw EZeltNFeException("ID Inválido. Impossível Salvar XML");
    nome = id + "-nfe.xml";
  }
  if (std::filesystem::path(nome).has_parent_path()) return nome;

  std::string pasta = Trim(PathArquivo);
  if (pasta.empty()) {
    TConfiguracoesNFe& c = Configuracoes();
    // The name only: the store makes the folder when it writes there. The date is taken only
    // where a folder level is named by it (0 is now).
    const TDateTime data = c.Arquivos().EmissaoPathNFe ? nfe_.Ide.dEmi : 0;
    pasta =
        c.Arquivos().NomePathNFe(data, nfe_.Emit.CNPJCPF, nfe_.Emit.IE, nfe_.Ide.modelo).string();
  }
  return detail::ComSeparadorFinal(pasta) + nome;
}

bool NotaFiscal::GravarXML(const std::string& NomeArquivo, const std::string& PathArquivo) {
  if (xmlOriginal_.empty()) GerarXML();
  nomeArq_ = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
  return ZeltNFe().Gravar(nomeArq_, xmlOriginal_);
}

bool NotaFiscal::GravarStream(std::stringstream& AStream) {
  if (xmlOriginal_.empty()) GerarXML();
  AStream.str("");
  AStream.clear();
  AStream << xmlOriginal_;
  return true;
}

void NotaFiscal::Imprimir() {
  IDonoNotas& zelt = ZeltNFe();
  if (!zelt.DANFE())
    throw EZeltNFeException("Componente DA" + zelt.GetNomeModeloDFe() + " não associado.");
  zelt.DANFE()->ImprimirDANFE(&nfe_);
}

void NotaFiscal::ImprimirPDF() {
  IDonoNotas& zelt = ZeltNFe();
  if (!zelt.DANFE())
    throw EZeltNFeException("Componente DA" + zelt.GetNomeModeloDFe() + " não associado.");
  zelt.DANFE()->ImprimirDANFEPDF(&nfe_);
}

TConfiguracoesNFe& TNotasFiscais::Configuracoes() const {
  return zeltNFe_.Configuracoes();
}

std::unique_ptr<NotaFiscal> TNotasFiscais::Nova() {
  auto nota = std::make_unique<NotaFiscal>(*this);
  TConfiguracoesNFe& c = Configuracoes();
  TNFe& nfe = nota->NFe();
  nfe.Ide.modelo = c.Geral().ModeloDFCodigo();
  nfe.infNFe.SetVersao(VersaoDFToNumero(c.Geral().VersaoDF));
  nfe.Ide.tpNF = tnSaida;
  nfe.Ide.indPag = ipVista;
  nfe.Ide.verProc = "ZeltNFe";
  nfe.Ide.tpAmb = c.WebServices().Ambiente;
  nfe.Ide.tpEmis = c.Geral().FormaEmissao();
  if (const IImpressaoDANFE* danfe = zeltNFe_.DANFE()) nfe.Ide.tpImp = danfe->TipoDANFE();
  nfe.Emit.EnderEmit.xPais = "BRASIL";
  nfe.Emit.EnderEmit.cPais = 1058;
  nfe.Emit.EnderEmit.nro = "SEM NUMERO";
  nfe.Dest.EnderDest.xPais = "BRASIL";
  nfe.Dest.EnderDest.cPais = 1058;
  return nota;
}

NotaFiscal& TNotasFiscais::Add() {
  return *items_.emplace_back(Nova());
}

NotaFiscal& TNotasFiscais::Insert(std::size_t index) {
  // A negative index given as a signed number arrives here wrapped; the message shows it back.
  if (index > items_.size()) ErroIndiceLista(static_cast<long long>(index));
  auto it = items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), Nova());
  return **it;
}

NotaFiscal& TNotasFiscais::Items(std::size_t index) const {
  if (index >= items_.size()) ErroIndiceLista(static_cast<long long>(index));
  return *items_[index];
}

void TNotasFiscais::Delete(std::size_t index) {
  if (index >= items_.size()) ErroIndiceLista(static_cast<long long>(index));
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TNotasFiscais::Assinar() {
  for (auto& nota : items_) nota->Assinar();
}

void TNotasFiscais::Validar() {
  for (auto& nota : items_) nota->Validar();
}

bool TNotasFiscais::VerificarAssinatura(std::string& Erros) {
  Erros.clear();
  if (items_.empty()) {
    Erros = "Nenhuma " + zeltNFe_.GetNomeModeloDFe() + " carregada";
    return false;
  }
  bool ok = true;
  for (auto& nota : items_) {
    if (nota->VerificarAssinatura()) continue;
    Erros += nota->ErroValidacao() + kQuebra;
    ok = false;
  }
  return ok;
}

IImpressaoDANFE& TNotasFiscais::DANFEAssociado() const {
  IImpressaoDANFE* danfe = zeltNFe_.DANFE();
  if (!danfe) throw EZeltNFeException("Componente DANFE não associado.");
  return *danfe;
}

void TNotasFiscais::Imprimir() {
  DANFEAssociado().ImprimirDANFE();
}

void TNotasFiscais::ImprimirCancelado() {
  DANFEAssociado().ImprimirDANFECancelado();
}

void TNotasFiscais::ImprimirResumido() {
  DANFEAssociado().ImprimirDANFEResumido();
}

void TNotasFiscais::ImprimirPDF() {
  DANFEAssociado().ImprimirDANFEPDF();
}

void TNotasFiscais::ImprimirPDFEImprimir(const std::function<bool()>& antesDeImprimir) {
  DANFEAssociado().ImprimirDANFEPDFEImprimir(nullptr, antesDeImprimir);
}

void TNotasFiscais::ImprimirResumidoPDF() {
  DANFEAssociado().ImprimirDANFEResumidoPDF();
}

bool TNotasFiscais::LoadFromString(const std::string& AXMLString, bool AGerarNFe) {
  std::string texto = AXMLString;
  if (DeclaresUtf8(texto)) texto = SemDeclaracao(TextFileBytesToUtf8(texto));

  while (texto.find(kFimNFe) != npos) {
    const std::size_t fim = FimDoDocumento(texto);
    const std::string documento = texto.substr(0, fim);
    texto = Trim(std::string_view(texto).substr(fim));

    Add();
    // A half-read document must not stay in the list as if it had been loaded.
    ScopeFail retirar([this]() noexcept { items_.pop_back(); });
    items_.back()->LerXML(documento);
    if (AGerarNFe) items_.back()->GerarXML();
  }
  return !items_.empty();
}

bool TNotasFiscais::LoadFromStream(std::istream& AStream, bool AGerarNFe) {
  AStream.clear();
  AStream.seekg(0);
  const std::string texto{std::istreambuf_iterator<char>(AStream),
                          std::istreambuf_iterator<char>()};
  return LoadFromString(texto, AGerarNFe);
}

bool TNotasFiscais::LoadFromFile(const std::filesystem::path& CaminhoArquivo, bool AGerarNFe) {
  const std::optional<std::string> texto = TryReadFileBytes(CaminhoArquivo);
  if (!texto)
    throw EZeltNFeException("Não foi possível abrir o arquivo \"" + CaminhoArquivo.string() + "\"");
  const std::size_t antes = items_.size();
  if (!LoadFromString(*texto, AGerarNFe)) return false;
  for (std::size_t i = antes; i < items_.size(); ++i)
    items_[i]->SetNomeArq(CaminhoArquivo.string());
  return true;
}

bool TNotasFiscais::GravarXML(const std::string& PathNomeArquivo) {
  const std::filesystem::path caminho(PathNomeArquivo);
  const std::string pasta = caminho.parent_path().string();
  const std::string nome = caminho.filename().string();
  for (auto& nota : items_)
    if (!nota->GravarXML(nome, pasta)) return false;
  return true;
}

}  // namespace jox
