#include "app/duplicates/RecuperacaoDuplicidade.h"

#include <optional>
#include <vector>

#include "app/core/DocumentSession.h"
#include "app/pipeline/CadeiaEmissao.h"
#include "app/pipeline/ConsultaSemEfeitos.h"
#include "app/pipeline/DocumentoAutorizado.h"
#include "app/pipeline/PastaEntrada.h"
#include "component/TZeltNFe.h"
#include "component/services/TNFeConsulta.h"
#include "events/ConciliacaoEpec.h"
#include "model/DateTime.h"
#include "model/DobraAcentos.h"
#include "model/TextUtils.h"
#include "platform/FileBytes.h"
#include "platform/FileWriting.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

constexpr std::size_t kDigitosNumero = 9;
constexpr std::size_t kInicioNumeroNaChave = 25;
constexpr int kPassosPausa = 10;
constexpr int kPassoPausaMs = 500;

constexpr Controle kLampadas[] = {C::OK_ASS, C::OK_XML,  C::OK_VALIDOU, C::OK_TXRX,
                                  C::OK_TX,  C::OK_DANFE, C::OK_EMAIL};

// Whether a protocol file is there whole: its element closed at its end.
bool ProtocoloInteiro(const fs::path& arquivo) {
  std::error_code ec;
  if (!fs::is_regular_file(arquivo, ec)) return false;
  try {
    return Trim(ReadFileBytes(arquivo)).ends_with("</protNFe>");
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::string RecuperacaoDuplicidade::DigitosNumero(std::string_view nomeArquivo) {
  std::string digitos = OnlyNumbers(nomeArquivo);
  if (digitos.size() < kDigitosNumero) digitos.insert(0, kDigitosNumero - digitos.size(), '0');
  return digitos;
}

bool RecuperacaoDuplicidade::NomeDoNumero(std::string_view nome, std::string_view digitos) {
  return nome.size() > 30 && nome.substr(kInicioNumeroNaChave, kDigitosNumero) == digitos;
}

void RecuperacaoDuplicidade::recuperar() {
  // The document it finds goes on through the chain: it is the chain's own.
  ctx_.documento.exigirCadeia("recuperação da duplicidade");
  AppState& estado = ctx_.estado;
  estado.setVisible(C::P_FERRJOX, false);
  estado.setVisible(C::M_ERROS, false);
  // The chain's own document, on its way (the send's second 204 starts this) or stopped at its
  // 204, is recovered from its own input, whatever the watch folder holds first by now; with
  // none, the watch folder's first file is the one the operator means.
  std::optional<fs::path> entrada;
  if (cadeia_.ocupada() || cadeia_.paradaNaDuplicidade()) {
    entrada = cadeia_.entrada();
  } else {
    entrada = PastaEntrada::Primeiro(estado.text(C::E_PATHTXT));
    // A document that enters the chain here takes the settings as they are now, as an emission
    // does: the last document's are not its own.
    ctx_.documento.tomarAjustes();
  }
  if (!entrada) {
    ctx_.portas.dialogs.mensagem("Não foi encontrado nenhum arquivo .TXT!!!");
    return;
  }
  cadeia_.definirEntrada(*entrada);
  const std::string digitos = DigitosNumero(entrada->filename().string());
  ctx_.portas.dialogs.mensagem(
      "Pressione \"OK\" e aguarde enquanto\ro aplicativo tenta encontrar o XML correto.");

  const fs::path pasta = estado.text(C::E_PATHGERAXML);
  const bool achou = buscarAutorizado(pasta, digitos) || buscarPorDigest(pasta, digitos, Busca::Armazenado) ||
                     buscarPorDigest(pasta, digitos, Busca::Qualquer) || escolherManualmente(pasta);
  if (achou) provar();
}

void RecuperacaoDuplicidade::carregar(const fs::path& arquivo) {
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  notas.Clear();
  TCertificadosConf& certificados = ctx_.zelt.Configuracoes().Certificados();
  certificados.SetNumeroSerie(UpperCase(Trim(ctx_.estado.text(C::E_CERTNUM))));
  certificados.SetSenha(ctx_.estado.text(C::E_CERTSENHA));
  if (!arquivo.empty()) notas.LoadFromFile(arquivo);
}

void RecuperacaoDuplicidade::copiarComoDocumento(const fs::path& arquivo, const std::string& chave) {
  const fs::path destino = fs::path(ctx_.estado.text(C::E_PATHGERAXML)) / (chave + "-nfe.xml");
  std::error_code ec;
  if (fs::equivalent(arquivo, destino, ec)) return;
  WriteFileAtomic(destino, ReadFileBytes(arquivo));
}

void RecuperacaoDuplicidade::consultar() {
  ConsultaSemEfeitos semEfeitos(ctx_.zelt.Configuracoes());
  ctx_.zelt.Consultar();
}

void RecuperacaoDuplicidade::aguardar() {
  AppState& estado = ctx_.estado;
  while (estado.value(C::P_PREVIA) < kPassosPausa) {
    ctx_.portas.waiter.pausar(kPassoPausaMs);
    estado.setValue(C::P_PREVIA, estado.value(C::P_PREVIA) + 1);
    ctx_.portas.waiter.bombear();
  }
}

bool RecuperacaoDuplicidade::buscarAutorizado(const fs::path& pasta, const std::string& digitos) {
  for (const fs::path& arquivo : PastaEntrada::Listar(pasta)) {
    const std::string nome = arquivo.filename().string();
    if (!NomeDoNumero(nome, digitos)) continue;
    if (!DocumentoAutorizado::Autorizado(ReadFileBytes(arquivo))) continue;
    const std::string chave = nome.substr(0, 44);
    carregar({});
    copiarComoDocumento(arquivo, chave);
    carregar(pasta / (chave + "-nfe.xml"));
    consultar();
    return true;
  }
  return false;
}

bool RecuperacaoDuplicidade::buscarPorDigest(const fs::path& pasta, const std::string& digitos,
                                             Busca busca) {
  AppState& estado = ctx_.estado;
  for (const fs::path& arquivo : PastaEntrada::Listar(pasta)) {
    const std::string nome = arquivo.filename().string();
    if (!NomeDoNumero(nome, digitos)) continue;
    if (busca == Busca::Armazenado && LowerCase(nome).find("-nfe.xml") == std::string::npos) continue;
    estado.setValue(C::P_PREVIA, 0);
    try {
      carregar(arquivo);
    } catch (const std::exception&) {
      // Not a document the component reads: it cannot be the one SEFAZ holds.
      continue;
    }
    const TNFe& nfe = ctx_.zelt.NotasFiscais().Items(0).NFe();
    ctx_.zelt.Configuracoes().Geral().SetModeloDF(nfe.Ide.modelo == 65 ? moNFCe : moNFe);
    bool consultou = true;
    try {
      consultar();
    } catch (const std::exception&) {
      // A failed query costs only the pause.
      consultou = false;
      aguardar();
    }
    const std::string& digVal = ctx_.zelt.WebServices().Consulta().protNFe().digVal;
    if (consultou && !digVal.empty() && digVal == nfe.signature.DigestValue) {
      copiarComoDocumento(arquivo, cadeia_.chaveDocumento());
      return true;
    }
    aguardar();
  }
  return false;
}

bool RecuperacaoDuplicidade::escolherManualmente(const fs::path& pasta) {
  ctx_.portas.dialogs.mensagem("Pressione \"OK\" e localize o penúltimo arquivo mais antigo.");
  const auto escolhido =
      ctx_.portas.dialogs.escolherArquivo(pasta, "Arquivos XML (*.xml);;Todos os arquivos (*)");
  if (!escolhido) return false;
  std::string chave = escolhido->filename().string().substr(0, 44);
  if (chave.size() != 44 || !IsDigitsOnlyText(chave)) {
    // A file not named by its key is named by the key it holds.
    carregar(*escolhido);
    chave = cadeia_.chaveDocumento();
  }
  carregar({});
  copiarComoDocumento(*escolhido, chave);
  carregar(pasta / (chave + "-nfe.xml"));
  consultar();
  return true;
}

bool RecuperacaoDuplicidade::provar() {
  AppState& estado = ctx_.estado;
  ctx_.zelt.Configuracoes().Geral().VersaoDF = ve400;
  const TNFeConsulta& consulta = ctx_.zelt.WebServices().Consulta();

  std::vector<std::string> linhas;
  std::string digest;
  try {
    const TNFe& nfe = ctx_.zelt.NotasFiscais().Items(0).NFe();
    digest = nfe.signature.DigestValue;
    linhas = RelatorioEnvioConsulta(nfe, consulta);
  } catch (const std::exception&) {
    ctx_.portas.dialogs.mensagem("Não é este o .XML que consta na SEFAZ, tente outro arquivo.");
    return false;
  }
  cadeia_.definirErros(linhas);
  estado.setVisible(C::M_ERROS);

  const std::string& digVal = consulta.protNFe().digVal;
  if (digVal.empty()) {
    ctx_.portas.dialogs.mensagem("Não retornou a chave, tente outro arquivo.");
    return false;
  }
  if (digest != digVal) {
    ctx_.portas.dialogs.mensagem(
        "Diferença entre as chaves de retorno e do certificado, tente outro arquivo.");
    return false;
  }

  estado.setVisible(C::P_DUPLICOK);
  ctx_.portas.dialogs.mensagem("O Procedimento para N.F.e/N.F.C.e. em duplicidade foi iniciado ...");
  NotaFiscal& nota = ctx_.zelt.NotasFiscais().Items(0);
  // SEFAZ's protocol filed as the normal road files it: the protNFe element, folded.
  const fs::path protocolo = fs::path(estado.text(C::E_PATHNFE)) / (consulta.NFeChave() + "-prot.xml");
  // One a power loss cut before the filing synced it (empty, or short of its end) is written
  // again; a whole one is kept.
  if (!ProtocoloInteiro(protocolo)) {
    std::string prot = nota.NFe().procNFe.XML_prot;
    if (prot.empty()) prot = ConsultaSemEfeitos::ElementoProtNFe(consulta.RetornoWS());
    WriteFileAtomic(protocolo, DobraAcentos::DobrarProtocolo(prot));
  }
  // The work folder's document becomes the processed one (the signed document with that
  // protocol), which filing archives.
  if (nota.XMLOriginal().find("<nfeProc") != std::string::npos)
    WriteFileAtomic(fs::path(estado.text(C::E_PATHGERAXML)) / (cadeia_.chaveDocumento() + "-nfe.xml"),
                    DobraAcentos::DobrarDocumento(nota.XMLOriginal()));

  for (Controle c : kLampadas) estado.setWidth(c, 0);
  estado.setVisible(C::L_XVALIDA, false);
  estado.setVisible(C::L_XEMAIL, false);
  estado.setVisible(C::OK_EMAIL);
  // One document at a time: no start and no poller until the end step.
  estado.setVisible(C::P_PROCNFE, false);
  cadeia_.HABDESBOTOES();
  estado.setTimerOn(T::T_1A1, false);
  estado.setText(C::G_STATUS, " Status da NFE: Assinando ... ");
  estado.setTimerOn(T::T_ASS);
  ctx_.portas.waiter.bombear();
  return true;
}

}  // namespace jox
