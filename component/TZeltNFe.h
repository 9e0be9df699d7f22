#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "component/TZeltDFe.h"
#include "component/TZeltDFeDANFeReport.h"
#include "component/config/TConfiguracoesNFe.h"
#include "component/documents/IDonoNotas.h"
#include "component/documents/TNotasFiscais.h"
#include "component/messages/TCartaCorrecao.h"
#include "component/messages/TEventoNFe.h"
#include "component/messages/TinutNFe.h"
#include "component/services/IDonoServicos.h"
#include "component/services/TWebServices.h"
#include "model/CodigosEventos.h"
#include "model/CodigosGerais.h"
#include "model/CodigosNFe.h"
#include "model/DateTime.h"
#include "model/Decimal.h"

namespace jox {

class TNFe;

// The NF-e component: owns the documents, the event and inutilização requests and the SEFAZ
// services, links at most one DANFE report, and gives documents, services and printed forms
// the NFC-e QR code, the contingency key, the answer-code classes and the NF-e form of the
// service-address lookup. The list and the services know it only as the owner they ask
// (IDonoNotas, IDonoServicos), so neither includes this face.
class TZeltNFe : public TZeltDFe, public IDonoServicos, public IDonoNotas {
 public:
  TZeltNFe();
  ~TZeltNFe() override;

  TConfiguracoesNFe& Configuracoes() override {
    return static_cast<TConfiguracoesNFe&>(TZeltDFe::Configuracoes());
  }

  // The linked report, or none. Linking a report takes it from any other component.
  TZeltDFeDANFeReport* DANFE() const override { return danfe_; }
  void SetDANFE(TZeltDFeDANFeReport* value) override;

  // Told of each answer read, before its record or anything it brings is written (the
  // documents rewritten with their protocols): a caller that must not lose an answer to a
  // crash or a full disk keeps it here.
  std::function<void(const TDFeWebService&)> OnRespostaLida;
  // Told of each request signed and about to leave: a caller that must find SEFAZ's answer
  // again after a crash marks the request here. Its exception stops the send.
  std::function<void(const TDFeWebService&)> OnRequisicaoPronta;

  TNotasFiscais& NotasFiscais() override { return *notasFiscais_; }

  // What one owner of the component works on: its documents, its batch of events and each
  // service's last exchange and answer. Owners that take turns with the one component keep a
  // Trabalho each and exchange it whole with what is in place, so none reads back another's.
  struct Trabalho {
    TNotasFiscais::Itens notas;
    TEventoNFe eventos;
    TWebServices::Servicos servicos;
  };
  // An empty one, with services of its own not used yet.
  Trabalho NovoTrabalho() const;
  // What is in place and `outro` change places.
  void TrocarTrabalho(Trabalho& outro) noexcept;

  TCartaCorrecao& CartaCorrecao() { return *cartaCorrecao_; }
  TEventoNFe& EventoNFe() override { return *eventoNFe_; }
  TinutNFe& InutNFe() { return *inutNFe_; }
  TWebServices& WebServices() { return *webServices_; }

