/*
 * Runs the writer over a document and judges the outcome for the tests. Gerar collects verdict,
 * text and alerts in one record; the two Esperar functions build on it, one for variants that must
 * pass the schema and one for fields that must raise alerts. The rest are plain searches over the
 * text and the alerts.
 */
#include "tests/factory/NFeTestUtil.h"

#include <gmock/gmock.h>

#include "support/TestSupport.h"
#include "tests/factory/NFeFactory.h"

namespace jox::test {

Decimal4 D(const char* texto) {
  return Decimal4::Parse(texto);
}

Geracao Gerar(TNFe& nfe, const std::function<void(TNFeW&)>& ajustar) {
  TNFeW w(nfe);
  // Must run before GerarXml for the options to count; an empty function is skipped.
  if (ajustar) ajustar(w);
  Geracao g;
  g.ok = w.GerarXml();
  g.xml = w.Gerador.ArquivoFormatoXML;
  g.alertas = w.Gerador.ListaDeAlertas;
  return g;
}

std::string Trecho(const std::string& texto, const std::string& inicio, const std::string& fim) {
  const auto a = texto.find(inicio);
  if (a == std::string::npos) return {};
  // The end is sought past the start marker, so the markers cannot overlap.
  const auto b = texto.find(fim, a + inicio.size());
  if (b == std::string::npos) return {};
  return texto.substr(a, b + fim.size() - a);
}

std::string Item(const std::string& xml, int nItem) {
  // The closing quote keeps item 1 from matching item 10.
  return Trecho(xml, "<det nItem=\"" + std::to_string(nItem) + "\">", "</det>");
}

std::string Grupo(const std::string& xml, const std::string& tag) {
  // The character after the name keeps "ICMS" from matching "<ICMS00>". The form without
  // attributes is tried first over the whole text, so it wins even over an earlier one with
  // attributes.
  std::size_t p = xml.find("<" + tag + ">");
  if (p == std::string::npos) p = xml.find("<" + tag + " ");
  if (p == std::string::npos) return "";
  const std::string fecha = "</" + tag + ">";
  const std::size_t f = xml.find(fecha, p);
  return f == std::string::npos ? "" : xml.substr(p, f + fecha.size() - p);
}

std::vector<std::string> AlertasCom(const std::vector<std::string>& alertas,
                                    const std::string& marca) {
  std::vector<std::string> r;
  for (const auto& a : alertas)
    if (a.find(marca) != std::string::npos) r.push_back(a);
  return r;
}

int Contar(const std::string& texto, const std::string& agulha) {
  int n = 0;
  // Advancing by one counts overlaps: "aa" stands twice in "aaa".
  for (auto p = texto.find(agulha); p != std::string::npos; p = texto.find(agulha, p + 1)) ++n;
  return n;
}

std::string ErrosDeSchema(const std::string& xml, const std::string& schema) {
  TempDir dir;
  const auto arquivo = dir / "doc.xml";
  WriteFile(arquivo, xml);
  std::string saida;
  const int status = RunCommand("xmllint --noout --schema '" + (SchemasDir() / schema).string() +
                                    "' '" + arquivo.string() + "'",
                                &saida);
  // The exit status decides, not the output, since xmllint also prints a line for a valid file.
  if (status == 0) return {};
  return saida.empty() ? "xmllint exited with status " + std::to_string(status) : saida;
}

void PrintTo(const Variante& v, std::ostream* os) {
  *os << v.nome;
}

void EsperarVarianteValida(const Variante& v) {
  TNFe nfe = v.criar();
  const Geracao g = Gerar(nfe);
  EXPECT_TRUE(g.ok);
  EXPECT_THAT(g.alertas, ::testing::IsEmpty());
  for (const auto& trecho : v.trechos) EXPECT_THAT(g.xml, ::testing::HasSubstr(trecho));
  EXPECT_EQ(ErrosDeSchema(g.xml), "");
}

void EsperarAlertas(const CasoAlerta& c) {
  SCOPED_TRACE(c.nome);
  TNFe nfe = NFeBase55();
  c.preparar(nfe);
  const Geracao g = Gerar(nfe);
  EXPECT_FALSE(g.ok);
  // Compares the whole list, so an extra alert or another order fails too.
  EXPECT_EQ(g.alertas, c.alertas);
  EXPECT_THAT(g.xml, ::testing::HasSubstr(c.elemento));
  EXPECT_THAT(g.xml, ::testing::HasSubstr("</infNFe>"));
}

std::string TrocadoUmaVez(std::string texto, const std::string& de, const std::string& por) {
  const std::size_t at = texto.find(de);
  EXPECT_NE(at, std::string::npos) << de;
  // EXPECT_NE does not stop the function, and replace at npos would throw.
  if (at != std::string::npos) texto.replace(at, de.size(), por);
  return texto;
}

bool TemAlertaCom(const TGerador& g, const std::string& trecho, const std::string& msg) {
  for (const auto& a : g.ListaDeAlertas)
    if (a.find(trecho) != std::string::npos && a.find(msg) != std::string::npos) return true;
  return false;
}

}  // namespace jox::test
