#include "app/core/Despacho.h"

#include <exception>
#include <new>

#include "app/core/AppState.h"
#include "app/core/DocumentSession.h"
#include "app/core/IDialogs.h"
#include "app/core/ILog.h"

namespace jox {

namespace {

// The system's text of what was thrown, named in Portuguese where the library's text says
// nothing to the operator.
std::string Causa(const std::exception& erro) {
  if (dynamic_cast<const std::bad_alloc*>(&erro))
    return "memória insuficiente (" + std::string(erro.what()) + ")";
  return erro.what();
}

std::string UmaLinha(std::string texto) {
  for (char& c : texto)
    if (c == '\r' || c == '\n') c = ' ';
  return texto;
}

}  // namespace

bool Despacho::passo(Temporizador t, Dono dono, const std::function<void()>& acao, Agenda agenda) {
  if (conferencia_ && !conferencia_()) {
    if (agenda == Agenda::Unica) estado_.setTimerOn(t, false);
    return false;
  }
  return despachar(dono, acao, Definicao(t).nome, agenda,
                   agenda == Agenda::Unica ? std::optional(t) : std::nullopt);
}

bool Despacho::despachar(Dono dono, const std::function<void()>& acao, std::string_view origem,
                         Agenda agenda, std::optional<Temporizador> parar) {
  ++profundidade_;
  const bool feito = rodar(dono, acao, origem, agenda, parar);
  --profundidade_;
  // Whatever the outermost action did, what must hold after any of them holds; it would fail
  // alike after every event, so it is told as a periodic step is.
  if (profundidade_ == 0 && relato_) {
    ++profundidade_;
    rodar(
        Dono::Operador, [this] { relato_->aposAcao(); }, "fim do evento", Agenda::Periodica);
    --profundidade_;
  }
  return feito;
}

bool Despacho::rodar(Dono dono, const std::function<void()>& acao, std::string_view origem,
                     Agenda agenda, std::optional<Temporizador> parar) {
  std::string causa;
  try {
    if (dono == Dono::Operador) {
      documento_.foraDaCadeia(acao);
    } else {
      const DocumentSession::Uso uso(documento_);
      acao();
    }
    return true;
  } catch (const std::exception& erro) {
    causa = Causa(erro);
  } catch (...) {
    causa = "Erro sem descrição.";
  }
  contar(dono, origem, agenda, causa, parar);
  return false;
}

void Despacho::contar(Dono dono, std::string_view origem, Agenda agenda, const std::string& causa,
                      std::optional<Temporizador> parar) {
  if (parar) estado_.setTimerOn(*parar, false);
  // A periodic step that fails again as it did has been told: a box or a notice per tick tells
  // nothing new.
  if (agenda == Agenda::Periodica) {
    const auto contada = contadas_.find(origem);
    if (contada != contadas_.end() && contada->second == causa) return;
    contadas_.insert_or_assign(std::string(origem), causa);
  }
  try {
    IRelatoDeFalhas::Relato relato{causa, agenda == Agenda::Periodica};
    const bool daCadeia = dono == Dono::Cadeia && relato_;
    if (daCadeia) {
      const DocumentSession::Uso uso(documento_);
      IRelatoDeFalhas::Relato daEmissao = relato_->relatar(origem, causa);
      relato.texto = std::move(daEmissao.texto);
      relato.semOperador = relato.semOperador || daEmissao.semOperador;
    }
    const std::string linha = "Erro em " + std::string(origem) + ": " + UmaLinha(relato.texto);
    if (!relato.semOperador) {
      registrar(linha);
      dialogs_.mensagem(relato.texto);
    } else if (relato_) {
      relato_->avisar(linha);
    } else {
      registrar(linha);
    }
    if (daCadeia) {
      const DocumentSession::Uso uso(documento_);
      relato_->aposFalha(origem);
    }
  } catch (const std::exception& erro) {
    // Telling it failed too: the log keeps both causes.
    registrar("Erro em " + std::string(origem) + ": " + UmaLinha(causa) + " (" +
              UmaLinha(erro.what()) + ")");
  }
}

void Despacho::registrar(const std::string& linha) {
  log_.linha(estado_.text(Controle::L_HORA) + " - " + linha);
}

}  // namespace jox
