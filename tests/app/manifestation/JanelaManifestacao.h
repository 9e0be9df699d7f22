#pragma once

#include <QString>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/F_PLAU.h"
#include "support/SimuladorDistribuicao.h"
#include "support/SimuladorEventos.h"
#include "tests/fixtures/app/EmissaoFixture.h"

namespace jox::test {

// The main window over the running program of the emission's tests (SP, May 2024, production,
// the SEFAZ simulator, the real printed forms over a recording printer), with the national
// environment's event reception and distribution service at the simulator. The operator's acts
// go through the window's widgets.
class JanelaManifestacao : public EmissaoFixture {
 protected:
  static constexpr char kEventoAN[] = "/an/evento";
  static constexpr char kDistribuicao[] = "/an/distribuicao";
  static constexpr char kAcaoDistribuicao[] =
      "http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe/nfeDistDFeInteresse";
  // The company's CNPJ as the installation of the tests configures it.
  std::string Cnpj() { return estado().text(Controle::E_NETCODE); }

  JanelaManifestacao();
  ~JanelaManifestacao() override;

  template <class W = QWidget>
  W* Achar(const char* nome) {
    auto* w = janela->findChild<W*>(QString::fromLatin1(nome));
    if (!w) ADD_FAILURE() << "no widget " << nome;
    return w;
  }
  bool Visivel(const char* nome);
  // A click on a button of the window (it must be shown and enabled, as for the operator).
  void Clicar(const char* nome);
  // Text typed into an edit (replacing what it holds) or into a memo, key by key.
  void Digitar(const char* nome, const QString& texto);
  // The focus leaves an edit (its exit handler runs) or enters it.
  void Entrar(const char* nome);
  void Sair(const char* nome);
  // The chooser's month and year as typed into their combos.
  void Mes(const QString& mes, const QString& ano);
  QString Texto(const char* nome);

  // The month's download folder and its control file.
  std::filesystem::path Downloads(const std::string& mes = "P2024_05") const { return Pasta("Downloads/" + mes); }
  std::filesystem::path Controle(const std::string& mes = "P2024_05") const { return Downloads(mes) / "CONTROLE.TXT"; }
  // Writes CONTROLE.TXT of the month with these NF-e (four lines each, free slots).
  struct NFeLista {
    std::string chave, cnpj, emissao, nome, numero, valor;
    std::string protocolo = "";  // empty where the line carries none
  };
  void EscreverControle(const std::vector<NFeLista>& nfes, const std::string& mes = "P2024_05");
  // A 44-digit key of an issuer in SP with this number.
  static std::string Chave(int numero, const std::string& cnpj = "12345678000195");
  // An NF-e summary as the distribution packs it.
  static SimDocumentoDistribuicao Resumo(const std::string& nsu, const std::string& chave, const std::string& nome,
                                         const std::string& vNF, const std::string& nProt = "135240000000001");
  // The distribution's next answer.
  void Distribuicao(int cStat, const std::string& ultNSU, const std::vector<SimDocumentoDistribuicao>& docs);
  // The national event reception's answers from now on.
  void EventoAN(std::vector<SimRespostaEvento> respostas);

  // The window over the program, shown as after the start-up.
  void Mostrar();
  // Opens the list of May 2024 from the main panel.
  void AbrirLista();

  std::unique_ptr<F_PLAU> janela;
};

}  // namespace jox::test
