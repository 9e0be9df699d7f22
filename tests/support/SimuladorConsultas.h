#pragma once

#include <string>

#include "support/SefazSimulator.h"

namespace jox::test {

// The local time now as the layout's date-time with its UTC offset ("2026-03-10T09:15:42-03:00").
std::string DataHoraComFusoAgora();

// The inutilização service of layout 4.00: retInutNFe echoing the request's range, dhRecbto
// now; usually 102 with protocol kProtocoloInutilizacao (Id "ID" + protocol).
SimServicoSefaz Inutilizacao4();
inline constexpr char kProtocoloInutilizacao[] = "135260000000777";

// The protocol query of layout 4.00: retConsSitNFe for the requested key, dhRecbto now; usually
// 100, when (as for every processed code) it carries protNFe with protocol
// kProtocoloAutorizacao and the given digest.
SimServicoSefaz ConsultaProtocolo4(const std::string& digVal);
inline constexpr char kProtocoloAutorizacao[] = "135240000012345";

// The registry query of layout 4.00 (consCad 2.00): usually 111 with one record, named
// "EMPRESA TESTE LTDA", for the CNPJ, CPF or IE asked.
SimServicoSefaz ConsultaCadastro4();

}  // namespace jox::test
