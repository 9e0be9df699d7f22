#include "nfse/RotaNFSe.h"

#include <exception>
#include <initializer_list>
#include <optional>
#include <utility>

#include "events/RetornoSefaz.h"
#include "mail/EnvioEmailOperador.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "nfse/ENFSe.h"
#include "nfse/EmailsNFSe.h"
#include "nfse/LeitorRPS.h"
#include "nfse/PreenchimentoDANFSe.h"
#include "nfse/RequisicaoNFSe.h"
#include "stored/ArquivosDePasta.h"
#include "stored/CopiaSegura.h"
#include "txt/LineSplitter.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

constexpr char kImportando[] = " Importando as informações do arquivo !!! ";
constexpr char kEnviandoEmail[] = " Status da NFE: Enviando Email ... ";
constexpr char kRejeitado[] =
    "O R.P.S. não foi aceito pelo Webservice da Prefeitura.\rVeja no quadro o motivo da rejeição.\r"
    "Se desejar, solicite suporte à Equipe JOX !!!";
constexpr char kNaoEnviado[] = "\rO R.P.S. não foi enviado e continua na pasta de emissão.";
constexpr char kRiscoReenvio[] =
    "A prefeitura pode ter emitido a NFS-e deste R.P.S. na tentativa anterior. "
    "Consulte o site da prefeitura antes de enviar de novo.";
constexpr char kFicouMarcado[] =
    "\rA prefeitura pode ter emitido a NFS-e deste R.P.S.: ele ficou marcado como "
    "\"enviado sem resposta\", e o próximo envio pedirá a sua confirmação.";
constexpr char kIlegivel[] = "A resposta do Webservice da Prefeitura não pôde ser lida.";
constexpr int kLarguraLampada = 40;
// Stored files never replace one of the same name: an RPS number the ERP sends again gets the
// next free suffix.
constexpr int kMaxVariantes = 999;

