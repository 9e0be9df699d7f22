#include "events/CancelamentoRegistrado.h"

#include "model/TextUtils.h"
#include "platform/ParseNumber.h"
#include "stored/BuscaEventos.h"

namespace jox {

bool CancelamentoRegistrado(const std::filesystem::path& pastaTrabalho, const MarcasEventos& marcas,
                            const std::string& chave) {
  if (chave.size() != 44 || OnlyNumbers(chave) != chave) return false;
  for (const MarcaEvento& m : marcas.listar())
    if (m.tipo == TipoMarcaEvento::Cancelamento && m.chave == chave &&
        (MarcasEventos::Registra(m.tipo, m.resposta) ||
         MarcasEventos::Registra(m.tipo, MarcasEventos::GrupoDoProcessado(m.registrado))))
      return true;
  // The key names its emission's year and month: the event folders are looked at from there on.
  const int ano = 2000 + ParseInteger<int>(std::string_view(chave).substr(2, 2)).value_or(0);
  const int mes = ParseInteger<int>(std::string_view(chave).substr(4, 2), 1, 12).value_or(1);
  return BuscaEventos(pastaTrabalho, mes, ano, chave, {}).cancelada();
}

}  // namespace jox
