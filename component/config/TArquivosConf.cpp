/*
 * Holds the file settings and builds the folder names for stored files. A folder starts from the
 * given path or PathSalvar, and the entries of OrdenacaoPath add their levels in list order;
 * GetPath also creates the result. Blank folder settings receive their default on first reading
 * and keep it, so reading can change the object.
 */
#include "component/config/TArquivosConf.h"

#include "component/config/IDonoConfiguracoes.h"
#include "component/config/TConfiguracoes.h"
#include "component/config/TWebServicesConf.h"
#include "component/detail/Pastas.h"
#include "component/ssl/TDFeSSL.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

// The stored folder (or its default), trimmed and ended with a separator. Put in that form
// once: the folders are read for every document.
const std::filesystem::path& LerPasta(std::filesystem::path& stored, const char* padrao) {
  if (stored.empty()) stored = detail::PastaDeTrabalho() / padrao;
  const std::string& texto = stored.native();
  // Rewrites the stored path only when it has outer blanks or no final separator; once it is in
  // form, later reads just return it.
  if (TrimView(texto).size() != texto.size() ||
      texto.back() != std::filesystem::path::preferred_separator)
    stored = detail::ComSeparadorFinal(Trim(texto));
  return stored;
}

}  // namespace

const std::filesystem::path& TArquivosConf::PathSalvar() {
  return LerPasta(pathSalvar_, "Docs");
}

const std::filesystem::path& TArquivosConf::PathSchemas() {
  return LerPasta(pathSchemas_, "Schemas");
}

std::filesystem::path TArquivosConf::IniServicos() {
  // The default is worked out once and stored, so a later change of ResourceName does not alter
  // it.
  if (iniServicos_.empty())
    iniServicos_ = detail::PastaDeTrabalho() / (owner_.WebServices().ResourceName + ".ini");
  return iniServicos_;
}

void TArquivosConf::SetSepararPorDia(bool value) {
  separarPorDia_ = value;
  // The day level is only added inside the month level, so the two setters keep "day without
  // month" from arising.
  if (value) separarPorMes_ = true;
}

void TArquivosConf::SetSepararPorMes(bool value) {
  separarPorMes_ = value;
  if (!value) separarPorDia_ = false;
}

std::filesystem::path TArquivosConf::GetPath(const std::filesystem::path& APath,
                                             const std::string& ALiteral, const std::string& CNPJ,
                                             const std::string& IE, TDateTime Data,
                                             const std::string& ModeloDescr) {
  std::filesystem::path dir = NomeDaPasta(APath, ALiteral, CNPJ, IE, Data, ModeloDescr);
  // An existing folder is no error here; a folder that cannot be made raises an exception.
  std::filesystem::create_directories(dir);
  return dir;
}

std::filesystem::path TArquivosConf::NomeDaPasta(const std::filesystem::path& APath,
                                                 const std::string& ALiteral,
                                                 const std::string& CNPJ, const std::string& IE,
                                                 TDateTime Data, const std::string& ModeloDescr) {
  std::string dir = APath.empty() ? PathSalvar().string() : APath.string();

  // An order set by the caller is left alone. Otherwise the flags fill it once, as CNPJ, IE,
  // model, date, literal; a flag switched on later adds no new entry, though the date entry still
  // reads the year, month and day flags each time.
  if (OrdenacaoPath.Count() == 0) {
    if (SepararPorCNPJ) OrdenacaoPath.Add().Item = opCNPJ;
    if (SepararPorIE) OrdenacaoPath.Add().Item = opIE;
    if (SepararPorModelo) OrdenacaoPath.Add().Item = opModelo;
    if (SepararPorAno || SepararPorMes() || SepararPorDia()) OrdenacaoPath.Add().Item = opData;
    if (AdicionarLiteral) OrdenacaoPath.Add().Item = opLiteral;
  }

  IDonoConfiguracoes* dono = owner_.Owner();
  for (std::size_t i = 0; i < OrdenacaoPath.Count(); ++i) {
    switch (OrdenacaoPath.Items(i).Item) {
      case opCNPJ: {
        std::string digitos = OnlyNumbers(CNPJ);
        // Without a CNPJ from the caller, the certificate's is used; if that has no digits either,
        // the level is left out.
        if (digitos.empty() && dono) digitos = OnlyNumbers(dono->SSL().CertCNPJ());
        if (!digitos.empty()) detail::AdicionarNivel(dir, digitos);
        break;
      }
      case opModelo: {
        // The level is there even without a name, as an empty step.
        const std::string modelo =
            !ModeloDescr.empty() || !dono ? ModeloDescr : dono->GetNomeModeloDFe();
        detail::AdicionarNivel(dir, modelo);
        break;
      }
      case opData: {
        const TDateTime dia = Data == 0 ? Now() : Data;
        if (SepararPorAno) detail::AdicionarNivel(dir, FormatDateTime("yyyy", dia));
        if (SepararPorMes()) {
          // The month carries the year when there is no year level, so months of different years
          // stay apart: 5 March 2024 gives 2024, 03, 05 with all three flags, and 202403, 05
          // without the year.
          detail::AdicionarNivel(dir, FormatDateTime(SepararPorAno ? "mm" : "yyyymm", dia));
          if (SepararPorDia()) detail::AdicionarNivel(dir, FormatDateTime("dd", dia));
        }
        break;
      }
      case opLiteral:
        // A path that already ends with the literal does not receive it a second time.
        if (!ALiteral.empty() && !EndsWith(dir, ALiteral)) detail::AdicionarNivel(dir, ALiteral);
        break;
      case opIE: {
        const std::string digitos = OnlyNumbers(IE);
        // An IE without digits, such as "ISENTO", adds no level.
        if (!digitos.empty()) detail::AdicionarNivel(dir, digitos);
        break;
      }
      case opNenhum:
        break;
    }
  }
  return dir;
}

}  // namespace jox
