#pragma once

#include <string>

namespace jox {

enum TTimeZoneModoDeteccao { tzSistema, tzKDW, tzManual };

// How the UTC offset of every date-time written to XML is found: the machine's zone, the
// state table with the Brazilian summer-time rules, or a fixed text.
class TTimeZoneConf {
 public:
  TTimeZoneModoDeteccao ModoDeteccao() const { return modoDeteccao_; }
  // Leaving for tzSistema or tzKDW clears the text; entering tzManual without a text takes the
  // machine's offset.
  void SetModoDeteccao(TTimeZoneModoDeteccao value);

  const std::string& TimeZoneStr() const { return timeZoneStr_; }
  // Outside tzManual the text is dropped. In tzManual a blank text takes the machine's offset;
  // any other must look like "-03:00" (std::runtime_error with the operator's message).
  void SetTimeZoneStr(const std::string& value);

  // Copies mode and text as they stand, without the setters' rules.
  void Assign(const TTimeZoneConf& source);

  bool operator==(const TTimeZoneConf&) const = default;

 private:
  TTimeZoneModoDeteccao modoDeteccao_ = tzSistema;
  std::string timeZoneStr_;
};

// The setting from which every UTC offset of the system is taken; the component copies its
// configured one into it before generating a document or message. Each thread has its own, so a
// component working beside the window (the status check while SEFAZ is out of reach) never
// writes the one the window's documents are generated with.
TTimeZoneConf& GetTimeZoneConf();
// Back to the defaults (tzSistema, no text), for tests.
void ResetTimeZoneConf();

}  // namespace jox
