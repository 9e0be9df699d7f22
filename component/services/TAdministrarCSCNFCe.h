/*
 * Declares a service that is used in three steps: the caller sets the operation and its values,
 * runs Executar, and reads the answer from retAdmCSCNFCe.
 */
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "component/messages/TRetAdmCSCNFCe.h"
#include "component/services/TNFeWebService.h"
#include "model/CodigosEventos.h"

namespace jox {

// Consults, creates or revokes the taxpayer's NFC-e security codes (admCscNFCe); answered
// 150 to 153 when the authority did what was asked.
class TAdministrarCSCNFCe : public TNFeWebService {
 public:
  explicit TAdministrarCSCNFCe(IDonoServicos& AOwner);

  std::string ClassName() const override { return "TAdministrarCSCNFCe"; }
  // Resets the answer and the service's names but not the values set by the caller, which
  // therefore serve again in the next run.
  void Clear() override;

  const std::string& RaizCNPJ() const { return raizCNPJ_; }
  void SetRaizCNPJ(const std::string& value) { raizCNPJ_ = value; }
  TkdwIndOperacao indOP() const { return indOP_; }
  void SetindOP(TkdwIndOperacao value) { indOP_ = value; }
  int idCsc() const { return idCsc_; }
  void SetidCsc(int value) { idCsc_ = value; }
  const std::string& codigoCsc() const { return codigoCsc_; }
  void SetcodigoCsc(const std::string& value) { codigoCsc_ = value; }

  // The reference lasts only until the next Clear or TratarResposta, as both replace the object.
  TRetAdmCSCNFCe& retAdmCSCNFCe() const { return *retAdmCSCNFCe_; }

 protected:
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoLogServico() override;
  std::string TextoErroServico(const std::exception& E) override;

 private:
  std::string raizCNPJ_;
  // A service with no operation set makes a query, which is what the request then carries.
  TkdwIndOperacao indOP_ = ioConsultaCSC;
  int idCsc_ = 0;
  std::string codigoCsc_;
  std::unique_ptr<TRetAdmCSCNFCe> retAdmCSCNFCe_;
};

}  // namespace jox
