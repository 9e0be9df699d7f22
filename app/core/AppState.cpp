/*
 * Keeps one record per control in a vector indexed by the enum value and pushes each real change
 * out synchronously. A setter stores the new value before calling avisar, which runs the general
 * listeners first and then the handlers registered for that control, all before the setter
 * returns. Callbacks therefore read the new state, and a setter called from one nests its own
 * notifications. Timers have separate listeners but draw their ids from the same counter.
 */
#include "app/core/AppState.h"

#include <algorithm>
#include <map>

namespace jox {

AppState::AppState()
    : valores_(QuantidadeControles()),
      temporizadores_(TabelaTemporizadores().size()),
      grupos_(QuantidadeControles()),
      manipuladores_(QuantidadeControles()) {
  // Row i describes the control whose enum value is i, so the table must keep the enum's order.
  const auto tabela = TabelaControles();
  std::map<std::string_view, std::vector<Controle>> porGrupo;
  for (std::size_t i = 0; i < tabela.size(); ++i) {
    const auto& d = tabela[i];
    Valor& v = valores_[i];
    v.texto = std::string(d.texto);
    v.marcado = d.marcado;
    v.valor = d.valor;
    v.visivel = d.visivel;
    v.ativo = d.ativo;
    if (d.tipo == TipoControle::Opcao) porGrupo[d.grupo].push_back(static_cast<Controle>(i));
  }
  // Each button gets the whole group, itself included: a group of three stores three lists of
  // three.
  for (const auto& [grupo, botoes] : porGrupo)
    for (Controle c : botoes) grupos_[static_cast<std::size_t>(c)] = botoes;
  const auto timers = TabelaTemporizadores();
  for (std::size_t i = 0; i < timers.size(); ++i) temporizadores_[i] = timers[i].ligado;
}

void AppState::setText(Controle c, std::string valor) {
  if (at(c).texto == valor) return;
  at(c).texto = std::move(valor);
  avisar(c, Prop::Text);
}

const std::string& AppState::shownText(Controle c) const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string vazio;
  const std::string& t = at(c).texto;
  return Definicao(c).textoEhNome && t == NomeControle(c) ? vazio : t;
}

void AppState::setChecked(Controle c, bool valor) {
  if (at(c).marcado == valor) return;
  if (valor) {
    // Siblings are cleared and reported while c is still unchecked; setting c first would let
    // their callbacks see two checked buttons in one group.
    for (Controle irmao : grupos_[static_cast<std::size_t>(c)]) {
      if (irmao != c && at(irmao).marcado) {
        at(irmao).marcado = false;
        avisar(irmao, Prop::Checked);
      }
    }
  }
  at(c).marcado = valor;
  avisar(c, Prop::Checked);
}

std::optional<Controle> AppState::checkedInGroup(Controle c) const {
  for (Controle b : grupos_[static_cast<std::size_t>(c)])
    if (at(b).marcado) return b;
  return std::nullopt;
}

void AppState::setPercent(Controle c, int posicao, int maximo) {
  // Integer division drops the fraction: 3 of 8 gives 300 / 8 = 37. The test on maximo also avoids
  // dividing by zero.
  setValue(c, maximo <= 0 ? 0 : posicao * 100 / maximo);
}

void AppState::setValue(Controle c, int valor) {
  const auto& d = Definicao(c);
  // A control whose minimum is not below its maximum has no range and takes the value as given.
  // Clamping comes before the comparison, so with a range of 0 to 100 and 100 stored, setting 150
  // reports nothing.
  if (d.minimo < d.maximo) valor = std::clamp(valor, d.minimo, d.maximo);
  if (at(c).valor == valor) return;
  at(c).valor = valor;
  avisar(c, Prop::Value);
}

void AppState::setVisible(Controle c, bool valor) {
  if (at(c).visivel == valor) return;
  at(c).visivel = valor;
  avisar(c, Prop::Visible);
}

void AppState::setEnabled(Controle c, bool valor) {
  if (at(c).ativo == valor) return;
  at(c).ativo = valor;
  avisar(c, Prop::Enabled);
}

void AppState::setColor(Controle c, Cor valor) {
  if (at(c).cor == valor) return;
  at(c).cor = valor;
  avisar(c, Prop::Color);
}

void AppState::setWidth(Controle c, int valor) {
  if (at(c).largura == valor) return;
  at(c).largura = valor;
  avisar(c, Prop::Width);
}

void AppState::setFontSize(Controle c, int pontos) {
  if (at(c).fonte == pontos) return;
  at(c).fonte = pontos;
  avisar(c, Prop::FontSize);
}

void AppState::setBackground(Controle c, Cor valor) {
  if (at(c).fundo == valor) return;
  at(c).fundo = valor;
  avisar(c, Prop::Background);
}

void AppState::setTimerOn(Temporizador t, bool ligado) {
  const auto i = static_cast<std::size_t>(t);
  if (temporizadores_[i] == ligado) return;
  temporizadores_[i] = ligado;
  // By index: a listener may add listeners while it runs.
  for (std::size_t k = 0; k < ouvintesTemporizador_.size(); ++k) {
    // The copy keeps the callable alive if the listener forgets itself or the vector reallocates
    // during the call.
    auto f = ouvintesTemporizador_[k].second;
    if (f) f(t, ligado);
  }
}

int AppState::listen(Ouvinte ouvinte) {
  ouvintes_.emplace_back(proximoId_, std::move(ouvinte));
  return proximoId_++;
}

int AppState::listenTimers(OuvinteTemporizador ouvinte) {
  ouvintesTemporizador_.emplace_back(proximoId_, std::move(ouvinte));
  return proximoId_++;
}

// Entries are emptied, not erased, so the positions used by a notification loop already running
// stay valid.
void AppState::forget(int id) {
  for (auto& [i, f] : ouvintes_)
    if (i == id) f = nullptr;
  for (auto& [i, f] : ouvintesTemporizador_)
    if (i == id) f = nullptr;
}

void AppState::onChange(Controle c, Prop p, Acao acao) {
  manipuladores_[static_cast<std::size_t>(c)].push_back({c, p, false, std::move(acao)});
}

void AppState::onChecked(Controle c, Acao acao) {
  manipuladores_[static_cast<std::size_t>(c)].push_back({c, Prop::Checked, true, std::move(acao)});
}

void AppState::avisar(Controle c, Prop p) {
  // Copies, by index: a listener or handler may register others or change more controls while
  // it runs.
  for (std::size_t k = 0; k < ouvintes_.size(); ++k) {
    auto f = ouvintes_[k].second;
    if (f) f(c, p);
  }
  // The reference stays valid while handlers run: registering one grows this inner list, never the
  // outer vector sized in the constructor.
  const auto& lista = manipuladores_[static_cast<std::size_t>(c)];
  for (std::size_t k = 0; k < lista.size(); ++k) {
    const Manipulador m = lista[k];
    if (m.prop != p) continue;
    // Tests the state at this moment, so a click handler is skipped if an earlier callback has
    // already unchecked the control.
    if (m.soAoMarcar && !at(c).marcado) continue;
    m.acao();
  }
}

}  // namespace jox
