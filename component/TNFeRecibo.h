/*
 * Declares the single query of a receipt: the caller sets the receipt, runs the exchange inherited
 * from the base class and reads the getters, which hold the last answer until Clear or another
 * answer replaces it.
 */
#pragma once

#include <memory>
#include <string>

#include "component/TNFeWebService.h"
#include "component/TRetConsReciDFe.h"
#include "model/CodigosGerais.h"
#include "model/CodigosNFe.h"

namespace jox {

class TNotasFiscais;

// One query of a batch result by its receipt, without waiting and without touching the
// documents; true when the batch was processed (104).
class TNFeRecibo : public TNFeWebService {
 public:
  TNFeRecibo(TZeltNFe& AOwner, TNotasFiscais& ANotasFiscais);

  std::string ClassName() const override { return "TNFeRecibo"; }
  void Clear() override;

  std::string Recibo() const;  // trimmed
  // Kept as given; Recibo() trims it on each read, so blanks around it do not reach the message.
  void SetRecibo(const std::string& value) { recibo_ = value; }
  const std::string& versao() const { return versao_; }
  TkdwTipoAmbiente TpAmb() const { return tpAmb_; }
  const std::string& verAplic() const { return verAplic_; }
  int cStat() const { return cStat_; }
  const std::string& xMotivo() const { return xMotivo_; }
  int cUF() const { return cUF_; }
  const std::string& xMsg() const { return xMsg_; }
  int cMsg() const { return cMsg_; }
  TkdwVersaoDF VersaoDF() const { return versaoDF_; }
  const TRetConsReciDFe& NFeRetorno() const { return *nfeRetorno_; }

 protected:
  void PrepararServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void PassarParametrosIntegrador() override;
  bool TratarResposta() override;
  std::string TextoLogServico() override;

 private:
  // Not owned: the list must outlive this object.
  TNotasFiscais& notasFiscais_;
  std::string recibo_;
  std::string versao_;
  TkdwTipoAmbiente tpAmb_ = taHomologacao;
  std::string verAplic_;
  int cStat_ = 0;
  std::string xMotivo_;
  int cUF_ = 0;
  std::string xMsg_;
  int cMsg_ = 0;
  TkdwVersaoDF versaoDF_ = ve400;
  // Set by Clear from the constructor on, so it is not null afterwards. Clear replaces the object,
  // which leaves references taken from NFeRetorno() dangling.
  std::unique_ptr<TRetConsReciDFe> nfeRetorno_;
};

}  // namespace jox
