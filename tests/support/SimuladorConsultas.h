#pragma once

#include <string>

#include "support/SefazSimulator.h"

namespace jox::test {

// The inutilização service of layout 4.00: retInutNFe echoing the request's range, dhRecbto
// now; usually 102 with protocol kProtocoloInutilizacao (Id "ID" + protocol, unless `comId` is
// false, as many authorities answer).
SimServicoSefaz Inutilizacao4(bool comId = true);
inline constexpr char kProtocoloInutilizacao[] = "135260000000777";

// The protocol query of layout 4.00: retConsSitNFe for the requested key, dhRecbto now; usually
// 100. An answer that carries the document's protocol holds ProtNFeAutorizado with the given
// digest (for 100 and 150 with the answer's code and reason; for the cancelled 101, 151 and 155
// the authorisation, 100) and then `eventos`, the procEventoNFe elements the authority keeps for
// the key.
SimServicoSefaz ConsultaProtocolo4(const std::string& digVal, const std::string& eventos = "");
inline constexpr char kProtocoloAutorizacao[] = "135240000012345";

// The authorisation protocol of a key as the authority keeps it: protNFe 4.00 received at
// kDhAutorizacao under kProtocoloAutorizacao, with the given digest, code and reason.
std::string ProtNFeAutorizado(const std::string& chave, const std::string& tpAmb,
                              const std::string& digVal, int cStat = 100,
                              const std::string& xMotivo = "Autorizado o uso da NF-e");
inline constexpr char kDhAutorizacao[] = "2024-05-10T10:31:01-03:00";

// A registered event of a key as the authority keeps it: procEventoNFe 1.00 of the company
// (CNPJ 11222333000181) in homologation, sequence 1, answered 135 at kDhRegistroEvento under
// `nProt`. `tpEvento` "110111" is a cancellation of kProtocoloAutorizacao, "110110" a
// correction letter.
std::string ProcEventoNFe(const std::string& chave, const std::string& tpEvento,
                          const std::string& nProt);
inline constexpr char kDhRegistroEvento[] = "2024-05-11T16:45:10-03:00";
inline constexpr char kProtocoloCancelamento[] = "135240000000999";

// The registry query of layout 4.00 (consCad 2.00): usually 111 with one record, named
// "EMPRESA TESTE LTDA", for the CNPJ, CPF or IE asked, at RUA DAS FLORES 100, SALA 2, CENTRO,
// SAO PAULO (3550308), postal code 01001000.
SimServicoSefaz ConsultaCadastro4();

}  // namespace jox::test
