/*
 * Takes the date and time from the network and turns them into local time for the clock. A
 * source's answer is split into text fields, checked, and written to run.DataRede, run.HoraRede
 * and the date edits, while run.RetornoHoraRede carries the outcome: "ERRO" there sends
 * tomarHoraRede on to the next source. paraHoraLocal then converts those same fields in place, so
 * it must follow a fresh taking and run once for it. respondeuEm_ links the two halves: it holds
 * the moment the accepted answer came, and the time spent since then is added to the result.
 */
#include "app/startup/HoraDaRede.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "app/core/ConfigJox.h"
#include "app/core/DataHoraRede.h"
#include "app/core/Encerramento.h"
#include "app/core/FusoHorarioEstado.h"
#include "app/startup/RelogioRede.h"
#include "component/TZeltNFe.h"
#include "model/CodeTable.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

using C = Controle;

// The keys are three capital letters because LerRespostaEco brings the month to that form before
// the lookup: "December" becomes "DEC" and gives "12".
constexpr CodePair<std::string_view> kMeses[] = {
    {"JAN", "01"}, {"FEB", "02"}, {"MAR", "03"}, {"APR", "04"}, {"MAY", "05"}, {"JUN", "06"},
    {"JUL", "07"}, {"AUG", "08"}, {"SEP", "09"}, {"OCT", "10"}, {"NOV", "11"}, {"DEC", "12"}};

// The colour of L_HORA tells which daytime server was used: lime for the host in E_WS2, yellow for
// the one in E_WS3. The echo sets no colour.
constexpr Cor kCorLima = 0x00FF00;
constexpr Cor kCorAmarela = 0xFFFF00;

// The answer after its first field: what follows the first blank, at most 100 characters.
std::string Descartar(std::string_view t) {
  // A text without a blank comes back whole, so an answer that ends early repeats its last field
  // in the ones after it; InstanteHoraRede judges the result.
  const auto branco = t.find(' ');
  return Utf8Left(branco == std::string_view::npos ? t : t.substr(branco + 1), 100);
}

// The first field: up to the next blank, trimmed.
std::string Campo(std::string_view t) { return Trim(t.substr(0, t.find(' '))); }

}  // namespace

// Each step reads the first field and then drops it, so exactly one blank must part the fields:
// two in a row give an empty field and shift the rest.
CamposHoraRede LerRespostaEco(std::string_view resposta) {
  CamposHoraRede c;
  std::string t = Descartar(Trim(resposta));  // the weekday goes
  c.dia = Campo(t);
  t = Descartar(t);
  c.mes = UpperCase(Campo(t)).substr(0, 3);
  bool conhecido = false;
  const auto numero = FindValueByCode(c.mes, kMeses, conhecido);
  if (conhecido) c.mes = std::string(numero);
  t = Descartar(t);
  c.ano = UpperCase(Campo(t));
  t = Descartar(t);
  c.hora = UpperCase(Campo(t));  // the zone after it is not read
  return c;
}

CamposHoraRede LerRespostaDaytime(std::string_view resposta) {
  CamposHoraRede c;
  std::string t = Descartar(Trim(resposta));  // the modified Julian day goes
  // YY-MM-DD.
  c.dia = t.substr(std::min<std::size_t>(6, t.size()), 2);
  // The start is held to the text's length because substr throws when it lies past the end; a
  // short answer gives empty or cut fields instead. From "23-02-24" the pieces at 6, 3 and 0 give
  // day 24, month 02 and year 2023.
  c.mes = t.substr(std::min<std::size_t>(3, t.size()), 2);
  c.ano = "20" + t.substr(0, std::min<std::size_t>(2, t.size()));
  t = Descartar(t);
  c.hora = UpperCase(Campo(t));
  return c;
}

// The handlers keep this object's address, so it must stay in place for as long as the state can
// call them. A click has no caller to return to, so each leaves its result in resultadoHandler_,
// where trocarHorarioVerao reads it.
HoraDaRede::HoraDaRede(AppContext& ctx, AcessoRede& rede, RelogioRede& relogio, ConfigJox& config)
    : ctx_(ctx), rede_(rede), relogio_(relogio), config_(config) {
  // A radio button runs its click when it becomes checked, by the operator or by the bulletin.
  ctx_.estado.onChecked(C::R_HVERAOSIM, [this] { resultadoHandler_ = aplicarHorarioVerao(true); });
  ctx_.estado.onChecked(C::R_HVERAONAO, [this] { resultadoHandler_ = aplicarHorarioVerao(false); });
}

