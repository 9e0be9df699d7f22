#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/Modulo11DeTeste.h"
#include "manifestation/ListaManifestacoes.h"
#include "support/TestSupport.h"
#include "tests/fixtures/EventosFixture.h"
#include "tests/fixtures/FormularioDeTeste.h"

namespace jox::test {

// The window's side of the manifestation screen, recorded.
class OuvinteManifestacaoGravador : public IOuvinteManifestacao {
 public:
  void mensagem(std::string_view texto) override { mensagens.emplace_back(texto); }
  void chaveAtual(const std::string& chave) override { chaves.push_back(chave); }
  void nsuRecebido(const std::string& ultNSU) override {
    nsus.push_back(ultNSU);
    if (aoReceberNsu) aoReceberNsu();
  }
  void mostrarInterrogacao() override { ++interrogacoes; }
  void mostrarComprovante(const std::string& texto, const std::filesystem::path& pdf) override {
    comprovantes.push_back({texto, pdf});
  }

  struct Comprovante {
    std::string texto;
    std::filesystem::path pdf;
  };
  std::vector<std::string> mensagens;
  std::vector<std::string> chaves;
  std::vector<std::string> nsus;
  int interrogacoes = 0;
  std::vector<Comprovante> comprovantes;
  // Runs when the last NSU is handed to the window (a crash there is tested).
  std::function<void()> aoReceberNsu;
};

// One NF-e's four lines of CONTROLE.TXT as the file holds them, free slots.
inline std::string GrupoControle(const std::string& chave, const std::string& cnpj,
                                 const std::string& emissao, const std::string& nome,
                                 const std::string& numero, const std::string& valor,
                                 const std::string& protocolo = "") {
  const std::string livre = "||||||||";
  std::string s = chave + "|1|" + cnpj + "|" + emissao + "|" + nome + "|" + numero + "|" + valor +
                  "|" + protocolo + "|" + livre + "\r\n";
  for (const char* n : {"2", "3", "4"}) s += chave + "|" + n + "|||||||" + livre + "\r\n";
  return s;
}

// A 44-digit key whose number (positions 26 to 34) is `numero`.
inline std::string ChaveDeTeste(int numero, const std::string& cnpj = "12345678000195") {
  std::string n = std::to_string(numero);
  n = std::string(9 - n.size(), '0') + n;
  const std::string corpo = "35240" + std::string("5") + cnpj + "55001" + n + "1" + "00000001";
  return corpo + Modulo11DeTeste(corpo);
}

// The manifestation screen against the local SEFAZ simulator: the national environment's event
// reception and distribution service, the month's download folder and the component's event
// folder, the real printed forms over a recording printer.
class ManifestacaoFixture : public EventosFixture {
 protected:
  static constexpr char kCaminhoEvento[] = "/an/evento";
  static constexpr char kCaminhoDistribuicao[] = "/an/distribuicao";

  ManifestacaoFixture();

  // The month's CONTROLE.TXT written with these NF-e, then the list opened from the chooser.
  void AbrirLista(const std::string& conteudo);
  // The field of the last request that reached a path; empty when absent.
  std::string Pedido(const std::string& caminho, const std::string& campo) const;
  int Pedidos(const std::string& caminho) const;

  const std::filesystem::path pastaMes = dir / "Downloads" / "P2024_05";
  const std::filesystem::path controle = pastaMes / "CONTROLE.TXT";
  ContextoManifestacao ctx;
  OuvinteManifestacaoGravador ouvinte;
  FormularioDeTeste formulario{nfe};
  ListaManifestacoes lista{nfe, ouvinte};
};

}  // namespace jox::test
