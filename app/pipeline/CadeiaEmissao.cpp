#include "app/pipeline/CadeiaEmissao.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "app/core/AppCore.h"
#include "app/core/BotoesEmissao.h"
#include "app/core/DestinatariosEntrega.h"
#include "app/core/ModoPainelOutros.h"
#include "app/pipeline/ArquivoAvisos.h"
#include "app/pipeline/DocumentoAutorizado.h"
#include "app/pipeline/PassoCadeia.h"
#include "app/pipeline/PastaEntrada.h"
#include "component/TZeltNFe.h"
#include "component/ssl/TDFeSSL.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "owed/RegistrosDevidos.h"
#include "platform/FileSyncer.h"
#include "platform/OpenedFile.h"
#include "stored/CopiaSegura.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

constexpr char kAutomaticoLigado[] = " Parar a emissão ";
constexpr char kAutomaticoDesligado[] = " Iniciar a emissão ";
constexpr char kSemRelogio[] = "00/00/0000 00:00:00";
constexpr char kNenhumArquivo[] = "Nenhum arquivo na pasta de entrada";

constexpr Controle kLampadas[] = {C::OK_ASS, C::OK_XML,   C::OK_VALIDOU, C::OK_TXRX,
                                  C::OK_TX,  C::OK_DANFE, C::OK_EMAIL};
constexpr Controle kLampadasEmail[] = {C::BE1, C::BE2, C::BE3, C::BE4, C::BE5,
                                       C::BE6, C::BE7, C::BE8, C::BE9};
static_assert(std::size(kLampadas) == std::size(CadeiaEmissao::kPassos));

constexpr char kCabecalhoValidacao[] =
    "Verifique os erros e alertas encontrados na VALIDAÇÃO, Duplo Click para fechar esta tela.";

// The notices L_ENTRADA shows, the newest first, and how long one of them may be there (the log
// and the notices' file keep it whole).
constexpr std::size_t kAvisosNoPainel = 3;
constexpr std::size_t kMaxCaracteresAviso = 400;
// A finished NF-e XML of the watch folder is read whole: no document of the layout is bigger.
constexpr std::uintmax_t kMaxBytesXml = 10 * 1024 * 1024;

// A text ends its sentence, or leads into what follows it (a heading's colon, a list's comma).
std::string EmFrase(std::string texto) {
  std::size_t fim = texto.size();
  while (fim > 0 && (texto[fim - 1] == ')' || texto[fim - 1] == '"' || texto[fim - 1] == '\''))
    --fim;
  if (fim > 0 && std::string_view(".!?:;,").find(texto[fim - 1]) == std::string_view::npos)
    texto += '.';
  return texto;
}

// A text on one line, for the log and the panel: its lines, each a sentence of its own (a box
// shows them apart; joined, a line that was a sentence must still end as one).
std::string UmaLinha(const std::string& texto) {
  std::string linha;
  for (const std::string& parte : SplitTextLines(texto)) {
    const std::string t = Trim(parte);
    if (t.empty()) continue;
    if (!linha.empty()) linha = EmFrase(std::move(linha)) + " ";
    linha += t;
  }
  return linha;
}

// The first `n` lines of a failure that lists several (the writer's alerts; the schema's heading
// and its first error), on one line.
std::string PrimeirasLinhas(const std::string& texto, std::size_t n) {
  std::string linhas;
  for (const std::string& linha : SplitTextLines(texto)) {
    if (n == 0) break;
    const std::string t = Trim(linha);
    if (t.empty()) continue;
    linhas += (linhas.empty() ? "" : " ") + t;
    --n;
  }
  return linhas;
}

// Model, series and number as the access key carries them (characters 21 to 34).
std::string NumeroNaChave(const TNFe& nfe) {
  const auto digitos = [](int valor, std::size_t largura) {
    const std::string t = std::to_string(valor);
    return t.size() >= largura ? t.substr(t.size() - largura)
                               : std::string(largura - t.size(), '0') + t;
  };
  return digitos(nfe.Ide.modelo, 2) + digitos(nfe.Ide.serie, 3) + digitos(nfe.Ide.nNF, 9);
}

// Whether the key is of this issuer's document of that model, series and number.
bool ChaveDoNumero(const std::string& chave, const TNFe& nfe) {
  const std::string cnpj = OnlyNumbers(nfe.Emit.CNPJCPF);
  return chave.size() == 44 && chave.compare(20, 14, NumeroNaChave(nfe)) == 0 &&
         (cnpj.size() != 14 || chave.compare(6, 14, cnpj) == 0);
}

