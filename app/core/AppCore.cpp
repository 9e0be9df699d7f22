#include "app/core/AppCore.h"

#include <exception>

#include "app/core/FusoHorarioEstado.h"
#include "model/CodigosNFe.h"

namespace jox {

AppCore::AppCore(Portas portasDaTela, const std::filesystem::path& pastaTrabalho)
    : trava(pastaTrabalho),
      memo([this] { return estado.visible(Controle::P_NFE); }),
      txt([this] { return estado.visible(Controle::P_NFE); }),
      documento(zelt, run, danfe, danfce, estado),
      portas(portasDaTela),
      despacho(documento, estado, portas.dialogs, portas.log),
      ctx{estado, run, memo, txt, zelt, danfe, danfce, documento, despacho, portas, trava},
      aparencia(ctx),
      config(ctx, aparencia),
      configuracao(ctx, aparencia),
      pastas(ctx),
      certificado(ctx),
      limpeza(ctx),
      capturas(ctx),
      reinicio(ctx),
      inicializacao(ctx, aparencia, config),
      passos_(TabelaTemporizadores().size()) {
  estado.setText(Controle::E_CAMINHOEXE, pastaTrabalho.string());
  prepararComponente();
}

void AppCore::prepararComponente() {
  // Event codes read back from SEFAZ's answers need the NF-e parser before any answer arrives.
  RegisterNFeEventKindParser();
  auto& conf = zelt.Configuracoes();
  // The company's certificate is found by its serial number in the certificate store.
  conf.Geral().SetSSLLib(libWinCrypt);
  // Every date-time of the XML carries the offset the window sets: a fixed text, by the
  // company's state and the summer-time setting.
  const auto aplicarFuso = [this] {
    auto& tz = zelt.Configuracoes().WebServices().TimeZoneConf;
    tz.SetModoDeteccao(tzManual);
    const std::string texto =
        FusoHorarioEstado(estado.text(Controle::E_NETUF), estado.checked(Controle::R_HVERAOSIM));
    try {
      tz.SetTimeZoneStr(texto);
    } catch (const std::exception&) {
      // Not a state of the table: the previous text stays.
    }
  };
  aplicarFuso();
  estado.onChange(Controle::E_NETUF, Prop::Text, aplicarFuso);
}

void AppCore::registrarPasso(Temporizador t, Dono dono, std::function<void()> passo,
                             Agenda agenda) {
  passos_[static_cast<std::size_t>(t)] = Passo{dono, std::move(passo), agenda};
}

void AppCore::passo(Temporizador t) {
  const Passo& p = passos_[static_cast<std::size_t>(t)];
  if (p.acao) despacho.passo(t, p.dono, p.acao, p.agenda);
}

}  // namespace jox
