#pragma once

#include "app/core/OpcoesDANFE.h"

namespace jox {

class IPrintSink;
class ImpressoraEmSegundoPlano;
class TZeltNFe;

// The printed forms the window owns: before each print it links the one the document needs to
// the component with its options; the component's Imprimir and ImprimirPDF then go through it
// (preview, printer and PDF).
class IFormulariosImpressos {
 public:
  virtual ~IFormulariosImpressos() = default;
  virtual void vincularDANFE(TZeltNFe& componente, const OpcoesDANFE& opcoes) = 0;
  virtual void vincularDANFCe(TZeltNFe& componente, const OpcoesDANFCe& opcoes) = 0;
  // The printer the forms print to, which the NFS-e's form shares; none where the forms only
  // record what they are asked.
  virtual IPrintSink* impressora() { return nullptr; }
  // The same printer, whose jobs the road's printed form hands to a thread of their own so the
  // window goes on while they are drawn; none where the forms only record what they are asked.
  virtual ImpressoraEmSegundoPlano* emSegundoPlano() { return nullptr; }
};

}  // namespace jox