// The document of `pasta` that holds this issuer's model, series and number authorised in the
// document's environment (homologation and production share the folder and may share a number);
// none when there is none. Its name tells them (the access key: CNPJ at 7-20, model at 21-22,
// series at 23-25, number at 26-34), so only those documents are read; the index gives the names.
std::optional<fs::path> AutorizadoArquivado(IndiceArquivadas& indice, const fs::path& pasta,
                                            const TNFe& nfe) {
  const std::string ambiente = TipoAmbienteToCodigo(nfe.Ide.tpAmb);
  for (const std::string& nome : indice.Candidatos(pasta, NumeroNaChave(nfe))) {
    if (!ChaveDoNumero(nome.substr(0, 44), nfe)) continue;
    // Only a regular file: a link or anything else under a document's name is no document.
    const fs::path arquivo = pasta / nome;
    struct stat st {};
    if (::fstatat(AT_FDCWD, arquivo.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    const std::string documento = DocumentoAutorizado::LerDocumento(arquivo);
    if (!DocumentoAutorizado::Autorizado(documento) ||
        DocumentoAutorizado::Ambiente(documento) != ambiente)
      continue;
    // Its protocol believed only when it holds: else the number goes to SEFAZ, who judges it.
    const auto veredito = DocumentoAutorizado::VereditoDoDocumento(documento);
    if (veredito && ChaveDoNumero(veredito->chave, nfe) &&
        DocumentoAutorizado::AutorizadoPeloProtocolo(veredito->cStat, veredito->xMotivo))
      return arquivo;
  }
  return std::nullopt;
}

// The step a road goes on from after its filing, as the operator reads it.
const char* PassoRetomado(Temporizador passo) {
  return passo == T::T_TX ? "DANFE" : passo == T::T_DANFE ? "email" : "conclusão";
}

// What a start does for a mark whose road ended with its print or its mail owed: that road was
// not cut short, and the operator reads what it still owed.
const char* PendenciaRetomada(const MarcaPendente& marca) {
  if (marca.impressaoPendente && marca.emailPendente)
    return "a impressão e o email que ficaram pendentes são feitos agora";
  return marca.impressaoPendente ? "a impressão que ficou pendente é feita agora"
                                 : "o email que ficou pendente é enviado agora";
}

// The month folder before `pasta` (P<yyyy>_<mm>) beside it; empty when its name is no month's.
fs::path MesAnterior(const fs::path& pasta) {
  fs::path p = pasta.lexically_normal();
  if (!p.has_filename()) p = p.parent_path();
  const std::string nome = p.filename().string();
  if (nome.size() != 8 || nome[0] != 'P' || nome[5] != '_') return {};
  int ano = std::atoi(nome.substr(1, 4).c_str());
  int mes = std::atoi(nome.substr(6, 2).c_str());
  if (ano <= 0 || mes < 1 || mes > 12) return {};
  if (--mes == 0) {
    mes = 12;
    --ano;
  }
  return p.parent_path() / ("P" + IntToZeroPadded(ano, 4) + "_" + IntToZeroPadded(mes, 2));
}

// What a mark still owes: its print, and the messages of its mail that did not go and have
// someone to go to as the settings say now (0 the customer's, 1 the accountant's, 2 the backup's).
struct DevidoDaMarca {
  bool impressao = false;
  std::vector<std::size_t> mensagens;
};

DevidoDaMarca Devido(const MarcaPendente& marca,
                     const std::array<std::string, DestinatariosEntrega::kMensagens>& textos) {
  DevidoDaMarca d;
  // A mark at the printed form's step has not printed; past the mail's, nothing but an owed
  // mail is left of the mail.
  d.impressao = marca.impressaoPendente || marca.passo == T::T_TX;
  if (marca.passo == T::T_EMAIL && !marca.emailPendente) return d;
  for (std::size_t i = 0; i < textos.size(); ++i)
    if (!Trim(textos[i]).empty() &&
        std::find(marca.mensagensEnviadas.begin(), marca.mensagensEnviadas.end(), i) ==
            marca.mensagensEnviadas.end())
      d.mensagens.push_back(i);
  return d;
}

// What is owed and what the operator does about it, as a start tells a mark it no longer takes
// up: "continua pendente o email ao backup (b@x). Para concluí-la, ...".
std::string TextoDoDevido(const DevidoDaMarca& d,
                          const std::array<std::string, DestinatariosEntrega::kMensagens>& textos) {
  static constexpr const char* kQuem[] = {"cliente", "contador", "backup"};
  std::string email;
  for (std::size_t n = 0; n < d.mensagens.size(); ++n) {
    if (n > 0) email += n + 1 == d.mensagens.size() ? " e " : ", ";
    email += std::string("ao ") + kQuem[d.mensagens[n]] + " (" + Trim(textos[d.mensagens[n]]) + ")";
  }
  std::string texto = d.impressao && !email.empty() ? "continuam pendentes " : "continua pendente ";
  if (d.impressao) texto += "a impressão do DANFE";
  if (d.impressao && !email.empty()) texto += " e ";
  if (!email.empty()) texto += "o email " + email;
  texto += ". Para concluí-la, localize o documento";
  if (d.impressao) texto += email.empty() ? " e re-imprima o seu DANFE" : ", re-imprima o seu DANFE";
  if (!email.empty())
    texto += std::string(" e envie-o por email a ") +
             (d.mensagens.size() > 1 ? "esses endereços" : "esse endereço") +
             " pelas ferramentas de email";
  return texto + ".";
}

std::string Encurtado(const std::string& texto) {
  if (Utf8Length(texto) <= kMaxCaracteresAviso) return texto;
  std::size_t corte = 0;
  for (std::size_t n = 0; corte < texto.size() && n < kMaxCaracteresAviso; ++n) {
    ++corte;
    while (corte < texto.size() && (static_cast<unsigned char>(texto[corte]) & 0xC0) == 0x80)
      ++corte;
  }
  return texto.substr(0, corte) + "…";
}

}  // namespace

CadeiaEmissao::CadeiaEmissao(AppCore& core, CapturaTela& captura, EtapasEmissao& etapas)
    : core_(core), ctx_(core.ctx), captura_(captura), etapas_(etapas) {}

bool CadeiaEmissao::emAndamento() const {
  for (Temporizador t : kPassos)
    if (ctx_.estado.timerOn(t)) return true;
  return false;
}

bool CadeiaEmissao::automatico() const {
  return ctx_.estado.text(C::G_AUT) == kAutomaticoLigado;
}

void CadeiaEmissao::conferirAutomatico() {
  if (!automatico() || ctx_.estado.timerOn(T::T_1A1) || ocupada()) return;
  desligarAutomatico("a emissão parou em \"" + Trim(ctx_.estado.text(C::G_STATUS)) +
                     "\" e espera o operador");
}

void CadeiaEmissao::avisar(const std::string& texto) {
  const std::string linha = ArquivoAvisos::Legivel(UmaLinha(texto));
  // At a start the panel's clock is not shown yet: the network clock's own values.
  std::string hora = ctx_.estado.text(C::L_HORA);
  if (hora == kSemRelogio && !ctx_.run.DataRede.empty())
    hora = ctx_.run.DataRede + " " + ctx_.run.HoraRede;
  ctx_.portas.log.linha(hora + " - " + linha);
  // The panel keeps the newest few; the file in the working folder keeps them all, where the
  // operator opens them.
  const std::string pasta = ctx_.estado.text(C::E_CAMINHOEXE);
  const fs::path arquivo = fs::path(pasta) / kArquivoAvisos;
  // A file of the earlier form that could not be kept aside is never written into.
  const bool guardado = !pasta.empty() && conferirArquivoAvisos() &&
                        ArquivoAvisos::Acrescentar(arquivo, hora + " - " + linha);
  if (!guardado && !pasta.empty())
    ctx_.portas.log.linha("Os avisos da pasta de entrada não puderam ser gravados em " +
                          arquivo.string() + ".");
  avisos_.insert(avisos_.begin(), Encurtado(linha));
  if (avisos_.size() > kAvisosNoPainel) avisos_.pop_back();
  std::string painel;
  for (const std::string& a : avisos_) painel += (painel.empty() ? "" : "\n") + a;
  if (guardado) painel += "\nTodos os avisos: " + arquivo.string();
  ctx_.estado.setText(C::L_ENTRADA, painel);
  ctx_.estado.setVisible(C::L_ENTRADA);
}

bool CadeiaEmissao::conferirArquivoAvisos() {
  const fs::path pasta = ctx_.estado.text(C::E_CAMINHOEXE);
  if (pasta.empty()) return false;
  if (avisosConferidos_ == pasta) return avisosGravaveis_;
  avisosConferidos_ = pasta;
  std::string erro;
  const auto guardado = ArquivoAvisos::GuardarAnterior(pasta, erro);
  avisosGravaveis_ = erro.empty();
  if (guardado)
    avisar(
        "Os avisos anteriores da pasta de entrada, gravados em Windows-1252, foram guardados em " +
        guardado->string() + "; os novos são gravados em UTF-8 em " +
        (pasta / kArquivoAvisos).string() + ".");
  else if (!erro.empty())
    ctx_.portas.log.linha(
        "Os avisos anteriores da pasta de entrada, gravados em Windows-1252, não "
        "puderam ser guardados à parte (" +
        erro + "); os novos avisos não são gravados em " + (pasta / kArquivoAvisos).string() + ".");
  return avisosGravaveis_;
}

void CadeiaEmissao::avisarFalha(Controle lampada, std::string_view legenda,
                                const std::string& texto) {
  ctx_.estado.setColor(lampada, kCorVermelha);
  ctx_.estado.setText(C::G_STATUS, std::string(legenda));
  avisar(texto);
  ctx_.portas.waiter.bombear();
}

std::chrono::steady_clock::time_point CadeiaEmissao::agora() const {
  return ctx_.portas.relogio.monotonico();
}

void CadeiaEmissao::lerEspera() {
  prontidao_.definirEspera(std::chrono::seconds(ctx_.estado.value(C::S_ESPERATXT)));
}

bool CadeiaEmissao::falhou(const fs::path& arquivo) {
  bool passado = false;
  for (auto* lista : {&falhos_, &aCorrigir_}) {
    const auto it = lista->find(arquivo);
    if (it == lista->end()) continue;
    if (StampOf(arquivo) == it->second)
      passado = true;
    else
      lista->erase(it);
  }
  return passado;
}

void CadeiaEmissao::deixarNaPasta(const fs::path& arquivo) {
  if (const auto carimbo = StampOf(arquivo)) falhos_[arquivo] = *carimbo;
}

void CadeiaEmissao::emendar(const std::string& motivo) {
  certificadoAvisado_ = false;
  if (aCorrigir_.empty()) return;
  aCorrigir_.clear();
  olharJa_ = true;
  ctx_.portas.log.linha(ctx_.estado.text(C::L_HORA) + " - " + motivo +
                        ": os arquivos da pasta de entrada que não foram emitidos são lidos de novo.");
}

CadeiaEmissao::Causa CadeiaEmissao::causaDaAssinatura() const {
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  if (notas.Count() > 0 && notas.Items(0).NFe().Ide.modelo == 65 &&
      Trim(ctx_.zelt.Configuracoes().Geral().CSC()).empty())
    return Causa::CodigoSeguranca;
  if (ctx_.run.DiasCertificado == RunState::kSemCertificado || !ctx_.zelt.SSL().CertificadoLido())
    return Causa::Certificado;
  return Causa::Arquivo;
}

std::string CadeiaEmissao::TextoNaoEmitido(const std::string& nome, const std::string& causa,
                                           Causa tipo) {
  std::string texto = "O arquivo " + nome + " não foi emitido: " + EmFrase(UmaLinha(causa));
  switch (tipo) {
    case Causa::Certificado:
      return texto +
             " O certificado digital não assinou o documento: corrija-o nas Configurações (aba "
             "\"Certificado\"). O arquivo fica na pasta de entrada e é lido de novo quando as "
             "Configurações mudarem.";
    case Causa::CodigoSeguranca:
      return texto +
             " Falta o código de segurança (CSC) da NFC-e: informe-o nas Configurações (aba "
             "\"DANFCe\"). O arquivo fica na pasta de entrada e é lido de novo quando as "
             "Configurações mudarem.";
    case Causa::Arquivo:
      break;
  }
  return texto +
         " O erro está no próprio arquivo: ele fica na pasta de entrada e é lido de novo depois "
         "de corrigido.";
}

void CadeiaEmissao::entradaFalhou(const fs::path& arquivo, const std::string& causa,
                                  bool mostrada, Causa tipo) {
  AppState& estado = ctx_.estado;
  const std::string nome = arquivo.filename().string();
  if (const auto carimbo = StampOf(arquivo)) aCorrigir_[arquivo] = *carimbo;
  const std::string texto = TextoNaoEmitido(nome, causa, tipo);
  mostrarProcNFe();
  if (semOperador()) {
    // Nobody is there to close a box: the panel and the log tell it, and the next file goes on.
    // A certificate that cannot sign fails every waiting file alike: told once, until a file is
    // signed again or the operator mends it.
    if (tipo != Causa::Certificado || !certificadoAvisado_) avisar(texto);
    if (tipo == Causa::Certificado) certificadoAvisado_ = true;
    seguirAutomatico();
    return;
  }
  ctx_.portas.log.linha(estado.text(C::L_HORA) + " - " + UmaLinha(texto));
  if (!mostrada) ctx_.portas.dialogs.mensagem("O arquivo " + nome + " não foi emitido:\r" + causa);
}

void CadeiaEmissao::entradaMudou(const fs::path& arquivo) {
  const std::string texto =
      "O arquivo " + arquivo.filename().string() +
      " mudou enquanto era lido: nada foi assinado nem enviado. Ele será lido "
      "de novo quando estiver completo.";
  // Whole only once it has settled again.
  prontidao_.esquecer(arquivo);
  mostrarProcNFe();
  if (semOperador()) {
    avisar(texto);
    seguirAutomatico();
    return;
  }
  ctx_.portas.log.linha(ctx_.estado.text(C::L_HORA) + " - " + texto);
  ctx_.portas.dialogs.mensagem(texto);
}

std::string CadeiaEmissao::arquivarEntrada(const fs::path& entrada, const std::string& chave) {
  const std::string nome = entrada.filename().string();
  const fs::path pastaTxt = ctx_.estado.text(C::E_GRVTXT);
  fs::path copia = pastaTxt / entrada.filename();
  std::string erro;
  bool arquivada = false;
  // Opened once, never through a link at its name: what is archived, and then taken out of the
  // watch folder, is the file looked at, whatever another program puts under its name after.
  ReadError falha;
  const std::optional<OpenedFile> aberta = OpenedFile::Open(entrada, &falha);
  if (!aberta) {
    erro = "Não foi possível ler " + entrada.string() + ": " + falha.cause;
  } else {
    if (aposConferirEntrada) aposConferirEntrada(entrada);
    arquivada = CopiaSegura::MesmoConteudo(*aberta, copia);
    if (!arquivada) {
      std::error_code ec;
      if (fs::exists(fs::symlink_status(copia, ec)))
        copia = pastaTxt / (entrada.stem().string() + "_" + chave + entrada.extension().string());
      const auto r = CopiaSegura::Copiar(*aberta, copia, erro);
      arquivada =
          r == CopiaSegura::Resultado::Copiado ||
          (r == CopiaSegura::Resultado::JaExistia && CopiaSegura::MesmoConteudo(*aberta, copia));
      if (!arquivada && erro.empty()) erro = copia.string() + " já existe com outro conteúdo";
    }
  }
  const std::string arquivadaEm =
      "O arquivo " + nome + " não foi enviado de novo: foi arquivado em " + copia.string();
  if (arquivada) {
    // Only the file archived leaves: one that took its name since is another program's.
    if (!aberta->IsAt(entrada)) return arquivadaEm + "; ele já não estava na pasta de entrada.";
    if (::unlink(entrada.c_str()) == 0) return arquivadaEm + " e retirado da pasta de entrada.";
    if (errno == ENOENT) return arquivadaEm + "; ele já não estava na pasta de entrada.";
    erro = std::strerror(errno);
  }
  // Left where it is, and passed over until it changes: never sent again meanwhile.
  deixarNaPasta(entrada);
  return "O arquivo " + nome + " não foi enviado de novo, mas não pôde ser " +
         (arquivada ? "retirado da pasta de entrada (" + erro + ")" : "arquivado (" + erro + ")") +
         "; ele fica lá e só é lido de novo depois de alterado.";
}

bool CadeiaEmissao::jaAutorizada(const TNFe& nfe) {
  AppState& estado = ctx_.estado;
  retomarDepois_.reset();
  // The same number's last road may still be taking its mark away on the syncing threads: that
  // mark is no road cut short.
  if (fim_.active() && ChaveDoNumero(fimChave_, nfe)) esperarGravacoes();
  const fs::path entrada = entrada_;
  const std::string ambiente = TipoAmbienteToCodigo(nfe.Ide.tpAmb);
  const std::string identificacao =
      "A N.F.e. nº " + std::to_string(nfe.Ide.nNF) + " série " + std::to_string(nfe.Ide.serie);
  std::string texto;
  // A road a crash or a failure cut after the send: finished from its mark, never sent again.
  // A mark of the printed form or later already taken up once is not taken up again.
  for (MarcaPendente marca : marcas().listar()) {
    if (!ChaveDoNumero(marca.chave, nfe)) continue;
    const std::string doMarcado =
        DocumentoAutorizado::Ambiente(DocumentoAutorizado::LerDocumento(marca.documento));
    if (!doMarcado.empty() && doMarcado != ambiente) continue;
    const bool arquivada = marca.passo != T::T_VALIDOU && marca.passo != T::T_TXRX;
    if (arquivada && marca.retomada > 0) continue;
    texto = identificacao + " já foi enviada à SEFAZ e o seu processo não terminou: ";
    std::error_code ec;
    if (marca.passo == T::T_VALIDOU) {
      // Whether the send reached SEFAZ is not known: she is asked first, and her answer (or her
      // silence) is told then, in one line.
      if (!fs::is_regular_file(fs::symlink_status(marca.entrada, ec))) marca.entrada = entrada;
      texto.clear();
    } else if (!arquivada) {
      // The filing archives the input it names, or this one when it is gone.
      if (!fs::is_regular_file(fs::symlink_status(marca.entrada, ec))) marca.entrada = entrada;
      texto += "ele é concluído agora a partir do arquivamento, sem novo envio.";
    } else {
      texto += std::string("ele é concluído agora a partir do passo ") +
               PassoRetomado(marca.passo) + ".\r" + arquivarEntrada(entrada, marca.chave);
    }
    estado.setText(C::G_STATUS, texto.empty() ? kStatusConsultandoSefaz : kStatusConcluindo);
    retomarDepois_ = std::move(marca);
    break;
  }
  if (!retomarDepois_) {
    // The archive of this month, and of the month before (a file dropped again on the 1st).
    const fs::path pastaNfe = estado.text(C::E_PATHNFE);
    auto arquivado = AutorizadoArquivado(arquivadas_, pastaNfe, nfe);
    if (const fs::path anterior = MesAnterior(pastaNfe); !arquivado && !anterior.empty())
      arquivado = AutorizadoArquivado(arquivadasAnterior_, anterior, nfe);
    if (!arquivado) return false;
    texto = identificacao + " já foi autorizada: " + arquivado->string() + "\r" +
            arquivarEntrada(entrada, arquivado->filename().string().substr(0, 44));
    estado.setText(C::G_STATUS, kStatusJaAutorizada);
  }
  definirEntrada(estado.text(C::E_PATHTXT));
  if (texto.empty()) return true;
  if (semOperador()) {
    avisar(texto);
    if (!retomarDepois_) seguirAutomatico();
  } else {
    ctx_.portas.log.linha(estado.text(C::L_HORA) + " - " + UmaLinha(texto));
    ctx_.portas.dialogs.mensagem(texto);
  }
  return true;
}

bool CadeiaEmissao::retomarDaEntrada() {
  if (!retomarDepois_) return false;
  MarcaPendente marca = std::move(*retomarDepois_);
  retomarDepois_.reset();
  const std::string chave = marca.chave;
  if (retomar(std::move(marca))) return true;
  mostrarProcNFe();
  // A document that waits for SEFAZ (or goes again, once she said she does not have it) does
  // not stop the day: the next file goes on.
  if (semOperador()) seguirAutomatico();
  conferirEsperaSefaz(chave);
  return false;
}

void CadeiaEmissao::conferirEsperaSefaz(const std::string& chave) {
  const auto marca = marcas().ler(chave);
  if (marca && marca->passo == T::T_VALIDOU)
    ctx_.estado.setText(C::G_STATUS, kStatusAguardandoSefaz);
}

void CadeiaEmissao::seguirAutomatico() {
  ctx_.estado.setText(C::G_STATUS, " Status da NFE: Aguardando ... ");
  olharJa_ = true;
  // The start's owed work goes without the operator too; the poller runs in automatic mode only.
  if (automatico()) ctx_.estado.setTimerOn(T::T_1A1);
}

void CadeiaEmissao::pararPoller() {
  ctx_.estado.setText(C::G_AUT, kAutomaticoDesligado);
  ctx_.estado.setTimerOn(T::T_1A1, false);
  ctx_.estado.setValue(C::P_AUT, 0);
}

void CadeiaEmissao::desligarAutomatico(const std::string& causa) {
  const bool estavaLigado = automatico();
  pararPoller();
  // Whoever looks at the notices later reads why the day stopped.
  if (estavaLigado)
    avisar("Modo automático desligado: " +
           (causa.empty() ? "a emissão parou em \"" + Trim(ctx_.estado.text(C::G_STATUS)) + "\""
                          : causa) +
           ".");
}

void CadeiaEmissao::B_AUTClick() {
  AppState& estado = ctx_.estado;
  ctx_.portas.janela.focar(C::G_AUT);
  if (!estado.checked(C::R_NORMAL)) {
    ctx_.portas.dialogs.mensagem(
        "O modo automático, não está disponível para emissão em Contingência.");
    return;
  }
  if (estado.text(C::G_AUT) == kAutomaticoDesligado) {
    estado.setText(C::G_AUT, kAutomaticoLigado);
    estado.setTimerOn(T::T_1A1);
    // Switched on again after a stop: the operator may have mended what failed the files.
    emendar("Modo automático ligado");
  } else {
    // The operator's own act, not a notice of the program's.
    pararPoller();
  }
}

std::optional<fs::path> CadeiaEmissao::primeiroDocumento(bool peloOperador) {
  const AppState& e = ctx_.estado;
  // The pictures, the manual and the address table the program keeps in its working folder.
  const fs::path trabalho = e.text(C::E_CAMINHOEXE);
  const std::string manual = e.shownText(C::E_NOMEMANUAL);
  const fs::path outros[] = {e.shownText(C::E_PATHLOGO), e.shownText(C::E_PATHLOGOC),
                             e.shownText(C::E_PATHMARCADAGUA),
                             manual.empty() || trabalho.empty() ? fs::path() : trabalho / manual,
                             ctx_.zelt.Configuracoes().Arquivos().IniServicos()};
  std::vector<fs::path> doPrograma, naoComuns;
  std::vector<fs::path> todos(std::begin(outros), std::end(outros));
  if (!trabalho.empty()) {
    // The notices' files, most of them never made: those missing are not looked for again
    // while the working folder stays as it was.
    std::vector<fs::path> avisos = {trabalho / kArquivoAvisos};
    for (fs::path& anterior : ArquivoAvisos::Anteriores(trabalho)) avisos.push_back(std::move(anterior));
    for (fs::path& p : avisosAusentes_.TalvezPresentes(avisos.front().parent_path(), avisos))
      todos.push_back(std::move(p));
  }
  const auto lista = PastaEntrada::Listar(e.text(C::E_PATHTXT), &doPrograma, todos, &naoComuns);
  for (const fs::path& arquivo : doPrograma)
    if (doProgramaAvisados_.insert(arquivo).second)
      ctx_.portas.log.linha("Pasta dos TXT: " + arquivo.filename().string() +
                            " é um arquivo do próprio aplicativo e não é emitido; fica onde está.");
  // Never opened, told once: a link, a FIFO, a socket, a device, a folder; but for the folders of
  // the program's own tree, when the working folder is the watch folder.
  const auto plano = [](fs::path p) {
    p = p.lexically_normal();
    return p.has_filename() ? p : p.parent_path();
  };
  const bool pastaDeTrabalho = !trabalho.empty() && plano(e.text(C::E_PATHTXT)) == plano(trabalho);
  for (const fs::path& entrada : naoComuns) {
    std::error_code ec;
    if (pastaDeTrabalho && fs::is_directory(fs::symlink_status(entrada, ec))) continue;
    if (naoComunsAvisados_.insert(entrada).second)
      avisar("Pasta dos TXT: " + entrada.filename().string() + " é " + PastaEntrada::Tipo(entrada) +
             ", não um arquivo comum, e não é lido nem emitido; fica onde está.");
  }
  for (const fs::path& arquivo : lista)
    if (!falhou(arquivo)) return arquivo;
  if (!peloOperador || lista.empty()) return std::nullopt;
  falhos_.erase(lista.front());
  aCorrigir_.erase(lista.front());
  return lista.front();
}

void CadeiaEmissao::T_1A1Timer() {
  AppState& estado = ctx_.estado;
  estado.setValue(C::P_AUT, estado.value(C::P_AUT) + 1);
  // A file waiting for its settle time is looked at again when that time is up.
  const auto devida = prontidao_.proximaOlhada();
  const bool vencida = devida && *devida <= agora();
  if (estado.value(C::P_AUT) >= 100 || olharJa_ || vencida) olhar();
  conferirAutomatico();
}

void CadeiaEmissao::notificarPasta(std::span<const FolderEvent> eventos) {
  lerEspera();
  prontidao_.notificar(eventos, agora());
  bool completou = false;
  for (const FolderEvent& e : eventos)
    completou = completou || e.kind == FolderEvent::Kind::Complete ||
                e.kind == FolderEvent::Kind::MovedIn || e.kind == FolderEvent::Kind::Lost;
  // Only the waiting poller looks: a document in the chain, or automatic mode off, leave the
  // file to the poller's turn.
  if (completou && automatico() && ctx_.estado.timerOn(T::T_1A1) && !ocupada() && !naPartida_)
    olhar();
  conferirAutomatico();
}

void CadeiaEmissao::olhar() {
  AppState& estado = ctx_.estado;
  // One document at a time, and the start's owed work before any new file.
  if (emAndamento() || naPartida_) return;
  olharJa_ = false;
  estado.setValue(C::P_AUT, 0);
  lerEspera();
  const auto primeiro = primeiroDocumento();
  // A file still being written or settling waits, and so do the files after it.
  if (!primeiro || !prontidao_.completo(*primeiro, agora())) return;
  estado.setTimerOn(T::T_1A1, false);
  definirEntrada(*primeiro);
  emitir();
}

void CadeiaEmissao::I_EMITEClick() {
  // The operator's click with nothing to take is answered, not met with silence.
  if (!emitir(true)) {
    const std::string pasta = Trim(ctx_.estado.text(C::E_PATHTXT));
    ctx_.portas.dialogs.mensagem(
        std::string(kNenhumArquivo) +
        (pasta.empty() ? ": a pasta dos arquivos TXT não foi definida (Configurações, aba "
                         "\"Caminhos\")."
                       : " (" + pasta + ")."));
  }
  conferirAutomatico();
}

bool CadeiaEmissao::emitir(bool peloOperador) {
  const PassoEmCurso emCurso(*this);
  peloOperador_ = peloOperador;
  somentePdf_ = false;
  AppState& estado = ctx_.estado;
  estado.setVisible(C::P_DUPLICOK, false);
  for (Controle c : kLampadasEmail) estado.setVisible(c, false);
  estado.setVisible(C::B_AUT, false);
  for (Controle c : kLampadas) {
    estado.setWidth(c, 0);
    estado.setColor(c, kCorPadrao);
  }
  estado.setVisible(C::L_TXPENDENTE, false);
  ctx_.run.EmailDestinatario.clear();
  estado.setVisible(C::L_XVALIDA, false);
  estado.setVisible(C::L_XEMAIL, false);
  estado.setVisible(C::OK_EMAIL);
  estado.setVisible(C::L_INTERROG);
  estado.setVisible(C::M_ERROS, false);
  estado.setChecked(C::C_GXML, false);
  ctx_.portas.waiter.bombear();

  // Nothing starts before the network clock is set, nor with an empty folder; the buttons come
  // back as the start panel is.
  const auto primeiro = primeiroDocumento(peloOperador);
  if (estado.text(C::L_HORA) == kSemRelogio) {
    HABDESBOTOES();
    return true;
  }
  if (!primeiro) {
    estado.setText(C::G_STATUS, " Status da NFE: " + std::string(kNenhumArquivo) + " ");
    HABDESBOTOES();
    return false;
  }

  estado.setVisible(C::P_PROCNFE, false);
  HABDESBOTOES();
  // One document at a time: a poller left running would start the next file mid-chain.
  estado.setTimerOn(T::T_1A1, false);
  estado.setValue(C::P_AUT, 0);
  // The path keeps its case: the folder may hold names that differ only in case.
  definirEntrada(*primeiro);
  const std::string nome = primeiro->filename().string();

  if (UpperCase(nome).find("RPS") != std::string::npos) {
    if (ctx_.portas.rotaNFSe) {
      ctx_.portas.rotaNFSe->PROCNFSe(false, *primeiro);
    } else {
      ctx_.portas.dialogs.mensagem("O arquivo " + nome +
                                   " é um RPS de NFS-e, e a emissão de NFS-e não está disponível.");
      mostrarProcNFe();
    }
    return true;
  }

  core_.limpeza.LimpaPathEmail();

  if (!estado.checked(C::R_NORMAL)) {
    abrirContingencia();
    return true;
  }
  if (LowerCase(nome).find(".txt") != std::string::npos) {
    if (etapas_.ImpTxtNFeNFCe) {
      etapas_.ImpTxtNFeNFCe(*primeiro);
    } else {
      ctx_.portas.dialogs.mensagem("A importação do arquivo .TXT não está disponível.");
      mostrarProcNFe();
    }
    return true;
  }
  emitirXml(*primeiro);
  return true;
}

void CadeiaEmissao::emitirXml(const fs::path& arquivo) {
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  std::string erros;
  bool assinado = false;
  // Until it is loaded, what fails is the file.
  bool carregado = false;
  // A file that is no NF-e, a certificate that cannot sign it, or a signature that does not
  // hold: told, and the start panel comes back with every button, so the operator is never left
  // without a way on.
  try {
    notas.Clear();
    FileStamp lido;
    const std::string bytes = ReadRegularFileBytes(arquivo, kMaxBytesXml, &lido);
    if (!notas.LoadFromString(bytes))
      throw std::runtime_error("o arquivo não traz uma N.F.e. inteira (falta o fim </NFe>).");
    for (std::size_t i = 0; i < notas.Count(); ++i) notas.Items(i).SetNomeArq(arquivo.string());
    // What is signed must be what the file holds now.
    if (StampOf(arquivo) != lido) {
      notas.Clear();
      entradaMudou(arquivo);
      return;
    }
    if (jaAutorizada(notas.Items(0).NFe())) {
      if (!retomarDaEntrada()) mostrarProcNFe();
      return;
    }
    carregado = true;
    TCertificadosConf& certificados = ctx_.zelt.Configuracoes().Certificados();
    certificados.SetNumeroSerie(UpperCase(Trim(ctx_.estado.text(C::E_CERTNUM))));
    certificados.SetSenha(ctx_.estado.text(C::E_CERTSENHA));
    notas.Assinar();
    assinado = notas.VerificarAssinatura(erros);
  } catch (const std::exception& e) {
    erros = e.what();
  }
  if (assinado) {
    ctx_.estado.setText(C::G_STATUS, " Status da NFE: Assinando ... ");
    ctx_.portas.waiter.bombear();
    ctx_.estado.setTimerOn(T::T_ASS);
    return;
  }
  entradaFalhou(arquivo, erros, false, carregado ? causaDaAssinatura() : Causa::Arquivo);
}

void CadeiaEmissao::abrirContingencia() {
  AbrirModoPainelOutros(ctx_, ModoPainelOutros::Contingencia);
}

void CadeiaEmissao::T_ASSTimer() {
  PassoCadeia passo(ctx_, T::T_ASS, C::OK_ASS, true, " Status da NFE: Gravando XML ... ");
  if (!passo.agir()) return;
  // Signed: the certificate works again, and a new failure of it is told.
  certificadoAvisado_ = false;
  const TNFe& nfe = ctx_.zelt.NotasFiscais().Items(0).NFe();
  ctx_.zelt.Configuracoes().Geral().SetFormaEmissao(nfe.Ide.tpEmis);
  ctx_.run.NumeroNFAtual = std::to_string(nfe.Ide.nNF);
  ctx_.estado.setTimerOn(T::T_XML);
}

void CadeiaEmissao::T_XMLTimer() {
  PassoCadeia passo(ctx_, T::T_XML, C::OK_XML, true, " Status da NFE: Validando ... ");
  if (!passo.agir()) return;
  // A duplicate under recovery is the document SEFAZ already holds: it is not checked again.
  if (ctx_.estado.visible(C::P_DUPLICOK)) {
    ctx_.estado.setTimerOn(T::T_VALIDOU);
    return;
  }
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  try {
    notas.Validar();
  } catch (const std::exception& erro) {
    ctx_.estado.setWidth(C::OK_XML, PassoCadeia::kLarguraAcao + 1);
    falhaValidacao(erro.what(), false);
    return;
  }
  const std::string& alertas = notas.Items(0).Alertas();
  if (!alertas.empty()) {
    falhaValidacao(alertas, true);
    return;
  }
  ctx_.estado.setTimerOn(T::T_VALIDOU);
}

void CadeiaEmissao::falhaValidacao(const std::string& texto, bool alertas) {
  AppState& estado = ctx_.estado;
  // Passed over until it changes or a setting is mended, whoever started it: the next start,
  // or the poller, takes the file after it.
  const fs::path arquivo = entrada_;
  if (const auto carimbo = StampOf(arquivo)) aCorrigir_[arquivo] = *carimbo;
  if (semOperador()) {
    // Nobody is there to read the panel or follow the locator (which may ask with a box): the
    // first cause on the panel and in the log, the screenshot as for any failed validation, and
    // the next file goes on.
    core_.limpeza.LimpaPathGeraxml();
    avisar(TextoNaoEmitido(arquivo.filename().string(),
                           alertas ? "alerta do gerador do XML: " + PrimeirasLinhas(texto, 1)
                                   : "falha na validação do XML: " + PrimeirasLinhas(texto, 2),
                           Causa::Arquivo));
    // The red mark the validation shows, until the next document's start.
    estado.setVisible(C::L_XVALIDA);
    mostrarProcNFe();
    ctx_.portas.waiter.bombear();
    captura_.CAPTURA();
    seguirAutomatico();
    return;
  }
  if (alertas) estado.setVisible(C::B_AUT);
  std::vector<std::string> linhas = {kCabecalhoValidacao, "", ""};
  const auto corpo = SplitTextLines("Alertas: " + texto);
  linhas.insert(linhas.end(), corpo.begin(), corpo.end());
  linhas.emplace_back();
  definirErros(linhas);
  estado.setVisible(C::M_ERROS);
  estado.setVisible(C::L_XVALIDA);
  if (alertas) {
    estado.setText(C::G_STATUS, " Status da NFE: Erros e Alertas de Validação !!! ");
    ctx_.portas.waiter.bombear();
  }
  mostrarProcNFe();
  if (alertas && automatico()) estado.setTimerOn(T::T_1A1);
  localizar();
  core_.limpeza.LimpaPathGeraxml();
  ctx_.portas.waiter.bombear();
  captura_.CAPTURA();
}

void CadeiaEmissao::T_EMAILTimer() {
  PassoCadeia passo(ctx_, T::T_EMAIL, C::OK_EMAIL, false, kStatusCompleto);
  if (!passo.agir()) return;
  AppState& estado = ctx_.estado;
  // The document's road ends here: nothing of it is left to resume, but a print owed. The mark
  // goes before the PDF: a mark that outlived its PDF would print the document again at the next
  // start.
  const MarcasPendentes m = marcas();
  const std::string chave = ctx_.run.ChaveAtual;
  const fs::path pdf = fs::path(estado.text(C::E_PATHEMAIL)) / (chave + "-nfe.pdf");
  std::optional<MarcaPendente> marca = m.ler(chave);
  std::error_code ec;
  // A mail the mark moved past went to everyone, whatever it said before.
  const bool emailDevido = marca && marca->emailPendente && marca->passo != T::T_EMAIL;
  if (marca && (marca->impressaoPendente || emailDevido)) {
    // The next start prints it and mails what did not go, and only that. A mark that cannot be
    // written stays as it is, and the next start ends the document here again.
    marca->passo = marca->impressaoPendente ? T::T_TX : T::T_DANFE;
    marca->emailPendente = emailDevido;
    marca->retomada = 0;
    try {
      m.gravar(*marca);
    } catch (const EFile& erro) {
      ctx_.portas.log.linha(erro.what());
    }
    fs::remove(pdf, ec);
  } else if (marca) {
    // The last removal waits on the syncing threads, not here: the mark goes once the folder
    // that holds its print and mail records is on the disk, and its PDF after it.
    const MarcasPendentes semAvisos(m.pasta());
    fimChave_ = chave;
    fim_ = sincronizador_.Start({}, {m.pasta()}, [semAvisos, chave, pdf] {
      semAvisos.remover(chave);
      std::error_code erro;
      fs::remove(pdf, erro);
    });
  } else {
    fs::remove(pdf, ec);
  }
  ctx_.portas.waiter.bombear();
  estado.setVisible(C::B_AUT);
  estado.setVisible(C::P_PROCNFE);
  HABDESBOTOES();
  estado.setVisible(C::P_DUPLICOK, false);
  estado.setVisible(C::M_ERROS, false);
  estado.setValue(C::P_PREVIA, 0);
  // A queue of documents goes on without waiting a whole period of the poller for the next.
  olharJa_ = true;
  if (automatico()) estado.setTimerOn(T::T_1A1);
}

void CadeiaEmissao::HABDESBOTOES() { HabilitarBotoesEmissao(ctx_.estado); }

void CadeiaEmissao::mostrarProcNFe() {
  ctx_.estado.setVisible(C::P_PROCNFE);
  HABDESBOTOES();
}

void CadeiaEmissao::M_ERROSDblClick() {
  AppState& estado = ctx_.estado;
  estado.setVisible(C::M_ERROS, false);
  estado.setText(C::G_STATUS, " Status da NFE: Aguardando ... ");
  ctx_.portas.waiter.bombear();
  estado.setWidth(C::OK_ASS, 0);
  estado.setWidth(C::OK_XML, 0);
  estado.setVisible(C::L_XVALIDA, false);
  estado.setVisible(C::L_XEMAIL, false);
}

std::vector<std::string> CadeiaEmissao::linhasErros() const {
  return SplitTextLines(ctx_.estado.text(C::M_ERROS));
}

void CadeiaEmissao::definirErros(const std::vector<std::string>& linhas) {
  std::string texto;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (i > 0) texto += '\n';
    texto += linhas[i];
  }
  ctx_.estado.setText(C::M_ERROS, texto);
}

