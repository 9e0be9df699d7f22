#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/Controle.h"

namespace jox {

// The window's controls as the program's variables: one typed value per named control (text,
// checked state, numeric value, shown, enabled, colour, width) and the timers' on/off. Logic
// reads and writes only this; the screen mirrors it. A setter that changes nothing reports
// nothing, so change handlers run exactly on real changes, as a user's edit would run them.
class AppState {
 public:
  using Ouvinte = std::function<void(Controle, Prop)>;
  using OuvinteTemporizador = std::function<void(Temporizador, bool ligado)>;
  using Acao = std::function<void()>;

  AppState();
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  const std::string& text(Controle c) const { return at(c).texto; }
  void setText(Controle c, std::string valor);
  // The text as the operator reads it, on the screen or in a mail: a control that was never set
  // still holds its own name, which is no value of his and reads as empty.
  const std::string& shownText(Controle c) const;

  // A radio button that becomes checked clears the rest of its group first.
  bool checked(Controle c) const { return at(c).marcado; }
  void setChecked(Controle c, bool valor = true);
  // The checked button of c's radio group, if any.
  std::optional<Controle> checkedInGroup(Controle c) const;

  // Kept within the control's range.
  int value(Controle c) const { return at(c).valor; }
  void setValue(Controle c, int valor);
  // A gauge at `posicao` of `maximo` steps, in percent; nothing to do is none done.
  void setPercent(Controle c, int posicao, int maximo);

  bool visible(Controle c) const { return at(c).visivel; }
  void setVisible(Controle c, bool valor = true);
  bool enabled(Controle c) const { return at(c).ativo; }
  void setEnabled(Controle c, bool valor = true);
  Cor color(Controle c) const { return at(c).cor; }
  void setColor(Controle c, Cor valor);
  int width(Controle c) const { return at(c).largura; }
  void setWidth(Controle c, int valor);
  int fontSize(Controle c) const { return at(c).fonte; }
  void setFontSize(Controle c, int pontos);
  Cor background(Controle c) const { return at(c).fundo; }
  void setBackground(Controle c, Cor valor);

  bool timerOn(Temporizador t) const { return temporizadores_[static_cast<std::size_t>(t)]; }
  void setTimerOn(Temporizador t, bool ligado = true);

  // Told of every real change (the screen mirrors the state through this). Gives an id for
  // forget().
  int listen(Ouvinte ouvinte);
  int listenTimers(OuvinteTemporizador ouvinte);
  void forget(int id);

  // The control's own change handler: runs after the property really changed.
  void onChange(Controle c, Prop p, Acao acao);
  // A radio button's or check box's click handler: runs when it becomes checked.
  void onChecked(Controle c, Acao acao);

 private:
  struct Valor {
    std::string texto;
    int valor = 0;
    int largura = 0;
    int fonte = 0;
    Cor cor = kCorPadrao;
    Cor fundo = kCorPadrao;
    bool marcado = false;
    bool visivel = true;
    bool ativo = true;
  };
  struct Manipulador {
    Controle controle;
    Prop prop;
    bool soAoMarcar;
    Acao acao;
  };

  const Valor& at(Controle c) const { return valores_[static_cast<std::size_t>(c)]; }
  Valor& at(Controle c) { return valores_[static_cast<std::size_t>(c)]; }
  void avisar(Controle c, Prop p);

  std::vector<Valor> valores_;
  std::vector<bool> temporizadores_;
  // Radio buttons of each control's group (empty for other kinds).
  std::vector<std::vector<Controle>> grupos_;
  std::vector<std::pair<int, Ouvinte>> ouvintes_;
  std::vector<std::pair<int, OuvinteTemporizador>> ouvintesTemporizador_;
  // Handlers by control, so a change runs only its own.
  std::vector<std::vector<Manipulador>> manipuladores_;
  int proximoId_ = 1;
};

}  // namespace jox
