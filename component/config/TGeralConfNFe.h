#pragma once

#include <string>

#include "component/config/TGeralConf.h"
#include "model/CodigosNFe.h"

namespace jox {

// General options of the NF-e component: model, layout version, NFC-e security code and the
// NF-e writer's options, after the generic ones.
class TGeralConfNFe : public TGeralConf {
 public:
  using TGeralConf::TGeralConf;

  TkdwModeloDF ModeloDF() const { return modeloDF_; }
  // Also sets ModeloDFCodigo (55 or 65).
  void SetModeloDF(TkdwModeloDF value);
  int ModeloDFCodigo() const { return modeloDFCodigo_; }

  // Always six digits once set: the number zero-filled, a longer one cut to its first six.
  const std::string& IdCSC() const { return idCSC_; }
  void SetIdCSC(const std::string& value);
  const std::string& CSC() const { return csc_; }
  void SetCSC(const std::string& value);  // stored trimmed

  TkdwVersaoDF VersaoDF = ve400;
  bool AtualizarXMLCancelado = false;
  TkdwVersaoQrCode VersaoQRCode = veqr000;
  bool CamposFatObrigatorios = true;
  TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;

 private:
  TkdwModeloDF modeloDF_ = moNFe;
  int modeloDFCodigo_ = 55;
  std::string idCSC_;
  std::string csc_;
};

}  // namespace jox
