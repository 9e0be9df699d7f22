/*
 * Ties together the parts the NF-e component owns, links it to one report, and derives the texts
 * and file names that documents and services ask of it. The configuration is read at each call, so
 * QR codes, schema names and service addresses follow its current state. Work in progress can be
 * exchanged whole between owners, while the configuration and the linked report stay in place.
 * Failures reported through the funnel may return to the caller, so code after them must still
 * cope with a missing result.
 */
#include "component/TZeltNFe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iterator>
#include <utility>

#include "component/detail/CodigosStatus.h"
#include "model/EZeltNFeException.h"
#include "model/FiscalHelpers.h"
#include "model/Modulo11.h"
#include "model/NFeNamespace.h"
#include "model/TNFe.h"
#include "model/TTimeZoneConf.h"
#include "model/TextUtils.h"
#include "platform/Hash.h"
#include "platform/ParseNumber.h"

namespace jox {

namespace {

// States whose QR-code readers expect the hexadecimal date and digest in lower case.
inline constexpr int kUFQRCodeHexMinusculo[] = {35, 41, 50};

// Emission types whose code goes into the contingency key; any other gives "0".
inline constexpr TkdwTipoEmissao kTipoEmissaoNaChaveContingencia[] = {teContingencia, teFSDA,
                                                                      teSVCAN, teSVCRS};

// Event types of an event text, by the schema that validates it; any other type is a
// correction letter.
inline constexpr CodePair<TSchemaNFe> kTpEventoSchema[] = {
    {"110111", schEnvEventoCancNFe}, {"210200", schEnvConfRecebto}, {"210210", schEnvConfRecebto},
    {"210220", schEnvConfRecebto},   {"210240", schEnvConfRecebto}, {"110140", schEnvEPEC}};

template <class T, std::size_t N>
bool EstaNaTabela(const T (&tabela)[N], const T& valor) {
  return std::find(std::begin(tabela), std::end(tabela), valor) != std::end(tabela);
}

// ToHex takes a flag for upper case, hence the negation.
std::string Hex(const std::string& texto, bool minusculo) {
  return ToHex(texto, !minusculo);
}

// Whole cents, rounded half away from zero.
std::int64_t Centavos(const Decimal4& valor) {
  const std::int64_t raw = valor.Raw();
  // Raw() counts ten-thousandths. 12.3450 is 123450; adding 50 and dividing by 100 gives 1235
  // cents. Integer division drops the remainder towards zero, so a negative value needs -50 to
  // round the same way.
  return (raw + (raw < 0 ? -50 : 50)) / 100;
}

std::string Dia(TDateTime data) {
  return IntToZeroPadded(DecodeDateTime(data).day, 2);
}

}  // namespace

TZeltNFe::TZeltNFe()
    : notasFiscais_(std::make_unique<TNotasFiscais>(*this)),
      cartaCorrecao_(std::make_unique<TCartaCorrecao>()),
      eventoNFe_(std::make_unique<TEventoNFe>()),
      inutNFe_(std::make_unique<TinutNFe>()),
      webServices_(std::make_unique<TWebServices>(*this)) {}

// Released here, while the component is still whole: a part that asks its owner for something
// during its own destruction still reaches this class. Left to the members' own destruction, the
// order would be the reverse of their declaration, with the services first.
TZeltNFe::~TZeltNFe() {
  notasFiscais_.reset();
  cartaCorrecao_.reset();
  eventoNFe_.reset();
  inutNFe_.reset();
  webServices_.reset();
}

TZeltNFe::Trabalho TZeltNFe::NovoTrabalho() const {
  return Trabalho{{}, TEventoNFe(), webServices_->NovosServicos()};
}

// The contents change places, not the owning objects, so a reference from EventoNFe() stays valid
// but then shows the other owner's events. The correction letter, the inutilização request and the
// status are not part of the exchange. Being noexcept, an exception escaping from a swap would end
// the program.
void TZeltNFe::TrocarTrabalho(Trabalho& outro) noexcept {
  notasFiscais_->TrocarItens(outro.notas);
  std::swap(*eventoNFe_, outro.eventos);
  webServices_->TrocarServicos(outro.servicos);
}

// Configuracoes() casts the base's object to TConfiguracoesNFe without a check, so what is created
// here must be of that type or derived from it.
std::unique_ptr<TConfiguracoes> TZeltNFe::CriarConfiguracoes() {
  return std::make_unique<TConfiguracoesNFe>(this);
}

void TZeltNFe::LancarExcecao(const std::string& texto) const {
  // Raised from the failure being handled, when there is one: whoever catches it can still tell
  // by its type whose failure it was (a disk that failed a write, memory exhausted).
  std::throw_with_nested(EZeltNFeException(texto));
}

void TZeltNFe::SetDANFE(TZeltDFeDANFeReport* value) {
  if (value == danfe_) return;
  TZeltDFeDANFeReport* anterior = danfe_;
  // Stored first: the report's former component, this one included, is cleared only while it
  // still holds that report.
  danfe_ = value;
  // The base pointer is taken while the report is whole, so Notification can compare addresses
  // without converting a pointer to an object already being destroyed.
  danfeComponente_ = value;
  if (anterior) {
    RemoveFreeNotification(*anterior);
    // Only a link to this component is cleared; the report may already point elsewhere.
    if (anterior->ZeltNFe() == this) anterior->Vinculado(nullptr, nullptr, nullptr);
  }
  if (value) {
    FreeNotification(*value);
    value->Vinculado(this, this, this);
  }
}

void TZeltNFe::Notification(TZeltComponent& removed) {
  TZeltDFe::Notification(removed);
  // By address: the removed report is half destroyed and has lost its class.
  if (&removed == danfeComponente_) {
    danfe_ = nullptr;
    danfeComponente_ = nullptr;
  }
}

void TZeltNFe::SetStatus(TStatusZeltNFe value) {
  if (value == status_) return;
  // Stored before the event fires, so a handler reads the new status, and one that sets the same
  // value again returns at once instead of recursing.
  status_ = value;
  if (OnStatusChange) OnStatusChange();
}

TZeltDFeDANFeReport* TZeltNFe::DANFEAssociado() {
  // The funnel may return instead of throwing; the null then handed back is why each printing
  // method tests the pointer.
  if (!danfe_) GerarException("Componente DANFE não associado.");
  return danfe_;
}

void TZeltNFe::ImprimirEvento() {
  if (TZeltDFeDANFeReport* r = DANFEAssociado()) r->ImprimirEVENTO();
}

void TZeltNFe::ImprimirEventoPDF() {
  if (TZeltDFeDANFeReport* r = DANFEAssociado()) r->ImprimirEVENTOPDF();
}

void TZeltNFe::ImprimirInutilizacao() {
  if (TZeltDFeDANFeReport* r = DANFEAssociado()) r->ImprimirINUTILIZACAO();
}

void TZeltNFe::ImprimirInutilizacaoPDF() {
  if (TZeltDFeDANFeReport* r = DANFEAssociado()) r->ImprimirINUTILIZACAOPDF();
}

void TZeltNFe::AplicarTimeZoneConf() {
  GetTimeZoneConf().Assign(Configuracoes().WebServices().TimeZoneConf);
}

std::string TZeltNFe::GetURLConsultaNFCe(int CUF, TkdwTipoAmbiente TipoAmbiente, double Versao) {
  bool ok;
  const TkdwVersaoQrCode versaoQR =
      AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode, NumeroToVersaoDF(Versao, ok));
  return LerURLDeParams("NFCe", CUFToUF(CUF), TipoAmbiente, "URL-ConsultaNFCe",
                        VersaoQrCodeToNumero(versaoQR));
}

