/*
 * Takes the recipient's number and state from the first file of the watch folder, queries the
 * taxpayer registry through the component, and can write the answer back into that file. consultar
 * fills the panel and keeps in consultado_ the path, lines and bytes the query was based on.
 * B_GRAVACONSCADClick relies on that snapshot: it writes only while the file still has the same
 * content. A number with wrong check digits never reaches the query; abrirCorrecao opens the
 * editor for it instead.
 */
#include "app/editor/ConsultaDestinatario.h"

#include <exception>

#include "app/editor/EditorTxt.h"
#include "app/pipeline/PastaEntrada.h"
#include "component/TZeltNFe.h"
#include "component/services/TNFeConsultaCadastro.h"
#include "component/services/TWebServices.h"
#include "model/DateTime.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "txt/DigitosVerificadores.h"
#include "txt/LayoutTxt.h"

namespace jox {

using C = Controle;

namespace {

constexpr char kSemNumero[] =
    "Não foi encontrado neste arquivo o C.N.P.J. (14 números)\rou o C.P.F. (11 números) do "
    "Destinatário para a consulta.";
constexpr char kConsultaAlterada[] =
    "O arquivo foi alterado ou retirado da pasta depois da consulta,\ras informações da consulta "
    "não foram gravadas: ";

// The number shaped by its own characters; an empty one gives only the punctuation.
std::string Mascarar(const std::string& s, std::initializer_list<std::pair<std::size_t, const char*>> partes) {
  // Takes each group from where the last one ended, then adds its separator even if the group is
  // short. As a CPF, "12345678901" gives "123.456.789-01", "1234" gives "123.4.-" and an empty
  // text "..-". The test on i keeps substr from throwing once the text has run out.
  std::string r;
  std::size_t i = 0;
  for (const auto& [tamanho, depois] : partes) {
    if (i < s.size()) r += s.substr(i, tamanho);
    i += tamanho;
    r += depois;
  }
  return r;
}
std::string MascararCnpj(const std::string& s) { return Mascarar(s, {{2, "."}, {3, "."}, {3, "/"}, {4, "-"}, {2, ""}}); }
std::string MascararCpf(const std::string& s) { return Mascarar(s, {{3, "."}, {3, "."}, {3, "-"}, {2, ""}}); }

std::string DataCurta(TDateTime t) {
  // Zero stands for no date, so the box stays empty instead of showing a day nobody reported.
  if (t == 0) return {};
  const DateParts d = DecodeDateTime(t);
  return IntToZeroPadded(d.day, 2) + "/" + IntToZeroPadded(d.month, 2) + "/" + IntToZeroPadded(d.year, 4);
}

std::string LerBytes(const std::filesystem::path& arquivo) {
  try {
    return ReadTextFile(arquivo).text;
  } catch (const EFile&) {
    // An unreadable file looks like an empty one here, which is why the write also asks whether
    // the file exists.
    return {};
  }
}

}  // namespace

// Opens the editor over the loaded text and shows the panel for a new number, with the wrong one
// already in its box and the focus on it. Only the box of the given type is filled.
void ConsultaDestinatario::abrirCorrecao(TipoDocumento tipo, const std::string& digitos) {
  AppState& e = ctx_.estado;
  EditorRegistros& editor = editor_.editor();
  editor_.abrirSobreTexto(true);
  editor.mostrarLinha(2);
  editor_.sincronizar();
  const bool cnpj = tipo == TipoDocumento::Cnpj;
  e.setText(C::L_SEMCNPJCPF1, cnpj ? "O número do C.N.P.J. é inválido." : "O número do C.P.F. é inválido.");
  e.setText(C::L_SEMCNPJCPF2, "Você pode definir o C.N.P.J. ou C.P.F. correto agora ...");
  e.setText(cnpj ? C::M_SEMCNPJ : C::M_SEMCPF, cnpj ? FormatarCnpj(digitos) : FormatarCpf(digitos));
  e.setVisible(C::P_SEMCPFCNPJ, true);
  ctx_.portas.janela.focar(cnpj ? C::M_SEMCNPJ : C::M_SEMCPF);
}

void ConsultaDestinatario::consultar() {
  AppState& e = ctx_.estado;
  const auto primeiro = PastaEntrada::Primeiro(e.text(C::VETXT));
  // An empty watch folder ends the query without a message.
  if (!primeiro) return;
  e.setText(C::L_TXTCAMINHO, primeiro->string());
  TxtSession& txt = ctx_.txt;
  try {
    txt.carregar(*primeiro);
  } catch (const EFile& erro) {
    ctx_.portas.dialogs.mensagem(erro.what());
    return;
  }
  // Taken before the query, so a change made to the file while the answer is awaited or read is
  // noticed when writing.
  consultado_ = Consultado{*primeiro, txt.memo().linhas(), LerBytes(*primeiro)};

  std::string cnpj, cpf, uf;
  bool cnpjInvalido = false, cpfInvalido = false;
  const LinhasTxt linhas(txt.memo().linhas(), txt.memo().trocaEComercial());
  // Stops as soon as the state and one of the two numbers are known: with E02 followed by E05, the
  // lines after E05 are not read. If either is missing, the scan goes to the end of the text.
  for (int n = 2; n < linhas.contagem() && !(!uf.empty() && (!cnpj.empty() || !cpf.empty())); ++n) {
    const CamposLinha campos = linhas.campos(n);
    const std::string id = LayoutTxt::NormalizarId(campos[1]);
    if (id == "E02" || id == "TOMACNPJ") {
      // Reduced to digits first, so a number typed with punctuation passes the check and the
      // 14-digit test below.
      cnpj = OnlyNumbers(campos[2]);
      cnpjInvalido = !CnpjValido(cnpj);
    } else if (id == "E03" || id == "TOMACPF") {
      cpf = OnlyNumbers(campos[2]);
      cpfInvalido = !CpfValido(cpf);
    } else if (id == "E05") {
      // The state is field 8 of an E05 record but field 2 of TOMAUF; field 1 is the record's
      // identifier in both.
      uf = campos[8];
    } else if (id == "TOMAUF") {
      uf = campos[2];
    }
  }
  // A wrong CNPJ wins over a wrong CPF.
  if (cnpjInvalido) return abrirCorrecao(TipoDocumento::Cnpj, cnpj);
  if (cpfInvalido) return abrirCorrecao(TipoDocumento::Cpf, cpf);
  // No number to ask for: the component would ask for the one of its previous query.
  if (cnpj.size() != 14 && cpf.size() != 11) {
    // Reached when neither number has its full length, for instance when the text has no recipient
    // record at all.
    ctx_.portas.dialogs.mensagem(kSemNumero);
    return;
  }

  TNFeConsultaCadastro& consulta = ctx_.zelt.WebServices().ConsultaCadastro();
  bool ok = false;
  try {
    // The certificate is set from the settings for each query, before Executar, so a change made
    // there takes effect on the next one.
    auto& certificados = ctx_.zelt.Configuracoes().Certificados();
    certificados.SetNumeroSerie(UpperCase(Trim(e.text(C::E_CERTNUM))));
    certificados.SetSenha(e.text(C::E_CERTSENHA));
    consulta.SetUF(uf);
    if (cnpj.size() == 14) {
      consulta.SetCNPJ(cnpj);
      e.setVisible(C::P_CONSCADFISICA, false);
    }
    if (cpf.size() == 11) {
      consulta.SetCPF(cpf);
      e.setVisible(C::P_CONSCADFISICA, true);
    }
    // A false result is no exception: the code and reason are still shown below, with no registry
    // entry offered.
    ok = consulta.Executar();
  } catch (const std::exception& erro) {
    ctx_.portas.dialogs.mensagem(erro.what());
    return;
  }

  e.setText(C::E_CONSCADCSTAT, std::to_string(consulta.cStat()));
  e.setText(C::E_CONSCADMOTIVO, consulta.xMotivo());
  const TRetConsCad& ret = consulta.RetConsCad();
  // An answer without a registry entry shows its code and reason and offers nothing to write.
  const bool temCadastro = ok && ret.InfCad.Count() > 0 && !(ret.InfCad.Items(0) == TInfCadCollectionItem{});
  // A named empty item, because cad is a reference and needs an object that lives to the end of
  // the method. Its blank fields also wipe what an earlier answer left in the boxes.
  const TInfCadCollectionItem vazio;
  const TInfCadCollectionItem& cad = temCadastro ? ret.InfCad.Items(0) : vazio;
  e.setText(C::E_CONSCADNOME, cad.xNome);
  // Both numbers come from the file and not from the answer, so the panel shows what was asked
  // about even without an entry.
  e.setText(C::E_CONSCADCNPJ, MascararCnpj(cnpj));
  e.setText(C::E_CONSCADCPF, MascararCpf(cpf));
  e.setText(C::E_CONSCADIE, cad.IE);
  // Numeric fields are blanked explicitly; converting the empty item's value would put a number in
  // the box.
  e.setText(C::E_CONSCADCNAE, temCadastro ? std::to_string(cad.CNAE) : "");
  e.setText(C::E_CONSCADREGIME, cad.xRegApur);
  e.setText(C::E_CONSCADDTINI, DataCurta(cad.dIniAtiv));
  e.setText(C::E_CONSCADDTFIM, DataCurta(cad.dBaixa));
  e.setText(C::E_CONSCADEND, cad.xLgr);
  e.setText(C::E_CONSCADNUM, cad.nro);
  e.setText(C::E_CONSCADCOMPL, cad.xCpl);
  e.setText(C::E_CONSCADBAIRRO, cad.xBairro);
  e.setText(C::E_CONSCADCODMUN, temCadastro ? std::to_string(cad.cMun) : "");
  e.setText(C::E_CONSCADMUN, cad.xMun);
  e.setText(C::E_CONSCADUF, cad.UF);
  // Eight digits: as a number the postcode would lose a leading zero.
  e.setText(C::E_CONSCADCEP, temCadastro ? IntToZeroPadded(cad.CEP, 8) : "");
  e.setEnabled(C::B_GRAVACONSCAD, temCadastro);
  // The snapshot goes together with the button: without an entry, B_GRAVACONSCADClick finds
  // nothing to write even if it is called.
  if (!temCadastro) consultado_.reset();
  e.setVisible(C::P_CONSCAD, true);
}

void ConsultaDestinatario::Image117Click() { ctx_.estado.setVisible(C::P_CONSCAD, false); }

void ConsultaDestinatario::B_GRAVACONSCADClick() {
  AppState& e = ctx_.estado;
  if (!consultado_) return;
  // A copy, since consultado_ is reset after the write while the path is still needed to compare
  // with the working text.
  const Consultado c = *consultado_;
  // Equal bytes prove that the lines kept from the query are still the file's. The existence test
  // covers a file that was empty and has since gone: both reads give an empty text.
  if (LerBytes(c.caminho) != c.bytes || !std::filesystem::exists(c.caminho)) {
    ctx_.portas.dialogs.mensagem(kConsultaAlterada + c.caminho.string());
    return;
  }
  // Read from the boxes, so what goes into the file is what the panel shows, with the numbers in
  // their punctuated form.
  DadosCadastro d;
  d.nome = e.text(C::E_CONSCADNOME);
  d.cnpj = e.text(C::E_CONSCADCNPJ);
  d.cpf = e.text(C::E_CONSCADCPF);
  d.ie = e.text(C::E_CONSCADIE);
  d.endereco = e.text(C::E_CONSCADEND);
  d.numero = e.text(C::E_CONSCADNUM);
  d.complemento = e.text(C::E_CONSCADCOMPL);
  d.bairro = e.text(C::E_CONSCADBAIRRO);
  d.codigoMunicipio = e.text(C::E_CONSCADCODMUN);
  d.municipio = e.text(C::E_CONSCADMUN);
  d.uf = e.text(C::E_CONSCADUF);
  d.cep = e.text(C::E_CONSCADCEP);
  // Written as the editor writes: never the chain's input, nor one it filed.
  TxtSession arquivo;
  arquivo.definirGuarda(ctx_.txt.guarda());
  try {
    // Loading ties this separate session to the file; its lines are then replaced by the queried
    // ones with the registry data put in. The operator's working text is not touched until the
    // write has succeeded.
    arquivo.carregar(c.caminho);
    arquivo.memo().carregar(GravarCadastro(LinhasTxt(c.linhas, false), d));
    arquivo.gravar();
  } catch (const EFile& erro) {
    // Leaves consultado_ and the panel as they are, so the operator can try again.
    ctx_.portas.dialogs.mensagem(erro.what());
    return;
  }
  // One query allows one write: a second click finds no snapshot and does nothing.
  consultado_.reset();
  // The working text, when it still holds this file, follows it.
  if (ctx_.txt.caminho() == c.caminho) ctx_.txt.memo().carregar(arquivo.memo().linhas());
  ctx_.portas.dialogs.mensagem(kLembreteCadastro);
  e.setVisible(C::P_CONSCAD, false);
}

}  // namespace jox
