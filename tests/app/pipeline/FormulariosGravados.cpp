/*
 * Linking a form keeps its options and hands the component to one shared recorder. A later print
 * call on that recorder adds an entry per document, stamped with the options held at that moment.
 * Both option sets go into each entry, so its nfce flag tells which kind was linked last.
 */
#include "tests/app/pipeline/FormulariosGravados.h"

#include "component/TZeltNFe.h"
#include "model/TextUtils.h"

#include <stdexcept>
#include <string_view>

namespace jox::test {

void FormulariosGravados::vincularDANFE(TZeltNFe& componente, const OpcoesDANFE& opcoes) {
  ++vinculos;
  nfce_ = false;
  danfe_ = opcoes;
  relatorio_.SetZeltNFe(&componente);
}

void FormulariosGravados::vincularDANFCe(TZeltNFe& componente, const OpcoesDANFCe& opcoes) {
  ++vinculos;
  nfce_ = true;
  danfce_ = opcoes;
  relatorio_.SetZeltNFe(&componente);
}

void FormulariosGravados::Relatorio::gravar(const char* operacao, const TNFe* NFE) {
  // Thrown before anything is recorded, so a failed print leaves no entry; "PDF" calls ignore the
  // failure text.
  if (!dono_.falhaImpressao.empty() && std::string_view(operacao) == "Imprimir")
    throw std::runtime_error(dono_.falhaImpressao);
  std::vector<const TNFe*> documentos;
  if (NFE) {
    documentos.push_back(NFE);
  } else {
    // A null document stands for all the notes of the linked component, so a link has to come
    // first.
    TNotasFiscais& notas = ZeltNFe()->NotasFiscais();
    for (std::size_t i = 0; i < notas.Count(); ++i) documentos.push_back(&notas.Items(i).NFe());
  }
  for (const TNFe* nfe : documentos)
    dono_.impressoes.push_back({operacao, dono_.nfce_,
                                ReplaceAll(LowerCase(nfe->infNFe.ID), "nfe", ""), dono_.danfe_,
                                dono_.danfce_});
}

}  // namespace jox::test
