/*
 * Answers the program's dialogs from queues the test fills, records what the program asked for,
 * and carries thread wakes to the test's own thread. The scripted answers are used up from the
 * front, and an empty queue acts as the operator declining. The wakes are the one part with
 * locking: a signal function may run on any thread and queues its step's action, `aguardar` blocks
 * until something is queued, and `despachar` runs it on the caller's thread.
 */
#include "support/app/PortasGravadas.h"

#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>

namespace jox::test {

// The text is recorded even when no answer is left. With `respostas` = {true, false}, three
// questions get yes, no, no.
bool PortasGravadas::Dialogs::pergunta(std::string_view texto) {
  perguntas.emplace_back(texto);
  if (respostas.empty()) return false;
  const bool r = respostas.front();
  respostas.pop_front();
  return r;
}

// A queued nullopt is also a cancel, which lets a test script a cancel followed by a choice; the
// pickers for colour, file and password work alike.
std::optional<std::filesystem::path> PortasGravadas::Dialogs::escolherPasta(
    const std::filesystem::path&) {
  if (pastas.empty()) return std::nullopt;
  auto r = pastas.front();
  pastas.pop_front();
  return r;
}

std::optional<unsigned> PortasGravadas::Dialogs::escolherCor(unsigned) {
  if (cores.empty()) return std::nullopt;
  auto r = cores.front();
  cores.pop_front();
  return r;
}

std::optional<std::filesystem::path> PortasGravadas::Dialogs::escolherArquivo(
    const std::filesystem::path&, std::string_view) {
  if (arquivos.empty()) return std::nullopt;
  auto r = arquivos.front();
  arquivos.pop_front();
  return r;
}

std::vector<std::filesystem::path> PortasGravadas::Dialogs::escolherArquivos(const std::filesystem::path&,
                                                                           std::string_view) {
  if (listasDeArquivos.empty()) return {};
  auto r = listasDeArquivos.front();
  listasDeArquivos.pop_front();
  return r;
}

std::optional<std::string> PortasGravadas::Dialogs::pedirSenha(std::string_view texto) {
  pedidosDeSenha.emplace_back(texto);
  if (senhas.empty()) return std::nullopt;
  auto r = senhas.front();
  senhas.pop_front();
  return r;
}

// Leaves a file of just the two signature bytes of a BMP: enough to be found at the path, not to
// be decoded as a picture.
bool PortasGravadas::Captura::capturar(const std::filesystem::path& arquivoBmp) {
  arquivos.push_back(arquivoBmp);
  std::ofstream(arquivoBmp, std::ios::binary) << "BM";
  return true;
}

// A refused start leaves no entry, so `iniciados` lists only the starts reported as successful.
bool PortasGravadas::Processos::iniciar(const std::filesystem::path& programa,
                                        const std::vector<std::string>& argumentos,
                                        const std::filesystem::path& pasta) {
  if (falhar) return false;
  iniciados.push_back({programa, argumentos, pasta});
  return true;
}

// An address that `UrlAbrivel` rejects is not recorded, so `enderecos` holds only those that
// passed; `abrirPdf` does the same with `PdfAbrivel`.
bool PortasGravadas::Enderecos::abrirEndereco(std::string_view url) {
  if (!UrlAbrivel(url)) return false;
  enderecos.emplace_back(url);
  return true;
}

bool PortasGravadas::Enderecos::abrirArquivo(const std::filesystem::path& arquivo) {
  arquivos.push_back(arquivo);
  return true;
}

bool PortasGravadas::Enderecos::abrirPdf(const std::filesystem::path& arquivo) {
  if (!PdfAbrivel(arquivo)) return false;
  pdfs.push_back(arquivo);
  return true;
}

void PortasGravadas::Janela::definirGeometria(int l, int t, int w, int h) {
  left = l;
  top = t;
  largura = w;
  altura = h;
}

void PortasGravadas::Janela::definirAlpha(int a) {
  alphaAtual = a;
  alphas.push_back(a);
}

// A refused focus is not recorded either.
bool PortasGravadas::Janela::focar(Controle c) {
  if (!focoPossivel) return false;
  focos.push_back(c);
  return true;
}

// One step's wake: its action, and whether it is still there and queued.
struct PortasGravadas::Despertador::Ligacao {
  std::function<void()> acao;
  bool viva = true;
  // True from the signal that queues the action until `despachar` takes it out; this keeps at most
  // one entry per step in the queue.
  bool enfileirada = false;
};

// The mutex guards the queue, the count and the two flags of every Ligacao. Ownership is shared,
// so the queue lasts as long as any signal function that refers to it.
struct PortasGravadas::Despertador::Fila {
  std::mutex mutex;
  std::condition_variable mudou;
  std::deque<std::shared_ptr<Ligacao>> ligacoes;
  int sinais = 0;
};

namespace {

class DespertarGravado : public IDespertador::Despertar {
 public:
  using Ligacao = PortasGravadas::Despertador::Ligacao;
  using Fila = PortasGravadas::Despertador::Fila;
  DespertarGravado(std::shared_ptr<Fila> fila, std::function<void()> acao)
      : fila_(std::move(fila)), ligacao_(std::make_shared<Ligacao>()) {
    ligacao_->acao = std::move(acao);
  }
  // Only marks the step as gone: an entry already queued stays there until `despachar` discards
  // it, and an action already running is not waited for.
  ~DespertarGravado() override {
    std::lock_guard lock(fila_->mutex);
    ligacao_->viva = false;
  }
  // The function holds both shared pointers and not `this`, so a thread may still call it after
  // the step is gone; it is then counted but queues nothing. Three signals before a dispatch give
  // `sinais` 3 and one queued action.
  std::function<void()> sinal() override {
    return [fila = fila_, ligacao = ligacao_] {
      std::lock_guard lock(fila->mutex);
      ++fila->sinais;
      if (ligacao->viva && !ligacao->enfileirada) {
        ligacao->enfileirada = true;
        fila->ligacoes.push_back(ligacao);
      }
      fila->mudou.notify_all();
    };
  }

