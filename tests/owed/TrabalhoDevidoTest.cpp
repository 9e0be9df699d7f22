#include "owed/TrabalhoDevido.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace jox::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Item = TrabalhoDevido::Item;
using Desfecho = TrabalhoDevido::Desfecho;

// Kinds of records in memory: what each lists, and the turns the walk gives them, in order.
struct Registros {
  std::map<std::string, std::vector<Item>> listados;
  std::vector<std::string> turnos;
  std::vector<std::string> aguardando;
  std::set<std::string> seguem;   // ids that go on by themselves
  std::set<std::string> devidos;  // ids still owed after their turn

  TrabalhoDevido::Tipo Tipo(const std::string& nome) {
    return {nome, [this, nome] { return listados[nome]; },
            [this](const Item& i) {
              turnos.push_back(i.id);
              return seguem.count(i.id) ? Desfecho::Segue : Desfecho::Concluido;
            },
            [this](const Item& i) { return devidos.count(i.id) > 0; },
            [this](const Item& i) { aguardando.push_back(i.id); }};
  }
};

TEST(TrabalhoDevido, TheOldestRecordGoesFirstWhateverItsKind) {
  Registros r;
  r.listados["NFE"] = {{"NFE", "nfe-3", "K3", true, 30}, {"NFE", "nfe-1", "K1", true, 10}};
  r.listados["EVENTO"] = {{"EVENTO", "inut-2", "", false, 20}, {"EVENTO", "inut-0", "", false, 5}};
  r.listados["OFFLINE"] = {{"OFFLINE", "off-1", "K9", true, 10}};
  TrabalhoDevido walk;
  for (const char* t : {"NFE", "EVENTO", "OFFLINE"}) walk.registrar(r.Tipo(t));
  bool terminou = false;
  walk.iniciar([&] { terminou = true; });
  // Of the same moment, the kinds in the order they were registered.
  EXPECT_THAT(r.turnos, ElementsAre("inut-0", "nfe-1", "off-1", "inut-2", "nfe-3"));
  EXPECT_TRUE(terminou);
  EXPECT_FALSE(walk.emCurso());
}

// A record that goes on by itself holds the walk until it is told it ended; a word to go on
// with nothing waited for changes nothing.
TEST(TrabalhoDevido, ARecordThatGoesOnByItselfHoldsTheWalk) {
  Registros r;
  r.listados["NFE"] = {
      {"NFE", "a", "K1", true, 1}, {"NFE", "b", "K2", true, 2}, {"NFE", "c", "K3", true, 3}};
  r.seguem = {"a", "b"};
  TrabalhoDevido walk;
  walk.registrar(r.Tipo("NFE"));
  int fins = 0;
  walk.iniciar([&] { ++fins; });
  EXPECT_THAT(r.turnos, ElementsAre("a"));
  EXPECT_TRUE(walk.aguardando());
  walk.seguir();
  EXPECT_THAT(r.turnos, ElementsAre("a", "b"));
  walk.seguir();
  EXPECT_THAT(r.turnos, ElementsAre("a", "b", "c"));
  EXPECT_EQ(fins, 1);
  walk.seguir();
  EXPECT_EQ(fins, 1);
  EXPECT_EQ(r.turnos.size(), 3u);
}

// A walk told it may not go on (the working folder is no longer the program's) stops where it is:
// the records after stay owed, neither a word to go on nor the end takes them, and it does not
// end as a finished walk; stopped while a record goes on by itself, the same.
TEST(TrabalhoDevido, AWalkThatMayNotGoOnStopsWhereItIs) {
  for (const bool segue : {false, true}) {
    SCOPED_TRACE(segue ? "while a record goes on by itself" : "between records");
    Registros r;
    r.listados["NFE"] = {
        {"NFE", "a", "K1", true, 1}, {"NFE", "b", "K2", true, 2}, {"NFE", "c", "K3", true, 3}};
    if (segue) r.seguem = {"a"};
    TrabalhoDevido walk;
    walk.registrar(r.Tipo("NFE"));
    // The folder goes once the first record had its turn.
    walk.podeSeguir = [&] { return r.turnos.empty(); };
    int fins = 0;
    walk.iniciar([&] { ++fins; });
    if (segue) {
      EXPECT_TRUE(walk.aguardando());
      walk.seguir();
    }
    EXPECT_THAT(r.turnos, ElementsAre("a"));
    EXPECT_FALSE(walk.emCurso());
    EXPECT_FALSE(walk.aguardando());
    walk.seguir();
    EXPECT_THAT(r.turnos, ElementsAre("a"));
    EXPECT_EQ(fins, 0);
  }
}

// An event of a document comes after the document's own record, whatever their times; when the
// document is still owed after its turn, the event waits, told, and is not taken.
TEST(TrabalhoDevido, ARecordAboutADocumentWaitsForTheDocument) {
  Registros r;
  r.listados["EVENTO"] = {{"EVENTO", "cancela-K1", "K1", false, 1},
                          {"EVENTO", "cancela-K2", "K2", false, 2},
                          {"EVENTO", "inutiliza", "", false, 3}};
  r.listados["NFE"] = {{"NFE", "nfe-K1", "K1", true, 5}, {"NFE", "nfe-K2", "K2", true, 6}};
  r.seguem = {"nfe-K1", "nfe-K2"};
  r.devidos = {"nfe-K2"};
  TrabalhoDevido walk;
  walk.registrar(r.Tipo("NFE"));
  walk.registrar(r.Tipo("EVENTO"));
  walk.iniciar();
  // The inutilização is about no document: it keeps its place.
  EXPECT_THAT(r.turnos, ElementsAre("inutiliza", "nfe-K1"));
  walk.seguir();
  EXPECT_THAT(r.turnos, ElementsAre("inutiliza", "nfe-K1", "cancela-K1", "nfe-K2"));
  walk.seguir();
  EXPECT_THAT(r.turnos, ElementsAre("inutiliza", "nfe-K1", "cancela-K1", "nfe-K2"));
  EXPECT_THAT(r.aguardando, ElementsAre("cancela-K2"));
  EXPECT_FALSE(walk.emCurso());
}

TEST(TrabalhoDevido, NothingOwedEndsAtOnce) {
  Registros r;
  TrabalhoDevido walk;
  walk.registrar(r.Tipo("NFE"));
  bool terminou = false;
  walk.iniciar([&] { terminou = true; });
  EXPECT_TRUE(terminou);
  EXPECT_THAT(r.turnos, IsEmpty());
}

}  // namespace
}  // namespace jox::test
