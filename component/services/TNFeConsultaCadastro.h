#pragma once

#include <string>

#include "component/messages/TRetConsCad.h"
#include "component/services/TNFeWebService.h"
#include "model/DateTime.h"

namespace jox {

// Asks for a taxpayer's registry record (consCad) by CNPJ, CPF or state registration; only
// one of the three is sent.
class TNFeConsultaCadastro : public TNFeWebService {
 public:
  explicit TNFeConsultaCadastro(IDonoServicos& AOwner);

  std::string ClassName() const override { return "TNFeConsultaCadastro"; }
  void Clear() override;

  // Empty takes the configured state at the next exchange, and keeps it.
  const std::string& UF() const { return uf_; }
  void SetUF(const std::string& value) { uf_ = value; }
  const std::string& IE() const { return ie_; }
  const std::string& CNPJ() const { return cnpj_; }
  const std::string& CPF() const { return cpf_; }
  // A non-empty value empties the other two.
  void SetIE(const std::string& value);
  void SetCNPJ(const std::string& value);
  void SetCPF(const std::string& value);

  const std::string& versao() const { return versao_; }
  const std::string& verAplic() const { return verAplic_; }
  int cStat() const { return cStat_; }
  const std::string& xMotivo() const { return xMotivo_; }
  int cUF() const { return cUF_; }
  TDateTime DhCons() const { return dhCons_; }
  const TRetConsCad& RetConsCad() const { return retConsCad_; }

 protected:
  void PrepararServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void PassarParametrosIntegrador() override;
  bool TratarResposta() override;
  void EncerrarServico() override;
  std::string TextoLogServico() override;
  // The queried state's code, not the configured one.
  std::string MontarUFCabecalho() override;

 private:
  // Mato Grosso at layout 4.00 takes its own body element and a 2.00 request.
  bool MatoGrosso400() const;

  std::string uf_;
  std::string ie_;
  std::string cnpj_;
  std::string cpf_;
  std::string versao_;
  std::string verAplic_;
  int cStat_ = 0;
  std::string xMotivo_;
  int cUF_ = 0;
  TDateTime dhCons_ = 0;
  TRetConsCad retConsCad_;
  std::string oldBodyElement_;
};

}  // namespace jox
