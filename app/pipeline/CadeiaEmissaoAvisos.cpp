#include "app/pipeline/CadeiaEmissao.h"

// The emission chain (CadeiaEmissao.h): what it tells the operator, in a box, on the panel, in
// the log and in the notices' file.

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/core/TravaPastaTrabalho.h"
#include "app/pipeline/ArquivoAvisos.h"
#include "app/pipeline/detail/CadeiaEmissaoComum.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using C = Controle;

// The notices L_ENTRADA shows, the newest first, and how long one of them may be there (the log
// and the notices' file keep it whole).
constexpr std::size_t kAvisosNoPainel = 3;

constexpr std::size_t kMaxCaracteresAviso = 400;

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

void CadeiaEmissao::avisar(const std::string& texto, const std::optional<Devida>& devida,
                           const std::string& registro) {
  const std::string linha = ArquivoAvisos::Legivel(detail::UmaLinha(texto));
  // At a start the panel's clock is not shown yet: the network clock's own values.
  std::string hora = ctx_.estado.text(C::L_HORA);
  if (hora == detail::kSemRelogio && !ctx_.run.DataRede.empty())
    hora = ctx_.run.DataRede + " " + ctx_.run.HoraRede;
  ctx_.portas.log.linha(hora + " - " +
                        (registro.empty() ? linha
                                          : ArquivoAvisos::Legivel(detail::UmaLinha(registro))));
  // The panel keeps the newest few; the file in the working folder keeps them all, where the
  // operator opens them.
  const std::string pasta = ctx_.estado.text(C::E_CAMINHOEXE);
  const fs::path arquivo = fs::path(pasta) / kArquivoAvisos;
  // A file of the earlier form that could not be kept aside is never written into, nor a folder
  // the program no longer holds.
  const bool guardado = !pasta.empty() && ctx_.trava.naPasta() && conferirArquivoAvisos() &&
                        ArquivoAvisos::Acrescentar(arquivo, hora + " - " + linha);
  if (!guardado && !pasta.empty())
    ctx_.portas.log.linha("Os avisos da pasta de entrada não puderam ser gravados em " +
                          arquivo.string() + ".");
  // The newer notice of the same owed work tells it as it is now.
  if (devida)
    std::erase_if(avisos_, [&](const Aviso& a) {
      return a.devida && a.devida->chave == devida->chave &&
             a.devida->pendencia == devida->pendencia;
    });
  avisos_.insert(avisos_.begin(), Aviso{linha, devida});
  if (avisos_.size() > kAvisosNoPainel) avisos_.pop_back();
  arquivoNoPainel_ = guardado ? arquivo.string() : std::string();
  mostrarAvisos();
}

void CadeiaEmissao::mostrarAvisos() {
  if (avisos_.empty()) {
    ctx_.estado.setText(C::L_ENTRADA, "");
    ctx_.estado.setVisible(C::L_ENTRADA, false);
    return;
  }
  std::string painel;
  for (const Aviso& a : avisos_) painel += (painel.empty() ? "" : "\n") + Encurtado(a.linha);
  if (!arquivoNoPainel_.empty()) painel += "\nTodos os avisos: " + arquivoNoPainel_;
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
                                const std::string& texto, const std::optional<Devida>& devida) {
  ctx_.estado.setColor(lampada, kCorVermelha);
  ctx_.estado.setText(C::G_STATUS, std::string(legenda));
  statusDevido_.reset();
  if (devida) statusDevido_ = StatusDevido{*devida, std::string(legenda)};
  avisar(texto, devida);
  ctx_.portas.waiter.bombear();
}

void CadeiaEmissao::informarFalha(Controle lampada, std::string_view legenda,
                                  const std::string& texto, const std::optional<Devida>& devida) {
  AppState& estado = ctx_.estado;
  estado.setColor(lampada, kCorVermelha);
  estado.setText(C::G_STATUS, std::string(legenda));
  statusDevido_.reset();
  if (devida) statusDevido_ = StatusDevido{*devida, std::string(legenda)};
  std::string linha = texto;
  for (char& ch : linha)
    if (ch == '\r' || ch == '\n') ch = ' ';
  // At a start the panel's clock is not shown yet: the network clock's own values.
  std::string hora = estado.text(C::L_HORA);
  if (hora == detail::kSemRelogio && !ctx_.run.DataRede.empty())
    hora = ctx_.run.DataRede + " " + ctx_.run.HoraRede;
  ctx_.portas.log.linha(hora + " - " + linha);
  ctx_.portas.waiter.bombear();
  ctx_.portas.dialogs.mensagem(texto);
}

void CadeiaEmissao::avisarAfastado(const fs::path& afastado, const std::string& motivo) {
  avisar("O arquivo de estado " + afastado.filename().string() +
         " do aplicativo foi posto de lado em " + afastado.parent_path().string() + ": " + motivo +
         ". Nada foi lido, gravado nem apagado pelo que ele indica.");
}

}  // namespace jox