void CadeiaEmissao::localizar() {
  if (etapas_.VESEMOSTRADEDO) {
    etapas_.VESEMOSTRADEDO();
    return;
  }
  for (const std::string& linha : linhasErros())
    if (!Trim(linha).empty()) ctx_.portas.log.linha(linha);
}

void CadeiaEmissao::informarFalha(Controle lampada, std::string_view legenda,
                                  const std::string& texto) {
  AppState& estado = ctx_.estado;
  estado.setColor(lampada, kCorVermelha);
  estado.setText(C::G_STATUS, std::string(legenda));
  std::string linha = texto;
  for (char& ch : linha)
    if (ch == '\r' || ch == '\n') ch = ' ';
  // At a start the panel's clock is not shown yet: the network clock's own values.
  std::string hora = estado.text(C::L_HORA);
  if (hora == kSemRelogio && !ctx_.run.DataRede.empty())
    hora = ctx_.run.DataRede + " " + ctx_.run.HoraRede;
  ctx_.portas.log.linha(hora + " - " + linha);
  ctx_.portas.waiter.bombear();
  ctx_.portas.dialogs.mensagem(texto);
}

LugaresDoPrograma CadeiaEmissao::lugares() const {
  return LugaresDoPrograma{ctx_.estado.text(C::E_CAMINHOEXE), ctx_.estado.text(C::E_PATHTXT)};
}

