#pragma once

#include <string>
#include <vector>

namespace jox {

// What the DANFSe prints: every filled field of the form by the name it has on the page, the two
// memos as their lines, the two logos as the bytes of their picture files (empty: no picture) and
// the municipality's web address that its fixed texts name. The NFS-e step fills it while it
// reads the RPS and the provider's answer; the form only draws it.
struct CamposDANFSe {
  // Header.
  std::string FR_NOMEPREF;
  std::string FR_AUTENTICACAO1;
  std::string FR_NNFSE1;
  std::string FR_DTEMISS;
  std::string FR_HREMISS;
  std::string FR_COMPETENCIA;
  // Service provider.
  std::string FR_EMITNOME;
  std::string FR_EMITCNPJCPF;
  std::string FR_EMITINSCRMUN;
  std::string FR_EMITINSCREST;
  std::string FR_EMITEND;
  std::string FR_EMITCOMPL;
  std::string FR_EMITBAIRRO;
  std::string FR_EMITMUN;
  std::string FR_EMITCEP;
  std::string FR_EMITUF;
  std::string FR_EMITEMAIL;
  std::string FR_EMITFONE;
  // Service taker.
  std::string FR_TOMANOME;
  std::string FR_TOMACNPJCPF;
  std::string FR_TOMAINSCRMUN;
  std::string FR_TOMAINSCREST;
  std::string FR_TOMAEND;
  std::string FR_TOMACOMPL;
  std::string FR_TOMABAIRRO;
  std::string FR_TOMAMUN;
  std::string FR_TOMACEP;
  std::string FR_TOMAUF;
  std::string FR_TOMAEMAIL;
  std::string FR_TOMAFONE;
  // The services' description, one line per RPS line (the memo FR_SERVIÇOS).
  std::vector<std::string> FR_SERVICOS;
  // Values and taxes.
  std::string FR_TOTALNF;
  std::string FR_CNAE;
  std::string FR_INSS;
  std::string FR_IRRF;
  std::string FR_CSLL;
  std::string FR_PIS;
  std::string FR_COFINS;
  std::string FR_BASE;
  std::string FR_DEDUCAO;
  std::string FR_ALIQ;
  std::string FR_ISS;
  std::string FR_LIQ;
  // Other information and the provider's answer.
  std::string FR_MENSRECOLHIDO;
  std::string FR_MENSSN;
  std::string FR_RETWS1;
  std::string FR_RETWS2;
  // Receipt stub.
  std::vector<std::string> FR_MENSRECEBEMOS;
  std::string FR_AUTENTICACAO2;
  std::string FR_NNFSE2;

  // The municipality's logo (FR_LOGOPREF) and the company's NFS-e logo (FR_LOGONFSe).
  std::string FR_LOGOPREF;
  std::string FR_LOGONFSe;

  // Where the NFS-e is checked on the municipality's site (FR_HTTPCONS and the line above the
  // stub name it).
  std::string enderecoPrefeitura;

  bool operator==(const CamposDANFSe&) const = default;
};

}  // namespace jox
