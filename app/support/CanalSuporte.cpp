#include "app/support/CanalSuporte.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/core/AparenciaJanela.h"
#include "app/core/IdentificacaoEmpresa.h"
#include "app/mail/EmailSuporte.h"
#include "app/pipeline/PastaEntrada.h"
#include "model/TextUtils.h"

namespace jox {

namespace fs = std::filesystem;
using C = Controle;

namespace {

constexpr int kMarcaCheia = 40;

// A host name with an optional port, as the start of an address without its scheme.
bool PareceHost(std::string_view texto) {
  std::string_view host = texto.substr(0, texto.find_first_of("/?#"));
  if (const auto doisPontos = host.rfind(':'); doisPontos != std::string_view::npos) {
    const std::string_view porta = host.substr(doisPontos + 1);
    if (porta.empty() || !IsDigitsOnlyText(porta)) return false;
    host = host.substr(0, doisPontos);
  }
  int rotulos = 0;
  while (true) {
    const auto ponto = host.find('.');
    const std::string_view rotulo = host.substr(0, ponto);
    const bool valido = !rotulo.empty() && rotulo.front() != '-' &&
                        std::all_of(rotulo.begin(), rotulo.end(), [](unsigned char c) {
                          return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                 (c >= '0' && c <= '9') || c == '-';
                        });
    if (!valido) return false;
    ++rotulos;
    if (ponto == std::string_view::npos) break;
    host.remove_prefix(ponto + 1);
  }
  return rotulos >= 2;
}

}  // namespace

CanalSuporte::CanalSuporte(AppContext& ctx, AparenciaJanela& aparencia, EmailSuporte& email)
    : ctx_(ctx), aparencia_(aparencia), email_(email) {
  // The maker's phones and chat name come with the build.
  ctx_.estado.setText(C::E_FONESJOX, JOX_SUPORTE_FONES);
  ctx_.estado.setText(C::E_CHATJOX, JOX_SUPORTE_CHAT);
}

void CanalSuporte::crescer(Controle marca) {
  auto& estado = ctx_.estado;
  while (estado.width(marca) < kMarcaCheia) {
    estado.setWidth(marca, estado.width(marca) + 1);
    ctx_.portas.waiter.pausar(10);
    ctx_.portas.waiter.bombear();
  }
}

void CanalSuporte::abrirPainel() {
  auto& estado = ctx_.estado;
  estado.setWidth(C::OK_SUPANEXO, 0);
  estado.setWidth(C::OK_SUPEMAIL, 0);
  estado.setColor(C::OK_SUPEMAIL, kCorPadrao);
  estado.setVisible(C::L_SUPEMAIL, false);
  estado.setVisible(C::G_APLICATIVOS, true);
  aparencia_.esmaecer();
  estado.setVisible(C::P_NFE, false);
  aparencia_.redimensionar(AparenciaJanela::kPrincipalLargura, AparenciaJanela::kPrincipalAltura);
  // The operator writes the request in the empty lines at the top.
  estado.setText(C::M_SUPORTE, "\n\n\n\n\n\nEmpresa: " + estado.shownText(C::E_CONFIGNOME) +
                                   "\n\nContato(s): " + estado.shownText(C::E_CONFIGCONTATO) +
                                   "\n\nFone(s): " + estado.shownText(C::E_CONFIGFONES) +
                                   "\n\nEmail..: " + estado.text(C::E_ID) + "\n");
  estado.setVisible(C::P_SUPORTE, true);
  aparencia_.realcar();
  ctx_.portas.janela.focar(C::M_SUPORTE);
}

void CanalSuporte::fecharPainel() {
  auto& estado = ctx_.estado;
  aparencia_.esmaecer();
  estado.setVisible(C::P_SUPORTE, false);
  // Opened from the start-up panel: back to its size.
  if (estado.visible(C::P_RUN))
    aparencia_.redimensionar(AparenciaJanela::kSplashLargura, AparenciaJanela::kSplashAltura);
  else
    estado.setVisible(C::P_NFE, true);
  aparencia_.realcar();
}

void CanalSuporte::anexarArquivos() {
  if (!PastaEntrada::Primeiro(ctx_.estado.text(C::VETXT)))
    return ctx_.portas.dialogs.mensagem("Não existe N.F.e./N.F.C.e. em formato .txt a ser emitida.");
  crescer(C::OK_SUPANEXO);
}

void CanalSuporte::enviarPedido() {
  auto& estado = ctx_.estado;
  estado.setColor(C::OK_SUPEMAIL, kCorPadrao);
  estado.setWidth(C::OK_SUPEMAIL, estado.width(C::OK_SUPEMAIL) + 1);
  estado.setVisible(C::Image73, false);
  estado.setVisible(C::Image82, false);
  estado.setVisible(C::L_SUPEMAIL, true);
  ctx_.portas.waiter.bombear();

  std::vector<fs::path> anexos;
  if (estado.width(C::OK_SUPANEXO) == kMarcaCheia) {
    if (const auto txt = PastaEntrada::Primeiro(estado.text(C::VETXT))) anexos.push_back(*txt);
    for (const fs::path& arquivo : PastaEntrada::Listar(estado.text(C::E_PATHGERAXML)))
      anexos.push_back(arquivo);
  }
  const std::string corpo = ReplaceAll(estado.text(C::M_SUPORTE), "\n", "\r") + "\r\r\r" +
                            IdentificacaoEmpresa(estado) +
                            "\r\restá solicitando suporte técnico, \r\rentrar em contato o mais "
                            "rápido possível !!!\r\r";
  // One box tells the outcome: what the maker's server does with the mail only once it went,
  // and otherwise why each route failed, never a box per route before it.
  const int fim = email_.enviar(
      [&](EmailSuporte& s) {
        s.definirDestinatarios(estado.text(C::E_EMAILSDESUPORTE));
        s.mensagem().subject = "N.F.e. - Solicitação de Suporte";
        for (const fs::path& a : anexos) s.mensagem().attachments.push_back(a);
        s.mensagem().body = corpo;
      },
      false);
  if (fim == EmailSuporte::kEnviado) {
    ctx_.portas.dialogs.mensagem(
        "Envio do email concluído com sucesso !!!\rAo receber o seu email, nosso Servidor irá "
        "encaminhá-lo\raos celulares da equipe JOX em aproximadamente 5 minutos.\rEntraremos em "
        "contato, com a maior brevidade possível.");
  } else {
    estado.setColor(C::OK_SUPEMAIL, kCorVermelha);
    std::string texto = "Erro no envio do email!!!\rO email não foi enviado para a Equipe JOX:";
    for (const std::string& falha : email_.falhas()) texto += "\r- " + falha;
    if (email_.falhas().empty()) texto += "\r- nenhuma conta de email pôde ser usada.";
    texto +=
        "\rVerifique sua conexão de Internet e as configurações do seu email,\rou entre em "
        "contato por telefone com a Equipe JOX.";
    ctx_.portas.dialogs.mensagem(texto);
  }
  estado.setVisible(C::Image73, true);
  estado.setVisible(C::Image82, true);
  estado.setVisible(C::L_SUPEMAIL, false);
  crescer(C::OK_SUPEMAIL);
}

std::optional<std::string> CanalSuporte::EnderecoSala(std::string_view texto) {
  const std::string sala = Trim(texto);
  // Never set: the edit still holds its own name.
  if (sala.empty() || sala == NomeControle(C::E_SKYPESALA)) return std::nullopt;
  const std::string inicio = LowerCase(sala.substr(0, 8));
  std::string endereco;
  if (StartsWith(inicio, "http://") || StartsWith(inicio, "https://"))
    endereco = sala;
  else if (PareceHost(sala))
    endereco = "https://" + sala;
  else
    return std::nullopt;
  if (!UrlAbrivel(endereco)) return std::nullopt;
  return endereco;
}

void CanalSuporte::abrirSalaDeConversa() {
  auto& estado = ctx_.estado;
  auto& dialogs = ctx_.portas.dialogs;
  const auto endereco = EnderecoSala(estado.text(C::E_SKYPESALA));
  if (!endereco) {
    const std::string sala = Trim(estado.text(C::E_SKYPESALA));
    if (sala.empty() || sala == NomeControle(C::E_SKYPESALA))
      return dialogs.mensagem("A sala privativa não foi definida nas Configurações, aba \"Web\".");
    return dialogs.mensagem(
        "O endereço da sala privativa não é válido.\rUse um endereço http:// ou https://.");
  }
  // The chosen browser gets the address as its one argument; no choice, or the one that does
  // not exist here, takes the desktop's own.
  const fs::path pasta = estado.text(C::E_CAMINHOEXE);
  bool aberta = false;
  if (estado.checked(C::R_SKYPEMF))
    aberta = ctx_.portas.processos.iniciar("firefox", {*endereco}, pasta);
  else if (estado.checked(C::R_SKYPEGC))
    aberta = ctx_.portas.processos.iniciar("chromium", {*endereco}, pasta);
  else
    aberta = ctx_.portas.enderecos.abrirEndereco(*endereco);
  // The maker is told only of a chat that was really opened.
  if (!aberta) return dialogs.mensagem("Não foi possível abrir a sala privativa: " + *endereco);

  const std::string corpo = "\r" + IdentificacaoEmpresa(estado) +
                            "\r\restá iniciando o bate papo na sala do Skype !!!\r\r";
  email_.enviar([&](EmailSuporte& s) {
    s.definirDestinatarios(estado.text(C::E_EMAILSDESUPORTE));
    s.mensagem().subject = "Iniciou o Skype: " + estado.shownText(C::E_CONFIGNOME);
    s.mensagem().body = corpo;
  });
}

void CanalSuporte::abrirManual() {
  const fs::path pasta = ctx_.estado.text(C::E_CAMINHOEXE);
  const std::string nome = ctx_.estado.text(C::E_NOMEMANUAL);
  // A name from the bulletin opens only as a PDF of the working folder itself: a file opened by
  // its association could be a program.
  const fs::path manual = pasta / nome;
  bool naPasta = !nome.empty() && fs::path(nome).filename() == fs::path(nome);
  if (naPasta) {
    // A link that leads out of the working folder is no file of it.
    std::error_code ec;
    const fs::path real = fs::canonical(manual, ec);
    naPasta = !ec && fs::equivalent(real.parent_path(), pasta, ec) && !ec;
  }
  if (!naPasta || !PdfAbrivel(manual) || !ctx_.portas.enderecos.abrirPdf(manual))
    ctx_.portas.dialogs.mensagem("Manual não encontrado.");
}

}  // namespace jox