std::optional<TDateTime> InstanteHoraRede(const CamposHoraRede& campos) {
  // One-digit parts get a leading zero, so day 5 and month 3 of 2026 are read as "05/03/2026";
  // other lengths go on unchanged and are left to LerDataRede.
  const auto doisDigitos = [](const std::string& t) { return t.size() == 1 ? "0" + t : t; };
  const auto data =
      LerDataRede(doisDigitos(campos.dia) + "/" + doisDigitos(campos.mes) + "/" + campos.ano);
  const auto hora = LerHoraRede(campos.hora);
  if (!data || !hora) return std::nullopt;
  // A TDateTime counts days, with the time of day as the fraction, so the sum is a single instant:
  // 06:00 adds 0.25.
  return *data + *hora;
}

void HoraDaRede::converter(const CamposHoraRede& campos) {
  auto& run = ctx_.run;
  auto& estado = ctx_.estado;
  // The raw fields are shown first, so that after a failure the edits hold what the source sent.
  // DataRede is then left as it was, while HoraRede already has the raw time.
  estado.setText(C::E_DIANET, campos.dia);
  estado.setText(C::E_MESNET, campos.mes);
  estado.setText(C::E_ANONET, campos.ano);
  run.HoraRede = campos.hora;
  const auto instante = InstanteHoraRede(campos);
  if (!instante) {
    run.RetornoHoraRede = "ERRO";
    return;
  }
  // The date is written again from the instant, so the edits get one form whatever the source. In
  // "11/12/2026" the day starts at 0, the month at 3 and the year at 6.
  run.DataRede = EscreverDataRede(DateOf(*instante));
  estado.setText(C::E_DIANET, run.DataRede.substr(0, 2));
  estado.setText(C::E_MESNET, run.DataRede.substr(3, 2));
  estado.setText(C::E_ANONET, run.DataRede.substr(6, 4));
  run.HoraRede = EscreverHoraRede(TimeOf(*instante));
  // The callers take any text but "ERRO" as success, so the time itself serves.
  run.RetornoHoraRede = run.HoraRede;
}

std::string HoraDaRede::ecoDoFabricante() {
  HttpResponse r;
  try {
    r = rede_.get(rede_.config.ecoHora);
  } catch (const HttpError& e) {
    ctx_.portas.log.linha(std::string("hora da rede (eco): ") + e.what());
    return {};
  }
  // A blank body counts as a failure even with a 2xx status, since PEGADTHR1 reads empty text as
  // no answer.
  if (r.status < 200 || r.status > 299 || Trim(r.body).empty()) {
    ctx_.portas.log.linha("hora da rede (eco): HTTP " + std::to_string(r.status));
    return {};
  }
  return Trim(r.body);
}

// Goes through the sites in their configured order and stops at the first that gives a date. Only
// the Date header is looked at here, not the status or the body.
std::string HoraDaRede::dataDosSites() {
  for (const std::string& site : rede_.config.sitesTeste) {
    // Only a server that proved itself over TLS is believed about the date.
    if (site.size() < 8 || !SameText(std::string_view(site).substr(0, 8), "https://")) {
      ctx_.portas.log.linha("hora da rede (Date): " + site + " não é um endereço https");
      continue;
    }
    try {
      const HttpResponse r = rede_.get(site, true);
      if (!Trim(r.date).empty()) return Trim(r.date);
      ctx_.portas.log.linha("hora da rede (Date): " + site + " respondeu sem a data");
    } catch (const HttpError& e) {
      ctx_.portas.log.linha("hora da rede (Date): " + site + ": " + e.what());
    }
  }
  return {};
}

// When an echo address is configured it is the only one asked: the sites do not stand in for an
// echo that fails.
void HoraDaRede::PEGADTHR1() {
  auto& run = ctx_.run;
  const std::string resposta = rede_.config.ecoHora.empty() ? dataDosSites() : ecoDoFabricante();
  if (resposta.empty()) {
    run.RetornoHoraRede = "ERRO";
    return;
  }
  // The moment is noted as soon as the answer is in, but reaches respondeuEm_ only if converter
  // accepts the fields, so a refused answer does not move it.
  const auto recebida = ctx_.portas.relogio.monotonico();
  run.RetornoHoraRede = resposta;
  converter(LerRespostaEco(resposta));
  if (run.RetornoHoraRede != "ERRO") respondeuEm_ = recebida;
}

std::optional<std::string> HoraDaRede::perguntarDaytime(std::string_view host) {
  std::string resposta;
  // An exception ends the asking at once; only empty answers use up the tries.
  try {
    // A server that closes without a word is asked again, a few times.
    for (int i = 0; i < rede_.config.perguntasDaytime && Trim(resposta).empty(); ++i)
      resposta = rede_.daytime.Ask(std::string(host), rede_.config.portaDaytime, rede_.config.tempoLimite);
  } catch (const DaytimeError& e) {
    ctx_.portas.log.linha("hora da rede (daytime " + std::string(host) + "): " + e.what());
    return std::nullopt;
  }
  if (Trim(resposta).empty()) return std::nullopt;
  return Trim(resposta);
}

