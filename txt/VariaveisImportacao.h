#pragma once

#include <cstdint>
#include <string>

namespace jox {

// The window's unit variables of the document being worked on: what the importer fills for it
// and the chain carries to its last step. Whoever works on a document of its own (the chain, the
// operator's screens) keeps a whole set of these, exchanged as one value, so a variable added
// here goes with its document wherever the set goes.
struct VariaveisDocumento {
  // The last document number imported and the send attempts and duplicity answers counted for
  // it; a new number resets both counters.
  std::int32_t UltimoNF = 0;
  std::int32_t TentativasEnvio = 0;
  std::int32_t ContadorDuplicidade = 0;
  // The recipient's addresses separated by ";", for the delivery mail.
  std::string EmailDestinatario;
  // The access key's numeric code and its inputs.
  std::string CodigoNumerico;
  std::int32_t NumeroParaCodigo = 0;
  std::int32_t ModeloParaCodigo = 0;
  // The emission date-time text an NFC-e was dated with (the network clock less a minute).
  std::string TextoDataImportacao;
  // "S" makes the next preview import skip showing the DANFE.
  std::string SuprimirPrevia = "N";
  // The 44-digit key of the document signed last.
  std::string ChaveAtual;
  // nNF as decimal text, and "N.F.e." or "N.F.C.e.".
  std::string NumeroNFAtual;
  std::string TipoDocumentoAtual;

  bool operator==(const VariaveisDocumento&) const = default;
};

// The unit variables that the importer and its tools read and write. They outlive one import
// (the counters follow a document number across its re-issues); the application keeps one of
// these in its run state and hands it to every import.
struct VariaveisImportacao : VariaveisDocumento {
  static constexpr double kSemCertificado = 88888888;

  // Whole days until the certificate expires; kSemCertificado when none could be read.
  double DiasCertificado = 0;
  // Why the certificate could not be read, in the certificate library's words (empty when it was
  // read, or nothing said why).
  std::string CausaCertificado;

  bool operator==(const VariaveisImportacao&) const = default;
};

}  // namespace jox
