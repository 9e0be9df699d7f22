#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "model/DateTime.h"

namespace jox::detail {

inline constexpr char kDeclaracaoUTF8[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// A date and time as the services' logs print it; empty for a date never set.
std::string DataHoraLog(TDateTime valor);

// ` xmlns="<NF-e namespace>" versao="<versao>"`, the version escaped: it comes from the caller.
std::string AtributosNFe(std::string_view versao);
// ` versao="<versao>"`, escaped.
std::string AtributoVersao(std::string_view versao);
// The local date and time now as 14 digits, the prefix of request files without a key.
std::string CarimboAgora();
// A size for the operator: "64 MiB" for whole mebibytes, else "1000 bytes".
std::string TextoTamanho(std::size_t bytes);
// A time for the operator in seconds: "5 s", "2,5 s".
std::string TextoSegundos(std::chrono::milliseconds tempo);

}  // namespace jox::detail