void CadeiaEmissao::avisarAfastado(const fs::path& afastado, const std::string& motivo) {
  avisar("O arquivo de estado " + afastado.filename().string() +
         " do aplicativo foi posto de lado em " + afastado.parent_path().string() + ": " + motivo +
         ". Nada foi lido, gravado nem apagado pelo que ele indica.");
}

MarcasPendentes CadeiaEmissao::marcas() {
  return MarcasPendentes(fs::path(ctx_.estado.text(C::E_CAMINHOEXE)) / kPastaPendentes, lugares(),
                         [this](const fs::path& a, const std::string& m) { avisarAfastado(a, m); },
                         &sincronizador_);
}

void CadeiaEmissao::esperarGravacoes() {
  try {
    sincronizador_.Wait(fim_);
  } catch (const EFile& erro) {
    // The mark stays, with its PDF: the next start ends the document again.
    ctx_.portas.log.linha(erro.what());
  }
}

void CadeiaEmissao::marcarPasso(Temporizador proximo) {
  if (!ctx_.estado.timerOn(proximo)) return;
  try {
    marcas().avancar(ctx_.run.ChaveAtual, proximo);
  } catch (const EFile& erro) {
    // The old mark stays: a crash now repeats a step, never skips one.
    ctx_.portas.log.linha(erro.what());
  }
}

