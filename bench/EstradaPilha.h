#pragma once

// The document stack's road set up as an installation would have it, against the local SEFAZ
// simulator running in this process: the road bench_estrada measures, and the limit the
// program's road is held to in bench_emissao.
#include <time.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "component/TZeltNFe.h"
#include "component/ssl/TDFeHttpCurl.h"
#include "model/TTimeZoneConf.h"
#include "platform/HttpClientCurl.h"
#include "support/SefazSimulator.h"
#include "support/SimuladorLote.h"
#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeFactory.h"

namespace jox::bench {

inline constexpr char kAutorizacao[] = "/ws/NFeAutorizacao4.asmx";
inline constexpr char kRetAutorizacao[] = "/ws/NFeRetAutorizacao4.asmx";

// The simulator and a component set up as an installation would be: certificate from a PFX, the
// addresses from a services file pointing at the simulator, documents stored under a folder.
class Estrada {
 public:
  Estrada()
      : client_(test::MakeTestCertificate(dir_ / "pki")),
        server_(test::MakeTestServerCertificate(dir_ / "pki")),
        sim_({server_.certPem, server_.keyPem, server_.caPem}) {
    ResetTimeZoneConf();
    sim_.SetKeepAlive(true);
    sim_.AddSefazService(kAutorizacao, lote_.Autorizacao4());
    sim_.AddSefazService(kRetAutorizacao, lote_.RetAutorizacao4());
    // Both environments: a document given to send keeps its own.
    std::string servicos;
    for (const char* secao : {"[NFe_SP_H]", "[NFe_SP_P]"})
      servicos += std::string(secao) + "\r\nNfeAutorizacao_4.00=" + sim_.Url(kAutorizacao) +
                  "\r\nNfeRetAutorizacao_4.00=" + sim_.Url(kRetAutorizacao) + "\r\n";
    test::WriteFile(dir_ / "servicos.ini", servicos);

    TConfiguracoesNFe& c = nfe_.Configuracoes();
    c.Geral().SetSSLCryptLib(cryWinCrypt);
    c.Geral().SetSSLHttpLib(httpWinHttp);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    // The exchange files are the log of an installation, not part of the document's road.
    c.Geral().Salvar = false;
    nfe_.SSL().PastaCertificados = (dir_ / "store").string();
    c.Certificados().SetDadosPFX(test::ReadFile(client_.pfx));
    c.Certificados().SetSenha(client_.password);
    c.Arquivos().SetPathSalvar(dir_ / "Salvar");
    c.Arquivos().SetPathSchemas(test::SchemasDir());
    c.Arquivos().SetIniServicos(dir_ / "servicos.ini");
    c.Arquivos().PathNFe = dir_ / "nfe";
    c.WebServices().SetUF("SP");
    c.WebServices().Ambiente = taHomologacao;
    c.WebServices().TimeZoneConf.SetModoDeteccao(tzKDW);
    Transporte().ArquivoCA = server_.caPem.string();
  }

  TZeltNFe& NFe() { return nfe_; }
  TDFeHttpCurl& Transporte() { return dynamic_cast<TDFeHttpCurl&>(nfe_.SSL().SSLHttpClass()); }
  long ConexoesAbertas() {
    return dynamic_cast<const HttpClientCurl&>(Transporte().Cliente()).ConnectionsOpened();
  }
  std::filesystem::path PastaNFe() const { return dir_ / "nfe"; }

