#include "txt/ImportadorTxt.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "component/TZeltNFe.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/FileBytes.h"
#include "platform/FileWriting.h"
#include "txt/detail/EstadoImportacao.h"

namespace jox {
namespace {

// Which reader a record id goes to. The groups before the ICMS rule are read before the item's
// notes are written; the others after them.
enum class Grupo {
  Abertura,
  Identificacao,
  Participantes,
  Item,
  Tributos,
  Transporte,
  TransporteNFe,
  Totais,
  Cobranca,
  Finais
};

struct Entrada {
  std::string_view id;
  Grupo grupo;
};

// Sorted by id for the binary search.
constexpr Entrada kDespacho[] = {{"B", Grupo::Identificacao},
                                 {"BA", Grupo::Abertura},
                                 {"BA02", Grupo::Identificacao},
                                 {"BA20", Grupo::Identificacao},
                                 {"C", Grupo::Participantes},
                                 {"C02", Grupo::Participantes},
                                 {"C05", Grupo::Participantes},
                                 {"E", Grupo::Participantes},
                                 {"E02", Grupo::Participantes},
                                 {"E03", Grupo::Participantes},
                                 {"E03A", Grupo::Participantes},
                                 {"E05", Grupo::Participantes},
                                 {"F01", Grupo::Participantes},
                                 {"G01", Grupo::Participantes},
                                 {"H", Grupo::Item},
                                 {"I", Grupo::Item},
                                 {"I05", Grupo::Item},
                                 {"I05C", Grupo::Item},
                                 {"I05D", Grupo::Item},
                                 {"I05E", Grupo::Item},
                                 {"I05F", Grupo::Item},
                                 {"I18", Grupo::Item},
                                 {"I25", Grupo::Item},
                                 {"I60", Grupo::Item},
                                 {"I80", Grupo::Item},
                                 {"II", Grupo::Tributos},
                                 {"LA", Grupo::Item},
                                 {"M", Grupo::Item},
                                 {"N", Grupo::Abertura},
                                 {"O", Grupo::Tributos},
                                 {"O07", Grupo::Tributos},
                                 {"O08", Grupo::Tributos},
                                 {"O10", Grupo::Tributos},
                                 {"O11", Grupo::Tributos},
                                 {"Q", Grupo::Abertura},
                                 {"Q02", Grupo::Tributos},
                                 {"Q03", Grupo::Tributos},
                                 {"Q04", Grupo::Tributos},
                                 {"Q05", Grupo::Tributos},
                                 {"Q07", Grupo::Tributos},
                                 {"Q10", Grupo::Tributos},
                                 {"S", Grupo::Abertura},
                                 {"S02", Grupo::Tributos},
                                 {"S03", Grupo::Tributos},
                                 {"S04", Grupo::Tributos},
                                 {"S05", Grupo::Tributos},
                                 {"S07", Grupo::Tributos},
                                 {"S09", Grupo::Tributos},
                                 {"UA", Grupo::Tributos},
                                 {"W", Grupo::Abertura},
                                 {"W02", Grupo::Totais},
                                 {"X", Grupo::Transporte},
                                 {"X03", Grupo::TransporteNFe},
                                 {"X04", Grupo::TransporteNFe},
                                 {"X18", Grupo::TransporteNFe},
                                 {"X26", Grupo::TransporteNFe},
                                 {"Y", Grupo::Abertura},
                                 {"Y02", Grupo::Cobranca},
                                 {"Y07", Grupo::Cobranca},
                                 {"YA02", Grupo::Finais},
                                 {"Z", Grupo::Finais},
                                 {"ZA", Grupo::Finais}};
static_assert(std::is_sorted(std::begin(kDespacho), std::end(kDespacho),
                             [](const Entrada& a, const Entrada& b) { return a.id < b.id; }));

// An id of up to four characters as one number whose order is the text's: every line is looked
// up, and numbers compare without a call.
constexpr std::uint32_t ChaveDoId(std::string_view id) {
  std::uint32_t chave = 0;
  for (std::size_t k = 0; k < 4; ++k)
    chave = chave << 8 | (k < id.size() ? static_cast<unsigned char>(id[k]) : 0u);
  return chave;
}

constexpr auto kChavesDespacho = [] {
  std::array<std::uint32_t, std::size(kDespacho)> chaves{};
  for (std::size_t k = 0; k < chaves.size(); ++k) chaves[k] = ChaveDoId(kDespacho[k].id);
  return chaves;
}();
static_assert(std::is_sorted(kChavesDespacho.begin(), kChavesDespacho.end()));
static_assert(std::all_of(std::begin(kDespacho), std::end(kDespacho),
                          [](const Entrada& e) { return e.id.size() <= 4; }));

const Grupo* GrupoDe(std::string_view id) {
  // No id of the table is longer, and a NUL would read as the padding.
  if (id.size() > 4 || id.find('\0') != std::string_view::npos) return nullptr;
  const std::uint32_t chave = ChaveDoId(id);
  const auto it = std::lower_bound(kChavesDespacho.begin(), kChavesDespacho.end(), chave);
  if (it == kChavesDespacho.end() || *it != chave) return nullptr;
  return &kDespacho[static_cast<std::size_t>(it - kChavesDespacho.begin())].grupo;
}

// Record ids are ASCII; only a to z are upper-cased, as the tools compare them.
void MaiusculasAscii(std::string& id) {
  for (char& ch : id)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
}

// The unexpected records a message lists; the rest are counted.
constexpr std::size_t kInesperadosListados = 10;
// A record id longer than this (a line of some other file) is cut in the message.
constexpr std::size_t kMaxBytesRegistroNaMensagem = 80;

void Inesperado(detail::EstadoImportacao& e, const CamposLinha& c) {
  if (e.inesperados.size() < kInesperadosListados) e.inesperados.push_back({e.linha, c[1]});
  ++e.totalInesperados;
  e.erro = true;
}

std::string Resumido(const std::string& id) {
  if (id.size() <= kMaxBytesRegistroNaMensagem) return id;
  std::size_t corte = kMaxBytesRegistroNaMensagem;
  // Never inside a UTF-8 character.
  while (corte > 0 && (static_cast<unsigned char>(id[corte]) & 0xC0) == 0x80) --corte;
  return id.substr(0, corte) + "…";
}

// One message for every unexpected record of the file: the first ones with their lines, then
// how many more.
std::string TextoInesperados(const std::string& arquivo, const detail::EstadoImportacao& e) {
  const int n = e.totalInesperados;
  std::string texto = "Erro grave, no arquivo " + arquivo + " " +
                      (n == 1 ? std::string("1 registro não era esperado !!!")
                              : std::to_string(n) + " registros não eram esperados !!!");
  for (const auto& i : e.inesperados)
    texto += "\rLinha " + std::to_string(i.linha) + ", Registro: " + Resumido(i.id);
  const int resto = n - static_cast<int>(e.inesperados.size());
  if (resto > 0) texto += "\re mais " + std::to_string(resto) + " registros não esperados.";
  return texto;
}

void Despachar(detail::EstadoImportacao& e, const CamposLinha& c, std::string& id) {
  id = c[1];
  if (id.empty()) return;
  MaiusculasAscii(id);
  e.id = c[1];
  const Grupo* grupo = GrupoDe(id);
  if (grupo != nullptr) {
    switch (*grupo) {
      case Grupo::Abertura:
        return;
      case Grupo::Identificacao:
        return detail::LerIdentificacao(e, id, c);
      case Grupo::Participantes:
        return detail::LerParticipantes(e, id, c);
      case Grupo::Item:
        return detail::LerItem(e, id, c);
      default:
        break;
    }
  }
  if (id.front() == 'N' && !c[2].empty()) return detail::LerIcms(e, id, c);
  // The first record of an item past its product and ICMS records writes the item's notes.
  detail::EscreverNotasItem(e);
  if (grupo == nullptr) return Inesperado(e, c);
  const int modelo = e.nfe.Ide.modelo;
  switch (*grupo) {
    case Grupo::Tributos:
      return detail::LerTributos(e, id, c);
    case Grupo::TransporteNFe:
      // An NFC-e has no carrier, vehicle or volumes.
      if (modelo != 55) return Inesperado(e, c);
      return detail::LerTotaisTransporte(e, id, c);
    case Grupo::Cobranca:
      // Nor billing, which is passed over without a word.
      if (modelo != 55) return;
      return detail::LerTotaisTransporte(e, id, c);
    default:
      return detail::LerTotaisTransporte(e, id, c);
  }
}

constexpr std::string_view kSemCertificado = "Certificado Digital não Encontrado.";
constexpr std::string_view kSemCertificadoCartao =
    "\rCaso utilize cartão, coloque-o e re-inicie o aplicativo.";

void Chamar(const std::function<void()>& etapa) {
  if (etapa) etapa();
}

constexpr std::string_view kSemResponsavelTecnico =
    "O Amazonas exige o responsável técnico (grupo infRespTec) em cada N.F.e./N.F.C.e., e esta "
    "instalação do programa não o tem: o documento segue sem ele e a SEFAZ pode rejeitá-lo.\r"
    "Peça ao fornecedor do programa a versão com o responsável técnico configurado.";

// SEFAZ takes a batch of at most 500 KB: 512,000 characters of the batch's text, which the
// program sends unzipped.
constexpr std::size_t kLimiteEnvioSefaz = 512000;
// What the signature and the batch add to the document besides the certificate: the Signature
// element's fixed text with a digest and an RSA signature of up to 4096 bits, and the batch's
// own elements around the document.
constexpr std::size_t kAcrescimoAssinaturaLote = 2048;
// The certificate's Base64 when it cannot be read here.
constexpr std::size_t kCertificadoDesconhecido = 4096;

constexpr std::uintmax_t kMaxBytes = TxtSession::kMaxBytes;
// The most items an NF-e or NFC-e holds (nItem runs 1 to 990).
constexpr int kMaxItens = 990;
constexpr char kNadaImportado[] = ".\rNada foi importado.";

// Line 0 (the header) is never read.
std::optional<std::string> RecusaDasLinhas(const std::vector<std::string>& linhas) {
  int itens = 0;
  bool documento = false;
  std::string preparada;
  // Record ids are compared as the tools compare them: only a to z upper-cased.
  const auto eh = [](std::string_view id, char letra) {
    return id.size() == 1 && (id[0] == letra || id[0] == letra - 'A' + 'a');
  };
  for (std::size_t n = 1; n < linhas.size(); ++n) {
    const std::string& linha = linhas[n];
    const std::string_view parte = std::string_view(linha).substr(0, linha.find('|'));
    PrepararLinha(preparada, parte, false, kMaxCaracteresLinhaTxt);
    const std::string_view id = TrimView(preparada);
    // A character takes at least one byte: a line within the limit in bytes is within it.
    if (linha.size() > kMaxCaracteresLinhaTxt) {
      const std::size_t tamanho = Utf8Length(linha);
      if (tamanho > kMaxCaracteresLinhaTxt)
        return "A linha " + std::to_string(n) + " do arquivo .TXT (registro " + std::string(id) +
               ") tem " + std::to_string(tamanho) + " caracteres, mais que o limite de " +
               std::to_string(kMaxCaracteresLinhaTxt) + kNadaImportado;
    }
    if (eh(id, 'B')) {
      if (documento)
        return "O arquivo .TXT tem mais de uma N.F.e./N.F.C.e.: um segundo registro B na linha " +
               std::to_string(n) + kNadaImportado;
      documento = true;
    } else if (eh(id, 'H') && ++itens > kMaxItens) {
      return "O arquivo .TXT tem mais de " + std::to_string(kMaxItens) +
             " ítens: o registro H da linha " + std::to_string(n) + " seria o ítem " +
             std::to_string(itens) + kNadaImportado;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string ImportadorTxt::TextoBuscado(std::string_view mensagem) {
  for (const std::string& linha : SplitTextLines(mensagem)) {
    const auto ultima = linha.rfind('\'');
    if (ultima == std::string::npos || ultima == 0) continue;
    const auto penultima = linha.rfind('\'', ultima - 1);
    if (penultima == std::string::npos) continue;
    std::string texto = linha.substr(penultima + 1, ultima - penultima - 1);
    if (texto.empty()) continue;
    std::replace(texto.begin(), texto.end(), ',', '.');
    return texto;
  }
  return {};
}

void ImportadorTxt::Avisos::registrar(std::string_view causa, int linha,
                                      std::string_view registro) {
  // The first cause in the file's order: unexpected records are told together at the end, and
  // may stand before the record that stopped the import.
  if (falha && (linha < 0 || falha->linha < 0 || falha->linha <= linha)) return;
  falha = FalhaImportacao{std::string(causa), linha, std::string(registro), false, false};
}

std::string ImportadorTxt::Descricao(const FalhaImportacao& falha) {
  // The lines joined; a line that does not end a sentence is followed by "; ".
  std::string causa;
  for (const std::string& linha : SplitTextLines(falha.causa)) {
    const std::string t = Trim(linha);
    if (t.empty()) continue;
    if (!causa.empty())
      causa += std::string_view(".!?:").find(causa.back()) == std::string_view::npos ? "; " : " ";
    causa += t;
  }
  if (falha.linha < 0 || falha.registrosNaCausa) return causa;
  return "linha " + std::to_string(falha.linha) + ", registro " + Resumido(falha.registro) + ": " +
         causa;
}

void ImportadorTxt::Avisos::mensagem(std::string_view texto) {
  registrar(texto);
  mostrar(texto);
}

void ImportadorTxt::falha(const std::string& mensagem) {
  ouvinte_.errosImportacao(mensagem);
  ouvinte_.buscaTxt(TextoBuscado(mensagem));
  avisos_.registrar(mensagem);
  // In automatic mode the tools would stop the emission for an operator who is not there.
  if (!avisos_.mostrando()) return;
  avisos_.mostrar("Erro nas informações do arquivo .TXT: \r" + mensagem +
                  ".\rVamos executar uma das ferramentas da Equipe JOX,\rna \"tentativa\" de "
                  "encontrar o problema.");
  for (const auto* etapa : {&etapas.abrirEditor, &etapas.abrirFerramentas, &etapas.auditar}) {
    Chamar(*etapa);
    ouvinte_.processarMensagens();
  }
}

void ImportadorTxt::contarInesperados(detail::EstadoImportacao& e) {
  if (e.totalInesperados == 0) return;
  const auto& primeiro = e.inesperados.front();
  const std::string texto = TextoInesperados(sessao_.caminho().filename().string(), e);
  avisos_.registrar(texto, primeiro.linha, primeiro.id);
  if (avisos_.falha && avisos_.falha->causa == texto) avisos_.falha->registrosNaCausa = true;
  avisos_.mostrar(texto);
  e.inesperados.clear();
  e.totalInesperados = 0;
}

bool ImportadorTxt::LerRegistros(const ContextoImportacao& contexto,
                                 VariaveisImportacao& variaveis) {
  TNFe& nfe = zelt_.NotasFiscais().Items(0).NFe();
  BufferLinhas& memo = sessao_.memo();
  detail::EstadoImportacao e(zelt_, nfe, contexto, variaveis, etapas, avisos_);

  // Line 1 is split even when the cursor already stood there; none of its fields is used.
  memo.definirCursor(2);
  memo.definirCursor(1);
  nfe.infNFe.SetVersao(4.00);
  for (const std::string& cnpj : contexto.cnpjsAutorizados)
    if (!cnpj.empty() && cnpj.front() != ' ') nfe.autXML.New().CNPJCPF = cnpj;

  if (variaveis.DiasCertificado == VariaveisImportacao::kSemCertificado && etapas.CERTVEVENC)
    etapas.CERTVEVENC(variaveis);
  if (variaveis.DiasCertificado == VariaveisImportacao::kSemCertificado) {
    memo.definirCursor(memo.contagem());
    e.erro = true;
    // The library's cause beside the text the operator knows: a wrong password is no missing
    // certificate.
    const std::string causa = variaveis.CausaCertificado.empty()
                                  ? std::string()
                                  : " (" + variaveis.CausaCertificado + ")";
    avisos_.mensagem(std::string(kSemCertificado) + causa + std::string(kSemCertificadoCartao));
  } else {
    ouvinte_.ocultarAvisoCertificado();
  }

  std::string id;
  while (!e.parar && memo.cursor() < memo.contagem()) {
    memo.definirCursor(memo.cursor() + 1);
    e.linha = memo.cursor();
    avisos_.noRegistro(e.linha, memo.campos()[1]);
    try {
      Despachar(e, memo.campos(), id);
    } catch (const std::exception& erro) {
      // Whatever a record raises (a value that does not convert, a record without its item)
      // stops the import on it; the operator is sent to the tools.
      contarInesperados(e);
      falha(erro.what());
      e.erro = true;
      break;
    }
  }
  avisos_.noRegistro(-1, {});
  contarInesperados(e);
  detail::EscreverNotasItem(e);
  return !e.erro;
}

void ImportadorTxt::ImpTxtNFeNFCe(const std::filesystem::path& arquivo,
                                  const ContextoImportacao& contexto,
                                  VariaveisImportacao& variaveis) {
  avisos_.iniciar(!contexto.automatico);
  ouvinte_.statusImportacao(" Importando as informações do arquivo !!! ");
  ouvinte_.processarMensagens();
  // What no document of the layout holds is refused before it is read whole or imported: the
  // size by the file system, then the lines, the items and a second document.
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(arquivo, ec);
  std::optional<std::string> recusa;
  lido_.clear();
  carimboLido_.reset();
  if (!ec && bytes > kMaxBytes) {
    recusa = "O arquivo .TXT tem " + std::to_string(bytes) + " bytes, mais que o limite de 10 MB" +
             kNadaImportado;
  } else {
    sessao_.carregar(arquivo);
    lido_ = sessao_.lido();
    carimboLido_ = sessao_.carimbo();
    recusa = RecusaDasLinhas(sessao_.memo().linhas());
  }
  if (recusa) {
    zelt_.NotasFiscais().Clear();
    avisos_.mensagem(*recusa);
    ouvinte_.mostrarProcNFe();
    variaveis.SuprimirPrevia = "N";
    return;
  }
  zelt_.NotasFiscais().Clear();
  zelt_.NotasFiscais().Add();

  if (!contexto.previa && contexto.auditarAntes) {
    Chamar(etapas.auditarAntes);
    ouvinte_.processarMensagens();
  }
  // An open editor (the audit found a fault, or the operator is correcting the file) holds the
  // emission back; not the preview its own save-and-preview asks for.
  if (!contexto.previa && ouvinte_.editorAberto()) {
    ouvinte_.reiniciarLampadas();
    ouvinte_.mostrarProcNFe();
    return;
  }

  if (!LerRegistros(contexto, variaveis)) {
    ouvinte_.mostrarProcNFe();
    variaveis.SuprimirPrevia = "N";
    return;
  }
  if (contexto.previa) {
    if (variaveis.SuprimirPrevia == "N" && etapas.previaDanfe) etapas.previaDanfe(zelt_);
    ouvinte_.previaConcluida();
    variaveis.SuprimirPrevia = "N";
    return;
  }
  assinar(contexto, variaveis);
  variaveis.SuprimirPrevia = "N";
}

std::optional<std::string> ImportadorTxt::RecusaPeloTamanho(NotaFiscal& nota, TDFeSSL& ssl) {
  const std::string xml = nota.GerarXML();
  std::size_t certificado = kCertificadoDesconhecido;
  try {
    if (ssl.CertificadoLido() && !ssl.DadosCertificado().DERBase64.empty())
      certificado = ssl.DadosCertificado().DERBase64.size();
  } catch (const std::exception&) {
    // The signing itself tells what is wrong with the certificate.
  }
  // A character takes at least one byte: a text within the limit in bytes is within it, and
  // only a larger one is counted in characters.
  if (xml.size() + certificado + kAcrescimoAssinaturaLote <= kLimiteEnvioSefaz) return std::nullopt;
  const std::size_t documento = Utf8Length(xml);
  const std::size_t envio = documento + certificado + kAcrescimoAssinaturaLote;
  if (envio <= kLimiteEnvioSefaz) return std::nullopt;
  const auto kb = [](std::size_t n) { return std::to_string((n + 1023) / 1024); };
  return "O XML desta N.F.e./N.F.C.e. (nº " + std::to_string(nota.NFe().Ide.nNF) + ") tem " +
         kb(documento) + " KB (" + std::to_string(documento) + " caracteres) e, assinado, passa " +
         "do limite de 500 KB (" + std::to_string(kLimiteEnvioSefaz) +
         " caracteres) que a SEFAZ aceita num envio.\rNada foi assinado nem enviado: divida os " +
         "ítens em mais de uma nota.";
}

void ImportadorTxt::assinar(const ContextoImportacao& contexto, VariaveisImportacao& variaveis) {
  TNotasFiscais& notas = zelt_.NotasFiscais();
  TNFe& nfe = notas.Items(0).NFe();
  if (UpperCase(nfe.Emit.EnderEmit.UF) == "AM") {
    // No identity configured: the group is left out (the writer skips it without a CNPJ), and
    // the issuer learns why SEFAZ-AM will ask for it.
    // A notice, not a failure: the document goes on.
    if (Trim(contexto.responsavelTecnicoAM.CNPJ).empty()) avisos_.mostrar(kSemResponsavelTecnico);
    nfe.infRespTec.CNPJ = contexto.responsavelTecnicoAM.CNPJ;
    nfe.infRespTec.xContato = contexto.responsavelTecnicoAM.xContato;
    nfe.infRespTec.email = contexto.responsavelTecnicoAM.email;
    nfe.infRespTec.fone = contexto.responsavelTecnicoAM.fone;
  }
  // What is signed must be what the file holds: a file that changed since this import read it
  // (an ERP still writing it) is read again once whole, and nothing of it is signed or sent now.
  if (!carimboLido_ || StampOf(sessao_.caminho()) != carimboLido_) {
    avisos_.falha = FalhaImportacao{"O arquivo " + sessao_.caminho().filename().string() +
                                        " mudou depois de lido: nada foi assinado nem enviado.",
                                    -1, "", false, true};
    ouvinte_.mostrarProcNFe();
    return;
  }
  // A number already authorised is not sent again; the caller tells why and files the input.
  if (etapas.jaAutorizada && etapas.jaAutorizada(nfe)) {
    ouvinte_.mostrarProcNFe();
    return;
  }
  TCertificadosConf& certificados = zelt_.Configuracoes().Certificados();
  certificados.SetNumeroSerie(UpperCase(Trim(contexto.serieCertificado)));
  certificados.SetSenha(contexto.pinCertificado);
  // A document SEFAZ would refuse for its size is not signed: its signing would only leave
  // copies of a document that cannot be sent.
  if (auto recusa = RecusaPeloTamanho(notas.Items(0), zelt_.SSL())) {
    avisos_.mensagem(*recusa);
    ouvinte_.mostrarProcNFe();
    return;
  }
  notas.Assinar();

  const std::string chave = ReplaceAll(LowerCase(nfe.infNFe.ID), "nfe", "");
  variaveis.ChaveAtual = chave;

  // Each signing of the same key at another second leaves its own copy beside the document.
  std::string hora;
  for (char ch : contexto.HoraRede)
    if (ch == ':')
      hora += '_';
    else if (ch >= '0' && ch <= '9')
      hora += ch;
  namespace fs = std::filesystem;
  const fs::path documento = contexto.pastaDocumento / (chave + "-nfe.xml");
  const fs::path copia = contexto.pastaDocumento / (chave + "_" + hora + ".xml");
  // The copy is a record for the operator; one that cannot be made (no document, a copy already
  // there) must not stop the document.
  KeepSnapshot(documento, copia);

  std::string erros;
  if (notas.VerificarAssinatura(erros)) {
    ouvinte_.statusImportacao(" Status da NFE: Assinando ... ");
    ouvinte_.processarMensagens();
    Chamar(etapas.aposAssinatura);
  } else {
    ouvinte_.mostrarProcNFe();
    avisos_.mensagem(erros);
  }
}

}  // namespace jox
