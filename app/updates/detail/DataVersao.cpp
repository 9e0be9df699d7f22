/*
 * Turns the two date texts into dates through one helper, which raises EAtualizacao for text it
 * cannot read, and compares them.
 */
#include "app/updates/detail/DataVersao.h"

#include "app/core/DataHoraRede.h"
#include "app/core/LinkDownload.h"
#include "app/updates/EAtualizacao.h"

namespace jox::detail {

namespace {

TDateTime Data(const std::string& texto) {
  const auto data = LerDataRede(texto);
  if (!data) throw EAtualizacao("\"" + texto + "\" não é uma data válida.");
  return *data;
}

}  // namespace

bool VersaoLiberada(const AppContext& ctx) {
  if (!Informado(ctx.estado, Controle::E_NETDTVERSAO))
    throw EAtualizacao("O boletim do fabricante não informa a data de lançamento da versão.");
  const TDateTime lancamento = Data(ctx.estado.text(Controle::E_NETDTVERSAO));
  // Equality counts: a network date equal to the release date already releases the version.
  return Data(ctx.run.DataRede) >= lancamento;
}

}  // namespace jox::detail