// The RPS number names files: it must stay a plain name inside its folder.
bool NumeroServeDeNome(const std::string& numero) {
  if (numero.find_first_of("/\\:") != std::string::npos || numero.find("..") != std::string::npos) return false;
  for (unsigned char c : numero)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

bool Existe(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// The first of base + sufixo, base_2 + sufixo, ... that no file of the folder takes; every
// suffix of `sufixos` must be free under the same name.
std::string BaseLivre(const fs::path& pasta, const std::string& base, std::initializer_list<const char*> sufixos) {
  for (int k = 1; k <= kMaxVariantes; ++k) {
    const std::string nome = k == 1 ? base : base + "_" + std::to_string(k);
    bool livre = true;
    for (const char* s : sufixos) livre = livre && !Existe(pasta / (nome + s));
    if (livre) return nome;
  }
  return base + "_" + std::to_string(kMaxVariantes + 1);
}

void CriarPasta(const fs::path& pasta) {
  std::error_code ec;
  if (!pasta.empty()) fs::create_directories(pasta, ec);
}

// A message's text on one line of a file.
std::string NumaLinha(std::string texto) {
  for (char& c : texto)
    if (c == '\r' || c == '\n') c = ' ';
  return texto;
}

// The record of a send whose answer is not known: written before the request leaves, so that
// a crash during the exchange leaves it too; the failure is added when one is met.
void GravarMarca(const fs::path& marca, const ContextoNFSe& ctx, const std::string& numero,
                 const std::string& falha) {
  std::vector<std::string> linhas = {"enviado sem resposta", "R.P.S.: " + numero,
                                     "Envio: " + ctx.momento};
  if (!falha.empty()) linhas.push_back("Falha: " + NumaLinha(falha));
  CriarPasta(marca.parent_path());
  WriteTextFileAtomic(marca, JoinLinesCrLf(linhas) + "\r\n");
}

void ApagarMarca(const fs::path& marca) {
  std::error_code ec;
  fs::remove(marca, ec);
}

}  // namespace

struct RotaNFSe::Passo {
  const ContextoNFSe& ctx;
  RequisicaoNFSe requisicao;
  LeituraRPS leitura{};
  fs::path xml{};
  fs::path pdf{};
  bool retirado = false;
  fs::path marca{};      // the record of a send without answer
  bool marcado = false;  // that record stood before this send
};

fs::path RotaNFSe::MarcaSemResposta(const fs::path& pastaNFSe, const std::string& numero) {
  return pastaNFSe / ("RPS" + numero + "-sem-resposta.txt");
}

RotaNFSe::RotaNFSe(IHttpClient& http, IMailSender& email, IPrintSink* impressora, const DANFSe& formulario,
                   IOuvinteNFSe& ouvinte)
    : http_(http), email_(email), impressora_(impressora), formulario_(formulario), ouvinte_(ouvinte) {}

void RotaNFSe::animar(LampadaNFSe lampada) {
  for (int px = 1; px <= kLarguraLampada; ++px) {
    ouvinte_.largura(lampada, px);
    ouvinte_.pausar(15);
  }
}

void RotaNFSe::PROCNFSe(const ContextoNFSe& ctx) {
  // Whatever happens, the step ends by bringing the emission panel back; an RPS that left the
  // queue takes the path shown back to the watch folder.
  struct Fim {
    IOuvinteNFSe& o;
    const ContextoNFSe& ctx;
    const bool* retirado = nullptr;
    ~Fim() {
      if (retirado && *retirado) o.caminhoArquivo(ctx.pastaEntrada);
      o.fim();
    }
  } fim{ouvinte_, ctx};

  ouvinte_.inicio();
  ouvinte_.status(kImportando);
  ouvinte_.emailDestinatario("");
  ouvinte_.processarMensagens();

  BufferLinhas memo([&ctx] { return ctx.trocarEComercial; });
  try {
    memo.carregarTexto(ReadTextFile(ctx.arquivoRps).text);
  } catch (const EFile& e) {
    ouvinte_.mensagem(e.what());
    return;
  }
  ApagarArquivos(ctx.pastaNFSeRequisicao);
  if (!ctx.municipioEscolhido) return;

  std::optional<EnderecoNFSe> endereco;
  if (!ctx.previa && !exigirEndereco(ctx, endereco)) return;

  Passo p{.ctx = ctx, .requisicao = RequisicaoNFSe(Trim(ctx.namespaceServico))};
  fim.retirado = &p.retirado;
  lerRps(p, memo);
  const std::string& n = p.leitura.numero;
  if (ctx.previa) {
    PreenchimentoDANFSe::Aguardando(campos_);
    if (impressora_) formulario_.Previsualizar(campos_, *impressora_, "RPS" + n + ".pdf");
    return;
  }
  if (!NumeroServeDeNome(n)) {
    ouvinte_.mensagem("O número do R.P.S. \"" + n + "\" não pode nomear os arquivos da N.F.S.e." + kNaoEnviado);
    return;
  }

  p.marca = MarcaSemResposta(ctx.pastaNFSe, n);
  p.marcado = Existe(p.marca);
  if (p.marcado && !confirmarReenvio(p)) return;
  if (!registrarEnvio(p)) return;
  std::string texto;
  if (!enviar(p, *endereco, texto)) return;
  julgarResposta(p, texto);
}

// The provider's address, and the namespace its requests need.
bool RotaNFSe::exigirEndereco(const ContextoNFSe& ctx, std::optional<EnderecoNFSe>& endereco) {
  try {
    endereco = TrocaNFSe::Endereco(ctx.hostProvedor);
    if (Trim(ctx.namespaceServico).empty())
      throw ENFSe(
          std::string("O namespace do Webservice da Prefeitura não está configurado (aba NFSe).") +
          kNaoEnviado);
  } catch (const ENFSe& e) {
    ouvinte_.mensagem(e.what());
    return false;
  }
  return true;
}

// The request and the form's fields, from the RPS.
void RotaNFSe::lerRps(Passo& p, BufferLinhas& memo) {
  const ContextoNFSe& ctx = p.ctx;
  PreenchimentoDANFSe::Preparar(campos_, ctx.logoPrefeitura, ctx.logoNFSe, ctx.enderecoPrefeitura);
  p.leitura =
      LeitorRPS::Ler(memo, p.requisicao, campos_, {ctx.cnpjEmpresa, ctx.razaoSocial, ctx.hora});
  ouvinte_.emailDestinatario(p.leitura.emailTomador);
}

// A send that got no answer may have issued the NFS-e: only the operator, having looked at the
// provider's site, sends it again.
bool RotaNFSe::confirmarReenvio(Passo& p) {
  const std::string& n = p.leitura.numero;
  if (p.ctx.automatico) {
    ouvinte_.log("NFS-e: o R.P.S. " + n +
                 " foi enviado sem resposta; o modo automático não o envia de novo");
    ouvinte_.status(" R.P.S. " + n + " enviado sem resposta: envie-o pelo botão de emissão ");
    ouvinte_.resposta(std::string(kFecharMensagens) + "\n\nO R.P.S. " + n +
                          " foi enviado sem resposta e o modo automático não o envia de novo.\n" +
                          kRiscoReenvio,
                      true);
    return false;
  }
  if (!ouvinte_.pergunta(kRiscoReenvio)) {
    ouvinte_.log("NFS-e: o R.P.S. " + n + " enviado sem resposta não foi enviado de novo");
    return false;
  }
  ouvinte_.log("NFS-e: o operador confirmou o novo envio do R.P.S. " + n +
               ", enviado antes sem resposta");
  return true;
}

// The request's file, the lamps of the steps before the send, and the record of a send without
// answer.
bool RotaNFSe::registrarEnvio(Passo& p) {
  const ContextoNFSe& ctx = p.ctx;
  const std::string& n = p.leitura.numero;
  p.requisicao.fechar();
  try {
    CriarPasta(ctx.pastaNFSeRequisicao);
    WriteTextFileAtomic(ctx.pastaNFSeRequisicao / ("NFSe" + n + ".XML"), p.requisicao.texto(""));
  } catch (const EFile& e) {
    ouvinte_.mensagem(std::string(e.what()) + kNaoEnviado);
    return false;
  }

  for (LampadaNFSe l : {LampadaNFSe::OK_ASS, LampadaNFSe::OK_XML, LampadaNFSe::OK_VALIDOU}) {
    animar(l);
    ouvinte_.pausar(1000);
  }

  try {
    GravarMarca(p.marca, ctx, n, "");
  } catch (const EFile& e) {
    // Without its record a send that loses its answer could go again unasked.
    ouvinte_.mensagem(std::string(e.what()) + kNaoEnviado);
    return false;
  }
  return true;
}

// The exchange; a send without answer keeps its record, a send that reached nobody drops it.
bool RotaNFSe::enviar(Passo& p, const EnderecoNFSe& endereco, std::string& texto) {
  const ContextoNFSe& ctx = p.ctx;
  const std::string& n = p.leitura.numero;
  try {
    if (endereco.semTls)
      ouvinte_.log("AVISO: o R.P.S. " + n +
                   " vai ao Webservice da Prefeitura sem criptografia: " + endereco.url);
    ouvinte_.log("NFS-e: envio do R.P.S. " + n + " para " + endereco.url);
    texto = TrocaNFSe::Enviar(http_, endereco, p.requisicao.texto(ctx.tokenNFSe), ctx.tempos,
                              ctx.pastaCa);
  } catch (const ENFSeSemResposta& e) {
    ouvinte_.log("NFS-e: o R.P.S. " + n + " foi enviado sem resposta (" + NumaLinha(e.what()) +
                 ")");
    try {
      GravarMarca(p.marca, ctx, n, e.what());
    } catch (const EFile&) {
      // The record written before the send stays, which is what matters.
    }
    ouvinte_.mensagem(std::string(e.what()) + kFicouMarcado);
    return false;
  } catch (const ENFSe& e) {
    // Nothing reached the provider: the state is the one before this send.
    if (!p.marcado) ApagarMarca(p.marca);
    ouvinte_.log("NFS-e: o envio do R.P.S. " + n + " falhou (" + NumaLinha(e.what()) + ")");
    ouvinte_.mensagem(e.what());
    return false;
  }
  return true;
}

void RotaNFSe::julgarResposta(Passo& p, const std::string& texto) {
  const std::string& n = p.leitura.numero;
  const RespostaNFSe resposta = RespostaNFSe::Ler(texto);
  ouvinte_.resposta(resposta.texto, false);
  PreenchimentoDANFSe::Resposta(campos_, resposta);
  if (!resposta.aceita() && !resposta.recusada()) {
    // An answer that cannot be read may hide an NFS-e issued: the record stays, as for a send
    // without answer, and the next send asks first.
    ouvinte_.log("NFS-e: a resposta ao R.P.S. " + n + " não pôde ser lida");
    try {
      GravarMarca(p.marca, p.ctx, n, kIlegivel);
    } catch (const EFile&) {
      // The record written before the send stays, which is what matters.
    }
    ouvinte_.resposta(resposta.texto, true);
    ouvinte_.mensagem(std::string(kIlegivel) + kFicouMarcado);
    return;
  }
  if (!resposta.aceita()) {
    // A refusal now says nothing of an earlier send, which may have issued the NFS-e.
    if (!p.marcado) ApagarMarca(p.marca);
    ouvinte_.log("NFS-e: R.P.S. " + n + " rejeitado pela Prefeitura");
    ouvinte_.resposta(resposta.texto, true);
    ouvinte_.mensagem(kRejeitado);
    return;
  }
  ouvinte_.log("NFS-e: R.P.S. " + n + " aceito, N.F.S.e. " + resposta.codigoNfse);
  concluirAceita(p, resposta);
}

void RotaNFSe::concluirAceita(Passo& p, const RespostaNFSe& resposta) {
  try {
    aceito(p, resposta);
  } catch (const std::exception& e) {
    // The NFS-e exists: the RPS must not stay queued even after a failure nobody foresaw.
    if (!p.retirado) retirarDaFila(p, resposta);
    ouvinte_.mensagem(e.what());
  }
  // The answer is known once the RPS left the queue; one still queued keeps asking before it
  // goes again.
  if (p.retirado) ApagarMarca(p.marca);
}

void RotaNFSe::aceito(Passo& p, const RespostaNFSe& resposta) {
  const ContextoNFSe& ctx = p.ctx;
  const std::string& n = p.leitura.numero;
  animar(LampadaNFSe::OK_TXRX);

  // The answer and the request are kept before anything else; then the RPS leaves the queue.
  const bool guardado = arquivar(p, resposta);
  retirarDaFila(p, resposta);
  if (!guardado) return;

  CriarPasta(ctx.pastaNFSePdf);
  p.pdf = ctx.pastaNFSePdf / (BaseLivre(ctx.pastaNFSePdf, "RPS" + n, {".pdf"}) + ".pdf");
  try {
    formulario_.SalvarPDF(campos_, p.pdf);
  } catch (const std::exception& e) {
    p.pdf.clear();
    ouvinte_.mensagem("A N.F.S.e. " + resposta.codigoNfse + " foi emitida, mas o seu PDF não pôde ser gravado:\r" +
                      e.what());
    return;
  }
  animar(LampadaNFSe::OK_TX);

  if (!imprimir(p)) return;
  animar(LampadaNFSe::OK_DANFE);
  ouvinte_.mostrarProcNFe();

  const std::string pastaPdf = Trim(ctx.pastaCopiaPdf);
  if (!pastaPdf.empty() && ctx.copiarPdf) {
    // The operator's convenience copy: never over a file, and a failure is not reported.
    std::string erro;
    CopiaSegura::Copiar(p.pdf, fs::path(pastaPdf) / ("RPS_" + n + ".pdf"), erro);
  }
  if (ctx.enviarEmail) enviarEmails(p, resposta);
}

bool RotaNFSe::arquivar(Passo& p, const RespostaNFSe& resposta) {
  const ContextoNFSe& ctx = p.ctx;
  for (const fs::path& pasta : {ctx.pastaNFSeXml, ctx.pastaNFSeTxt, ctx.pastaNFSePdf})
    CriarPasta(pasta);
  const std::string base =
      BaseLivre(ctx.pastaNFSeXml, "RPS" + p.leitura.numero, {".xml", "-ret.xml"});
  try {
    WriteTextFileAtomic(ctx.pastaNFSeXml / (base + "-ret.xml"),
                        JoinLinesCrLf(SplitTextLines(resposta.texto)));
    p.xml = ctx.pastaNFSeXml / (base + ".xml");
    WriteTextFileAtomic(p.xml, p.requisicao.texto(""));
    return true;
  } catch (const EFile& e) {
    p.xml.clear();
    ouvinte_.resposta(resposta.texto, true);
    ouvinte_.mensagem("A N.F.S.e. " + resposta.codigoNfse +
                      " foi emitida pela Prefeitura, mas o seu retorno não pôde ser gravado:\r" + e.what() +
                      "\rO retorno está no quadro de mensagens: guarde-o antes de fechá-lo.");
    return false;
  }
}

bool RotaNFSe::retirarDaFila(Passo& p, const RespostaNFSe& resposta) {
  const ContextoNFSe& ctx = p.ctx;
  const fs::path& origem = ctx.arquivoRps;
  std::error_code ec;
  std::string erro;
  // The copy is verified before the queued file goes; one already there of that name is kept.
  if (CopiaSegura::Copiar(origem, ctx.pastaNFSeTxt / ("RPS" + p.leitura.numero + ".TXT"), erro) !=
          CopiaSegura::Resultado::Falhou &&
      fs::remove(origem, ec) && !ec) {
    p.retirado = true;
    return true;
  }
  // Without its copy the file itself leaves the queue, unchanged, into the NFS-e folder.
  CriarPasta(ctx.pastaNFSe);
  const fs::path reserva =
      ctx.pastaNFSe / (BaseLivre(ctx.pastaNFSe, "RPS" + p.leitura.numero, {".TXT"}) + ".TXT");
  ec.clear();
  if (!ctx.pastaNFSe.empty() && !Existe(reserva)) fs::rename(origem, reserva, ec);
  if (!ec && !Existe(origem)) {
    p.retirado = true;
    return true;
  }
  ouvinte_.mensagem("A N.F.S.e. " + resposta.codigoNfse +
                    " foi emitida, mas o R.P.S. não pôde ser retirado da pasta de emissão:\r" + origem.string() +
                    "\rRetire-o antes da próxima emissão, ou ele será enviado de novo.");
  return false;
}

bool RotaNFSe::imprimir(Passo& p) {
  const ContextoNFSe& ctx = p.ctx;
  if (!impressora_) {
    if (ctx.previaDanfse || ctx.copiasDanfse > 0)
      ouvinte_.mensagem("Nenhuma impressora disponível para o DANFSe.");
    return !(ctx.previaDanfse || ctx.copiasDanfse > 0);
  }
  try {
    if (ctx.previaDanfse)
      formulario_.Previsualizar(campos_, *impressora_, p.pdf.filename().string());
    formulario_.Imprimir(campos_, *impressora_, ctx.copiasDanfse);
  } catch (const std::exception& e) {
    ouvinte_.mensagem(std::string("A impressão do DANFSe falhou:\r") + e.what());
    return false;
  }
  return true;
}

void RotaNFSe::enviarEmails(Passo& p, const RespostaNFSe& resposta) {
  const ContextoNFSe& ctx = p.ctx;
  ouvinte_.status(kEnviandoEmail);
  ouvinte_.etapa(EtapaEnvioEmail::Inicio, 0);
  ouvinte_.processarMensagens();

  EmailsNFSe::Dados d;
  d.numero = p.leitura.numero;
  d.dataEmissao = campos_.FR_DTEMISS;
  d.chave = resposta.verificacaoAgrupada();
  d.enderecoConsulta = DANFSe::TextoHttpCons(campos_.enderecoPrefeitura);
  d.emailTomador = p.leitura.emailTomador;
  d.emailContador = ctx.emailContador;
  d.emailBackup = ctx.emailBackup;
  d.pdfAoContador = ctx.pdfAoContador;
  d.assinaturaNome = ctx.assinaturaNome;
  d.assinaturaEmail = ctx.assinaturaEmail;
  d.assinaturaFone = ctx.assinaturaFone;
  d.pdf = p.pdf;
  d.requisicao = p.xml;
  ouvinte_.documentoAtual(EmailsNFSe::kTipoDocumento, d.numero, d.chave);

  auto m = EmailsNFSe::Mensagens(d);
  EnvioEmailOperador envio(email_, ouvinte_);
  const ResultadoEnvioEmail r =
      envio.entregarTresMensagens(ctx.conta, std::move(m[0]), std::move(m[1]), std::move(m[2]));
  if (r.interrompido) {
    // A port that is no number is a connection that could not be made.
    ouvinte_.etapa(EtapaEnvioEmail::ConexaoFalhou, 0);
    ouvinte_.marcarFalha();
    ouvinte_.painelErro(kPainelConexaoFalhou, kPainelConexaoMotivos, r.motivo);
    return;
  }
  if (r.falha) return;
  ouvinte_.apagarLampadasEmail();
  animar(LampadaNFSe::OK_EMAIL);
}

}  // namespace jox