void HoraDaRede::daytime(std::string_view host, std::string_view outro, Cor cor) {
  auto& run = ctx_.run;
  const auto resposta = perguntarDaytime(host);
  if (!resposta) {
    run.RetornoHoraRede = "ERRO";
    return;
  }
  const CamposHoraRede campos = LerRespostaDaytime(*resposta);
  const auto instante = InstanteHoraRede(campos);
  // converter fails on the same fields and puts "ERRO" in place of the answer, so the next source
  // gets its turn. It is called for the edits, which then show what came.
  if (!instante) {
    run.RetornoHoraRede = *resposta;
    converter(campos);
    ctx_.estado.setColor(C::L_HORA, cor);
    return;
  }
  // Nothing proves who sent a daytime answer: it is taken only when the other host, asked at
  // once, gives the same time within kConcordancia (the wait between the two answers aside).
  const auto recebida = ctx_.portas.relogio.monotonico();
  // Stays empty when the answer is confirmed; a check that fails fills it with the reason for the
  // log.
  std::string motivo;
  // A host cannot confirm itself, so the same name in both edits is refused without asking again.
  if (SameText(Trim(host), Trim(outro))) {
    motivo = "os dois servidores daytime são o mesmo (" + std::string(host) + ")";
  } else if (const auto confirmacao = perguntarDaytime(outro); !confirmacao) {
    motivo = std::string(outro) + " não respondeu para confirmar a hora de " + std::string(host);
  } else if (const auto outroInstante = InstanteHoraRede(LerRespostaDaytime(*confirmacao));
             !outroInstante) {
    motivo = std::string(outro) + " respondeu uma hora que não se lê: " + *confirmacao;
  } else {
    const double passados =
        std::chrono::duration<double>(ctx_.portas.relogio.monotonico() - recebida).count();
    // The second answer is later by the time it took to get, so that is taken off. With 18:04:05
    // and then 18:04:08 received 2 seconds later, 3 - 2 leaves 1, within the limit.
    const double diferenca = (*outroInstante - *instante) * 86400.0 - passados;
    if (std::abs(diferenca) > static_cast<double>(kConcordancia.count()))
      motivo = std::string(host) + " (" + *resposta + ") e " + std::string(outro) + " (" +
               *confirmacao + ") não concordam";
  }
  // converter has not run yet, so a refusal leaves the date, the time and the edits with their
  // earlier values.
  if (!motivo.empty()) {
    ctx_.portas.log.linha("hora da rede (daytime): " + motivo);
    run.RetornoHoraRede = "ERRO";
    return;
  }
  run.RetornoHoraRede = *resposta;
  converter(campos);
  ctx_.estado.setColor(C::L_HORA, cor);
  // The time kept is the first host's, so the count starts at its answer and takes in the wait for
  // the confirmation.
  respondeuEm_ = recebida;
}

// The other host is asked even when its own switch is off: E_WS2AT and E_WS3AT decide whose turn
// comes, not who may confirm.
void HoraDaRede::PEGADTHR2() {
  daytime(ctx_.estado.text(C::E_WS2), ctx_.estado.text(C::E_WS3), kCorLima);
}

void HoraDaRede::PEGADTHR3() {
  daytime(ctx_.estado.text(C::E_WS3), ctx_.estado.text(C::E_WS2), kCorAmarela);
}

bool HoraDaRede::tomarHoraRede() {
  auto& run = ctx_.run;
  auto& estado = ctx_.estado;
  // Starting from "ERRO" makes the result false when no source is switched on.
  run.RetornoHoraRede = "ERRO";
  if (estado.text(C::E_WS1AT) == "S") PEGADTHR1();
  if (run.RetornoHoraRede == "ERRO" && estado.text(C::E_WS2AT) == "S") PEGADTHR2();
  if (run.RetornoHoraRede == "ERRO" && estado.text(C::E_WS3AT) == "S") PEGADTHR3();
  return run.RetornoHoraRede != "ERRO";
}

