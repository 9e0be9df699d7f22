/*
 * Switches one shared panel between four operations, driven by the table kModosPainelOutros.
 * AbrirModoPainelOutros writes a mode's confirmation sentence on B_CC, and ModoPelaConfirmacao
 * turns such a sentence back into its mode. The caption itself thus carries the choice, and both
 * directions depend on the same table.
 */
#include "app/core/ModoPainelOutros.h"

#include <string>

namespace jox {

namespace {

using C = Controle;

constexpr Controle kImagens[] = {C::I_CCCANC, C::I_CCCONT, C::I_CCINU, C::I_CCCORR};

}  // namespace

const TextosModoPainelOutros& TextosDoModo(ModoPainelOutros modo) {
  for (const TextosModoPainelOutros& t : kModosPainelOutros)
    if (t.modo == modo) return t;
  // Reached only by a value outside the table, which then gets the correction letter's texts.
  return kModosPainelOutros[0];
}

std::optional<ModoPainelOutros> ModoPelaConfirmacao(std::string_view legenda) {
  for (const TextosModoPainelOutros& t : kModosPainelOutros)
    if (t.confirmacao == legenda) return t.modo;
  return std::nullopt;
}

void AbrirModoPainelOutros(AppContext& ctx, ModoPainelOutros modo) {
  AppState& e = ctx.estado;
  const TextosModoPainelOutros& t = TextosDoModo(modo);
  e.setVisible(C::G_conc, false);
  e.setVisible(C::G_CC);
  e.setText(C::G_CC, std::string(t.grupo));
  // The table leaves this heading empty for contingency; it comes from the checked type, EPEC
  // first, and with neither checked the label keeps its text.
  if (modo != ModoPainelOutros::Contingencia)
    e.setText(C::L_CCCAB1, std::string(t.cabecalho1));
  else if (e.checked(C::R_EPEC))
    e.setText(C::L_CCCAB1,
              "Consulte a real necessidade do tipo de emissão da N.F.e./N.F.C.e. estar em "
              "contingência EPEC.");
  else if (e.checked(C::R_SVCAN))
    e.setText(C::L_CCCAB1,
              "Consulte a real necessidade do tipo de emissão da N.F.e./N.F.C.e. estar em "
              "contingência SVCAN.");
  e.setText(C::L_CCCAB2, std::string(t.cabecalho2));
  e.setText(C::B_CC, std::string(t.confirmacao));
  e.setText(C::L_CCMOTIVO, std::string(t.motivo));

  for (Controle imagem : kImagens) e.setVisible(imagem, imagem == t.imagem);
  // Read back from the picture just set, so it has to follow the loop; before it, the previous
  // mode's picture would decide.
  e.setVisible(C::G_NCORR, e.visible(C::I_CCCORR));
  e.setVisible(C::G_MANIF, false);
  e.setVisible(C::G_NINU, modo == ModoPainelOutros::Inutilizacao);
  if (modo == ModoPainelOutros::CartaCorrecao) e.setValue(C::S_NCORR, 1);
  if (modo == ModoPainelOutros::Inutilizacao) e.setValue(C::S_NINU, 0);

  e.setVisible(C::P_OUTROS);
  e.setEnabled(C::B_PREPCAN, false);
  e.setEnabled(C::B_CC, false);
  // The counter follows the emptied text.
  e.setText(C::M_MOTIVO, "");
  ctx.portas.janela.focar(C::M_MOTIVO);
}

}  // namespace jox
