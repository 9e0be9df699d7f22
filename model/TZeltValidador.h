#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "model/TZeltCalcDigito.h"

namespace jox {

enum TZeltValTipoDocto : int {
  docCPF,
  docCNPJ,
  docUF,
  docInscEst,
  docNumCheque,
  docPIS,
  docCEP,
  docCartaoCredito,
  docSuframa,
  docGTIN,
  docRenavam,
  docEmail,
  docCNH,
  docPrefixoGTIN,
  docCAEPF,
  docPlacaMercosul
};

using TZeltValidadorMsg = std::function<void(const std::string& Mensagem)>;

// Checks one registry number of a given kind (CPF, CNPJ, state registration, CEP, GTIN...) and
// formats it for display. Bad numbers are reported in MsgErro(), not thrown, unless RaiseExcept.
class TZeltValidador {
 public:
  TZeltValTipoDocto TipoDocto = docCPF;
  std::string Complemento;  // the UF for docInscEst and docCEP
  std::string IgnorarChar = "./-";
  bool RaiseExcept = false;
  bool PermiteVazio = false;
  bool AjustarTamanho = false;
  bool ExibeDigitoCorreto = false;
  TZeltValidadorMsg OnMsgErro;

  const std::string& Documento() const { return documento_; }
  // A changed number forgets the previous verdict until Validar runs again.
  void SetDocumento(const std::string& value);

  const std::string& MsgErro() const { return msgErro_; }
  const std::string& DigitoCalculado() const { return digitoCalculado_; }
  const std::string& DoctoValidado() const { return doctoValidado_; }
  TZeltCalcDigito& Modulo() { return modulo_; }

  // Throws EZeltDFeException with MsgErro() when RaiseExcept is set and the number is bad.
  bool Validar();
  std::string Formatar() const;

 private:
  std::string Limpar() const;
  void ValidarCPF();
  void ValidarCNPJ(const char* nome);
  void ValidarUF(const std::string& uf);
  void ValidarInscricaoEstadual();
  void ValidarCheque();
  void ValidarPIS();
  void ValidarCEP();
  void ValidarCartaoCredito();
  void ValidarSuframa();
  void ValidarGTIN();
  void ValidarRenavam();
  void ValidarEmail();
  void ValidarCNH();
  void ValidarPrefixoGTIN();
  void ValidarPlaca();
  std::string ComDigito(const std::string& msg, const char* rotulo) const;

  std::string documento_;
  std::string msgErro_;
  std::string digitoCalculado_;
  std::string doctoValidado_;
  TZeltCalcDigito modulo_;
};

// Checks returning the error message, empty for a valid number; an empty number is an error.
std::string ValidateDocumentNumber(TZeltValTipoDocto kind, const std::string& number,
                                   const std::string& complement = "");
std::string ValidateCPF(const std::string& number);
std::string ValidateCNPJ(const std::string& number);
std::string ValidateIE(const std::string& number, const std::string& uf);
std::string ValidateGTIN(const std::string& number);
std::string ValidateGTINPrefix(const std::string& number);
// A CNPJ when the number has more than 11 digits, else a CPF.
std::string ValidateCNPJCPF(const std::string& number);

bool IsValidCPF(const std::string& number);
bool IsValidCNPJ(const std::string& number);
bool IsValidIE(const std::string& number, const std::string& uf);
bool IsValidGTIN(const std::string& number);
bool IsValidGTINPrefix(const std::string& number);
bool IsValidCNPJCPF(const std::string& number);

// Modulo-11 check digit of `digits`, weighted from the right from `first` to `last`, cycling.
std::string ComputeModulo11Digit(const std::string& digits, int first, int last);

// Display formatting: every "*" of the mask, read from the right, takes the value's next
// character from the right ("0" once the value is used up); leftover value characters drop.
std::string ApplyMask(const std::string& value, const std::string& mask);
std::string FormatCPF(const std::string& text);
std::string FormatCNPJ(const std::string& text);
std::string FormatCAEPF(const std::string& text);
std::string FormatCNPJCPF(const std::string& text);
std::string FormatCEPText(const std::string& text);
std::string FormatCEP(long long cep);
std::string FormatPhone(const std::string& number, const std::string& defaultAreaCode = "");
std::string MaskForIE(const std::string& ie, const std::string& uf);
std::string FormatIE(const std::string& ie, const std::string& uf);
std::string FormatCheque(const std::string& text);
std::string FormatPIS(const std::string& text);
std::string FormatPlate(const std::string& text);
std::string FormatSuframa(const std::string& text);

}  // namespace jox
