#include "app/startup/AvisoLegal.h"

#include "app/AparenciaJanela.h"
#include "app/startup/PassagensPartida.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

using C = Controle;

}  // namespace

std::string AvisoLegal::empresa() const {
  const auto& estado = ctx_.estado;
  return "A empresa: " + estado.text(C::E_CONFIGNOME) + "\r\rContato(s): " +
         estado.text(C::E_CONFIGCONTATO) + "\r\rFone(s): " + estado.text(C::E_CONFIGFONES) +
         "\r\rEmail..: " + estado.text(C::E_ID);
}

std::string AvisoLegal::texto() const {
  // The mail's lines end in CR, as the notice's own text is written into it.
  return ReplaceAll(ctx_.estado.text(C::M_AVLMENS), "\n", "\r");
}

void AvisoLegal::mostrar() {
  auto& estado = ctx_.estado;
  auto& waiter = ctx_.portas.waiter;
  const int resta = estado.value(C::S_AVLQTD) - 1;
  estado.setValue(C::S_AVLQTD, resta);
  const std::string vezes =
      resta == 0   ? std::string("Esta é a última vez que esta mensagem foi exibida.")
      : resta == 1 ? std::string("Esta mensagem será exibida mais 1 vez.")
                   : "Esta mensagem será exibida mais " + std::to_string(resta) + " vezes.";
  estado.setText(C::L_AVLQTD, vezes +
                                  "\r\rUm email foi enviado\rà equipe JOX, registrando\ra sua leitura "
                                  "sobre este aviso.");
  const bool concordancia = estado.text(C::E_AVLLI) == "S";
  estado.setVisible(C::C_AVLLI, concordancia);
  estado.setVisible(C::L_AVLLI, concordancia);
  estado.setVisible(C::P_AVLEGAL, true);
  waiter.bombear();
  for (int i = 0; i < 4; ++i) {
    waiter.pausar(50);
    waiter.bombear();
  }
  const std::string cabecalho = estado.text(C::L_AVLCAB);
  std::string corpo = empresa() + "\r\r\r\rVisualizou dia: " + ctx_.run.DataRede + " as: " +
                      ctx_.run.HoraRede + " ( data e hora do Webservice )\r\rO seguinte aviso: \r\r" +
                      cabecalho + "\r\r" + texto();
  if (estado.checked(C::C_AVLLI)) corpo += "\r\rLi e concordo foi assinalado !!! \r\r";
  passagens_.EMAILJOX("Aviso Legal: " + cabecalho, corpo);
}

void AvisoLegal::Image89Click() {
  auto& estado = ctx_.estado;
  if (estado.checked(C::C_AVLLI))
    passagens_.EMAILJOX("Li e concordo com o aviso: " + estado.text(C::E_NETNOME),
                        empresa() + "\r\rAssinalou dia: " + ctx_.run.DataRede + " as: " +
                            ctx_.run.HoraRede +
                            " ( data e hora do Webservice )\r\ra opção \"LI E CONCORDO\" do seguinte "
                            "aviso: \r\r" +
                            estado.text(C::L_AVLCAB) + "\r\r" + texto());
  aparencia_.esmaecer();
  estado.setVisible(C::P_AVLEGAL, false);
  aparencia_.realcar();
}

}  // namespace jox