std::vector<std::size_t> CadeiaEmissao::mensagensEnviadas() {
  const auto marca = marcas().ler(ctx_.run.ChaveAtual);
  return marca ? marca->mensagensEnviadas : std::vector<std::size_t>{};
}

void CadeiaEmissao::prepararMensagem(std::size_t mensagem, bool ultima) {
  mensagemPreparada_.reset();
  const MarcasPendentes m = marcas();
  auto marca = m.ler(ctx_.run.ChaveAtual);
  if (!marca || marca->passo != T::T_DANFE) return;
  marca->mensagensEnviadas.push_back(mensagem);
  if (ultima) marca->passo = T::T_EMAIL;
  try {
    mensagemPreparada_ = m.preparar(*marca);
  } catch (const EFile& erro) {
    // Without its record, a crash after the message sends it again; it is never skipped.
    ctx_.portas.log.linha(erro.what());
  }
}

void CadeiaEmissao::mensagemEnviada(bool aceita) {
  if (!mensagemPreparada_) return;
  const MarcasPendentes::Preparada preparada = std::move(*mensagemPreparada_);
  mensagemPreparada_.reset();
  if (!aceita) return marcas().descartar(preparada);
  try {
    marcas().confirmar(preparada);
  } catch (const EFile& erro) {
    // The old mark stays: a crash now sends that message again, never skips one.
    marcas().descartar(preparada);
    ctx_.portas.log.linha(erro.what());
  }
}

