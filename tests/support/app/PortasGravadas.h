#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/Despacho.h"
#include "app/core/Portas.h"

namespace jox::test {

// The window's ports for tests: every dialog, pause, process, capture and window move is
// recorded (texts exactly as the program gave them); questions and pickers answer from queues;
// pauses are instant; the clock and the screen are fixed; the threads' wakes wait for the test.
class PortasGravadas {
 public:
  // The window's event loop as a box's, a pump's or a preview's own loop runs it: what the
  // operator does in there reaches the program as the program's application object delivers
  // it, through the window's dispatch, once a fixture gives one (`despacho`); before, directly.
  struct LacoDeEventos {
    Despacho* despacho = nullptr;
    void operator()(const std::function<void()>& evento) const {
      if (despacho)
        despacho->evento(evento);
      else
        evento();
    }
  };

  PortasGravadas() {
    dialogs.laco = &laco;
    waiter.laco = &laco;
  }
  PortasGravadas(const PortasGravadas&) = delete;
  PortasGravadas& operator=(const PortasGravadas&) = delete;

  struct Dialogs : IDialogs {
    const LacoDeEventos* laco = nullptr;
    std::vector<std::string> mensagens;    // every message, those that close by themselves too
    std::vector<std::string> temporarias;  // those that close by themselves
    std::vector<std::string> perguntas;
    std::deque<bool> respostas;  // empty: "No"
    std::deque<std::optional<std::filesystem::path>> pastas;
    std::deque<std::optional<unsigned>> cores;
    std::deque<std::optional<std::filesystem::path>> arquivos;
    std::deque<std::vector<std::filesystem::path>> listasDeArquivos;  // empty: cancelled
    std::deque<std::optional<std::string>> senhas;
    std::vector<std::string> pedidosDeSenha;
    // Runs as a message box shows, before the operator closes it.
    std::function<void(std::string_view texto)> aoMostrar;
    void mensagem(std::string_view texto) override {
      if (aoMostrar) (*laco)([&] { aoMostrar(texto); });
      mensagens.emplace_back(texto);
    }
    void mensagemTemporaria(std::string_view texto, int) override {
      mensagens.emplace_back(texto);
      temporarias.emplace_back(texto);
    }
    bool pergunta(std::string_view texto) override;
    std::optional<std::filesystem::path> escolherPasta(const std::filesystem::path& inicio) override;
    std::optional<unsigned> escolherCor(unsigned atual) override;
    std::optional<std::filesystem::path> escolherArquivo(const std::filesystem::path& inicio,
                                                         std::string_view filtro) override;
    std::vector<std::filesystem::path> escolherArquivos(const std::filesystem::path& inicio,
                                                        std::string_view filtro) override;
    std::optional<std::string> pedirSenha(std::string_view texto) override;
    // The waiting boxes' texts; `aoAguardar` runs as one shows, and the box then looks once:
    // what it waits for is there, or the operator gives up.
    std::vector<std::string> esperas;
    std::function<void(std::string_view texto)> aoAguardar;
    bool aguardar(std::string_view texto, const std::function<bool()>& pronto) override {
      esperas.emplace_back(texto);
      if (aoAguardar) (*laco)([&] { aoAguardar(texto); });
      return pronto();
    }
  };
  struct Waiter : IWaiter {
    const LacoDeEventos* laco = nullptr;
    long long milissegundos = 0;
    int pausas = 0;
    int bombeamentos = 0;
    // What the operator does while the window handles its pending messages.
    std::function<void()> aoBombear;
    void pausar(int ms) override {
      milissegundos += ms;
      ++pausas;
    }
    void bombear() override {
      ++bombeamentos;
      if (aoBombear) (*laco)(aoBombear);
    }
  };
  struct Relogio : INetworkClock {
    TDateTime agora = EncodeDateTime(2024, 5, 31, 12, 0, 0);
    std::chrono::steady_clock::time_point passo{};  // moved by the tests
    TDateTime agoraLocal() override { return agora; }
    std::chrono::steady_clock::time_point monotonico() override { return passo; }
  };
  struct Captura : IScreenCapture {
    std::vector<std::filesystem::path> arquivos;
    bool capturar(const std::filesystem::path& arquivoBmp) override;
  };
  struct Processos : IProcessLauncher {
    struct Inicio {
      std::filesystem::path programa;
      std::vector<std::string> argumentos;
      std::filesystem::path pasta;
    };
    std::filesystem::path executavel = "/opt/joxplau/joxplau";
    std::vector<Inicio> iniciados;
    bool falhar = false;
    std::filesystem::path esteExecutavel() const override { return executavel; }
    bool iniciar(const std::filesystem::path& programa, const std::vector<std::string>& argumentos,
                 const std::filesystem::path& pasta) override;
  };
  struct Enderecos : IUrlOpener {
    std::vector<std::string> enderecos;
    std::vector<std::filesystem::path> arquivos;
    std::vector<std::filesystem::path> pdfs;
    bool abrirEndereco(std::string_view url) override;
    bool abrirArquivo(const std::filesystem::path& arquivo) override;
    bool abrirPdf(const std::filesystem::path& arquivo) override;
  };
  struct Unidades : IRemovableDrives {
    std::vector<Unidade> unidades;
    std::vector<Unidade> listar() override { return unidades; }
  };
  struct Clipboard : IClipboard {
    std::string conteudo;
    void definirTexto(std::string_view texto) override { conteudo = texto; }
    std::string texto() override { return conteudo; }
  };
  struct Janela : IJanela {
    Tamanho telaFixa{1366, 768};
    int left = 0, top = 0, largura = 0, altura = 0;
    int alphaAtual = 255;
    std::vector<int> alphas;  // every opacity set, in order
    std::vector<Controle> focos;
    bool focoPossivel = true;
    bool semIcones = false;
    bool fechada = false;
    Tamanho tela() const override { return telaFixa; }
    void definirGeometria(int l, int t, int w, int h) override;
    int alpha() const override { return alphaAtual; }
    void definirAlpha(int a) override;
    bool focar(Controle c) override;
    void removerIconesDaBorda() override { semIcones = true; }
    void fechar() override { fechada = true; }
  };
  struct Log : ILog {
    std::vector<std::string> linhas;
    void linha(std::string_view texto) override { linhas.emplace_back(texto); }
  };
  // The window's wakes: each signal a thread gives is counted and its step's action queued, as
  // the window queues it; the action runs when the test lets the window's loop go on
  // (`despachar`). Signals before that run share it, and a step gone drops its own.
  class Despertador : public IDespertador {
   public:
    Despertador();
    std::unique_ptr<Despertar> criar(std::function<void()> acao) override;
    // Runs the actions queued so far, in order, on the calling thread; how many ran.
    int despachar();
    // Blocks until an action is queued, or `limite` passes: false when none came.
    bool aguardar(std::chrono::milliseconds limite = std::chrono::minutes(1));
    // The signals the threads gave so far.
    int sinais() const;

    struct Ligacao;
    struct Fila;

   private:
    std::shared_ptr<Fila> fila_;
  };

  LacoDeEventos laco;
  Dialogs dialogs;
  Waiter waiter;
  Relogio relogio;
  Captura captura;
  Processos processos;
  Enderecos enderecos;
  Unidades unidades;
  Clipboard clipboard;
  Janela janela;
  Log log;
  Despertador despertador;

  Portas portas() { return portas(janela); }
  // The same with another window port (the real window of a screen test).
  Portas portas(IJanela& outraJanela) {
    Portas p{dialogs,   waiter,   relogio,   captura,     processos,
             enderecos, unidades, clipboard, outraJanela, log};
    p.despertador = &despertador;
    return p;
  }
};

}  // namespace jox::test
