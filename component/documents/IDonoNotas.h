#pragma once

#include <filesystem>
#include <string>

#include "model/CodigosGerais.h"
#include "model/CodigosNFe.h"
#include "model/DateTime.h"
#include "model/Decimal.h"

namespace jox {

class IImpressaoDANFE;
class TConfiguracoesNFe;
class TDFeSSL;
class TNotasFiscais;
class TZeltDFeDANFeReport;

// What the document list asks of the component that owns it: the certificate (signing, its
// check, schema validation), the settings, the files it writes, the addresses of the NFC-e's
// QR code and the printed form; and what the linked form asks of it: the list it prints, the
// settings and its end of the link.
class IDonoNotas {
 public:
  virtual ~IDonoNotas() = default;
  virtual TDFeSSL& SSL() = 0;
  virtual TConfiguracoesNFe& Configuracoes() = 0;
  virtual std::string GetNomeModeloDFe() = 0;
  virtual std::string GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico) = 0;
  virtual std::string GetURLQRCode(int CUF, TkdwTipoAmbiente TipoAmbiente,
                                   const std::string& AChaveNFe, const std::string& Destinatario,
                                   TDateTime DataHoraEmissao, const Decimal4& ValorTotalNF,
                                   const Decimal4& ValorTotalICMS, const std::string& DigestValue,
                                   double Versao) = 0;
  virtual std::string GetURLConsultaNFCe(int CUF, TkdwTipoAmbiente TipoAmbiente, double Versao) = 0;
  virtual void AplicarTimeZoneConf() = 0;
  virtual bool Gravar(const std::filesystem::path& NomeArquivo, const std::string& ConteudoXML,
                      const std::filesystem::path& aPath = {}, bool ConteudoEhUTF8 = true) = 0;
  virtual TNotasFiscais& NotasFiscais() = 0;
  // The linked printed form, or none. Linking a report takes it from any other component and
  // sets both ends of the link.
  virtual IImpressaoDANFE* DANFE() const = 0;
  virtual void SetDANFE(TZeltDFeDANFeReport* value) = 0;
};

}  // namespace jox
