#include "mail/EntregaEmSegundoPlano.h"

#include <utility>

namespace jox {

// What the sending tells, kept in order for the window's next look: on the thread nothing of the
// window is touched.
class EntregaEmSegundoPlano::Relato : public IAvisosEmail {
 public:
  explicit Relato(EntregaEmSegundoPlano& fundo) : fundo_(fundo) {}
  void caixa(std::string_view texto) override {
    fundo_.acrescentar({Aviso::Tipo::Caixa, std::string(texto), {}, {}});
  }
  void marcarFalha() override { fundo_.acrescentar({Aviso::Tipo::Falha, {}, {}, {}}); }
  void painelErro(std::string_view linha1, std::string_view linha2,
                  std::string_view motivo) override {
    fundo_.acrescentar({Aviso::Tipo::Painel, std::string(linha1), std::string(linha2),
                        std::string(motivo)});
  }
  void etapa(EtapaEnvioEmail etapa, std::size_t mensagem) override {
    fundo_.acrescentar({Aviso::Tipo::Etapa, {}, {}, {}, etapa, mensagem});
  }
  void log(std::string_view linha) override { fundo_.log(linha); }

 private:
  EntregaEmSegundoPlano& fundo_;
};

EntregaEmSegundoPlano::~EntregaEmSegundoPlano() {
  terminar(std::chrono::steady_clock::now() + prazoAoFechar_);
}

bool EntregaEmSegundoPlano::terminar(std::chrono::steady_clock::time_point limite) {
  if (trabalhador_.WaitUntil(limite)) return true;
  // A server that holds the sending past the close's time does not hold the program's end: the
  // exchange under way fails at once, and so does the rest of the sending, each message
  // unrecorded.
  cliente_.Abort();
  return trabalhador_.WaitUntil(std::chrono::steady_clock::now() + kPrazoAposCorte);
}

void EntregaEmSegundoPlano::entregar(Pedido pedido, std::function<void()> aoAvisar) {
  iniciar(
      [pedido = std::move(pedido)](EnvioEmailOperador& envio) mutable {
        return envio.entregarTresMensagens(pedido.conta, std::move(pedido.cliente),
                                           std::move(pedido.contador), std::move(pedido.backup));
      },
      std::move(aoAvisar));
}

void EntregaEmSegundoPlano::enviar(ContaEmailUsuario conta, RelatoFalhaEmail relatoConexao,
                                   std::vector<MensagemEmail> mensagens,
                                   std::function<void()> aoAvisar) {
  iniciar(
      [conta = std::move(conta), relatoConexao = std::move(relatoConexao),
       mensagens = std::move(mensagens)](EnvioEmailOperador& envio) {
        return envio.enviar(conta, relatoConexao, mensagens);
      },
      std::move(aoAvisar));
}

void EntregaEmSegundoPlano::iniciar(Trabalho trabalho, std::function<void()> aoAvisar) {
  // A sending in flight ends first; what it told and its outcome go with it.
  trabalhador_.Wait();
  trabalhador_.Locked([this] {
    avisos_.clear();
    resultado_.reset();
    erro_ = nullptr;
    pendente_ = false;
  });
  trabalhador_.Post([this, trabalho = std::move(trabalho)]() mutable { executar(trabalho); },
                    std::move(aoAvisar));
  // Pending once the thread has it: the window alone looks at the outcome, and not before this.
  trabalhador_.Locked([this] { pendente_ = true; });
}

std::optional<ResultadoEnvioEmail> EntregaEmSegundoPlano::conferir(IAvisosEmail& avisos) {
  std::vector<Aviso> novos;
  std::optional<ResultadoEnvioEmail> resultado;
  std::exception_ptr erro;
  const bool enviando = trabalhador_.Busy();
  trabalhador_.Locked([&] {
    novos.swap(avisos_);
    if (!enviando && pendente_) {
      pendente_ = false;
      resultado = std::exchange(resultado_, std::nullopt);
      erro = std::exchange(erro_, nullptr);
    }
  });
  // Told outside the lock: a box waits for the operator while the sending goes on.
  for (const Aviso& a : novos) {
    switch (a.tipo) {
      case Aviso::Tipo::Caixa:
        avisos.caixa(a.texto1);
        break;
      case Aviso::Tipo::Falha:
        avisos.marcarFalha();
        break;
      case Aviso::Tipo::Painel:
        avisos.painelErro(a.texto1, a.texto2, a.texto3);
        break;
      case Aviso::Tipo::Etapa:
        avisos.etapa(a.etapa, a.mensagem);
        break;
      case Aviso::Tipo::Log:
        avisos.log(a.texto1);
        break;
    }
  }
  if (erro) std::rethrow_exception(erro);
  return resultado;
}

bool EntregaEmSegundoPlano::pendente() const {
  return trabalhador_.Locked([this] { return pendente_; });
}

bool EntregaEmSegundoPlano::novidade() const {
  const bool enviando = trabalhador_.Busy();
  return trabalhador_.Locked([&] { return !avisos_.empty() || (!enviando && pendente_); });
}

void EntregaEmSegundoPlano::esperar() {
  trabalhador_.Wait();
}

void EntregaEmSegundoPlano::log(std::string_view linha) {
  acrescentar({Aviso::Tipo::Log, std::string(linha), {}, {}});
}

void EntregaEmSegundoPlano::acrescentar(Aviso aviso) {
  trabalhador_.Locked([&] { avisos_.push_back(std::move(aviso)); });
  // Once it is there: woken, the window finds it.
  trabalhador_.Wake();
}

void EntregaEmSegundoPlano::executar(Trabalho& trabalho) {
  Relato relato(*this);
  std::optional<ResultadoEnvioEmail> resultado;
  std::exception_ptr erro;
  try {
    EnvioEmailOperador envio(cliente_, relato);
    resultado = trabalho(envio);
  } catch (...) {
    erro = std::current_exception();
  }
  trabalhador_.Locked([&] {
    resultado_ = std::move(resultado);
    erro_ = erro;
  });
}

}  // namespace jox
