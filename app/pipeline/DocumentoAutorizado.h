#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/core/AppContext.h"
#include "app/pipeline/CadeiaEmissao.h"
#include "app/pipeline/CapturaTela.h"
#include "app/pipeline/PreExecucao.h"

namespace jox {

// The one place that decides a sent document is authorised, and that writes the protocol of an
// authorised or denied document: the stored work-folder document must hold the code 100 or 150
// with a reason beginning "Autorizado" (the answer's code alone is not enough). The protocol
// file and the stored document are then folded, their signed parts left as they are.
class DocumentoAutorizado {
 public:
  DocumentoAutorizado(AppContext& ctx, CadeiaEmissao& cadeia, PreExecucao& preExecucao,
                      CapturaTela& captura)
      : ctx_(ctx), cadeia_(cadeia), preExecucao_(preExecucao), captura_(captura) {}

  // The predicate, in its two halves: the code (100, or 150 authorised late) and the reason.
  // The bytes of a document file; empty when it cannot be read.
  static std::string LerDocumento(const std::filesystem::path& arquivo);
  static bool TemCodigoAutorizado(std::string_view documento);
  static bool TemMotivoAutorizado(std::string_view documento);
  static bool Autorizado(std::string_view documento) {
    return TemCodigoAutorizado(documento) && TemMotivoAutorizado(documento);
  }

  // The work folder's key + "-nfe.xml".
  std::filesystem::path documentoTrabalho(const std::string& chave) const;

  // The check after an answer no branch of the judgement took: on success the protocol is
  // written and filing enabled; during the pre-run production comes back and the document is
  // issued again.
  void VerificarAutorizacao();
  // The protocol file (the answer's first protocol, folded) into the month's NF-e folder and
  // the stored document folded in place.
  void GravarProtocolo();

 private:
  AppContext& ctx_;
  CadeiaEmissao& cadeia_;
  PreExecucao& preExecucao_;
  CapturaTela& captura_;
};

}  // namespace jox
