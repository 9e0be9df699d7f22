#include "reports/engine/ImpressoraEmSegundoPlano.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "reports/engine/BandReport.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportLayouter.h"
#include "support/RecordingPrintSink.h"

namespace jox {
namespace {

using testing::ElementsAre;

// A one-page document whose only text is `texto`.
LaidDocument PaginaComTexto(const std::string& texto, const std::shared_ptr<ReportFonts>& fontes) {
  BandReport r;
  r.AddBody("banda", 100).Add<ReportLabel>("texto", 50, 50, 400, 20).text = texto;
  return ReportLayouter(fontes).Prepare(r);
}

std::vector<std::string> Textos(const test::RecordingPrintSink& sink) {
  std::vector<std::string> t;
  for (const auto& r : sink.jobs)
    t.push_back(r.job.title + ":" + r.doc.pages.at(0).TextItem("texto")->Text() + ":" + r.printer + ":" +
                std::to_string(r.copies));
  return t;
}

// Jobs asked for while kept are drawn once handed over, in their order, on a thread that is not
// the caller's, each with the printer and copies set when it was asked for; the record runs once
// the last is accepted, and the outcome is given once. A job asked for afterwards is drawn on the
// caller's thread with the setting of now.
TEST(ImpressoraEmSegundoPlano, KeptJobsAreDrawnInOrderOnItsThreadThenTheirRecordRuns) {
  test::RecordingPrintSink sink;
  ImpressoraEmSegundoPlano impressora(sink);
  auto fontes = std::make_shared<ReportFonts>();
  std::vector<std::size_t> jobsAoRegistrar;
  impressora.reter();
  impressora.SetPrinterName("Laser");
  impressora.SetCopies(2);
  impressora.Print(PaginaComTexto("PRIMEIRA", fontes), {"um"});
  impressora.SetPrinterName("Termica");
  impressora.SetCopies(1);
  impressora.Print(PaginaComTexto("SEGUNDA", fontes), {"dois"});
  EXPECT_TRUE(sink.jobs.empty());
  ASSERT_TRUE(impressora.entregar([&] {
    jobsAoRegistrar.push_back(sink.jobs.size());
    return std::string("registro");
  }));
  impressora.esperar();
  EXPECT_FALSE(impressora.desenhando());
  const auto desfecho = impressora.desfecho();
  ASSERT_TRUE(desfecho.has_value());
  EXPECT_EQ(desfecho->falha, "");
  EXPECT_EQ(desfecho->registro, "registro");
  EXPECT_FALSE(impressora.desfecho().has_value());
  EXPECT_THAT(jobsAoRegistrar, ElementsAre(2u));
  EXPECT_THAT(Textos(sink), ElementsAre("um:PRIMEIRA:Laser:2", "dois:SEGUNDA:Termica:1"));
  for (const auto& r : sink.jobs) EXPECT_NE(r.thread, std::this_thread::get_id());
  // The thread's pages are measured with fonts of their own, from the same files.
  ASSERT_NE(sink.jobs[0].doc.fonts, nullptr);
  EXPECT_NE(sink.jobs[0].doc.fonts, fontes);
  EXPECT_EQ(sink.jobs[0].doc.fonts->Folders(), fontes->Folders());

  impressora.Print(PaginaComTexto("TERCEIRA", fontes), {"tres"});
  ASSERT_EQ(sink.jobs.size(), 3u);
  EXPECT_EQ(Textos(sink)[2], "tres:TERCEIRA:Termica:1");
  EXPECT_EQ(sink.jobs[2].thread, std::this_thread::get_id());
}

// What keeps a kept job from the printer, each as its own case: the printer refusing one (the
// jobs after it are not drawn, and nothing is recorded), and the kept jobs dropped before they
// were handed over (nothing is drawn, and nothing is handed).
TEST(ImpressoraEmSegundoPlano, AJobRefusedOrDroppedRecordsNothing) {
  struct Caso {
    const char* nome;
    bool descartar;
    std::string falha;
  };
  const Caso casos[] = {{"refused by the printer", false, "Nenhuma impressora instalada."},
                        {"dropped before the hand-over", true, ""}};
  auto fontes = std::make_shared<ReportFonts>();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    test::RecordingPrintSink sink;
    sink.falha = c.falha;
    ImpressoraEmSegundoPlano impressora(sink);
    int tentados = 0;
    sink.antes = [&](bool) { ++tentados; };
    bool registrado = false;
    impressora.reter();
    impressora.Print(PaginaComTexto("PRIMEIRA", fontes), {"um"});
    impressora.Print(PaginaComTexto("SEGUNDA", fontes), {"dois"});
    if (c.descartar) {
      impressora.descartar();
      EXPECT_FALSE(impressora.entregar([&] {
        registrado = true;
        return std::string();
      }));
      EXPECT_FALSE(impressora.desfecho().has_value());
    } else {
      ASSERT_TRUE(impressora.entregar([&] {
        registrado = true;
        return std::string();
      }));
      impressora.esperar();
      const auto desfecho = impressora.desfecho();
      ASSERT_TRUE(desfecho.has_value());
      EXPECT_EQ(desfecho->falha, c.falha);
    }
    EXPECT_EQ(tentados, c.descartar ? 0 : 1);
    EXPECT_TRUE(sink.jobs.empty());
    EXPECT_FALSE(registrado);
  }
}

// The print's record fails on the printer's thread beyond what it tells (memory exhausted): the
// thread goes on, and whoever takes the print's outcome gets that failure raised, once, to tell
// it where it waits; the next print is drawn and recorded as usual.
TEST(ImpressoraEmSegundoPlano, ARecordThatThrowsIsRaisedOnceToWhoeverTakesTheOutcome) {
  test::RecordingPrintSink sink;
  ImpressoraEmSegundoPlano impressora(sink);
  auto fontes = std::make_shared<ReportFonts>();
  impressora.reter();
  impressora.Print(PaginaComTexto("PRIMEIRA", fontes), {"um"});
  ASSERT_TRUE(impressora.entregar([]() -> std::string { throw std::bad_alloc(); }));
  impressora.esperar();
  EXPECT_THROW(impressora.desfecho(), std::bad_alloc);
  EXPECT_FALSE(impressora.desfecho().has_value());

  impressora.reter();
  impressora.Print(PaginaComTexto("SEGUNDA", fontes), {"dois"});
  ASSERT_TRUE(impressora.entregar([] { return std::string("registro"); }));
  impressora.esperar();
  const auto desfecho = impressora.desfecho();
  ASSERT_TRUE(desfecho.has_value());
  EXPECT_EQ(desfecho->falha, "");
  EXPECT_EQ(desfecho->registro, "registro");
  EXPECT_EQ(sink.jobs.size(), 2u);
}

// The check asked before each job (the working folder still the program's) refuses the second:
// the first is drawn, the second and those after it are not, the outcome names the cause and
// nothing is recorded.
TEST(ImpressoraEmSegundoPlano, AJobTheCheckRefusesIsNotDrawnNorAnyAfterIt) {
  const std::string causa = "A pasta de trabalho /w foi movida ou substituída.";
  test::RecordingPrintSink sink;
  ImpressoraEmSegundoPlano impressora(sink);
  auto fontes = std::make_shared<ReportFonts>();
  impressora.reter();
  for (const char* texto : {"PRIMEIRA", "SEGUNDA", "TERCEIRA"})
    impressora.Print(PaginaComTexto(texto, fontes), {texto});
  int perguntas = 0;
  bool registrado = false;
  ASSERT_TRUE(impressora.entregar(
      [&] {
        registrado = true;
        return std::string();
      },
      {}, [&] { return ++perguntas == 1 ? std::string() : causa; }));
  impressora.esperar();
  const auto desfecho = impressora.desfecho();
  ASSERT_TRUE(desfecho.has_value());
  EXPECT_EQ(desfecho->falha, causa);
  EXPECT_EQ(perguntas, 2);
  ASSERT_EQ(sink.jobs.size(), 1u);
  EXPECT_EQ(sink.jobs[0].job.title, "PRIMEIRA");
  EXPECT_FALSE(registrado);
}

// Whoever waits for a print handed over is woken by the thread once, after its outcome is there
// to take, whether the printer accepted the job or refused it; a print handed over without a wake
// wakes nobody.
TEST(ImpressoraEmSegundoPlano, TheThreadWakesWhoeverWaitsOnceTheOutcomeIsThere) {
  struct Caso {
    const char* nome;
    std::string falha;
  };
  const Caso casos[] = {{"accepted", ""}, {"refused", "Nenhuma impressora instalada."}};
  auto fontes = std::make_shared<ReportFonts>();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    test::RecordingPrintSink sink;
    sink.falha = c.falha;
    ImpressoraEmSegundoPlano impressora(sink);
    std::mutex m;
    std::condition_variable mudou;
    int despertares = 0;
    bool desenhandoAoDespertar = true;
    const auto despertar = [&] {
      const bool desenhando = impressora.desenhando();
      std::lock_guard lock(m);
      ++despertares;
      desenhandoAoDespertar = desenhando;
      mudou.notify_all();
    };
    impressora.reter();
    impressora.Print(PaginaComTexto("PRIMEIRA", fontes), {"um"});
    ASSERT_TRUE(impressora.entregar([] { return std::string(); }, despertar));
    {
      std::unique_lock lock(m);
      ASSERT_TRUE(mudou.wait_for(lock, std::chrono::minutes(1), [&] { return despertares > 0; }));
      EXPECT_FALSE(desenhandoAoDespertar);
    }
    const auto desfecho = impressora.desfecho();
    ASSERT_TRUE(desfecho.has_value());
    EXPECT_EQ(desfecho->falha, c.falha);

    // The next print, handed over without a wake, ends unheard.
    impressora.reter();
    impressora.Print(PaginaComTexto("SEGUNDA", fontes), {"dois"});
    ASSERT_TRUE(impressora.entregar([] { return std::string(); }));
    impressora.esperar();
    EXPECT_TRUE(impressora.desfecho().has_value());
    std::lock_guard lock(m);
    EXPECT_EQ(despertares, 1);
  }
}

