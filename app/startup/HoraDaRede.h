#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/AppContext.h"
#include "app/startup/AcessoRede.h"
#include "model/DateTime.h"

namespace jox {

class ConfigJox;
class RelogioRede;

// The date and time fields a time source's answer gives, as written in it.
struct CamposHoraRede {
  std::string dia, mes, ano, hora;
  bool operator==(const CamposHoraRede&) const = default;
};
// The time echo's RFC 1123 answer ("Fri, 11 Dec 2026 05:17:33 GMT"): the month's English name
// becomes its number; a name it does not know is left as it is.
CamposHoraRede LerRespostaEco(std::string_view resposta);
// The NIST daytime answer ("60000 23-02-24 18:04:05 00 0 0 123.4 UTC(NIST) *").
CamposHoraRede LerRespostaDaytime(std::string_view resposta);
// The date and time the fields give; none when they are not a date and a time.
std::optional<TDateTime> InstanteHoraRede(const CamposHoraRede& campos);

// The network date and time: the universal time from the time echo (the maker's, or else the
// Date header of the public sites over verified https) or either daytime server confirmed by the
// other, in turn, as the bulletin switched them on; then local time by the company's state and
// summer time, which also gives every date-time of the XML its offset. The machine's clock is
// never trusted.
class HoraDaRede {
 public:
  // How far apart the two daytime servers' times may be.
  static constexpr std::chrono::seconds kConcordancia{5};
  static constexpr std::string_view kTresTentativas =
      "3 Tentativas em 3 WebServices diferentes falharam,\rVerifique sua conexão e tente novamente !!!";

  HoraDaRede(AppContext& ctx, AcessoRede& rede, RelogioRede& relogio, ConfigJox& config);

  // The three sources, each leaving "ERRO" or its answer in RetornoHoraRede and, when it
  // answered, the universal date and time in DataRede, HoraRede and the date's edits.
  void PEGADTHR1();
  void PEGADTHR2();
  void PEGADTHR3();
  // The sources in turn while they fail; false when none gave the time.
  bool tomarHoraRede();

  // The bulletin's switch, once the time was taken: from its date on the stored setting
  // follows the bulletin (written to the file before the operator is told, so that a start
  // after a crash does not tell it again), and the matching summer-time button is
  // checked, which converts the time. Throws std::invalid_argument when the switch date is not
  // a date. False when the time could not be taken again (the program is closing).
  bool trocarHorarioVerao();
  // The click of "Sim" or "Não": the time-zone text by the state, then the network time taken
  // anew (unless just taken) and turned into local time. False when every source failed: the
  // operator is told and the program closes.
  bool aplicarHorarioVerao(bool verao);
  // The time taken anew and turned into local time with the current time-zone text (a SEFAZ
  // answer that refused an NFC-e's time); false when every source failed.
  bool sincronizar();

 private:
  // The time echo's answer, or nothing (told to the log).
  std::string ecoDoFabricante();
  std::string dataDosSites();
  // A daytime server's answer, asked again while it is empty; nothing when it fails or stays
  // empty.
  std::optional<std::string> perguntarDaytime(std::string_view host);
  // Asks `host`, confirmed by `outro`.
  void daytime(std::string_view host, std::string_view outro, Cor cor);
  // Checks and writes back what a source gave; "ERRO" when the date or time does not convert.
  void converter(const CamposHoraRede& campos);
  // The universal time of DataRede and HoraRede to local time by the time-zone text, moved on
  // by the time since the source answered (a box may have held the window meanwhile), and the
  // clock set from it.
  void paraHoraLocal();

  AppContext& ctx_;
  AcessoRede& rede_;
  RelogioRede& relogio_;
  ConfigJox& config_;
  bool resultadoHandler_ = true;
  // When the source that gave DataRede and HoraRede answered (steady time).
  std::optional<std::chrono::steady_clock::time_point> respondeuEm_;
};

}  // namespace jox