  // The next document: the base NF-e with a number of its own, so each one has its own key.
  NotaFiscal& NovaNota() {
    TNotasFiscais& notas = nfe_.NotasFiscais();
    notas.Clear();
    NotaFiscal& nota = notas.Add();
    nota.NFe() = base_;
    nota.NFe().Ide.nNF = ++numero_;
    return nota;
  }
  // The documents sent from now on are the one of this file (an NF-e, or one with its
  // protocol), without its signature and its answer: to set beside another road the same
  // document's.
  void UsarDocumento(const std::filesystem::path& xml) {
    TNotasFiscais& notas = nfe_.NotasFiscais();
    notas.Clear();
    if (!notas.LoadFromFile(xml) || notas.Count() != 1)
      throw std::runtime_error("cannot read " + xml.string());
    base_ = notas.Items(0).NFe();
    base_.procNFe = TProcNFe{};
    base_.signature = TSignature{};
    notas.Clear();
    nfe_.Configuracoes().WebServices().Ambiente = base_.Ide.tpAmb;
  }
  int Numero() const { return numero_; }

  // Milliseconds of wall time per document over n documents of the whole road (generate, sign,
  // validate, send, store) and over n more of its send and store alone.
  // The process's CPU time of each too (the simulator's threads included).
  struct Medida {
    double estradaMs = 0;
    double envioMs = 0;
    double estradaCpuMs = 0;
    double envioCpuMs = 0;
    // The send and store done as the application sends: the submission, then the result
    // queried with its receipt; two exchanges where the synchronous send makes one.
    double envioAssincronoMs = 0;
  };
  static double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  }
  Medida Medir(int n) {
    using Clock = std::chrono::steady_clock;
    Clock::duration estrada{}, envio{};
    double estradaCpu = 0, envioCpu = 0;
    for (int i = 0; i < n; ++i) {
      NotaFiscal& nota = NovaNota();
      // The CPU clock is a system call: read outside the wall-clock window.
      const double c0 = CpuMs();
      const auto t0 = Clock::now();
      nfe_.Enviar(numero_, false, true);
      estrada += Clock::now() - t0;
      estradaCpu += CpuMs() - c0;
      if (nota.cStat() != 100) throw std::runtime_error("answered " + std::to_string(nota.cStat()));
    }
    for (int i = 0; i < n; ++i) {
      NotaFiscal& nota = NovaNota();
      nfe_.NotasFiscais().Assinar();
      nfe_.NotasFiscais().Validar();
      const double c0 = CpuMs();
      const auto t0 = Clock::now();
      nfe_.WebServices().Envia(std::to_string(numero_), true);
      envio += Clock::now() - t0;
      envioCpu += CpuMs() - c0;
      if (nota.cStat() != 100) throw std::runtime_error("answered " + std::to_string(nota.cStat()));
    }
    Clock::duration assincrono{};
    for (int i = 0; i < n; ++i) {
      NotaFiscal& nota = NovaNota();
      nfe_.NotasFiscais().Assinar();
      nfe_.NotasFiscais().Validar();
      const auto t0 = Clock::now();
      nfe_.WebServices().Envia(std::to_string(numero_), false);
      assincrono += Clock::now() - t0;
      if (nota.cStat() != 100) throw std::runtime_error("answered " + std::to_string(nota.cStat()));
    }
    const auto ms = [n](Clock::duration d) {
      return std::chrono::duration<double, std::milli>(d).count() / n;
    };
    return {ms(estrada), ms(envio), estradaCpu / n, envioCpu / n, ms(assincrono)};
  }

 private:
  test::TempDir dir_;
  test::TestCertificate client_;
  test::TestServerCertificate server_;
  test::SefazSimulator sim_;
  test::SimuladorLote lote_;
  TZeltNFe nfe_;
  TNFe base_ = test::NFeBase55();
  int numero_ = 0;
};


// The stored document must be the processed one, with its authorisation.
inline bool Armazenada(const NotaFiscal& nota) {
  if (nota.cStat() != 100 || nota.NomeArq().empty()) return false;
  const std::string gravado = test::ReadFile(nota.NomeArq());
  return gravado.find("<nfeProc") != std::string::npos &&
         gravado.find("<cStat>100</cStat>") != std::string::npos;
}

inline std::size_t ArquivosEm(const std::filesystem::path& pasta) {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(pasta))
    if (e.is_regular_file()) ++n;
  return n;
}

}  // namespace jox::bench