void CadeiaEmissao::emailAdiado() {
  const MarcasPendentes m = marcas();
  auto marca = m.ler(ctx_.run.ChaveAtual);
  if (!marca || marca->passo != T::T_DANFE || marca->emailPendente) return;
  marca->emailPendente = true;
  try {
    m.gravar(*marca);
  } catch (const EFile& erro) {
    // The mark stays at the mail: the next start goes on from it and sends what did not go.
    ctx_.portas.log.linha(erro.what());
  }
}

std::string CadeiaEmissao::registrarPeloOperador(const MarcasPendentes& m, const MarcaPendente& marca,
                                                bool nadaDevido) {
  // Written whole and synced before the tool says it is done; a mark that cannot be rewritten
  // stays as it was, owed.
  try {
    if (!nadaDevido) {
      m.gravar(marca);
      return {};
    }
    m.remover(marca.chave);
    if (m.ler(marca.chave))
      return "a marca " + m.arquivo(marca.chave, marca.passo).string() + " não pôde ser apagada.";
    if (const int erro = FileSyncer::SyncNow(m.pasta(), true))
      return "a pasta " + m.pasta().string() + " não pôde ser gravada no disco: " +
             std::error_code(erro, std::generic_category()).message() + ".";
  } catch (const EFile& erro) {
    return erro.what();
  }
  return {};
}