// Builds the parameters, hashes them together with the token's id and the token, and appends only
// the id and the hash to the address; the token itself does not go into the text. The hash covers
// the exact characters printed, so a change to order, case or separators in the parameters changes
// it too.
std::string TZeltNFe::GetURLQRCode(int CUF, TkdwTipoAmbiente TipoAmbiente,
                                   const std::string& AChaveNFe, const std::string& Destinatario,
                                   TDateTime DataHoraEmissao, const Decimal4& ValorTotalNF,
                                   const Decimal4& ValorTotalICMS, const std::string& DigestValue,
                                   double Versao) {
  TGeralConfNFe& geral = Configuracoes().Geral();
  // A hash over a made-up token is rejected by every authority; better to stop here.
  if (geral.CSC().empty())
    throw EZeltNFeException("CSC não informado: o QR Code da NFC-e não pode ser gerado.");

  bool ok;
  const TkdwVersaoQrCode versaoQR =
      AjustarVersaoQRCode(geral.VersaoQRCode, NumeroToVersaoDF(Versao, ok));
  const std::string uf = CUFToUF(CUF);
  const std::string endereco =
      LerURLDeParams("NFCe", uf, TipoAmbiente, "URL-QRCode", VersaoQrCodeToNumero(versaoQR));

  // Leaves bare digits, dropping a prefix such as "NFe"; the test on position 34 below counts from
  // the key's first digit.
  const std::string chave = OnlyNumbers(AChaveNFe);
  const std::string destinatario = Trim(Destinatario);

  // The offset must follow this component's configuration, not the last one applied.
  AplicarTimeZoneConf();
  const bool minusculo = EstaNaTabela(kUFQRCodeHexMinusculo, CUF);
  const std::string dataHex =
      Hex(DateTimeToISO(DataHoraEmissao) + UtcOffsetForState(uf, DataHoraEmissao), minusculo);
  const std::string digestHex = Hex(DigestValue, minusculo);

  const std::string token = geral.CSC();
  long long idCSC = 0;
  const std::string idCSCTexto = Trim(geral.IdCSC());
  // Up to 18 characters always fit a long long. A longer id, or one that is not a number, counts
  // as 0.
  if (idCSCTexto.size() <= 18) idCSC = ParseInteger<long long>(idCSCTexto, 0).value_or(0);
  // An id of 1 is written "1" in version 2 and "000001" in version 1.
  const std::string idToken =
      versaoQR == veqr200 ? std::to_string(idCSC) : IntToZeroPadded(idCSC, 6);

  const std::string vNF = ValorTotalNF.ToString(2);
  const std::string vICMS = ValorTotalICMS.ToString(2);
  const std::string ambiente = TipoAmbienteToCodigo(TipoAmbiente);

  std::string parametros;
  if (versaoQR == veqr200) {
    parametros = chave + "|2|" + ambiente + "|";
    // Offline emission (type 9) carries the values the authority cannot look up yet.
    if (chave.size() >= 35 && chave[34] == '9')
      parametros += Dia(DataHoraEmissao) + "|" + vNF + "|" + digestHex + "|";
  } else {
    parametros = "chNFe=" + chave + "&nVersao=100&tpAmb=" + ambiente;
    if (!destinatario.empty()) parametros += "&cDest=" + destinatario;
    parametros += "&dhEmi=" + dataHex + "&vNF=" + vNF + "&vICMS=" + vICMS + "&digVal=" + digestHex +
                  "&cIdToken=";
  }

  const std::string hash = ToHex(Sha1(parametros + idToken + token), true);

  if (versaoQR == veqr200) {
    // The configured address may already carry "?p="; a second one would break the query.
    const std::string separador = endereco.find("?p=") == std::string::npos ? "?p=" : "";
    return endereco + separador + parametros + idToken + "|" + hash;
  }
  const std::string separador = endereco.find('?') == std::string::npos ? "?" : "&";
  return endereco + separador + parametros + idToken + "&cHashQRCode=" + hash;
}

