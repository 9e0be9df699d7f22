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
  explicit TWebServices(IDonoServicos& owner);
  ~TWebServices();
  TWebServices(const TWebServices&) = delete;
  TWebServices& operator=(const TWebServices&) = delete;

  // The component that owns the services, through what they ask of it.
  IDonoServicos& Dono() const { return dono_; }

  TNFeStatusServico& StatusServico() { return *statusServico_; }
  TNFeRecepcao& Enviar() { return *enviar_; }
  TNFeRetRecepcao& Retorno() { return *retorno_; }
  TNFeRecibo& Recibo() { return *recibo_; }
  TNFeConsulta& Consulta() { return *consulta_; }
  TNFeInutilizacao& Inutilizacao() { return *inutilizacao_; }
  TNFeConsultaCadastro& ConsultaCadastro() { return *consultaCadastro_; }
  TNFeEnvEvento& EnvEvento() { return *envEvento_; }
  TAdministrarCSCNFCe& AdministrarCSCNFCe() { return *administrarCSCNFCe_; }
  TDistribuicaoDFe& DistribuicaoDFe() { return *distribuicaoDFe_; }
  TNFeEnvioWebService& EnvioWebService() { return *envioWebService_; }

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
  std::unique_ptr<TNFeStatusServico> statusServico_;
  std::unique_ptr<TNFeRecepcao> enviar_;
  std::unique_ptr<TNFeRetRecepcao> retorno_;
  std::unique_ptr<TNFeRecibo> recibo_;
  std::unique_ptr<TNFeConsulta> consulta_;
  std::unique_ptr<TNFeInutilizacao> inutilizacao_;
  std::unique_ptr<TNFeConsultaCadastro> consultaCadastro_;
  std::unique_ptr<TNFeEnvEvento> envEvento_;
  std::unique_ptr<TAdministrarCSCNFCe> administrarCSCNFCe_;
  std::unique_ptr<TDistribuicaoDFe> distribuicaoDFe_;
  std::unique_ptr<TNFeEnvioWebService> envioWebService_;
};

}  // namespace jox
