#include "app/ui/DespertadorQt.h"

#include <QMetaObject>
#include <QObject>
#include <mutex>
#include <utility>

namespace jox {

namespace {

// What a wake's signal holds: it outlives the step and the window, and while the receiver lives a
// signal queues at most one call to it.
struct Estado {
  std::mutex mutex;
  QObject* alvo = nullptr;
  bool enfileirado = false;
  // Run on the window's thread only, by the call queued on the receiver.
  std::function<void()> acao;
};

class DespertarQt : public IDespertador::Despertar {
 public:
  explicit DespertarQt(std::function<void()> acao) : estado_(std::make_shared<Estado>()) {
    estado_->alvo = alvo_.get();
    estado_->acao = std::move(acao);
  }
  ~DespertarQt() override {
    {
      // A thread's signal in flight ends before the receiver goes; later ones find none.
      std::lock_guard lock(estado_->mutex);
      estado_->alvo = nullptr;
    }
    // The receiver's end drops the call still queued for it.
    alvo_.reset();
  }

  std::function<void()> sinal() override {
    return [estado = estado_] {
      std::lock_guard lock(estado->mutex);
      if (!estado->alvo || estado->enfileirado) return;
      estado->enfileirado = true;
      QMetaObject::invokeMethod(
          estado->alvo,
          [estado] {
            {
              std::lock_guard lock(estado->mutex);
              estado->enfileirado = false;
            }
            // A signal from now on queues another run: nothing the thread did after this one
            // began is missed.
            estado->acao();
          },
          Qt::QueuedConnection);
    };
  }

 private:
  std::unique_ptr<QObject> alvo_ = std::make_unique<QObject>();
  std::shared_ptr<Estado> estado_;
};

}  // namespace

std::unique_ptr<IDespertador::Despertar> DespertadorQt::criar(std::function<void()> acao) {
  return std::make_unique<DespertarQt>(std::move(acao));
}

}  // namespace jox