// Joins state (2), emission type (1), recipient's document (14), total in cents (14), the ICMS and
// ST flags (1 each) and day of issue (2): 35 digits, with the check digit as the 36th. A recipient
// abroad has no state or document to use, so "99" and 14 zeros take their places.
std::string TZeltNFe::GerarChaveContingencia(const TNFe& FNFe) {
  const bool exterior = FNFe.Dest.EnderDest.UF == "EX";

  std::string chave;
  if (exterior) {
    chave = "99";
  } else {
    // A municipality code starts with its state's code: 3550308 gives "35". An outgoing document
    // uses the recipient's municipality, any other the issuer's.
    const int cMun = FNFe.Ide.tpNF == tnSaida ? FNFe.Dest.EnderDest.cMun : FNFe.Emit.EnderEmit.cMun;
    chave = std::to_string(cMun).substr(0, 2);
  }

  chave += EstaNaTabela(kTipoEmissaoNaChaveContingencia, FNFe.Ide.tpEmis)
               ? TipoEmissaoToCodigo(FNFe.Ide.tpEmis)
               : "0";
  chave += exterior ? std::string(14, '0') : PadLeft(Trim(FNFe.Dest.CNPJCPF), 14);

  std::string centavos = std::to_string(Centavos(FNFe.Total.ICMSTot.vNF));
  // A total too long for the field keeps its last 14 digits, so the positions after it do not
  // move.
  if (centavos.size() > 14) centavos = centavos.substr(centavos.size() - 14);
  chave += PadLeft(centavos, 14);

  // "1" says the tax is present, "2" that it is zero.
  chave += FNFe.Total.ICMSTot.vICMS.IsZero() ? "2" : "1";
  chave += FNFe.Total.ICMSTot.vST.IsZero() ? "2" : "1";
  chave += Dia(FNFe.Ide.dEmi);

  // Weighed as the access key is.
  const bool completa = chave.size() == 35 && IsDigitsOnlyText(chave);
  return chave + std::to_string(completa ? DigitoModulo11(chave, kPesoMaiorChave) : 0);
}

