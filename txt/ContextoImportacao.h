#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "model/NFeIdentificacao.h"

namespace jox {

// The software maker's identity, written as technical responsible into the documents of issuers
// in AM; set by the build (JOX_RESP_TECNICO_*), empty when it sets none.
TinfRespTec ResponsavelTecnicoFabricante();

// The window's settings and values that one import reads, named by the controls that hold them.
// The application fills it from its state before each import; the import never writes it.
struct ContextoImportacao {
  // C_GXML: preview only: the DANFE is shown and nothing is signed.
  bool C_GXML = false;
  // C_PREVIA: the auditor checks the TXT before it is imported.
  bool C_PREVIA = false;
  // Automatic emission runs (G_AUT reads " Parar a emissão "): nobody is there to close a box, so
  // the import shows none and opens no tool; its caller tells the failure.
  bool automatico = false;
  // E_CNPJCONT1 to E_CNPJCONT3 as shown (mask characters included): who may download the XML.
  std::array<std::string, 3> E_CNPJCONT;
  // The emission type's radio buttons; none checked keeps the document's type.
  bool R_NORMAL = true;
  bool R_EPEC = false;
  bool R_SVCAN = false;
  // M_MOTIVO: the contingency justification.
  std::string M_MOTIVO;
  // L_HORA: the network clock, "dd/mm/yyyy hh:mm:ss"; an NFC-e is dated a minute before it.
  std::string L_HORA;
  // HoraRede: the network time "hh:mm:ss", naming the attempt copy of a signing.
  std::string HoraRede;
  // L_VERSAO: the program's version label, written as verProc.
  std::string L_VERSAO;
  // E_CERTNUM and E_CERTSENHA: the certificate's serial number and PIN.
  std::string E_CERTNUM;
  std::string E_CERTSENHA;
  // E_PATHGERAXML: the work folder of the current document (HOMO during the pre-run).
  std::filesystem::path E_PATHGERAXML;
  // E_NETCODE: the company's CNPJ as shown; its root derives the key's numeric code.
  std::string E_NETCODE;
  // P_HOMO visible: the previous number is in its homologation pre-run.
  bool P_HOMO = false;
  // The technical responsible for issuers in AM.
  TinfRespTec responsavelTecnicoAM = ResponsavelTecnicoFabricante();
};

}  // namespace jox