void CadeiaEmissao::impressoPeloOperador(const std::string& chave) {
  // The document in the chain prints itself.
  if (ocupada() && chave == ctx_.run.ChaveAtual) return;
  const MarcasPendentes m = marcas();
  std::optional<MarcaPendente> marca = m.ler(chave);
  if (!marca) return;
  const DevidoDaMarca devido = Devido(*marca, DestinatariosEntrega::Textos(ctx_.estado, marca->emails));
  if (!devido.impressao) return;
  marca->impressaoPendente = false;
  // Printed: what is left is its mail.
  if (marca->passo == T::T_TX) marca->passo = T::T_DANFE;
  const std::string documento = ctx_.estado.text(C::L_HORA) + " - Documento " + chave + ": ";
  if (const std::string falha = registrarPeloOperador(m, *marca, devido.mensagens.empty());
      !falha.empty()) {
    ctx_.portas.log.linha(documento +
                          "a re-impressão do DANFE não pôde ser registrada na marca de pendência, "
                          "e a impressão pendente pode ser feita de novo quando o aplicativo "
                          "iniciar: " +
                          falha);
    return;
  }
  ctx_.portas.log.linha(documento +
                        "a impressão que ficou pendente foi feita pela re-impressão do DANFE e não "
                        "é feita de novo.");
}

void CadeiaEmissao::emailEnviadoPeloOperador(const std::string& chave,
                                             const std::vector<std::string>& enderecos) {
  // The document in the chain mails itself.
  if (ocupada() && chave == ctx_.run.ChaveAtual) return;
  const MarcasPendentes m = marcas();
  std::optional<MarcaPendente> marca = m.ler(chave);
  if (!marca) return;
  // The messages the next start would send (or tell as owed), to whom the settings say now:
  // this mail took the place of those whose every recipient it reached, and the others stay
  // owed.
  const auto textos = DestinatariosEntrega::Textos(ctx_.estado, marca->emails);
  const DevidoDaMarca devido = Devido(*marca, textos);
  std::vector<std::size_t>& enviadas = marca->mensagensEnviadas;
  std::vector<std::size_t> entregues, devidas;
  for (std::size_t i : devido.mensagens)
    (DestinatariosEntrega::Alcancado(textos[i], enderecos) ? entregues : devidas).push_back(i);
  if (entregues.empty()) return;
  enviadas.insert(enviadas.end(), entregues.begin(), entregues.end());
  std::sort(enviadas.begin(), enviadas.end());
  if (devidas.empty()) {
    // Its mail is owed to nobody any more; a print it owes stays.
    marca->emailPendente = false;
    enviadas = {0, 1, 2};
  }

  const std::string documento = ctx_.estado.text(C::L_HORA) + " - Documento " + chave + ": ";
  const std::string falha = registrarPeloOperador(m, *marca, devidas.empty() && !devido.impressao);
  if (!falha.empty()) {
    ctx_.portas.log.linha(documento +
                          "o email enviado pelas ferramentas de email não pôde ser registrado na "
                          "marca de pendência, e o email pendente pode ser enviado de novo quando "
                          "o aplicativo iniciar: " +
                          falha);
    return;
  }
  if (devidas.empty()) {
    ctx_.portas.log.linha(documento +
                          "o email que ficou pendente foi enviado pelas ferramentas de email e "
                          "não é enviado de novo.");
    return;
  }
  // As the operator reads them: "ao cliente e ao contador", "o do backup".
  const char* const quem[] = {"cliente", "contador", "backup"};
  const auto lista = [&](const std::vector<std::size_t>& mensagens, const char* artigo) {
    std::string texto;
    for (std::size_t n = 0; n < mensagens.size(); ++n) {
      if (n > 0) texto += n + 1 == mensagens.size() ? " e " : ", ";
      texto += std::string(artigo) + quem[mensagens[n]];
    }
    return texto;
  };
  ctx_.portas.log.linha(documento + "o email que ficou pendente foi enviado pelas ferramentas de "
                        "email " + lista(entregues, "ao ") +
                        (entregues.size() > 1 ? ", que não o recebem de novo; "
                                              : ", que não o recebe de novo; ") +
                        lista(devidas, "o do ") +
                        (devidas.size() > 1 ? " continuam pendentes." : " continua pendente."));
}

bool CadeiaEmissao::tomarSomentePdf() {
  const bool somente = somentePdf_;
  somentePdf_ = false;
  return somente;
}

void CadeiaEmissao::retirarEntrada(const fs::path& entrada) {
  std::error_code ec;
  fs::remove(entrada, ec);
  if (!ec) return;
  ctx_.portas.dialogs.mensagem(
      "O documento foi arquivado, mas o arquivo de entrada não pôde ser apagado:\r" +
      entrada.string() + "\rApague-o antes de emitir o próximo documento.");
  desligarAutomatico();
}

