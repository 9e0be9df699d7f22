/*
 * Selects the configured certificate in the document component, reads its holder, issuer and
 * expiry, and turns them into the labels, the warning panel and the day count kept in the run
 * state. CERTVEVENC does the check silently; E_VECERTEnter runs it and adds a message when nothing
 * was found, and both the tab's events and the import end in that one. The check takes its choice
 * from the serial and password fields, so those must be filled before it runs. The import
 * therefore writes both fields first, then checks, then tells its listener.
 */
#include "app/core/VerificacaoCertificado.h"

#include <cmath>
#include <exception>
#include <optional>

#include "app/core/DataHoraRede.h"
#include "component/TZeltNFe.h"
#include "model/DateTime.h"
#include "model/TextUtils.h"
#include "platform/CertificateError.h"
#include "platform/CertificateStorePkcs12.h"
#include "platform/FileBytes.h"

namespace jox {

namespace {

using C = Controle;

// "dd/mm/yyyy" and "hh:nn:ss" as a date-time (midnight when the time is not one); none when the
// date is not a date.
std::optional<TDateTime> DataHora(const std::string& data, const std::string& hora) {
  const auto d = LerDataRede(data);
  if (!d) return std::nullopt;
  return *d + LerHoraRede(hora).value_or(0);
}

std::string FormatarDocumento(const std::string& d) {
  // Cuts at fixed positions, so the length alone decides: "12345678000195" becomes
  // "12.345.678/0001-95".
  if (d.size() == 14)
    return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) +
           "-" + d.substr(12, 2);
  // Eleven digits take the other shape: "12345678901" becomes "123.456.789-01".
  if (d.size() == 11)
    return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
  // Text of another length passes unchanged, so an empty number stays empty and one already
  // punctuated is not cut again.
  return d;
}

// The operator reads what went wrong in one Portuguese sentence; the library's own text goes to
// the log, for the support. A failure without such a sentence shows the library's text after its
// lead-in.
std::optional<std::string> MotivoImportacao(const CertificateError& e) {
  using K = CertificateError::Kind;
  switch (e.kind()) {
    case K::WrongPassword:
      return "Senha do certificado incorreta ou arquivo .pfx danificado.";
    case K::NotPkcs12:
      return "O arquivo escolhido não é um certificado digital A1 (.pfx) válido.";
    case K::NoPrivateKey:
      return "O arquivo .pfx não contém a chave privada do certificado digital.";
    // Kind::Other ends here too, so the text importarCertificado throws for an unreadable file
    // reaches the operator after the general lead-in.
    default:
      return std::nullopt;
  }
}

// The library's text on one line, control characters as blanks.
std::string LinhaDaCausa(std::string texto) {
  // The cast matters where char is signed: the bytes of accented letters would be negative,
  // compare below 0x20 and be blanked.
  for (char& c : texto)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  // Trimmed after the replacement, so a line break at either end goes too instead of staying as a
  // blank.
  return Trim(texto);
}

}  // namespace

// Leaves its result in three places: the labels, P_CERTAV with its text, and DiasCertificado with
// CausaCertificado in the run state, where E_VECERTEnter picks it up.
void VerificacaoCertificado::CERTVEVENC() {
  auto& estado = ctx_.estado;
  auto& ssl = ctx_.zelt.SSL();
  // Hidden first, so a warning from an earlier check does not outlive it; the panel comes back
  // only without a certificate or with 30 days or fewer left.
  estado.setVisible(C::P_CERTAV, false);
  std::string causa;
  try {
    auto& certificados = ctx_.zelt.Configuracoes().Certificados();
    // Serial and password go in before the first property is read, since that read has to be about
    // the certificate they choose.
    certificados.SetNumeroSerie(UpperCase(Trim(estado.text(C::E_CERTNUM))));
    certificados.SetSenha(estado.text(C::E_CERTSENHA));
    // The label holds the bare number for now; it is read back and punctuated further down, once
    // the rest was read.
    estado.setText(C::L_CERTCNPJ, ssl.CertCNPJ());
  } catch (const std::exception& erro) {
    // A wrong serial or PIN, or no certificate: told below as "not found", with its cause.
    causa = erro.what();
  }
  bool lido = false;
  TDateTime vencimento = 0;
  std::string nome, certificadora;
  if (ssl.CertificadoLido()) {
    try {
      vencimento = ssl.CertDataVenc();
      nome = ssl.CertRazaoSocial();
      certificadora = ssl.CertCertificadora();
      // Set only after the three reads succeeded: one that throws midway leaves lido false, and no
      // partial data is shown.
      lido = true;
    } catch (const std::exception& erro) {
      causa = erro.what();
    }
  }
  ctx_.run.CausaCertificado = lido ? std::string() : LinhaDaCausa(causa);
  if (!lido) {
    // A marker in place of a day count; E_VECERTEnter compares with it to know that nothing was
    // found.
    ctx_.run.DiasCertificado = RunState::kSemCertificado;
    // The number's label may already be filled by the first block, and the others may still show
    // an earlier certificate, so all six are emptied.
    for (Controle c : {C::L_CERTVENC, C::L_CERTEMPRESA, C::L_CERTCNPJ, C::L_CERTCERTIFICADORA,
                       C::L_CERTDIAS, C::L_CERTDIASTXT})
      estado.setText(c, "");
    estado.setVisible(C::P_CERTAV);
    estado.setText(C::L_CERTAV, "Certificado Digital não encontrado.");
    ctx_.portas.waiter.bombear();
    return;
  }

  // Counted from the network date; before the network time is known, from the machine's.
  const auto rede = DataHora(ctx_.run.DataRede, ctx_.run.HoraRede);
  const TDateTime agora = rede ? *rede : ctx_.portas.relogio.agoraLocal();
  // Whole days from today's midnight: on the 10th at 15:00, an expiry on the 12th at 10:00 is
  // about 2.42 days away and gives 2. An expiry on the 10th at 09:00 gives 0.375, cut to 0, and
  // the next test turns that into -1 because the hour has passed.
  double dias = std::trunc(vencimento - DateOf(agora));
  // An expiry already past is never "today": truncation toward zero would show yesterday
  // afternoon's expiry as still valid today.
  if (vencimento < agora && dias > -1) dias = -1;
  ctx_.run.DiasCertificado = dias;
  const int n = static_cast<int>(dias);
  const std::string textoDias = std::to_string(n);
  const std::string dataVenc = FormatDateTime("dd/mm/yyyy", vencimento);
  estado.setText(C::L_CERTDIAS, textoDias);
  estado.setText(C::L_CERTVENC, dataVenc);
  estado.setText(C::L_CERTEMPRESA, nome);
  estado.setText(C::L_CERTCNPJ, FormatarDocumento(estado.text(C::L_CERTCNPJ)));
  estado.setText(C::L_CERTCERTIFICADORA, certificadora);

  // One word split over two labels: the number written above is replaced by "ven-", and the second
  // label completes it with "cido".
  if (n < 0) {
    estado.setText(C::L_CERTDIAS, "ven-");
    estado.setText(C::L_CERTDIASTXT, "cido");
  } else if (n == 0) {
    estado.setText(C::L_CERTDIAS, "venc");
    estado.setText(C::L_CERTDIASTXT, "hoje");
  } else if (n == 1) {
    estado.setText(C::L_CERTDIASTXT, "dia");
  } else {
    estado.setText(C::L_CERTDIASTXT, "dias");
  }

  // With 31 days or more the labels are filled but the panel stays hidden; 30 is the first count
  // that warns.
  if (n >= 31) return;
  estado.setVisible(C::P_CERTAV);
  std::string aviso;
  if (n > 1)
    aviso = "O Certificado Digital vence em: " + dataVenc + ", restam " + textoDias + " dias.";
  else if (n == 1)
    aviso = "O Certificado Digital vence em: " + dataVenc + ", resta 1 dia.";
  else if (n == 0)
    aviso = "O Certificado Digital vence HOJE !!!";
  else
    aviso = "O Certificado Digital venceu dia " + dataVenc;
  estado.setText(C::L_CERTAV, aviso);
}

