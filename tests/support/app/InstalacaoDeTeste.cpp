#include "support/app/InstalacaoDeTeste.h"

#include <chrono>

#include "component/services/TNFeRetRecepcao.h"
#include "component/ssl/TDFeHttpCurl.h"
#include "support/TestSupport.h"

namespace jox::test {

void InstalacaoDeTeste::aplicar(AppCore& core) const {
  using C = Controle;
  AppState& e = core.estado;
  TConfiguracoesNFe& c = core.zelt.Configuracoes();
  e.setText(C::E_NETCODE, "11.222.333/0001-81");
  e.setText(C::E_CPFCNPJ, "11222333000181");
  e.setText(C::E_NETUF, "SP");
  c.WebServices().SetUF("SP");
  e.setText(C::E_DIANET, "10");
  e.setText(C::E_MESNET, "05");
  e.setText(C::E_ANONET, "2024");
  core.run.DataRede = "10/05/2024";
  core.run.HoraRede = "14:30:15";
  e.setText(C::L_HORA, "10/05/2024 14:30:15");
  e.setText(C::L_VERSAO, "joxPlau 1.0");
  core.pastas.DTHRVEPASTAS();

  core.zelt.SSL().PastaCertificados = pastaCertificados.string();
  e.setText(C::E_CERTNUM, serie);
  e.setText(C::E_CERTSENHA, senha);
  core.certificado.CERTVEVENC();

  c.Arquivos().SetPathSchemas(SchemasDir());
  c.Arquivos().SetIniServicos(servicosIni);
  dynamic_cast<TDFeHttpCurl&>(core.zelt.SSL().SSLHttpClass()).ArquivoCA = caServidor.string();
  // The simulator answers at once: the sends wait for it as long as a handshake may take on a
  // busy machine, and the result is asked for without waiting.
  c.WebServices().SetTimeOut(static_cast<int>(kEsperaFolgada.count()));
  core.zelt.WebServices().Retorno().Aguardar = [](std::chrono::milliseconds) {};
  e.setChecked(C::R_NORMAL);
  e.setChecked(C::R_AMBPROD);

  std::filesystem::create_directories(entrada);
  e.setText(C::E_PATHTXT, entrada.string());
  e.setVisible(C::P_RUN, false);
  e.setVisible(C::P_NFE);
}

}  // namespace jox::test
