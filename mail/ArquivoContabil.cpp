#include "mail/ArquivoContabil.h"

#include <vector>

#include "mail/EnvioEmSegundoPlano.h"
#include "mail/LinhasEmail.h"
#include "model/ScopeGuard.h"
#include "model/TextUtils.h"
#include "platform/IArchiveWriter.h"
#include "platform/ParseNumber.h"
#include "stored/ArquivosDePasta.h"
#include "stored/GradeGEC.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMeses[] = {"Janeiro",  "Fevereiro", "Março",    "Abril",
                                  "Maio",     "Junho",     "Julho",    "Agosto",
                                  "Setembro", "Outubro",   "Novembro", "Dezembro"};

int Numero(const std::string& texto) {
  return ParseInteger<int>(Trim(texto)).value_or(0);
}

// The package's listener with the gauge rhythm of the archive: each document fills three gauges
// of the grid. No pause between the steps: a pause here would wait for nothing, and the window
// handles its messages at every gauge step.
class RitmoDoPacote : public IOuvintePacoteMensal {
 public:
  RitmoDoPacote(IOuvinteArquivoContabil& o, GradeGEC& gec) : o_(o), gec_(gec) {}

  void mensagem(std::string_view texto) override { o_.mensagem(texto); }
  void processarMensagens() override { o_.processarMensagens(); }
  void progressoExclusao(int posicao, int maximo) override {
    o_.progressoExclusao(posicao, maximo);
  }
  // Option 1's gauge of the month's entries is not this option's.
  void progressoDocumentos(int, int) override {}
  void pastaPDF(const fs::path& pasta) override { o_.pastaPDF(pasta); }
  void vincularFormulario(int modelo, bool cancelada) override {
    o_.vincularFormulario(modelo, cancelada);
  }
  void documentoConcluido() override { o_.documentoConcluido(); }
  void chaveAtual(std::string_view chave) override { o_.chaveAtual(chave); }
  void abrirPasta(const fs::path& pasta) override { o_.abrirPasta(pasta); }
  void relatorio(const std::vector<std::string>& l) override {
    linhas = l;
    o_.relatorio(l);
  }
  void emCurso(bool sim) override { o_.emCurso(sim); }

  void etapa(Etapa e) override {
    switch (e) {
      case Etapa::Inicio:
        proximo();
        break;
      case Etapa::Carregado:
      case Etapa::Copiado:
      case Etapa::Vinculado:
      case Etapa::PdfGravado:
        gec_.AvancarGEC();
        break;
      case Etapa::AntesEventos:
      case Etapa::AntesFormulario:
        proximo();
        break;
      case Etapa::Eventos:
        // Two steps: the event search fills the rest of the gauge its start began.
        gec_.AvancarGEC();
        gec_.AvancarGEC();
        break;
    }
  }

  void proximo() {
    ++gec_.IndiceGEC;
    gec_.AvancarGEC();
  }
  void avancar() { gec_.AvancarGEC(); }
  IOuvinteArquivoContabil& ouvinte() { return o_; }

  // What the package reported, which the archive's own report goes on from.
  std::vector<std::string> linhas;

 private:
  IOuvinteArquivoContabil& o_;
  GradeGEC& gec_;
};

// Month, year and one address are needed; each one missing is told.
bool FaltaDado(const ContextoArquivoContabil& ctx, IOuvinteArquivoContabil& ouvinte) {
  const bool semMes = Trim(ctx.pacote.mes).empty();
  const bool semAno = Trim(ctx.pacote.ano).empty();
  bool semEndereco = true;
  for (const std::string& e : ctx.emailsContador) semEndereco = semEndereco && Trim(e).empty();
  if (semMes) ouvinte.mensagem("Defina o Mês");
  if (semAno) ouvinte.mensagem("Defina o Ano");
  if (semEndereco) ouvinte.mensagem("Digite o email do Contador!");
  return semMes || semAno || semEndereco;
}

