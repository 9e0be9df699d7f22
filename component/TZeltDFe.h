#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "component/base/TZeltComponent.h"
#include "component/base/TZeltIntegrador.h"
#include "component/base/TZeltMail.h"
#include "component/config/IDonoConfiguracoes.h"
#include "component/config/MemIniFile.h"
#include "component/config/TConfiguracoes.h"
#include "component/services/IDonoServicos.h"
#include "component/ssl/TDFeSSL.h"
#include "model/CodigosGerais.h"

namespace jox {

// Receives every log line; setting Tratado keeps a reported failure from being raised.
using TZeltGravarLog = std::function<void(const std::string& ALogLine, bool& Tratado)>;

// Base of the document component: owns the configuration, the certificate and transport
// object and the table of service addresses, and gives every web service the address lookup,
// the schema search, file saving and the one funnel through which failures are logged and
// raised. The configuration and the certificate object are made at their first use, so that
// a descendant's configuration and namespace are the ones they receive.
class TZeltDFe : public TZeltComponent, public IDonoConfiguracoes {
 public:
  TZeltDFe();
  ~TZeltDFe() override;

  // Linked components, not owned; a linked one that is destroyed is unlinked.
  TZeltMail* MAIL() const { return mail_; }
  void SetMAIL(TZeltMail* value);
  TZeltIntegrador* Integrador() const { return integrador_; }
  void SetIntegrador(TZeltIntegrador* value);

  TZeltDFeOnTransmit OnTransmit;
  TZeltDFeOnTransmitError OnTransmitError;
  std::function<void()> OnStatusChange;
  TZeltGravarLog OnGerarLog;
  // Told of a record of an exchange that could not be written (the text of its failure): the
  // record is the operator's, so its loss is told and the exchange goes on.
  std::function<void(const std::string& texto)> OnRegistroNaoGravado;

  TDFeSSL& SSL() override;
  TConfiguracoes& Configuracoes();
  // The signing hook of the certificate object.
  const TDFeSSLAntesDeAssinar& OnAntesDeAssinar() { return SSL().AntesDeAssinar; }
  void SetOnAntesDeAssinar(TDFeSSLAntesDeAssinar value) { SSL().AntesDeAssinar = std::move(value); }

  // The table of service addresses as loaded by CarregarIniParams.
  const MemIniFile& IniParams() const { return iniParams_; }
  bool IniParamsCarregado() const { return iniParamsCarregado_; }
  // Names of the schema files of PathSchemas, read at the first search.
  const std::vector<std::string>& ListaDeSchemas() const { return listaDeSchemas_; }
  const std::filesystem::path& PathSchemas() const { return pathSchemas_; }
  std::string SeparadorVersaoSchema = "_v";