  // Signs, validates and sends the listed documents as one batch (at most 50) and fetches its
  // result; with a linked report and AImprimir, prints each confirmed document.
  bool Enviar(const std::string& ALote, bool AImprimir, bool ASincrono = false,
              bool AZipado = false);
  bool Enviar(int ALote, bool AImprimir, bool ASincrono = false, bool AZipado = false) {
    return Enviar(std::to_string(ALote), AImprimir, ASincrono, AZipado);
  }
  // The protocol query of the key (the list is emptied first), or of every listed document.
  bool Consultar(const std::string& AChave = "");
  // Sends the events of EventoNFe (at most 20), completing them from the listed documents.
  bool EnviarEvento(std::int64_t idLote);
  // Sends the correction letters of CartaCorrecao as the events of EventoNFe.
  bool EnviarCartaCorrecao(std::int64_t idLote);
  // Cancels every listed document by event, with the protocol its query returns.
  bool Cancelamento(const std::string& AJustificativa, std::int64_t ALote);
  // Voids the range with the configured model.
  bool Inutilizar(const std::string& ACNPJ, const std::string& AJustificativa, int Ano, int Serie,
                  int NumeroInicial, int NumeroFinal);
  // The documents and events addressed to the taxpayer, by whichever criterion is not empty.
  bool DistribuicaoDFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU,
                       const std::string& ANSU, const std::string& AchNFe = "");
  bool DistribuicaoDFePorUltNSU(int AcUFAutor, const std::string& ACNPJCPF,
                                const std::string& AultNSU);
  bool DistribuicaoDFePorNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& ANSU);
  bool DistribuicaoDFePorChaveNFe(int AcUFAutor, const std::string& ACNPJCPF,
                                  const std::string& AchNFe);
  bool AdministrarCSC(const std::string& ARaizCNPJ, TkdwIndOperacao AIndOP, int AIdCSC,
                      const std::string& ACodigoCSC);

  // The exchange in progress; stIdle between exchanges.
  TStatusZeltNFe Status() const { return status_; }
  // Fires OnStatusChange when the value changes.
  void SetStatus(TStatusZeltNFe value) override;

  // Through the linked report; without one, "Componente DANFE não associado." via the funnel.
  void ImprimirEvento();
  void ImprimirEventoPDF();
  void ImprimirInutilizacao();
  void ImprimirInutilizacaoPDF();

  // The NFC-e QR-code text (version 1 or 2, as AjustarVersaoQRCode decides for Versao).
  std::string GetURLQRCode(int CUF, TkdwTipoAmbiente TipoAmbiente, const std::string& AChaveNFe,
                           const std::string& Destinatario, TDateTime DataHoraEmissao,
                           const Decimal4& ValorTotalNF, const Decimal4& ValorTotalICMS,
                           const std::string& DigestValue, double Versao) override;
  std::string GetURLConsultaNFCe(int CUF, TkdwTipoAmbiente TipoAmbiente, double Versao) override;
  // The 36-digit key printed on a contingency DANFE.
  static std::string GerarChaveContingencia(const TNFe& FNFe);

  static bool CstatConfirmada(int AValue);
  static bool CstatProcessado(int AValue);
  static bool CstatCancelada(int AValue);
  // Whether a document of that layout, model and state goes to the authorisation service.
  static bool EhAutorizacao(TkdwVersaoDF AVersao, TkdwModeloDF AModelo, int AUFCodigo);
  static TkdwVersaoQrCode AjustarVersaoQRCode(TkdwVersaoQrCode AVersaoQRCode,
                                              TkdwVersaoDF AVersaoXML);

  // Empty when the service has no schema.
  std::string GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico) override;
  // Empty for version 0.
  std::string GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico) override;
  static TSchemaNFe IdentificaSchema(const std::string& AXML);

  // The base's lookup with the section chosen from the configuration: the configured state,
  // or the contingency authority of FormaEmissao, at the configured layout version.
  void LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& URL,
                          std::string& Servico, std::string& SoapAction) override;
  // The version found for the service at the configured state, with two decimals.
  std::string LerVersaoDeParams(TLayOut LayOutServico) override;
  using TZeltDFe::LerServicoDeParams;
  using TZeltDFe::LerVersaoDeParams;

  std::string NomeSchemaDoServico(const std::string& NomeServico) override;
  std::string GetNomeModeloDFe() override;
  std::string GetNameSpaceURI() override;

  // Copies the configured time-zone setting into the process-wide one; every document and
  // message is generated after it, so that its offsets follow this component's configuration.
  void AplicarTimeZoneConf() override;

  // The base's own, as the services and the documents ask for them.
  TDFeSSL& SSL() override { return TZeltDFe::SSL(); }
  std::string VersaoParaTexto(double Versao) override { return TZeltDFe::VersaoParaTexto(Versao); }
  void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                          TkdwTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                          double& Versao, std::string& URL, std::string& Servico,
                          std::string& SoapAction) override {
    TZeltDFe::LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, URL, Servico,
                                 SoapAction);
  }
  void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                          TkdwTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                          double& Versao, std::string& URL) override {
    TZeltDFe::LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, URL);
  }
  bool Gravar(const std::filesystem::path& NomeArquivo, const std::string& ConteudoXML,
              const std::filesystem::path& aPath = {}, bool ConteudoEhUTF8 = true) override {
    return TZeltDFe::Gravar(NomeArquivo, ConteudoXML, aPath, ConteudoEhUTF8);
  }
  bool GravarTroca(const std::filesystem::path& NomeArquivo, const std::string& ConteudoXML,
                   const std::filesystem::path& aPath = {}) override {
    return TZeltDFe::GravarTroca(NomeArquivo, ConteudoXML, aPath);
  }
  void FazerLog(const std::string& Msg, bool& Tratado) override {
    TZeltDFe::FazerLog(Msg, Tratado);
  }
  void GerarException(const std::string& Msg, const std::exception* E = nullptr) override {
    TZeltDFe::GerarException(Msg, E);
  }
  TZeltIntegrador* Integrador() const override { return TZeltDFe::Integrador(); }
  void SetIntegrador(TZeltIntegrador* value) override { TZeltDFe::SetIntegrador(value); }
  void RequisicaoPronta(const TDFeWebService& servico) override {
    if (OnRequisicaoPronta) OnRequisicaoPronta(servico);
  }
  void RespostaLida(const TDFeWebService& servico) override {
    if (OnRespostaLida) OnRespostaLida(servico);
  }
  const TZeltDFeOnTransmit& GanchoTransmissao() const override { return OnTransmit; }
  const TZeltDFeOnTransmitError& GanchoErroTransmissao() const override { return OnTransmitError; }

 protected:
  std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override;
  void Notification(TZeltComponent& removed) override;
  // Failures of the NF-e component are EZeltNFeException.
  [[noreturn]] void LancarExcecao(const std::string& texto) const override;

 private:
  // The linked report; without one the failure goes through the funnel and gives none.
  TZeltDFeDANFeReport* DANFEAssociado();
  // The protocol query of the key; a failure goes through the funnel with its message.
  void ConsultarProtocolo(const std::string& chave);

  // GerarNomeArqSchema's last answer, with the folder and separator it was found under: every
  // document validated asks the same.
  struct NomeDeSchema {
    TLayOut layOut{};
    double versao = -1;
    std::string pasta;
    std::string separador;
    std::string arquivo;
  };
  NomeDeSchema ultimoSchema_;
  TZeltDFeDANFeReport* danfe_ = nullptr;
  TZeltComponent* danfeComponente_ = nullptr;
  std::unique_ptr<TNotasFiscais> notasFiscais_;
  std::unique_ptr<TCartaCorrecao> cartaCorrecao_;
  std::unique_ptr<TEventoNFe> eventoNFe_;
  std::unique_ptr<TinutNFe> inutNFe_;
  std::unique_ptr<TWebServices> webServices_;
  TStatusZeltNFe status_ = stIdle;
};

}  // namespace jox