// Every XML and PDF of the package, the event files included: regular files only, a link
// never followed; anything else under such a name is named in the report.
std::vector<fs::path> ArquivosDoMes(const fs::path& docmes, std::vector<std::string>& relatorio) {
  std::vector<fs::path> arquivos;
  for (const fs::directory_entry& e : EntradasOrdenadas(docmes)) {
    if (!TemExtensao(e.path(), ".xml") && !TemExtensao(e.path(), ".pdf")) continue;
    if (const std::string motivo = MotivoNaoArquivoComum(e); !motivo.empty())
      relatorio.push_back("Arquivo ignorado: DOCMES/" + e.path().filename().string() + ": " +
                          motivo);
    else
      arquivos.push_back(e.path());
  }
  return arquivos;
}

// The archive, read back whole before it is mailed (a third of a second for a month of 2,000
// documents): the window handles its messages between the entries. False, told, when it could
// not be made.
bool Compactar(IArchiveWriter& compactador, const fs::path& arquivo,
               const std::vector<fs::path>& arquivos, RitmoDoPacote& ritmo) {
  try {
    compactador.Write7z(
        arquivo, arquivos,
        [&](std::size_t) {
          // One gauge filled per entry: its first step and the two that complete it.
          ritmo.proximo();
          ritmo.avancar();
          ritmo.avancar();
        },
        [&] { ritmo.processarMensagens(); });
    return true;
  } catch (const ArchiveError& e) {
    ritmo.mensagem(
        "O arquivo compactado do mês não pôde ser gerado, e o e-mail não foi enviado.\r" +
        std::string(e.what()));
    return false;
  }
}

// The accountant's addresses as they are sent (lower case), and those given, as one list.
struct Enderecos {
  std::array<std::string, 4> campos;
  std::string lista;
};

Enderecos EnderecosDoContador(const std::array<std::string, 4>& emails) {
  Enderecos r;
  for (std::size_t i = 0; i < r.campos.size(); ++i) {
    r.campos[i] = LowerCase(emails[i]);
    const std::string t = Trim(r.campos[i]);
    if (!t.empty()) r.lista += (r.lista.empty() ? "" : ",") + t;
  }
  return r;
}

MensagemEmail MensagemAoContador(const ContextoArquivoContabil& ctx, const std::string& lista,
                                 int n, const std::string& mes, const fs::path& arquivo) {
  const std::string quantos =
      std::to_string(n) +
      " arquivo(s) Xml(s) e seu(s) respectivo(s) Pdf(s), referente à(s) NFe(s) do mês de " + mes +
      ".";
  MensagemEmail m;
  m.destinatarios = lista;
  m.regra = RegraDestinatarios::Lista;
  m.assunto = ctx.nomeEmpresa + ", envio de " + quantos;
  m.anexos = {arquivo};
  std::vector<std::string> corpo = {
      "A Empresa: " + ctx.nomeEmpresa + ",",
      "está encaminhando neste e-mail, " + quantos,
      "",
      "O arquivo em anexo contendo os arquivos Xml/Pdf, tem o nome: NfeXmlMes e está compactado "
      "com a extensão 7z,",
      "podendo ser facilmente descompactado com a maioria dos programas normalmente utilizados: "
      "7z, WinZip, Winrar, "
      "Pzip, ...",
      "",
      "IMPORTANTE:",
      "",
  };
  m.corpo = LinhasEmail(Seguidas(Seguidas(std::move(corpo), AvisoConfidencial()),
                                 {
                                     "Informamos que esta é uma mensagem gerada pelo emissor "
                                     "próprio de NFe/NFCe/NFSe ( joxPlau ),",
                                     "e solicitamos a confirmação do seu recebimento.",
                                     "",
                                     "",
                                     ctx.conta.nomeRemetente,
                                     ctx.conta.usuario,
                                     ctx.assinaturaFone,
                                     "",
                                     "",
                                     "",
                                 }));
  return m;
}

// The archive's sending has no progress boxes: only its failures are shown.
class SemCaixas : public IOuvinteEnvioTela {
 public:
  explicit SemCaixas(IOuvinteArquivoContabil& ouvinte) : o_(ouvinte) {}
  void mensagem(std::string_view texto) override { o_.mensagem(texto); }
  void marcar(int) override {}
  void processarMensagens() override { o_.processarMensagens(); }
  void log(std::string_view linha) override { o_.log(linha); }

