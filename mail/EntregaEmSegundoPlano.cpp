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
  {
    std::unique_lock lock(mutex_);
    if (!mudou_.wait_for(lock, prazoAoFechar_, [this] { return !enviando_; })) {
      // A server that holds the sending past one time-out does not hold the program's end: the
      // exchange under way fails at once, and so does the rest of the sending, each message
      // unrecorded. Outside the lock: the sending may be telling something meanwhile.
      lock.unlock();
      cliente_.Abort();
      lock.lock();
      mudou_.wait(lock, [this] { return !enviando_; });
    }
    parar_ = true;
  }
  mudou_.notify_all();
  if (thread_.joinable()) thread_.join();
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
  {
    std::unique_lock lock(mutex_);
    mudou_.wait(lock, [this] { return !enviando_; });
    avisos_.clear();
    resultado_.reset();
    erro_ = nullptr;
    pedido_ = std::move(trabalho);
    aoAvisar_ = std::move(aoAvisar);
    enviando_ = true;
    pendente_ = true;
    // Started with the first sending: a program that never mails keeps no thread for it.
    if (!thread_.joinable()) thread_ = std::thread([this] { executar(); });
  }
  mudou_.notify_all();
}

std::optional<ResultadoEnvioEmail> EntregaEmSegundoPlano::conferir(IAvisosEmail& avisos) {
  std::vector<Aviso> novos;
  std::optional<ResultadoEnvioEmail> resultado;
  std::exception_ptr erro;
  {
    std::lock_guard lock(mutex_);
    novos.swap(avisos_);
    if (!enviando_ && pendente_) {
      pendente_ = false;
      resultado = std::move(resultado_);
      resultado_.reset();
      erro = std::exchange(erro_, nullptr);
    }
  }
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
  std::lock_guard lock(mutex_);
  return pendente_;
}

bool EntregaEmSegundoPlano::novidade() const {
  std::lock_guard lock(mutex_);
  return !avisos_.empty() || (!enviando_ && pendente_);
}

void EntregaEmSegundoPlano::esperar() {
  std::unique_lock lock(mutex_);
  mudou_.wait(lock, [this] { return !enviando_; });
}

void EntregaEmSegundoPlano::log(std::string_view linha) {
  acrescentar({Aviso::Tipo::Log, std::string(linha), {}, {}});
}

void EntregaEmSegundoPlano::acrescentar(Aviso aviso) {
  std::function<void()> avisar;
  {
    std::lock_guard lock(mutex_);
    avisos_.push_back(std::move(aviso));
    avisar = aoAvisar_;
  }
  // Once it is there: woken, the window finds it.
  if (avisar) avisar();
}

void EntregaEmSegundoPlano::executar() {
  Relato relato(*this);
  for (;;) {
    Trabalho trabalho;
    {
      std::unique_lock lock(mutex_);
      mudou_.wait(lock, [this] { return parar_ || pedido_.has_value(); });
      if (!pedido_) return;
      trabalho = std::move(*pedido_);
      pedido_.reset();
    }
    std::optional<ResultadoEnvioEmail> resultado;
    std::exception_ptr erro;
    try {
      EnvioEmailOperador envio(cliente_, relato);
      resultado = trabalho(envio);
    } catch (...) {
      erro = std::current_exception();
    }
    std::function<void()> avisar;
    {
      std::lock_guard lock(mutex_);
      resultado_ = std::move(resultado);
      erro_ = erro;
      enviando_ = false;
      avisar = std::move(aoAvisar_);
      aoAvisar_ = nullptr;
    }
    mudou_.notify_all();
    if (avisar) avisar();
  }
}

}  // namespace jox