void VerificacaoCertificado::E_VECERTEnter() {
  CERTVEVENC();
  if (ctx_.run.DiasCertificado == RunState::kSemCertificado) {
    const std::string& causa = ctx_.run.CausaCertificado;
    ctx_.portas.dialogs.mensagem("Certificado Digital não Encontrado." +
                                 (causa.empty() ? std::string() : " (" + causa + ")"));
    ctx_.portas.waiter.bombear();
  }
}

void VerificacaoCertificado::aoMexerNoCertificado(bool abaVisivel) {
  // With the tab off screen nothing is checked, so changes to the fields made elsewhere raise no
  // message box.
  if (abaVisivel) E_VECERTEnter();
}

void VerificacaoCertificado::BitBtn5Click(bool abaVisivel) {
  // The field is normalised even when the tab is hidden, to the same form CERTVEVENC passes to the
  // component.
  ctx_.estado.setText(C::E_CERTNUM, UpperCase(Trim(ctx_.estado.text(C::E_CERTNUM))));
  aoMexerNoCertificado(abaVisivel);
}

void VerificacaoCertificado::importarCertificado() {
  auto& dialogs = ctx_.portas.dialogs;
  const auto arquivo = dialogs.escolherArquivo(ctx_.estado.text(C::E_CAMINHOEXE),
                                               "Certificado A1 (*.pfx *.p12)");
  // Cancelling here or at the password leaves the settings and the store as they were.
  if (!arquivo) return;
  const auto senha = dialogs.pedirSenha("Senha do certificado digital:");
  if (!senha) return;
  const std::string& pasta = ctx_.zelt.SSL().PastaCertificados;
  std::string serial;
  try {
    const std::optional<std::string> bytes = TryReadFileBytes(*arquivo);
    if (!bytes)
      throw CertificateError(CertificateError::Kind::Other, "o arquivo não pode ser lido");
    // The import must go to the folder the component searches, or the check below would not find
    // the new serial; an empty setting means the store's default folder.
    CertificateStorePkcs12 loja(pasta.empty() ? CertificateStorePkcs12::DefaultFolder()
                                               : std::filesystem::path(pasta));
    serial = loja.Import(*bytes, *senha);
  } catch (const CertificateError& e) {
    const auto motivo = MotivoImportacao(e);
    // The log gets the library's text in every case, as the operator's sentence, when there is
    // one, leaves it out.
    ctx_.portas.log.linha("Certificado não importado: " + motivo.value_or("") + " (" + e.what() +
                          ")");
    dialogs.mensagem(motivo ? *motivo
                            : std::string("Não foi possível importar o certificado digital:\r") +
                                  e.what());
    // Leaves before the fields are written, so a failed import keeps the certificate chosen until
    // now.
    return;
  } catch (const std::exception& e) {
    dialogs.mensagem(std::string("Não foi possível importar o certificado digital:\r") + e.what());
    return;
  }
  ctx_.estado.setText(C::E_CERTNUM, serial);
  ctx_.estado.setText(C::E_CERTSENHA, *senha);
  // Runs after both fields are set, because the check reads them. The listener is called
  // afterwards whatever the check found.
  E_VECERTEnter();
  if (aoNovoCertificado) aoNovoCertificado();
}

}  // namespace jox
