#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "model/Decimal.h"
#include "model/TGerador.h"
#include "model/TNFe.h"
#include "xml/TNFeW.h"

namespace jox::test {

// Helpers the writer and reader tests share: running the writer, cutting pieces of its text and
// checking a text against the official schema.

Decimal4 D(const char* texto);

// The XML declaration the component writes before its documents.
inline constexpr char kDeclaracaoXml[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The text with its first `de` replaced by `por`; fails the calling test when `de` is not there.
std::string TrocadoUmaVez(std::string texto, const std::string& de, const std::string& por);

// Whether one of the generator's alerts holds both `trecho` and `msg`.
bool TemAlertaCom(const TGerador& g, const std::string& trecho, const std::string& msg);

// What one run of the writer leaves: its verdict, the text and the alerts.
struct Geracao {
  bool ok = false;
  std::string xml;
  std::vector<std::string> alertas;
};

// Writes `nfe`; `ajustar`, when given, sets the writer's options first.
Geracao Gerar(TNFe& nfe, const std::function<void(TNFeW&)>& ajustar = {});

// From the first `inicio` through the `fim` that follows it; empty when either is missing.
std::string Trecho(const std::string& texto, const std::string& inicio, const std::string& fim);

// The det group of item `nItem`; empty when absent.
std::string Item(const std::string& xml, int nItem);

// The first element `tag` (with or without attributes) through its closing tag; "" if absent.
std::string Grupo(const std::string& xml, const std::string& tag);

// The alerts whose text holds `marca`, for documents of old layouts whose other groups may
// raise alerts of their own.
std::vector<std::string> AlertasCom(const std::vector<std::string>& alertas,
                                    const std::string& marca);

// How many times `agulha` stands in `texto` (overlapping ones too).
int Contar(const std::string& texto, const std::string& agulha);

// xmllint's verdict on the text against `schema` of the official set: empty when the schema
// accepts it, else what xmllint printed (never empty on a failure, so a lost xmllint cannot
// pass for a valid text).
std::string ErrosDeSchema(const std::string& xml, const std::string& schema = "nfe_v4.00.xsd");

// A document variant that, written at 4.00, the official schema accepts without any alert.
struct Variante {
  const char* nome;
  TNFe (*criar)();
  std::vector<std::string> trechos;  // text the variant is there to produce
};

// Keeps the variant's name, not its bytes, in the test names that CTest lists.
void PrintTo(const Variante& v, std::ostream* os);

// Names each instance of a suite over variants by the variant.
struct NomeDaVariante {
  std::string operator()(const ::testing::TestParamInfo<Variante>& info) const {
    return info.param.nome;
  }
};

// Writes the variant and checks it: written, no alert, every expected text, schema-valid.
void EsperarVarianteValida(const Variante& v);

// A field outside its layout: the writer fails and reports exactly `alertas`, yet writes the
// element and the whole document all the same.
struct CasoAlerta {
  const char* nome;
  void (*preparar)(TNFe&);
  const char* elemento;  // the element, still written
  std::vector<std::string> alertas;
};

// Writes the base NF-e changed by the case and checks it as above.
void EsperarAlertas(const CasoAlerta& c);

}  // namespace jox::test
