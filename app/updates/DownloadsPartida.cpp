#include "app/updates/DownloadsPartida.h"

#include <filesystem>

#include "app/core/LinkDownload.h"
#include "app/updates/EAtualizacao.h"
#include "app/updates/ProcedimentoDownload.h"
#include "app/updates/detail/DataVersao.h"

namespace jox {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

void DownloadsPartida::T_CONTimer() {
  auto& e = ctx_.estado;
  e.setWidth(C::OK_CON, e.width(C::OK_CON) + 1);
  if (e.width(C::OK_CON) == 2) e.setWidth(C::OK_CON, 20);
  if (e.width(C::OK_CON) <= 28) return;
  e.setTimerOn(T::T_CON, false);

  const std::string& conexao = e.text(C::E_CONEXAO);
  if (conexao == "1" || conexao == "2") {
    try {
      const std::string& nome = e.text(C::E_NOMEMANUAL);
      const bool semManual = !Informado(e, C::E_NOMEMANUAL) || !Informado(e, C::E_LINKMANUAL);
      if (!semManual && detail::VersaoLiberada(ctx_)) {
        if (auto recusa = RecusaNomeArquivo(nome)) {
          ctx_.portas.log.linha(*recusa);
          ctx_.portas.dialogs.mensagem(*recusa);
        } else {
          // Whatever its size, a file of the manual's name is the manual: an older manual of
          // another name stays beside it (the working folder may hold the operator's own PDFs).
          const fs::path arquivo = fs::path(e.text(C::E_CAMINHOEXE)) / nome;
          std::error_code ec;
          if (!fs::exists(fs::symlink_status(arquivo, ec))) {
            PedidoDownload p;
            p.endereco = e.text(C::E_LINKMANUAL);
            p.arquivo = arquivo;
            p.barra = C::P_VAL;
            p.maximo = 3500000;
            downloads_.umaTentativa(p);
          }
        }
      }
    } catch (const EAtualizacao& erro) {
      // The manual gets one try; without it the start-up goes on to the main panel.
      ctx_.portas.log.linha(erro.what());
      ctx_.portas.dialogs.mensagem(erro.what());
    }
  }
  e.setTimerOn(T::T_VAL, true);
}

}  // namespace jox