bool TZeltNFe::CstatConfirmada(int AValue) {
  return detail::CstatConfirmada(AValue);
}

bool TZeltNFe::CstatProcessado(int AValue) {
  return detail::CstatProcessado(AValue);
}

bool TZeltNFe::CstatCancelada(int AValue) {
  return detail::CstatCancelada(AValue);
}

bool TZeltNFe::EhAutorizacao(TkdwVersaoDF AVersao, TkdwModeloDF AModelo, int AUFCodigo) {
  return detail::EhAutorizacao(AVersao, AModelo, AUFCodigo);
}

TkdwVersaoQrCode TZeltNFe::AjustarVersaoQRCode(TkdwVersaoQrCode AVersaoQRCode,
                                               TkdwVersaoDF AVersaoXML) {
  // Relies on the layout versions being declared from oldest to newest. Up to ve310 the configured
  // QR version is ignored: veqr200 still gives veqr000. Later layouts raise veqr000 to veqr100 and
  // keep veqr200.
  if (AVersaoXML <= ve310) return veqr000;
  if (AVersaoQRCode == veqr000 || AVersaoQRCode == veqr100) return veqr100;
  return AVersaoQRCode;
}

std::string TZeltNFe::NomeSchemaDoServico(const std::string& NomeServico) {
  bool ok;
  const TLayOut layOut = ServicoToLayOut(NomeServico, ok);
  if (!ok) return "";
  return SchemaNFeToNome(LayOutToSchemaNFe(layOut));
}

// The last answer is reused only while layout, version, folder and separator all match, so
// changing the configuration leads to a new search. A match returns the stored path without
// looking at the disk again. A service without a schema is not remembered.
std::string TZeltNFe::GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico) {
  NomeDeSchema& u = ultimoSchema_;
  const std::string& pasta = Configuracoes().Arquivos().PathSchemas().native();
  if (u.layOut == ALayOut && u.versao == VersaoServico && u.pasta == pasta &&
      u.separador == SeparadorVersaoSchema)
    return u.arquivo;
  const std::string schema = NomeSchemaDoServico(LayOutToServico(ALayOut));
  if (schema.empty()) return "";
  // The search gets a copy, so the key stored below keeps the version as it was asked for and the
  // next equal request matches.
  double versao = VersaoServico;
  std::string arquivo = LocalizarArquivoSchema(schema, versao).string();
  u = {ALayOut, VersaoServico, pasta, SeparadorVersaoSchema, arquivo};
  return arquivo;
}

