#include "app/pipeline/JulgamentoSefaz.h"

#include <algorithm>

#include "model/TextUtils.h"

namespace jox {

namespace {

// The "Uso Denegado" answers and a document SEFAZ already holds as denied. 358, 654 and 687 speak
// of a denied document too, but SEFAZ names them rejections: the number was never used.
constexpr int kDenegacoes[] = {110, 205, 301, 302, 303};
constexpr int kCstatDuplicidade = 204;
constexpr int kHoraNFCe = 704;
constexpr int kPreExecucao[] = {245, 267};

bool EstaEm(const auto& lista, int cStat) {
  return std::find(std::begin(lista), std::end(lista), cStat) != std::end(lista);
}

}  // namespace

bool JulgamentoSefaz::Denegacao(int cStat) {
  return EstaEm(kDenegacoes, cStat);
}

Julgamento JulgamentoSefaz::Julgar(const RespostaSefaz& r, const SituacaoEnvio& s) {
  Julgamento j;
  j.mensagemAoEmissor = r.cMsg >= 1 || !Trim(r.xMsg).empty();
  if (r.cStat == kHoraNFCe && s.modelo == 65 && !s.horaRessincronizada) {
    j.veredito = Veredito::RessincronizarHora;
  } else if (Denegacao(r.cStat) || r.cStat == kCstatDuplicidade) {
    j.veredito = s.preExecucao                  ? Veredito::FimPreExecucao
                 : r.cStat == kCstatDuplicidade ? Veredito::Duplicidade
                                                : Veredito::Denegada;
  } else if (s.preExecucao && EstaEm(kPreExecucao, r.cStat)) {
    j.veredito = Veredito::FimPreExecucao;
  } else if (r.cStat > 0 && !CodigoDeAutorizacao(r.cStat)) {
    j.veredito = Veredito::Rejeitada;
    j.iniciarPreExecucao = s.tentativasEnvio == 2 && !s.preExecucao;
  }
  return j;
}

}  // namespace jox
