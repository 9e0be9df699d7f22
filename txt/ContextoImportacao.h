#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "model/NFeIdentificacao.h"

namespace jox {

// The software maker's identity, written as technical responsible into the documents of issuers
// in AM; set by the build (JOX_RESP_TECNICO_*), empty when it sets none.
TinfRespTec ResponsavelTecnicoFabricante();

// The settings and values that one import reads. The application fills it from the window before
// each import; the import never writes it.
struct ContextoImportacao {
  // Preview only: the DANFE is shown and nothing is signed.
  bool previa = false;
  // The auditor checks the TXT before it is imported.
  bool auditarAntes = false;
  // Automatic emission runs: nobody is there to close a box, so
  // the import shows none and opens no tool; its caller tells the failure.
  bool automatico = false;
  // The CNPJs that may download the XML, as shown (mask characters included).
  std::array<std::string, 3> cnpjsAutorizados;
  // The emission type chosen; none keeps the document's type.
  bool emissaoNormal = true;
  bool emissaoEpec = false;
  bool emissaoSvcan = false;
  // The contingency justification.
  std::string justificativa;
  // The network clock, "dd/mm/yyyy hh:mm:ss"; an NFC-e is dated a minute before it.
  std::string dataHoraRede;
  // The network time "hh:mm:ss", naming the attempt copy of a signing.
  std::string HoraRede;
  // The program's version, written as verProc.
  std::string versaoPrograma;
  // The certificate's serial number and PIN.
  std::string serieCertificado;
  std::string pinCertificado;
  // The work folder of the current document (HOMO during the pre-run).
  std::filesystem::path pastaDocumento;
  // The company's CNPJ as shown; its root derives the key's numeric code.
  std::string cnpjEmpresa;
  // The previous number is in its homologation pre-run.
  bool preExecucaoHomologacao = false;
  // The technical responsible for issuers in AM.
  TinfRespTec responsavelTecnicoAM = ResponsavelTecnicoFabricante();
};

}  // namespace jox