std::string TZeltNFe::GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico) {
  if (VersaoServico == 0) return "";
  // PathSchemas always ends with a separator.
  return Configuracoes().Arquivos().PathSchemas().string() +
         SchemaEventoToNomeSchema(ASchemaEventoNFe) +
         (ASchemaEventoNFe == schEnvEPEC ? GetNomeModeloDFe() : "") + "_v" +
         DuasCasas(VersaoServico) + ".xsd";
}

// Looks for marker tags in a fixed order, and the first one found decides. Text with none of them
// is taken for a document. For an event the type code chooses: "210210" gives schEnvConfRecebto,
// while a code outside the table, or a missing or unclosed tag, gives schEnvCCe.
TSchemaNFe TZeltNFe::IdentificaSchema(const std::string& AXML) {
  auto contem = [&](const char* marca) { return AXML.find(marca) != std::string::npos; };
  if (contem("<infNFe")) return schNfe;
  if (contem("<infCanc")) return schcancNFe;
  if (contem("<infInut")) return schInutNFe;
  if (!contem("<infEvento")) return schNfe;

  std::string tpEvento;
  const std::size_t inicio = AXML.find("<tpEvento>");
  if (inicio != std::string::npos) {
    const std::size_t de = inicio + std::string_view("<tpEvento>").size();
    const std::size_t fim = AXML.find("</tpEvento>", de);
    if (fim != std::string::npos) tpEvento = Trim(std::string_view(AXML).substr(de, fim - de));
  }
  bool ok;
  const TSchemaNFe schema = FindValueByCode(tpEvento, kTpEventoSchema, ok);
  return ok ? schema : schEnvCCe;
}

void TZeltNFe::LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& URL,
                                  std::string& Servico, std::string& SoapAction) {
  TConfiguracoesNFe& c = Configuracoes();
  std::string uf = c.WebServices().UF();
  // A contingency authority replaces the state, since its addresses stand in sections of their
  // own.
  if (c.Geral().FormaEmissao() == teSVCAN) uf = "SVC-AN";
  if (c.Geral().FormaEmissao() == teSVCRS) uf = "SVC-RS";
  // Versao goes into the lookup as the version wanted and is passed by reference, so the caller
  // must read it again afterwards. The texts are cleared first so that no address from an earlier
  // call remains.
  Versao = VersaoDFToNumero(c.Geral().VersaoDF);
  URL.clear();
  Servico.clear();
  SoapAction.clear();
  TZeltDFe::LerServicoDeParams(GetNomeModeloDFe(), uf, c.WebServices().Ambiente,
                               LayOutToServico(LayOutServico), Versao, URL, Servico, SoapAction);
}

// Looks under the configured state even when FormaEmissao names a contingency authority, unlike
// LerServicoDeParams.
std::string TZeltNFe::LerVersaoDeParams(TLayOut LayOutServico) {
  TConfiguracoesNFe& c = Configuracoes();
  return DuasCasas(TZeltDFe::LerVersaoDeParams(
      GetNomeModeloDFe(), c.WebServices().UF(), c.WebServices().Ambiente,
      LayOutToServico(LayOutServico), VersaoDFToNumero(c.Geral().VersaoDF)));
}

// The prefix follows the configured model and does double duty: it selects the section in the
// service lookups and is part of the EPEC schema's file name.
std::string TZeltNFe::GetNomeModeloDFe() {
  return ModeloDFToPrefixo(Configuracoes().Geral().ModeloDF());
}

std::string TZeltNFe::GetNameSpaceURI() {
  return kNFeNamespace;
}

}  // namespace jox