bool HoraDaRede::trocarHorarioVerao() {
  auto& run = ctx_.run;
  auto& estado = ctx_.estado;
  // The date is checked before anything is changed, so the exception leaves the settings as they
  // were.
  const auto troca = LerDataRede(run.DataVeraoBoletim);
  if (!troca)
    throw std::invalid_argument(
        Trim(run.DataVeraoBoletim).empty()
            ? std::string("O boletim do fabricante não informa a data do horário de verão.")
            : "'" + run.DataVeraoBoletim + "' não é uma data válida");
  const auto hoje = LerDataRede(run.DataRede);
  // The stored date must differ from the bulletin's, so the change is made and told once and the
  // same bulletin read again passes by. An unreadable DataRede also skips it, and the button then
  // follows the stored setting.
  if (hoje && *troca <= *hoje && estado.text(C::E_HVERAODT) != run.DataVeraoBoletim) {
    estado.setText(C::E_HVERAODT, run.DataVeraoBoletim);
    estado.setText(C::E_HVERAO, run.VeraoBoletim);
    config_.gravarHorarioVerao();
    const std::string primeira = run.VeraoBoletim == "S"
                                     ? "O Emissor de NFe/NFCe/NFSe entrou em horário de verão !"
                                     : "O Emissor de NFe/NFCe/NFSe saiu do horário de verão !";
    ctx_.portas.dialogs.mensagem(primeira +
                                 "\rCaso queira mudar a configuração click no botão:\r"
                                 "\"Configurações\" -> aba \"EMPRESA\" e altere no quadro:\r"
                                 "\"Horário de verão\".");
  }
  const Controle botao = estado.text(C::E_HVERAO) == "S" ? C::R_HVERAOSIM : C::R_HVERAONAO;
  resultadoHandler_ = true;
  // Checking a button that is already checked would not run its click, so the conversion is then
  // called directly; otherwise setChecked runs the handler, which fills resultadoHandler_.
  if (estado.checked(botao))
    resultadoHandler_ = aplicarHorarioVerao(botao == C::R_HVERAOSIM);
  else
    estado.setChecked(botao);
  return resultadoHandler_;
}

bool HoraDaRede::aplicarHorarioVerao(bool verao) {
  auto& run = ctx_.run;
  auto& tz = ctx_.zelt.Configuracoes().WebServices().TimeZoneConf;
  // The zone is set first because paraHoraLocal reads the offset from this text.
  tz.SetTimeZoneStr(FusoHorarioEstado(ctx_.estado.text(C::E_NETUF), verao));
  if (run.RetornoHoraRede != "ACABOUDEACHAR" && !tomarHoraRede()) {
    EncerrarPrograma(ctx_, kTresTentativas);
    return false;
  }
  // Clearing the marker makes the next click ask the sources again; if it stayed, that click would
  // shift a time that is already local.
  run.RetornoHoraRede.clear();
  paraHoraLocal();
  return true;
}

// Unlike aplicarHorarioVerao, a failure here does not close the program: the caller decides.
bool HoraDaRede::sincronizar() {
  if (!tomarHoraRede()) return false;
  paraHoraLocal();
  return true;
}

void HoraDaRede::paraHoraLocal() {
  auto& run = ctx_.run;
  auto& estado = ctx_.estado;
  const std::string fuso = ctx_.zelt.Configuracoes().WebServices().TimeZoneConf.TimeZoneStr();
  // "-03:00": the sign, then hours and minutes.
  int minutos = 0;
  // For "-03:00" this gives 3 * 60 + 0 = 180, which the sign below makes -180. A text of another
  // length counts as no offset.
  if (fuso.size() == 6)
    minutos = ((fuso[1] - '0') * 10 + (fuso[2] - '0')) * 60 + (fuso[4] - '0') * 10 + (fuso[5] - '0');
  if (!fuso.empty() && fuso[0] == '-') minutos = -minutos;
  const TDateTime universal =
      LerDataRede(run.DataRede).value_or(0) + LerHoraRede(run.HoraRede).value_or(0);
  // Whole seconds, as the clock counts them: the rest stays in the clock's start.
  const auto agora = ctx_.portas.relogio.monotonico();
  const auto desde = respondeuEm_.value_or(agora);
  // After 7.8 seconds, 7 are added to the time and the clock is set from 7 seconds after the
  // answer, so the remaining 0.8 is not lost.
  const auto decorridos = std::chrono::duration_cast<std::chrono::seconds>(agora - desde);
  const TDateTime local = IncSecond(IncMinute(universal, minutos), decorridos.count());
  run.HoraRede = EscreverHoraRede(local);
  // With -03:00, 02:10 on the 12th becomes 23:10 on the 11th, so the date must follow. When
  // DataRede does not read, the sum started from day 0 and no date is written from it.
  if (DateOf(local) != DateOf(universal) && LerDataRede(run.DataRede)) {
    run.DataRede = EscreverDataRede(DateOf(local));
    estado.setText(C::E_DIANET, run.DataRede.substr(0, 2));
    estado.setText(C::E_MESNET, run.DataRede.substr(3, 2));
    estado.setText(C::E_ANONET, run.DataRede.substr(6, 4));
  }
  // The first hour of a day already has its date: the clock shows it in red.
  if (run.HoraRede.substr(0, 2) == "00") estado.setColor(C::L_HORA, kCorVermelha);
  relogio_.acertar(desde + decorridos);
}

}  // namespace jox
