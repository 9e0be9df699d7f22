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

// What failed, in the operator's words: a timer's step by what it does, a handler by its name.
std::string Trabalho(std::string_view origem) {
  if (const auto t = TemporizadorPorNome(origem); t && !Definicao(*t).trabalho.empty())
    return std::string(Definicao(*t).trabalho);
  return "em " + std::string(origem);
}

std::string UmaLinha(std::string texto) {
  for (char& c : texto)
    if (c == '\r' || c == '\n') c = ' ';
  return texto;
}

}  // namespace

bool Despacho::tratar(Dono dono, const std::function<void()>& acao, std::string_view origem,
                      const std::function<bool()>& suaParada) {
  if (dono == Dono::Cadeia && cadeia_ && !documento_.emUso()) {
    // The operator's click (the chain's work holds the chain's set in place): one document at a
    // time, so what would take up another, or the chain's own where it does not wait for it,
    // waits for its end.
    std::string recusa;
    try {
      const DocumentSession::Uso uso(documento_);
      recusa = cadeia_->emEmissao();
    } catch (const std::exception& erro) {
      // Not knowing, it does not go: the chain's document is never put at stake.
      recusa = Causa(erro);
    }
    if (!recusa.empty() && !(suaParada && suaParada())) {
      registrar(std::string(origem) + " recusado: " + UmaLinha(recusa));
      dialogs_.mensagem(recusa);
      return false;
    }
  }
  return executar(dono, acao, origem);
}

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
  // nothing new. What stopped with it is put right all the same.
  bool contada = false;
  if (agenda == Agenda::Periodica) {
    const auto anterior = contadas_.find(origem);
    contada = anterior != contadas_.end() && anterior->second == causa;
    if (!contada) contadas_.insert_or_assign(std::string(origem), causa);
  }
  const bool daCadeia = dono == Dono::Cadeia && relato_;
  if (contada && !daCadeia) return;
  try {
    IRelatoDeFalhas::Relato relato{causa, agenda == Agenda::Periodica};
    if (daCadeia) {
      const DocumentSession::Uso uso(documento_);
      IRelatoDeFalhas::Relato daEmissao = relato_->relatar(origem, causa);
      relato.texto = std::move(daEmissao.texto);
      relato.semOperador = relato.semOperador || daEmissao.semOperador;
    }
    const std::string linha = "Erro em " + std::string(origem) + ": " + UmaLinha(relato.texto);
    if (contada) {
      // Told already.
    } else if (!relato.semOperador) {
      registrar(linha);
      dialogs_.mensagem(relato.texto);
    } else if (relato_) {
      // The chain's telling names its work itself; the log keeps where it happened.
      relato_->avisar(daCadeia ? relato.texto : "Erro " + Trabalho(origem) + ": " + relato.texto,
                      linha);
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
