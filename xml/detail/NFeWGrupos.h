#pragma once

// Group writers of the NF-e XML, one per XML group, shared by the writer's source files.
// Each writes through w.Gerador into the document w.NFe; the item writers take the item's
// index in w.NFe.Det.

namespace jox {
class TNFeW;
}

namespace jox::detail {

// Identification and parties (TNFeWIdentificacao.cpp).
void GerarIde(TNFeW& w);
void GerarEmit(TNFeW& w);
void GerarAvulsa(TNFeW& w);
void GerarDest(TNFeW& w);
void GerarRetirada(TNFeW& w);
void GerarEntrega(TNFeW& w);
void GerarAutXML(TNFeW& w);

// Items and products, IPI, II, PIS, COFINS and ISSQN (TNFeWItens.cpp, TNFeWTributos.cpp).
// One det group; called for every item in order, it checks the item limit after the last.
void GerarDet(TNFeW& w, int i);
void GerarIPI(TNFeW& w, int i);
void GerarII(TNFeW& w, int i);
void GerarPIS(TNFeW& w, int i);
void GerarPISST(TNFeW& w, int i);
void GerarCOFINS(TNFeW& w, int i);
void GerarCOFINSST(TNFeW& w, int i);
void GerarISSQN(TNFeW& w, int i);
void GerarImpostoDevol(TNFeW& w, int i);

// Taxes of an item: the imposto group with ICMS and ICMSUFDest (TNFeWImposto.cpp); it calls
// the IPI, II, PIS, COFINS and ISSQN writers above.
void GerarImposto(TNFeW& w, int i);

// Totals, transport, billing and closing groups (TNFeWTotais.cpp).
void GerarTotal(TNFeW& w);
void GerarTransp(TNFeW& w);
void GerarCobr(TNFeW& w);
void GerarPag(TNFeW& w);
void GerarInfAdic(TNFeW& w);
void GerarExporta(TNFeW& w);
void GerarCompra(TNFeW& w);
void GerarCana(TNFeW& w);
void GerarInfRespTec(TNFeW& w);

}  // namespace jox::detail
