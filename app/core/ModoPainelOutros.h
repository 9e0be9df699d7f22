#pragma once

#include <optional>
#include <string_view>

#include "app/core/AppContext.h"

namespace jox {

// The four operations the event panel's group G_CC serves. The caption of its confirm button
// B_CC names the operation the confirmation runs.
enum class ModoPainelOutros { CartaCorrecao, Inutilizacao, Cancelamento, Contingencia };

struct TextosModoPainelOutros {
  ModoPainelOutros modo;
  std::string_view grupo;     // G_CC
  std::string_view cabecalho1;  // L_CCCAB1 (the contingency's follows its type)
  std::string_view cabecalho2;  // L_CCCAB2
  std::string_view motivo;    // L_CCMOTIVO
  std::string_view confirmacao;  // B_CC
  Controle imagem;            // the mode's picture
};

// In the order the confirmation compares the captions.
inline constexpr TextosModoPainelOutros kModosPainelOutros[] = {
    {ModoPainelOutros::CartaCorrecao, " Carta de Correção: ",
     "É importante saber que a última carta de correção enviada substitui as anteriores,",
     "portanto a última deve sempre conter todas as correções, mesmo as já enviadas.",
     "Digite abaixo o motivo da correção, contendo no mínimo 15 e no máximo 255 caracteres.",
     "Sim, enviar a carta de correção !", Controle::I_CCCORR},
    {ModoPainelOutros::Inutilizacao, " Inutilização do Nº de N.F.e./N.F.C.e.: ",
     "Você só pode inutilizar um número, para o qual não tenha sido emitido uma N.F.e./N.F.C.e.,",
     "e que este seja inferior a número da próxima nota, impossibilitando a sua utilização.",
     "Digite abaixo o motivo da Inutilização, contendo no mínimo 15 e no máximo 255 caracteres.",
     "Sim, desejo inutilizar o número digitado !", Controle::I_CCINU},
    {ModoPainelOutros::Cancelamento, " Cancelamento de N.F.e./N.F.C.e.: ",
     "O cancelamento só é possível em um prazo de 24 horas a partir da emissão,",
     "e desde que a N.F.e./N.F.C.e. tenha sido transmitida para o SEFAZ.",
     "Digite abaixo o motivo do cancelamento, contendo no mínimo 15 e no máximo 255 caracteres.",
     "Sim, eu desejo Cancelar esta N.F.e./N.F.C.e. !", Controle::I_CCCANC},
    {ModoPainelOutros::Contingencia, " Emissão de N.F.e./N.F.C.e. em contingência: ", "",
     "Para processeguir a emissão em contingência preencha a justificativa.",
     "Digite abaixo a justificativa, contendo no mínimo 15 e no máximo 255 caracteres.",
     "Sim, emitir a N.F.e./N.F.C.e. em contingência !", Controle::I_CCCONT},
};

const TextosModoPainelOutros& TextosDoModo(ModoPainelOutros modo);

// The operation whose confirmation sentence the caption is, compared exactly; none for any
// other text.
std::optional<ModoPainelOutros> ModoPelaConfirmacao(std::string_view legenda);

// Opens the panel in a mode of G_CC: the conciliation group hidden, the mode's texts and
// picture, the correction letter's sequence back to 1 and the number to void back to 0 (series,
// year and model keep theirs), both buttons disabled and the justification emptied, with the
// focus in it.
void AbrirModoPainelOutros(AppContext& ctx, ModoPainelOutros modo);

}  // namespace jox
