/*
 * Takes the number typed into a masked box, checks it, has the working text rewritten with it and
 * hands over to the editor, whose save writes the file. A refusal at either check leaves the
 * working text as it was.
 */
#include "app/editor/CpfCnpjTxt.h"

#include <algorithm>

#include "app/editor/EditorTxt.h"
#include "model/TextUtils.h"

namespace jox {

using C = Controle;

void CpfCnpjTxt::lancar(TipoDocumento tipo) {
  AppState& e = ctx_.estado;
  const Controle caixa = tipo == TipoDocumento::Cnpj ? C::M_SEMCNPJ : C::M_SEMCPF;
  // The mask's place-holder is a position nothing was typed into.
  std::string texto = e.text(caixa);
  std::replace(texto.begin(), texto.end(), '_', ' ');
  if (const auto falha = ConferirCaixa(tipo, texto)) {
    ctx_.portas.dialogs.mensagem(*falha);
    // An entry whose first position is blank gets the message without the focus being moved back
    // to the box.
    if (!Trim(texto.substr(0, 1)).empty()) ctx_.portas.janela.focar(caixa);
    return;
  }
  TxtSession& txt = ctx_.txt;
  e.setText(C::L_TXTCAMINHO, txt.caminho().string());
  const bool rps = UpperCase(txt.caminho().filename().string()).find("RPS") != std::string::npos;
  auto novas = LancarCpfCnpj(LinhasTxt(txt.memo()), tipo, DigitosDaCaixa(tipo, texto), rps);
  if (!novas) {
    ctx_.portas.dialogs.mensagem(kSemLugarParaCpfCnpj);
    return;
  }
  txt.memo().carregar(std::move(*novas));
  e.setText(C::M_ERROS, "");
  e.setText(caixa, "");
  // Hidden before the save is tried; if the save fails, gravarEFechar shows the editor again with
  // the new text.
  e.setVisible(C::P_REESCREVER, false);
  e.setVisible(C::P_SEMCPFCNPJ, false);
  if (tipo == TipoDocumento::Cpf) ctx_.portas.dialogs.mensagem(kAvisoSemCpf);
  editor_.gravarEFechar();
}

void CpfCnpjTxt::fecharSemLancar() {
  editor_.fecharSemGravar();
  ctx_.estado.setVisible(C::P_SEMCPFCNPJ, false);
  ctx_.portas.waiter.bombear();
}

}  // namespace jox
