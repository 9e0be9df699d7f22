/*
 * Ties the main panel's emission controls to the document chain and lets two of them follow the
 * application state. Clicks go from signals or the event filter to the emission's handlers; in the
 * other direction a state listener repaints the message panel and enables the duplicate button. A
 * control that is not found is skipped.
 */
#include "app/ui/LigacaoEmissao.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPlainTextEdit>

#include "app/core/AppCore.h"
#include "app/pipeline/Emissao.h"
#include "app/ui/Componentes.h"
#include "app/ui/TextoQt.h"

namespace jox {

LigacaoEmissao::LigacaoEmissao(AppCore& core, Emissao& emissao, QWidget& janela)
    : QObject(&janela), core_(core), emissao_(emissao) {
  if (auto* emite = Achar<QAbstractButton>(janela, "I_EMITE"))
    connect(emite, &QAbstractButton::clicked, this, [this] { emissao_.cadeia.I_EMITEClick(); });
  if (auto* aut = Achar<QAbstractButton>(janela, NomeControle(Controle::B_AUT)))
    connect(aut, &QAbstractButton::clicked, this, [this] { emissao_.cadeia.B_AUTClick(); });
  if (auto* erros = Achar<QPlainTextEdit>(janela, NomeControle(Controle::M_ERROS))) {
    erros_ = erros;
    // A text edit receives its mouse events on the viewport, so a filter on the edit itself would
    // miss the double click.
    areaErros_ = erros->viewport();
    areaErros_->installEventFilter(this);
  }
  marca_ = Achar<QWidget>(janela, NomeControle(Controle::CIRCULOCAPTURA));
  if (marca_) marca_->installEventFilter(this);
  duplicidade_ = Achar<QAbstractButton>(janela, "Image55");
  // The listener reports changes only, so the starting state is applied here by hand.
  habilitarDuplicidade();
  ouvinte_ = core_.estado.listen([this](Controle c, Prop p) {
    if (c == Controle::M_ERROS && p == Prop::Color) pintarErros();
    if (c == Controle::P_PROCNFE && p == Prop::Visible) habilitarDuplicidade();
  });
}

LigacaoEmissao::~LigacaoEmissao() {
  // The listener captures this object and must be gone before it is.
  core_.estado.forget(ouvinte_);
}

bool LigacaoEmissao::eventFilter(QObject* alvo, QEvent* e) {
  if (areaErros_ && alvo == areaErros_.data() && e->type() == QEvent::MouseButtonDblClick) {
    emissao_.cadeia.M_ERROSDblClick();
    // Consuming the event keeps the text edit from also selecting the word under the pointer.
    return true;
  }
  if (marca_ && alvo == marca_.data() && e->type() == QEvent::MouseButtonRelease) {
    emissao_.captura.CIRCULOCAPTURAClick();
    return true;
  }
  return QObject::eventFilter(alvo, e);
}

void LigacaoEmissao::habilitarDuplicidade() {
  if (duplicidade_) duplicidade_->setEnabled(core_.estado.visible(Controle::P_PROCNFE));
}

void LigacaoEmissao::pintarErros() {
  if (!erros_) return;
  // The mask drops the top byte and the number is padded to six hex digits, so 0x0000FF becomes
  // "#0000ff"; unpadded it would be no full colour. An empty sheet brings back the usual look.
  const Cor cor = core_.estado.color(Controle::M_ERROS);
  // SEFAZ's message to the issuer: light blue with navy text, then back to the panel's own.
  erros_->setStyleSheet(cor == kCorPadrao
                            ? QString()
                            : QStringLiteral("QPlainTextEdit { background: #%1; color: navy; }")
                                  .arg(cor & 0xFFFFFFu, 6, 16, QLatin1Char('0')));
}

}  // namespace jox