 private:
  std::shared_ptr<Fila> fila_;
  std::shared_ptr<Ligacao> ligacao_;
};

}  // namespace

PortasGravadas::Despertador::Despertador() : fila_(std::make_shared<Fila>()) {}

std::unique_ptr<IDespertador::Despertar> PortasGravadas::Despertador::criar(
    std::function<void()> acao) {
  return std::make_unique<DespertarGravado>(fila_, std::move(acao));
}

// Goes on until the queue is empty, so actions queued by the actions it runs are run too; entries
// dropped for a step gone are not counted.
int PortasGravadas::Despertador::despachar() {
  int rodadas = 0;
  for (;;) {
    std::shared_ptr<Ligacao> ligacao;
    {
      std::lock_guard lock(fila_->mutex);
      if (fila_->ligacoes.empty()) return rodadas;
      ligacao = std::move(fila_->ligacoes.front());
      fila_->ligacoes.pop_front();
      // Cleared before the action runs, so that a signal arriving during it queues another round
      // instead of being lost.
      ligacao->enfileirada = false;
      // A step gone drops what was queued for it.
      if (!ligacao->viva) continue;
    }
    // Outside the lock: the action may make the step wait again, and a thread signal meanwhile.
    ligacao->acao();
    ++rodadas;
  }
}

// Takes nothing from the queue and returns at once if it already has an entry. That entry may
// belong to a step gone, so true does not promise that `despachar` will run an action.
bool PortasGravadas::Despertador::aguardar(std::chrono::milliseconds limite) {
  std::unique_lock lock(fila_->mutex);
  return fila_->mudou.wait_for(lock, limite, [this] { return !fila_->ligacoes.empty(); });
}

int PortasGravadas::Despertador::sinais() const {
  std::lock_guard lock(fila_->mutex);
  return fila_->sinais;
}

}  // namespace jox::test