// The preview's answer (a job reached the printer from it, or none) is passed on and kept for the
// forms' callers, given once. A preview opened from another's event loop closes first: the answer
// kept once the outer one returns is the outer one's.
TEST(ImpressoraEmSegundoPlano, ThePreviewsAnswerIsPassedOnAndKeptOnce) {
  test::RecordingPrintSink sink;
  ImpressoraEmSegundoPlano impressora(sink);
  auto fontes = std::make_shared<ReportFonts>();
  const LaidDocument doc = PaginaComTexto("PREVIA", fontes);
  EXPECT_FALSE(impressora.respostaDaPrevia().has_value());
  for (const bool imprime : {true, false}) {
    SCOPED_TRACE(imprime);
    sink.previaImprime = imprime;
    EXPECT_EQ(impressora.Preview(doc, {"DANFe", "a.pdf"}), imprime);
    EXPECT_EQ(impressora.respostaDaPrevia(), std::optional<bool>(imprime));
    EXPECT_FALSE(impressora.respostaDaPrevia().has_value());
  }

  // The outer preview is closed without printing; the one opened from it was printed.
  int abertas = 0;
  sink.antes = [&](bool preview) {
    if (!preview || abertas++ > 0) return;
    sink.previaImprime = true;
    EXPECT_TRUE(impressora.Preview(doc, {"interna", "b.pdf"}));
    sink.previaImprime = false;
  };
  EXPECT_FALSE(impressora.Preview(doc, {"externa", "c.pdf"}));
  EXPECT_EQ(abertas, 2);
  EXPECT_EQ(impressora.respostaDaPrevia(), std::optional<bool>(false));
}

}  // namespace
}  // namespace jox
