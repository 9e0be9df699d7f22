#pragma once

#include <filesystem>

#include "app/core/Despacho.h"
#include "app/core/JanelaImportacao.h"
#include "app/core/PortasTxt.h"
#include "txt/ImportadorTxt.h"

namespace jox {

class AppCore;
class Arquivamento;
class CadeiaEmissao;
class PreExecucao;

// The TXT importer as the window runs it: over the queued TXT it is given, with the
// window's settings and run variables, showing its progress on the window, and handing over to
// the chain (T_ASS), the end of the pre-run, the certificate check and the DANFE preview. The
// record editor, the tools and the auditor join through importador().etapas.
class ImportacaoEmissao {
 public:
  ImportacaoEmissao(AppCore& core, CadeiaEmissao& cadeia, PreExecucao& preExecucao,
                    Arquivamento& arquivamento);

  // ImpTxtNFeNFCe over `arquivo`, which becomes the input of whoever's set is in place: the
  // chain's emission, or the operator's preview (refused, told why, while the chain's import
  // runs). What stops it on the way (the component's refusal to sign a document of another
  // company than the certificate's, a certificate that cannot be opened) is told, and the start
  // panel comes back.
  void ImpTxtNFeNFCe(const std::filesystem::path& arquivo);
  // The emission of the chain's input goes on from its import: once the contingency's
  // justification is confirmed on the event panel. The chain's own handler.
  Tratador importarEntrada;
  ImportadorTxt& importador() { return importador_; }

 private:
  AppCore& core_;
  CadeiaEmissao& cadeia_;
  JanelaImportacao janela_;
  PortasTxt portasTxt_;
  ImportadorTxt importador_;
};

}  // namespace jox
