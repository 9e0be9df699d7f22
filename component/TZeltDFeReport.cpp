/*
 * Keeps the folder and name of the PDF and formats quantities and unit values by the configured
 * decimals. Each of the two setters accepts a full path and may store the other's half, so the
 * order of calls matters: the later one wins. A stored folder ends in "/", and PathPDF works out
 * the default and the subfolder again at each reading.
 */
#include "component/TZeltDFeReport.h"

#include <cmath>
#include <filesystem>

#include "model/DocumentUtils.h"
#include "model/NumeroBR.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

// An empty folder stays empty; a slash added to it would point to the root.
std::string ComBarra(std::string pasta) {
  if (!pasta.empty() && pasta.back() != '/') pasta += '/';
  return pasta;
}

// The last part of a path, after its last "/".
std::string UltimaParte(const std::string& caminho) {
  std::size_t barra = caminho.find_last_of('/');
  return barra == std::string::npos ? caminho : caminho.substr(barra + 1);
}

bool TemExtensao(const std::string& nome) {
  std::size_t ponto = nome.find_last_of('.');
  return ponto != std::string::npos && ponto + 1 < nome.size();
}

}  // namespace

std::string TZeltDFeReport::PathPDF() {
  std::string pasta = Trim(pathPDF_);
  if (pasta.empty()) pasta = ComBarra(ProgramFolder().string()) + "pdf/";
  // The slash is checked again because an override of AcrescentarSubpastaPDF may return a folder
  // without one.
  if (UsaSeparadorPathPDF) pasta = ComBarra(AcrescentarSubpastaPDF(pasta));
  return pasta;
}

void TZeltDFeReport::SetPathPDF(const std::string& value) {
  if (value == pathPDF_) return;
  std::string caminho = Trim(value);
  std::string pasta = caminho;
  std::string nome;
  std::string ultima = UltimaParte(caminho);
  if (TemExtensao(ultima)) {
    // A dotted folder that exists stays a folder: only ".pdf" always names a file.
    std::error_code ec;
    bool pdf = EndsWith(LowerCase(ultima), ".pdf");
    // With the error code the check does not throw; a path that cannot be examined counts as no
    // folder, so its last part becomes the name.
    if (pdf || !std::filesystem::is_directory(caminho, ec)) {
      nome = ultima;
      pasta = caminho.substr(0, caminho.size() - ultima.size());
    }
  }
  if (!pasta.empty()) pathPDF_ = ComBarra(pasta);
  if (!nome.empty()) SetNomeDocumento(nome);
}

void TZeltDFeReport::SetNomeDocumento(const std::string& value) {
  if (value == nomeDocumento_) return;
  std::string nome = Trim(value);
  std::size_t barra = nome.find_last_of('/');
  if (barra != std::string::npos) {
    pathPDF_ = nome.substr(0, barra + 1);
    nome = nome.substr(barra + 1);
  }
  // "/a/" stops here with the folder changed and the old name kept; "/a/nota" goes on and stores
  // "nota.pdf".
  if (nome.empty()) return;
  if (!TemExtensao(nome)) nome += ".pdf";
  nomeDocumento_ = nome;
}

std::string TZeltDFeReport::FormatarQuantidade(double dValor, bool dForcarDecimais) const {
  if (dValor - std::trunc(dValor) <= 0 && !dForcarDecimais) return FloatToStrBR(dValor);
  if (casasDecimais_.Formato == tdetMascara) return FormatarNumeroBR(dValor, casasDecimais_.MaskqCom);
  return FormatarNumeroBR(dValor, MascaraDecimais(casasDecimais_.qCom()));
}

std::string TZeltDFeReport::FormatarValorUnitario(double dValor) const {
  if (casasDecimais_.Formato == tdetMascara)
    return FormatarNumeroBR(dValor, casasDecimais_.MaskvUnCom);
  return FormatarNumeroBR(dValor, MascaraDecimais(casasDecimais_.vUnCom()));
}

}  // namespace jox