 private:
  IOuvinteArquivoContabil& o_;
};

// The transfer goes beside the window, which handles its messages meanwhile, the grid moving
// on one gauge every few turns: a slow server or uplink never freezes it. True when sent.
bool Enviar(IMailSender& cliente, const ContaEmailUsuario& conta, MensagemEmail m,
            RitmoDoPacote& ritmo) {
  SemCaixas semCaixas(ritmo.ouvinte());
  int turnos = 0;
  EnvioEmSegundoPlano emSegundoPlano(cliente, [&] {
    if (++turnos % 4 == 0) ritmo.proximo();
    ritmo.processarMensagens();
  });
  return !EnvioEmailTela(emSegundoPlano, semCaixas).enviar(conta, std::move(m)).falha;
}

// What was mailed; what the package left out, counted as option 1 counts it.
std::string TextoEnviado(int n, const std::string& mes, std::size_t ignorados) {
  return "O E-mail contendo " + std::to_string(n) + " arquivo(s) Xml(s) e seu(s)\r" +
         "respectivo(s) Pdf(s), referente à(s) NFe(s) e seu(s)\r" + "eventos do mês de " + mes +
         ", foi enviado.\r" + "Verifique o e-mail de retorno por parte do\r" +
         "Escritório Contábil, acusando seu recebimento!" +
         (ignorados == 0 ? std::string()
                         : "\r" + std::to_string(ignorados) +
                               " arquivo(s) ignorado(s): veja o quadro de mensagens.");
}

}  // namespace

std::string ArquivoContabil::TextoDoMes(int mes, int ano) {
  if (mes < 1 || mes > 12) return "/" + std::to_string(ano);
  return std::string(kMeses[mes - 1]) + "/" + std::to_string(ano);
}

int ArquivoContabil::enviarAoContador(const ContextoArquivoContabil& ctx) {
  if (emCurso_) return 0;
  ouvinte_.chaveAtual("");
  if (FaltaDado(ctx, ouvinte_)) return 0;

  // The send image comes back at every end, an error's included, so the work may be run again.
  emCurso_ = true;
  ouvinte_.botaoEnviar(false);
  const ScopeExit fim([this]() noexcept {
    emCurso_ = false;
    ouvinte_.botaoEnviar(true);
    ouvinte_.processarMensagens();
  });

  RitmoDoPacote ritmo(ouvinte_, gec_);
  gec_.IndiceGEC = GradeGEC::kGauges + 1;
  gec_.AvancarGEC();
  const ResultadoPacote pacote = PacoteMensal(zelt_, ritmo).reunir(ctx.pacote);
  if (!pacote.completo()) {
    ouvinte_.mensagem("O pacote do mês não foi concluído, e o e-mail não foi enviado.\r" +
                      pacote.falha);
    return 0;
  }
  const int n = pacote.documentos;
  if (n == 0) return 0;

  const fs::path docmes = ctx.pacote.pastaTrabalho / "DOCMES";
  const fs::path arquivo = docmes / kArquivo;
  std::vector<std::string> relatorio = ritmo.linhas;
  const std::vector<fs::path> arquivos = ArquivosDoMes(docmes, relatorio);
  if (relatorio.size() > ritmo.linhas.size()) ouvinte_.relatorio(relatorio);
  if (!Compactar(compactador_, arquivo, arquivos, ritmo)) return 0;

  const Enderecos enderecos = EnderecosDoContador(ctx.emailsContador);
  ouvinte_.enderecos(enderecos.campos);
  const std::string mes = TextoDoMes(Numero(ctx.pacote.mes), Numero(ctx.pacote.ano));
  if (Enviar(cliente_, ctx.conta, MensagemAoContador(ctx, enderecos.lista, n, mes, arquivo), ritmo))
    ouvinte_.mensagem(TextoEnviado(n, mes, relatorio.size()));
  else
    ouvinte_.chaveAtual("E");
  ouvinte_.progressoExclusao(0, 0);
  gec_.IndiceGEC = GradeGEC::kGauges + 1;
  gec_.AvancarGEC();
  return n;
}

}  // namespace jox
