/*
 * Keeps widgets and the application state in step, matching them by object name. ligar finds the
 * widgets, and ligarUm registers each under its control, fills it from the state and connects its
 * input signals. After that an edit goes widget to state, and a change goes from the state's
 * listener through mostrar to each widget of that control. Since a write on one side can come back
 * from the other, mostrar compares before setting the inputs whose signals also fire on program
 * changes.
 */
#include "app/ui/LigacaoEstado.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>

#include "app/ui/Componentes.h"
#include "app/ui/TextoQt.h"

namespace jox {

namespace {

// Dynamic property that marks a widget as wired, so a repeated ligar does not connect its signals
// twice.
constexpr const char* kLigado = "joxLigado";
constexpr const char* kFonteOriginal = "joxFonteOriginal";

// The low 24 bits are read as 0xRRGGBB and the top byte is dropped: 0xFF8000 gives red 255, green
// 128, blue 0. The result is opaque.
QColor CorQt(Cor c) { return QColor::fromRgb(c & 0xFFFFFFu); }

// A masked edit holds its text as shown: the mask's literals kept and a blank where nothing was
// typed, so a half-filled number reads as such.
QString TextoDaCaixa(const QLineEdit& e) { return e.inputMask().isEmpty() ? e.text() : e.displayText(); }

}  // namespace

// widgets_ has one slot per control, indexed by the control's number, and a slot may hold several
// widgets showing the same control. All of them are refreshed on a change.
LigacaoEstado::LigacaoEstado(AppState& estado, QWidget& raiz)
    : QObject(&raiz), estado_(estado), widgets_(QuantidadeControles()) {
  ouvinte_ = estado_.listen([this](Controle c, Prop p) {
    for (const auto& w : widgets_[static_cast<std::size_t>(c)])
      if (w) mostrar(*w, c, p);
  });
  ligar(raiz);
}

// The listener captures this object, so it is withdrawn before the object goes.
LigacaoEstado::~LigacaoEstado() { estado_.forget(ouvinte_); }

// Covers the widget itself and all its descendants. It can be called again after widgets are
// added: wired ones are passed over, and those whose name matches no control are left unmarked and
// looked up again.
void LigacaoEstado::ligar(QWidget& widget) {
  std::vector<QWidget*> todos{&widget};
  for (QWidget* w : widget.findChildren<QWidget*>()) todos.push_back(w);
  for (QWidget* w : todos) {
    if (w->property(kLigado).toBool()) continue;
    const auto c = ControlePorNome(w->objectName().toStdString());
    if (!c) continue;
    w->setProperty(kLigado, true);
    ligarUm(*w, *c);
  }
}

void LigacaoEstado::ligarUm(QWidget& w, Controle c) {
  widgets_[static_cast<std::size_t>(c)].emplace_back(&w);
  const auto& d = Definicao(c);
  // The range has to be set before the value is shown. A spin box starts at 0 to 99, so a value of
  // 2016 would be cut to 99. Where the minimum is not below the maximum, the widget keeps its own
  // range.
  if (auto* spin = qobject_cast<QSpinBox*>(&w); spin && d.minimo < d.maximo)
    spin->setRange(d.minimo, d.maximo);
  if (auto* barra = qobject_cast<QProgressBar*>(&w); barra && d.minimo < d.maximo)
    barra->setRange(d.minimo, d.maximo);
  // Filling comes before the connections below, so the first values are not reported back as the
  // operator's input.
  mostrarTudo(w, c);

  // What the operator does goes into the state; the state then runs the control's handlers.
  if (auto* e = qobject_cast<QLineEdit*>(&w)) {
    // textEdited fires for typing but not for setText, so text shown from the state does not
    // return to it.
    connect(e, &QLineEdit::textEdited, this,
            [this, c, e] { estado_.setText(c, Us(TextoDaCaixa(*e))); });
  } else if (auto* r = qobject_cast<QRadioButton*>(&w)) {
    // The state keeps one button per group (and may clear them all), so Qt's own grouping is off;
    // a click on the checked button leaves it checked, as a radio button does.
    r->setAutoExclusive(false);
    connect(r, &QAbstractButton::clicked, this, [this, c, r] {
      estado_.setChecked(c, true);
      // With exclusivity off, clicking a checked button has already unchecked it by now; reading
      // the state back restores the mark.
      r->setChecked(estado_.checked(c));
    });
  } else if (auto* b = qobject_cast<QCheckBox*>(&w)) {
    // clicked comes from the operator alone, while toggled would also fire when mostrar sets the
    // box.
    connect(b, &QAbstractButton::clicked, this, [this, c](bool v) { estado_.setChecked(c, v); });
  } else if (auto* s = qobject_cast<QSpinBox*>(&w)) {
    // valueChanged also fires on setValue, which is why mostrar sets the spin box only when the
    // value differs.
    connect(s, &QSpinBox::valueChanged, this, [this, c](int v) { estado_.setValue(c, v); });
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(&w); m && !m->isReadOnly()) {
    connect(m, &QPlainTextEdit::textChanged, this,
            [this, c, m] { estado_.setText(c, Us(m->toPlainText())); });
  } else if (auto* cb = qobject_cast<QComboBox*>(&w);
             cb && cb->isEditable() && cb->property(kAoConcluir).toBool()) {
    // Combos with this property report a finished choice: an item picked, or the edit left or
    // confirmed with Enter. Half-typed text stays out of the state. The isEditable test also
    // guards lineEdit(), which is null on a fixed list.
    connect(cb, &QComboBox::activated, this,
            [this, c, cb](int i) { estado_.setText(c, Us(cb->itemText(i))); });
    connect(cb->lineEdit(), &QLineEdit::editingFinished, this,
            [this, c, cb] { estado_.setText(c, Us(cb->currentText())); });
  } else if (auto* cb = qobject_cast<QComboBox*>(&w)) {
    // The other combos report each change of text at once, keystrokes included when they are
    // editable.
    connect(cb, &QComboBox::currentTextChanged, this,
            [this, c](const QString& t) { estado_.setText(c, Us(t)); });
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(&w); m && !m->isReadOnly()) {
    // A memo the operator writes in (a mail's body): his text is what the logic reads.
    connect(m, &QPlainTextEdit::textChanged, this, [this, c, m] { estado_.setText(c, Us(m->toPlainText())); });
  }
}

// The order matters. Background follows Color because both can write the Window role, so a set
// background wins on the first fill. Visible is last, so a widget has its content before it
// appears.
void LigacaoEstado::mostrarTudo(QWidget& w, Controle c) {
  for (Prop p : {Prop::Text, Prop::Checked, Prop::Value, Prop::Enabled, Prop::Color, Prop::Width,
                 Prop::FontSize, Prop::Background, Prop::Visible})
    mostrar(w, c, p);
}

// Brings one property of one widget up to date from the state. Text, value and width apply only to
// controls of the fitting kind; for others the call does nothing.
void LigacaoEstado::mostrar(QWidget& w, Controle c, Prop p) {
  const auto tipo = Definicao(c).tipo;
  switch (p) {
    case Prop::Text: {
      if (tipo != TipoControle::Texto) return;
      const QString t = Qs(estado_.shownText(c));
      if (auto* e = qobject_cast<QLineEdit*>(&w)) {
        // Setting equal text would still send the cursor to the end, which would disturb someone
        // typing in the middle of the field.
        if (TextoDaCaixa(*e) != t) e->setText(t);
      } else if (auto* l = qobject_cast<QLabel*>(&w)) {
        l->setText(t);
      } else if (auto* g = qobject_cast<QGroupBox*>(&w)) {
        g->setTitle(t);
      } else if (auto* m = qobject_cast<QPlainTextEdit*>(&w)) {
        if (m->toPlainText() != t) m->setPlainText(t);
      } else if (auto* cb = qobject_cast<QComboBox*>(&w)) {
        // On a fixed list this selects the item with that text, and a text not in the list leaves
        // the selection as it was.
        if (cb->currentText() != t) cb->setCurrentText(t);
      } else if (auto* v = qobject_cast<QListView*>(&w)) {
        // A folder view: the text is the folder it lists.
        if (auto* modelo = qobject_cast<QFileSystemModel*>(v->model()); modelo && !t.isEmpty())
          v->setRootIndex(modelo->setRootPath(t));
      } else if (auto* botao = qobject_cast<QAbstractButton*>(&w)) {
        botao->setText(t);
      }
      return;
    }
    case Prop::Checked:
      if (auto* b = qobject_cast<QAbstractButton*>(&w); b && b->isCheckable())
        if (b->isChecked() != estado_.checked(c)) b->setChecked(estado_.checked(c));
      return;
    case Prop::Value:
      if (tipo != TipoControle::Numero) return;
      if (auto* s = qobject_cast<QSpinBox*>(&w)) {
        if (s->value() != estado_.value(c)) s->setValue(estado_.value(c));
      } else if (auto* barra = qobject_cast<QProgressBar*>(&w)) {
        barra->setValue(estado_.value(c));
      }
      return;
    case Prop::Visible:
      w.setVisible(estado_.visible(c));
      return;
    case Prop::Enabled:
      w.setEnabled(estado_.enabled(c));
      return;
    case Prop::Color: {
      const Cor cor = estado_.color(c);
      // Works on a copy of the widget's palette, so roles not touched below keep their colours.
      QPalette pal = w.palette();
      if (tipo == TipoControle::Lampada) {
        // A lamp is lit green; a failed step's lamp takes its colour.
        pal.setColor(QPalette::Window, cor == kCorPadrao ? CorLampadaAcesa() : CorQt(cor));
      } else if (tipo == TipoControle::Painel) {
        // A sample shape: the colour fills it.
        pal.setColor(QPalette::Window, cor == kCorPadrao ? QColor(Qt::white) : CorQt(cor));
        // A plain widget paints its Window colour only with this switched on.
        w.setAutoFillBackground(true);
      } else if (qobject_cast<QProgressBar*>(&w)) {
        // A bar's colour is its filled part.
        pal.setColor(QPalette::Highlight, cor == kCorPadrao ? QApplication::palette().color(QPalette::Highlight)
                                                            : CorQt(cor));
      } else {
        const QColor texto = cor == kCorPadrao ? QColor(Qt::black) : CorQt(cor);
        // Labels draw with WindowText and edit fields with Text, so both are set and the widget's
        // class need not be asked.
        pal.setColor(QPalette::WindowText, texto);
        pal.setColor(QPalette::Text, texto);  // a memo's text
      }
      w.setPalette(pal);
      return;
    }
    case Prop::Width:
      if (tipo == TipoControle::Lampada) w.setFixedWidth(estado_.width(c));
      return;
    case Prop::FontSize: {
      // 0 gives the widget back the size it was made with.
      if (!w.property(kFonteOriginal).isValid()) w.setProperty(kFonteOriginal, w.font().pointSizeF());
      QFont f = w.font();
      const int pontos = estado_.fontSize(c);
      f.setPointSizeF(pontos > 0 ? pontos : w.property(kFonteOriginal).toDouble());
      w.setFont(f);
      return;
    }
    case Prop::Background: {
      const Cor cor = estado_.background(c);
      // The default colour changes nothing here, so a fill set by Color stays in place.
      if (cor == kCorPadrao) return;
      QPalette pal = w.palette();
      pal.setColor(QPalette::Window, CorQt(cor));
      // Edit fields and lists paint their background with Base, plain widgets and labels with
      // Window.
      pal.setColor(QPalette::Base, CorQt(cor));
      w.setAutoFillBackground(true);
      w.setPalette(pal);
      return;
    }
  }
}

}  // namespace jox