void CadeiaEmissao::retirarEntradaArquivada(const MarcaPendente& marca) {
  std::error_code ec;
  if (marca.entrada.empty() || !fs::is_regular_file(marca.entrada, ec)) return;
  // Only the input that was filed: a file the ERP wrote since under the same name is another
  // document, and stays.
  if (marca.copiaEntrada.empty() || !fs::is_regular_file(marca.documento, ec) ||
      !CopiaSegura::MesmoConteudo(marca.entrada, marca.copiaEntrada))
    return;
  try {
    FileSyncer().Sync({marca.documento, marca.copiaEntrada},
                      {marca.documento.parent_path(), marca.copiaEntrada.parent_path()});
  } catch (const EFile& erro) {
    ctx_.portas.log.linha("Documento " + marca.chave + ": " + erro.what());
    return;
  }
  ctx_.portas.log.linha("Documento " + marca.chave + " já arquivado: o seu arquivo de entrada " +
                        marca.entrada.string() + " foi retirado da pasta de entrada.");
  retirarEntrada(marca.entrada);
}

std::vector<TrabalhoDevido::Item> CadeiaEmissao::devidos() {
  const MarcasPendentes m = marcas();
  std::vector<TrabalhoDevido::Item> itens;
  for (const MarcaPendente& marca : m.listar()) {
    TrabalhoDevido::Item item{kTrabalhoDevido, marca.chave, marca.chave, true, marca.criada};
    // A mark of an earlier version: the time its file was last written.
    if (item.criado <= 0) item.criado = RegistrosDevidos::Escrito(m.arquivo(marca.chave, marca.passo));
    itens.push_back(std::move(item));
  }
  return itens;
}

TrabalhoDevido::Desfecho CadeiaEmissao::concluirDevido(const std::string& chave) {
  // Read again: the mark may have moved since the walk began.
  std::optional<MarcaPendente> marca = marcas().ler(chave);
  if (!marca) return TrabalhoDevido::Desfecho::Concluido;
  if (retomar(std::move(*marca)) && ocupada()) return TrabalhoDevido::Desfecho::Segue;
  conferirEsperaSefaz(chave);
  return TrabalhoDevido::Desfecho::Concluido;
}

bool CadeiaEmissao::devido(const std::string& chave) {
  // The last road's mark may still be leaving on the syncing threads.
  if (fim_.active() && fimChave_ == chave) esperarGravacoes();
  return marcas().ler(chave).has_value();
}

void CadeiaEmissao::iniciarPartida() { naPartida_ = true; }

void CadeiaEmissao::terminarPartida() {
  naPartida_ = false;
  // Everything owed is done or told: the day goes on.
  if (automatico()) {
    olharJa_ = true;
    ctx_.estado.setTimerOn(T::T_1A1);
  }
}

bool CadeiaEmissao::retomar(MarcaPendente marca) {
  const MarcasPendentes m = marcas();
  // A document sent whose verdict was not kept: SEFAZ is asked about it first; one whose verdict
  // was kept is made whole from it.
  if (etapas_.completarEnvio && (marca.passo == T::T_VALIDOU || marca.passo == T::T_TXRX)) {
    std::optional<MarcaPendente> completa = etapas_.completarEnvio(marca);
    if (!completa) return false;
    marca = std::move(*completa);
  }
  // Nobody to ask: a send's mark waits.
  if (marca.passo == T::T_VALIDOU) return false;
  const std::string chave = marca.chave;
  std::error_code ec;
  // The filing failed or was cut after SEFAZ's verdict: it is done now, its input named by the
  // mark.
  const bool arquivar = marca.passo == T::T_TXRX;
  // A crash between the filing and the printed form left the input in the watch folder.
  if (!arquivar) retirarEntradaArquivada(marca);
  // Filing again repeats nothing the operator or the customer sees, however often it was cut.
  // A document whose finishing cut the program short again and again is not taken up once more
  // (the program would never start): it stays owed and is told at each start.
  if (marca.retomada >= kMaxRetomadas && !arquivar) {
    const auto devido = Devido(marca, DestinatariosEntrega::Textos(ctx_.estado, marca.emails));
    if (!devido.impressao && devido.mensagens.empty()) {
      // Nothing is left of it but its end.
      m.remover(chave);
      ctx_.portas.log.linha("Documento " + chave + " concluído: nada mais lhe era devido.");
      return false;
    }
    avisar("Documento " + chave + ": a conclusão foi interrompida " +
           std::to_string(marca.retomada) +
           " vezes ao iniciar o aplicativo e não é retomada de novo; " +
           TextoDoDevido(devido, DestinatariosEntrega::Textos(ctx_.estado, marca.emails)));
    return false;
  }
  if (!fs::is_regular_file(marca.documento, ec)) {
    ctx_.portas.log.linha("Documento " + chave + " não retomado: o arquivo " +
                          marca.documento.string() + " não foi encontrado.");
    m.remover(chave);
    return false;
  }
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  try {
    notas.Clear();
    notas.LoadFromFile(marca.documento);
  } catch (const std::exception& erro) {
    // Owed still: told at each start until the document can be read.
    notas.Clear();
    avisar("Documento " + chave + " não retomado agora: " + UmaLinha(erro.what()) +
           "; ele continua pendente e é retomado no próximo início do aplicativo.");
    return false;
  }
  // The cut is counted before the work it guards; a mark that cannot be rewritten stays as it
  // was, owed, and the work waits for a start that can count it.
  ++marca.retomada;
  try {
    m.gravar(marca);
  } catch (const EFile& erro) {
    notas.Clear();
    avisar("Documento " + chave + " não retomado agora: a sua marca não pôde ser gravada (" +
           UmaLinha(erro.what()) +
           "); ele continua pendente e é retomado no próximo início do aplicativo.");
    return false;
  }
  AppState& estado = ctx_.estado;
  RunState& run = ctx_.run;
  run.ChaveAtual = chave;
  run.NumeroNFAtual = marca.numero;
  run.EmailDestinatario = marca.emails;
  // The mail needs the PDF the printed form left in the mail folder; without it the printed
  // form is made again.
  Temporizador passo = marca.passo;
  if (passo == T::T_DANFE &&
      !fs::is_regular_file(fs::path(estado.text(C::E_PATHEMAIL)) / (chave + "-nfe.pdf"), ec)) {
    passo = T::T_TX;
    // Printed already (its print is not owed): only the PDF the mail attaches is made.
    somentePdf_ = !marca.impressaoPendente;
  }
  // The steps done show done; the one it goes on from starts its lamp.
  bool feito = true;
  for (std::size_t i = 0; i < std::size(kPassos); ++i) {
    if (kPassos[i] == passo) feito = false;
    estado.setWidth(kLampadas[i], feito ? PassoCadeia::kLarguraAcao : 0);
    estado.setColor(kLampadas[i], kCorPadrao);
  }
  estado.setVisible(C::P_PROCNFE, false);
  HABDESBOTOES();
  const bool comEntrada = arquivar && fs::is_regular_file(fs::symlink_status(marca.entrada, ec));
  definirEntrada(comEntrada ? marca.entrada.string() : estado.text(C::E_PATHTXT));
  if (arquivar) {
    // Without SEFAZ's protocol it is a contingency issue's filing (offline, EPEC).
    ctx_.portas.log.linha("Documento " + chave +
                          (marca.protocolo.empty() ? " emitido em contingência e não arquivado"
                                                   : " autorizado e não arquivado") +
                          ": o arquivamento é refeito agora.");
  } else if (marca.impressaoPendente || marca.emailPendente) {
    ctx_.portas.log.linha("Documento " + chave + ": " + PendenciaRetomada(marca) + ".");
  } else {
    const char* de = PassoRetomado(passo);
    ctx_.portas.log.linha("Documento " + chave +
                          " interrompido depois de arquivado: retomado a partir do passo " + de +
                          ".");
  }
  estado.setTimerOn(passo);
  return true;
}

void CadeiaEmissao::definirEntrada(const fs::path& entrada) {
  entrada_ = entrada;
  ctx_.estado.setText(C::L_TXTCAMINHO, entrada.string());
}

std::string CadeiaEmissao::chaveDocumento() const {
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  if (notas.Count() == 0) return {};
  return ReplaceAll(LowerCase(notas.Items(0).NFe().infNFe.ID), "nfe", "");
}

}  // namespace jox