  // Fills IniParams from WebServices.Params (read first when empty); with the flag set, only
  // when the table is not loaded yet.
  virtual void CarregarIniParams(bool SomenteSeNaoCarregado = true);
  // The schema base name of a service; the base knows none.
  virtual std::string NomeSchemaDoServico(const std::string& NomeServico);
  // The version text of a schema file name: after "_v", up to ".xsd".
  virtual std::string VersaoDoArquivoSchema(const std::string& NomeArquivo);
  // Two decimals with "." above 0, else empty.
  virtual std::string VersaoParaTexto(double Versao);
  // A version with two decimals and ".", whatever the C locale says. A version read from
  // outside (a services file, a document) that no two-decimal text can hold raises
  // EZeltDFeException "Versão inválida: " and the number.
  static std::string DuasCasas(double Versao);
  virtual double TextoParaVersao(const std::string& Texto);  // 0 when not a number
  // The schema file of NomeSchema at Versao, else the highest version below it (Versao then
  // gives the version found, 0 for none); empty when none fits.
  virtual std::filesystem::path LocalizarArquivoSchema(const std::string& NomeSchema,
                                                       double& Versao);
  std::string GetNomeModeloDFe() override { return ""; }
  virtual std::string GetNameSpaceURI() { return ""; }
  // Sends a message through the linked mail component; empty lists and a null stream are
  // left out.
  virtual void EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                           const std::vector<std::string>& sMensagem,
                           const std::vector<std::string>& sCC,
                           const std::vector<std::string>& Anexos, const std::string* StreamNFe,
                           const std::string& NomeArq, const std::vector<std::string>& sReplyTo);
  // The version and the address that the full lookup finds.
  virtual double LerVersaoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                   TkdwTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                   double VersaoBase);
  virtual std::string LerURLDeParams(const std::string& ModeloDFe, const std::string& UF,
                                     TkdwTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                     double VersaoBase);

  // Writes a text file into the name's folder, else aPath, else Arquivos.PathSalvar, with an
  // XML declaration of UTF-8 unless the content has one. A failure goes through the funnel.
  bool Gravar(const std::filesystem::path& NomeArquivo, const std::string& ConteudoXML,
              const std::filesystem::path& aPath = {}, bool ConteudoEhUTF8 = true);
  // The record of an exchange (a request or an answer kept in the Salvar folder), by Gravar's
  // rules of folder and content, but as a log no one reads back: written once, in place. No
  // temporary file and rename, whose new inode (and the old one freed) is the dearest part of
  // a file written again at every batch; no read of the file first; the folder made once.
  // A record that cannot be written never fails the exchange it records (SEFAZ may already
  // hold the document): its failure is logged ("ERRO: ") and told to OnRegistroNaoGravado, and
  // the result is false.
  bool GravarTroca(const std::filesystem::path& NomeArquivo, const std::string& ConteudoXML,
                   const std::filesystem::path& aPath = {});

  // One section, one service: the key of the requested version, else the highest below it,
  // else the key without version. Versao gives the version of the key found (0 for none).
  void LerServicoChaveDeParams(const std::string& NomeSessao, const std::string& NomeServico,
                               double& Versao, std::string& URL);
  // The same lookup, for the namespace and SOAP-action sections.
  void LerDeParams(const std::string& NomeSessao, const std::string& NomeServico, double& Versao,
                   std::string& Servico);
  // The full lookup: the section of model, authority and environment, following "Usar="; the
  // version given back is that of the service's schema file when there is one.
  void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                          TkdwTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                          double& Versao, std::string& URL, std::string& Servico,
                          std::string& SoapAction);
  void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                          TkdwTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                          double& Versao, std::string& URL);

  // Hands a line to OnGerarLog; Tratado tells whether the handler took it.
  void FazerLog(const std::string& Msg, bool& Tratado);
  // Logs "ERRO: " + the text (Msg, and E's message on a new line) and raises it with
  // LancarExcecao unless the log handler took it.
  void GerarException(const std::string& Msg, const std::exception* E = nullptr);

 protected:
  // The exception of the funnel: EZeltDFeException here; a component of a document kind
  // raises its own class (derived from it), so callers may catch either.
  [[noreturn]] virtual void LancarExcecao(const std::string& texto) const;
  // The configuration this component owns; descendants make their own kind.
  virtual std::unique_ptr<TConfiguracoes> CriarConfiguracoes();
  void Notification(TZeltComponent& removed) override;

 private:
  void Criar();
  void LerDaSecao(const std::string& NomeSessao, const std::string& NomeServico, double& Versao,
                  std::string& Valor);
  // Gravar's folder: the name's, else aPath, else PathSalvar, ended with a separator.
  std::string PastaDeGravacao(const std::filesystem::path& NomeArquivo,
                              const std::filesystem::path& aPath);
  // The bytes Gravar writes: markers gone, a UTF-8 declaration where there is none; the text
  // itself when it needs neither, else built in `conteudo`.
  static std::string_view TextoDeGravacao(const std::string& ConteudoXML, std::string& conteudo);

  TZeltMail* mail_ = nullptr;
  TZeltComponent* mailComponente_ = nullptr;
  TZeltIntegrador* integrador_ = nullptr;
  TZeltComponent* integradorComponente_ = nullptr;
  std::unique_ptr<TDFeSSL> ssl_;
  std::vector<std::string> listaDeSchemas_;
  std::filesystem::path pathSchemas_;
  // The searches made in that list, each with its answer: every document validated asks the
  // same one.
  struct SchemaAchado {
    std::string nome;
    double versao = 0;
    std::string separador;
    std::filesystem::path arquivo;
    double versaoAchada = 0;
  };
  std::vector<SchemaAchado> schemasAchados_;
  std::unique_ptr<TConfiguracoes> configuracoes_;
  MemIniFile iniParams_;
  bool iniParamsCarregado_ = false;
  std::string pastaDeTrocas_;  // the folder GravarTroca made last
  std::string ultimaGravacao_;  // the file Gravar wrote last
};

}  // namespace jox
