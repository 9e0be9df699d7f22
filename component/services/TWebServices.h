#pragma once

#include <memory>
#include <string>

namespace jox {

class IDonoServicos;
class TNFeStatusServico;
class TNFeRecepcao;
class TNFeRetRecepcao;
class TNFeRecibo;
class TNFeConsulta;
class TNFeInutilizacao;
class TNFeConsultaCadastro;
class TNFeEnvEvento;
class TAdministrarCSCNFCe;
class TDistribuicaoDFe;
class TNFeEnvioWebService;

// The SEFAZ services of the NF-e component, one object per service, made with the component
// (in the order below) and freed with it in the same order.
class TWebServices {
 public:
  // Each service with its last exchange and answer. An owner of the component that takes turns
  // with another keeps a set of its own (TrocarServicos), so what one asked is what it reads back.
  struct Servicos {
    Servicos();
    // Freed in the order they were made.
    ~Servicos();
    Servicos(Servicos&&) noexcept;
    Servicos& operator=(Servicos&&) noexcept;

    std::unique_ptr<TNFeStatusServico> statusServico;
    std::unique_ptr<TNFeRecepcao> enviar;
    std::unique_ptr<TNFeRetRecepcao> retorno;
    std::unique_ptr<TNFeRecibo> recibo;
    std::unique_ptr<TNFeConsulta> consulta;
    std::unique_ptr<TNFeInutilizacao> inutilizacao;
    std::unique_ptr<TNFeConsultaCadastro> consultaCadastro;
    std::unique_ptr<TNFeEnvEvento> envEvento;
    std::unique_ptr<TAdministrarCSCNFCe> administrarCSCNFCe;
    std::unique_ptr<TDistribuicaoDFe> distribuicaoDFe;
    std::unique_ptr<TNFeEnvioWebService> envioWebService;
  };

  explicit TWebServices(IDonoServicos& owner);
  ~TWebServices();
  TWebServices(const TWebServices&) = delete;
  TWebServices& operator=(const TWebServices&) = delete;

  // The component that owns the services, through what they ask of it.
  IDonoServicos& Dono() const { return dono_; }

  TNFeStatusServico& StatusServico() { return *servicos_.statusServico; }
  TNFeRecepcao& Enviar() { return *servicos_.enviar; }
  TNFeRetRecepcao& Retorno() { return *servicos_.retorno; }
  TNFeRecibo& Recibo() { return *servicos_.recibo; }
  TNFeConsulta& Consulta() { return *servicos_.consulta; }
  TNFeInutilizacao& Inutilizacao() { return *servicos_.inutilizacao; }
  TNFeConsultaCadastro& ConsultaCadastro() { return *servicos_.consultaCadastro; }
  TNFeEnvEvento& EnvEvento() { return *servicos_.envEvento; }
  TAdministrarCSCNFCe& AdministrarCSCNFCe() { return *servicos_.administrarCSCNFCe; }
  TDistribuicaoDFe& DistribuicaoDFe() { return *servicos_.distribuicaoDFe; }
  TNFeEnvioWebService& EnvioWebService() { return *servicos_.envioWebService; }

  // A fresh set of the services of the same owner, none of them used yet.
  Servicos NovosServicos() const;
  // The services in place and `outros` change places.
  void TrocarServicos(Servicos& outros) noexcept;

  // Sends the signed documents of the component's list as one batch and fetches its result.
  bool Envia(const std::string& ALote, bool ASincrono = false, bool AZipado = false);
  bool Envia(int ALote, bool ASincrono = false, bool AZipado = false) {
    return Envia(std::to_string(ALote), ASincrono, AZipado);
  }

  // Voids the range of numbers; a refusal goes through the component's funnel.
  bool Inutiliza(const std::string& ACNPJ, const std::string& AJustificativa, int Ano, int Modelo,
                 int Serie, int NumeroInicial, int NumeroFinal);

 private:
  IDonoServicos& dono_;
  Servicos servicos_;
};

}  // namespace jox
