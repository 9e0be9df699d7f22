/*
 * Gathers documents by number into the mail folder and later mails what is staged there. Adding
 * and sending are separate actions joined by the context and the mail folder: each find copies
 * files, appends lines to the body and sets a found-mark, and the sending derives its kind words,
 * subject and paragraphs from those marks. Several numbers can therefore be added before one
 * sending. The listener is told of each step, so the window stays responsive during the search.
 */
#include "mail/EmailVariosDocumentos.h"

#include <vector>

#include "component/TZeltNFe.h"
#include "mail/LinhasEmail.h"
#include "mail/TextoCliente.h"
#include "model/DateTime.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "stored/ArquivosDePasta.h"
#include "stored/BuscaEventos.h"
#include "stored/CopiaSegura.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

constexpr int kMaximoProgresso = 100;

// What sets one kind of document apart in texts, in boleto names and in the names of the user's
// copies.
struct Tipo {
  const char* palavra;   // in the body and the subject
  // Two characters in each row; EBoleto skips exactly that many to reach the number.
  const char* marcador;  // of its boletos
  const char* prefixoCopia;
  const char* modelo;  // characters 21 and 22 of the key
};

// The rows follow the order of TipoAnexo, because DoTipo and the loops below use the enum's value
// as the index. A new kind needs its row at the same position, and the loops that count to 3 need
// widening.
constexpr Tipo kTipos[] = {{"N.F.e.", "NF", "NFE_", "55"},
                           {"N.F.C.e.", "NC", "NFCE_", "65"},
                           {"N.F.S.e.", "NS", "RPS_", ""}};

const Tipo& DoTipo(TipoAnexo t) {
  return kTipos[static_cast<int>(t)];
}

// One more line of a memo: the text's last line is ended first.
void AcrescentarLinha(std::string& texto, std::string_view linha) {
  // "a" plus "b" gives "a\nb", and "a\n" plus "b" gives the same; an empty text gets no leading
  // break.
  if (!texto.empty() && texto.back() != '\n') texto += '\n';
  texto += linha;
}

// Copied never over an existing file; a failure is not reported (the copy folders are the
// operator's convenience).
void Copiar(const fs::path& origem, const fs::path& destino) {
  std::error_code ec;
  if (!fs::is_regular_file(origem, ec)) return;
  std::string erro;
  CopiaSegura::Copiar(origem, destino, erro);
}

// The body's lines as the memo holds them: a final line break starts no line of its own.
std::string LinhasTerminadas(const std::string& texto) {
  std::string r;
  for (const std::string& linha : SplitTextLines(texto)) r += linha + "\n";
  return r;
}

// The notices after the body of the customer's mail of several documents.
std::string Avisos(const std::string& palavras, const ContaEmailUsuario& conta,
                   const std::string& fone) {
  return LinhasEmail(Seguidas(RegrasDaNota(palavras),
                              {
                                  "Informamos que esta é uma mensagem automática gerada pelo "
                                  "emissor próprio de N.F.e/N.F.C.e./N.F.S.e. ( "
                                  "joxPlau ), e não necessita ser respondida.",
                                  "",
                                  "Agradecemos a preferência, e nos colocamos à disposição.",
                                  "",
                                  "",
                                  conta.nomeRemetente,
                                  conta.usuario,
                                  fone,
                                  "",
                                  "",
                                  "",
                              }));
}

// The screen's side of the sending: when the message is composed, the body field takes the
// paragraphs that go with it.
class OuvinteDoEnvio : public IOuvinteEnvioTela {
 public:
  OuvinteDoEnvio(IOuvinteVariosDocumentos& o, ContextoVariosDocumentos& ctx, std::string corpo)
      : o_(o), ctx_(ctx), corpo_(std::move(corpo)) {}
  void mensagem(std::string_view texto) override { o_.mensagem(texto); }
  void marcar(int caixa) override { o_.marcar(caixa); }
  void processarMensagens() override { o_.processarMensagens(); }
  void log(std::string_view linha) override { o_.log(linha); }
  void compondo() override {
    // The context and the field take the body without the notices, which are joined to the
    // outgoing message only. A sending that ends before this call leaves the operator's body as it
    // was.
    ctx_.corpo = corpo_;
    o_.corpo(corpo_);
  }
  void documentosEntregues(const std::vector<std::string>& chaves,
                           const std::vector<std::string>& enderecos) override {
    o_.documentosEntregues(chaves, enderecos);
  }

 private:
  IOuvinteVariosDocumentos& o_;
  ContextoVariosDocumentos& ctx_;
  std::string corpo_;
};

}  // namespace

std::string EmailVariosDocumentos::Palavras(const ContextoVariosDocumentos& ctx) {
  std::string p;
  const bool marcas[] = {ctx.achouNFe, ctx.achouNFCe, ctx.achouNFSe};
  // The slash goes in only once a word is present, so NF-e and NFS-e without NFC-e give
  // "N.F.e./N.F.S.e.". Assunto and enviar compare and cut this text, so its order and separator
  // matter to them.
  for (int i = 0; i < 3; ++i)
    if (marcas[i]) p += (p.empty() ? "" : "/") + std::string(kTipos[i].palavra);
  return p;
}

std::string EmailVariosDocumentos::Assunto(const ContextoVariosDocumentos& ctx) {
  const std::string palavras = Palavras(ctx);
  std::string cauda;
  // The subject leaves out the XMLs only when NFS-e is the sole kind found, since adicionarNFSe
  // stages no XML.
  if (palavras == "N.F.S.e.")
    cauda = ctx.achouBoleto ? ", segue em anexo os arquivos PDFs e boletos bancários."
                            : ", segue em anexo os arquivos PDFs.";
  else
    cauda = ctx.achouBoleto ? ", segue em anexo os arquivos XMLs, PDFs e boletos bancários."
                            : ", segue em anexo os arquivos XMLs, PDFs.";
  return "Referente a " + palavras + cauda;
}

bool EmailVariosDocumentos::EBoleto(std::string_view nome, TipoAnexo tipo, std::string_view numero,
                                    std::string_view destinatario) {
  // The first occurrence of the marker splits the name. For an NF-e, "98765NF450001.pdf" has
  // recipient 98765 before it and the digits 450001 after it; without the last four these leave
  // 45, the document's number.
  const std::size_t marca = nome.find(DoTipo(tipo).marcador);
  if (marca == std::string_view::npos) return false;
  // The number, then four digits of the boleto's own.
  const std::string depois = OnlyNumbers(nome.substr(marca + 2));
  // The size is tested first because the subtraction is unsigned and would wrap round with fewer
  // than four digits. The number is compared as text, so it must come without leading zeros.
  if (depois.size() < 4 || depois.substr(0, depois.size() - 4) != numero) return false;
  // The recipient is compared as it was passed, while the name is reduced to its digits; a
  // recipient holding punctuation would never match.
  return tipo == TipoAnexo::NFSe || OnlyNumbers(nome.substr(0, marca)) == destinatario;
}

void EmailVariosDocumentos::avancar() {
  // The number of files is not known beforehand, so the gauge runs from 0 to 100 and starts again
  // at 0; anexarDocumentos sets it to full at the end.
  posicao_ = posicao_ >= kMaximoProgresso ? 0 : posicao_ + 1;
  ouvinte_.progresso(posicao_);
  ouvinte_.processarMensagens();
}

void EmailVariosDocumentos::anexarDocumentos(ContextoVariosDocumentos& ctx) {
  posicao_ = 0;
  // A copy of the numbers asked for: the context's fields are advanced at the end, while the tests
  // and the search keep using these values.
  const int numeros[] = {ctx.numeroNFe, ctx.numeroNFCe, ctx.numeroNFSe};
  bool achou[] = {false, false, false};
  for (int m = 12; m >= 1; --m) {
    const std::string mes = IntToZeroPadded(m, 2);
    ouvinte_.mesPesquisado(mes);
    bool algo = false;
    for (int i = 0; i < 3; ++i) {
      if (numeros[i] <= 0) continue;
      const auto tipo = static_cast<TipoAnexo>(i);
      // Each month overwrites the flags. The search ends at the first month that gives any
      // document, so after the loop they tell what that month held, or are false for every kind if
      // no month held one.
      achou[i] = tipo == TipoAnexo::NFSe ? adicionarNFSe(ctx, numeros[i], mes)
                                         : adicionarNFe(ctx, tipo, numeros[i], mes);
      algo = algo || achou[i];
    }
    if (algo) break;
  }
  ouvinte_.progresso(kMaximoProgresso);
  int* campos[] = {&ctx.numeroNFe, &ctx.numeroNFCe, &ctx.numeroNFSe};
  for (int i = 0; i < 3; ++i) {
    if (numeros[i] <= 0) continue;
    if (achou[i]) {
      // The field moves on to the next number, 45 to 46, ready for another adding; a kind that was
      // not found keeps its number.
      ++*campos[i];
    } else {
      ouvinte_.mensagem("Nº " + std::string(kTipos[i].palavra) + " não foi localizado !");
      ouvinte_.focar(static_cast<TipoAnexo>(i));
    }
  }
}

// Looks for the document in one month's folder, stages its XML and events, prints its PDF into the
// mail folder, then makes the user's copies and the body lines. The printing has to precede the
// copies, which take the PDF from the mail folder.
bool EmailVariosDocumentos::adicionarNFe(ContextoVariosDocumentos& ctx, TipoAnexo tipo, int numero,
                                         const std::string& mes) {
  const Tipo& t = DoTipo(tipo);
  // The key holds the number in nine digits, so 123 is looked for as "000000123" at offset 25; the
  // model stands at offset 20. The length test before the comparisons covers both places, as 25 +
  // 9 is 34.
  const std::string numeroChave = PadLeft(std::to_string(numero), 9);
  TNotasFiscais& notas = zelt_.NotasFiscais();
  bool cancelada = false;
  std::string chave;
  bool achou = false;
  for (const fs::directory_entry& e :
       EntradasOrdenadas(ctx.pastaTrabalho / "NFE" / ("P" + ctx.ano + "_" + mes))) {
    if (!TemExtensao(e.path(), ".xml")) continue;
    avancar();
    const std::string nome = e.path().filename().string();
    // The number and the model by their places in the key, so a document of the other model
    // with the same number is neither loaded nor staged.
    if (!NomeDeDocumento(e.path()) || nome.size() < 34 || nome.compare(25, 9, numeroChave) != 0 ||
        nome.compare(20, 2, t.modelo) != 0)
      continue;
    // The list is emptied before each load so that Items(0) is the file just read.
    notas.Clear();
    notas.LoadFromFile(e.path(), false);
    const TNFe& nfe = notas.Items(0).NFe();
    chave = ReplaceAll(LowerCase(nfe.infNFe.ID), "nfe", "");
    ouvinte_.chaveAtual(chave);
    const DateParts emissao = DecodeDateTime(nfe.Ide.dEmi);
    // The events are looked up by the month and year of issue read from the document, not by the
    // folder being searched. The cancelled state is kept for the printed form.
    cancelada = BuscaEventos(ctx.pastaTrabalho, emissao.month, emissao.year, chave, ctx.pastaEmail)
                    .cancelada();
    Copiar(e.path(), ctx.pastaEmail / nome);
    // The loaded document must confirm the model that the file name gave; otherwise the search
    // goes on with the next file.
    if (std::to_string(nfe.Ide.modelo) == t.modelo) {
      achou = true;
      break;
    }
  }
  if (!achou) return false;

  // The loop ended right after the match, so Items(0) still holds the document found.
  const TNFe& nfe = notas.Items(0).NFe();
  {
    // The destructor clears the marks at the end of this block, also when the printing throws, so
    // a cancelled mark does not carry over to the next document printed.
    struct Marcas {
      IOuvinteVariosDocumentos& o;
      ~Marcas() { o.limparMarcas(); }
    } marcas{ouvinte_};
    ouvinte_.vincularFormulario(nfe.Ide.modelo, cancelada, ctx.pastaEmail);
    notas.ImprimirPDF();
  }
  const std::string xml = chave + "-nfe.xml";
  const std::string pdf = chave + "-nfe.pdf";
  const std::string copia = t.prefixoCopia + PadLeft(std::to_string(numero), 6);
  // Both copies are taken from the mail folder under the names built from the key; Copiar passes
  // over a source that is not there. Number 123 of an NF-e becomes "NFE_000123.xml" and
  // "NFE_000123.pdf".
  copiaDoUsuario(ctx, mes, ctx.pastaEmail / xml, copia + ".xml", ctx.copiarXml);
  copiaDoUsuario(ctx, mes, ctx.pastaEmail / pdf, copia + ".pdf", ctx.copiarPdf);
  AcrescentarLinha(ctx.corpo, "Referente a " + std::string(t.palavra) +
                                  " Nº: " + std::to_string(numero) + " seguem os arquivos:");
  AcrescentarLinha(ctx.corpo, xml);
  AcrescentarLinha(ctx.corpo, pdf);
  if (ctx.comBoletos) boletos(ctx, tipo, numero, nfe.Dest.CNPJCPF);
  ctx.corpo += "\n\n";
  (tipo == TipoAnexo::NFe ? ctx.achouNFe : ctx.achouNFCe) = true;
  return true;
}

// Simpler than adicionarNFe: the R.P.S. is an existing PDF known by its name alone, so nothing is
// loaded or printed. The gauge advances once per month, not once per file.
bool EmailVariosDocumentos::adicionarNFSe(ContextoVariosDocumentos& ctx, int numero,
                                          const std::string& mes) {
  const std::string procurado = "RPS" + PadLeft(std::to_string(numero), 6) + ".PDF";
  avancar();
  fs::path rps;
  for (const fs::directory_entry& e :
       EntradasOrdenadas(ctx.pastaTrabalho / "NFSe" / "PDF" / ("P" + ctx.ano + "_" + mes))) {
    std::error_code ec;
    // Case is ignored, so "rps000123.pdf" is found for number 123 as well.
    if (e.is_regular_file(ec) && SameText(e.path().filename().string(), procurado)) {
      rps = e.path();
      break;
    }
  }
  if (rps.empty()) return false;
  Copiar(rps, ctx.pastaEmail / rps.filename());
  copiaDoUsuario(ctx, mes, rps, "RPS_" + PadLeft(std::to_string(numero), 6) + ".pdf",
                 ctx.copiarPdf);
  AcrescentarLinha(ctx.corpo,
                   "Referente a N.F.S.e. Nº: " + std::to_string(numero) + " segue o R.P.S.:");
  AcrescentarLinha(ctx.corpo, rps.filename().string());
  // The recipient is left empty because EBoleto does not look at it for this kind.
  if (ctx.comBoletos) boletos(ctx, TipoAnexo::NFSe, numero, "");
  ctx.corpo += "\n\n";
  ctx.achouNFSe = true;
  return true;
}

void EmailVariosDocumentos::copiaDoUsuario(const ContextoVariosDocumentos& ctx,
                                           const std::string& mes, const fs::path& origem,
                                           const std::string& nome, bool marcado) {
  // Both are needed: a copy folder in the settings and the box for this type of file ticked.
  if (Trim(ctx.pastaCopias).empty() || !marcado) return;
  // The setting ends with its separator; the month folder follows it directly.
  const fs::path pasta = ctx.pastaCopias + "P" + ctx.ano + "_" + mes;
  std::error_code ec;
  if (!fs::is_directory(pasta, ec)) {
    // create_directories gives true only when it made a folder, so the pause follows a real
    // creation and a failure quietly drops the copy.
    if (!fs::create_directories(pasta, ec)) return;
    ouvinte_.pausar(2000);
  }
  Copiar(origem, pasta / nome);
}

void EmailVariosDocumentos::boletos(ContextoVariosDocumentos& ctx, TipoAnexo tipo, int numero,
                                    const std::string& destinatario) {
  const std::string numeroTexto = std::to_string(numero);
  for (const std::string& pasta : ctx.pastasBoletos) {
    if (Trim(pasta).empty()) continue;
    for (int dia = 1; dia <= 31; ++dia) {
      // The day is joined straight to the setting, which must therefore end with its separator:
      // "boletos/" gives "boletos/05". All 31 day folders are visited, and every matching file is
      // taken rather than the first alone.
      for (const fs::directory_entry& e : EntradasOrdenadas(pasta + IntToZeroPadded(dia, 2))) {
        std::error_code ec;
        const std::string nome = e.path().filename().string();
        if (!e.is_regular_file(ec) || !TemExtensao(e.path(), ".pdf") ||
            !EBoleto(nome, tipo, numeroTexto, destinatario))
          continue;
        ctx.achouBoleto = true;
        // The recipient's digits are cut from the staged name: "98765NF450001.pdf" travels as
        // "NF450001.pdf". EBoleto has already found the marker, so find cannot fail here.
        const std::string novo = nome.substr(nome.find(DoTipo(tipo).marcador));
        AcrescentarLinha(ctx.corpo, "Boleto: " + novo);
        Copiar(e.path(), ctx.pastaEmail / novo);
      }
    }
  }
}

void EmailVariosDocumentos::enviar(ContextoVariosDocumentos& ctx) {
  if (Trim(ctx.destinatarios).empty()) {
    ouvinte_.mensagem("Digite o email do Cliente!");
    return;
  }
  // Written back to the context, so the caller's addresses stay in lower case after the sending.
  ctx.destinatarios = LowerCase(ctx.destinatarios);
  ouvinte_.limparProgresso();
  ouvinte_.botaoEnviar(false);
  ouvinte_.processarMensagens();
  ouvinte_.marcar(1);

  const std::string palavras = Palavras(ctx);
  ouvinte_.tipoDocumento(palavras);
  // From here on this local text grows instead of the context's body, which changes only when
  // OuvinteDoEnvio is told that the message is being composed.
  std::string corpo =
      LinhasTerminadas(ctx.corpo) + "\n\n" +
      "Caso exista um ou mais eventos, segue em anexo os respectivos arquivos XML e PDF.\n\n" +
      "Veja o(s) espelho(s) da(s) mesma(s) no(s) arquivo(s) PDF em anexo nesta mensagem.\n";
  // In this branch N.F.S.e. can only follow another word, so cutting "/N.F.S.e." removes it whole:
  // "N.F.e./N.F.S.e." becomes "N.F.e.".
  if (ctx.achouNFe || ctx.achouNFCe)
    corpo += "Ou se preferir, use a alternativa de acesso à " +
             ReplaceAll(palavras, "/N.F.S.e.", "") + " no site: " + ctx.sitePortalNFe +
             ", opção \"Consultar NF-e Completa\".\n\n";
  if (ctx.achouNFSe)
    corpo += "Voce pode consultar a N.F.S.e no endereço: " + ctx.sitePrefeitura +
             " e clicando no link NF-e.\n\n";

  MensagemEmail m;
  m.destinatarios = ctx.destinatarios;
  m.regra = RegraDestinatarios::Divisao;
  m.assunto = Assunto(ctx);
  // The sending takes regular files only and names the rest in the log.
  for (const fs::directory_entry& e : EntradasOrdenadas(ctx.pastaEmail))
    if (e.path().filename().string().size() > 5) m.anexos.push_back(e.path());
  // The message's body must be built before the next line moves corpo into the listener.
  m.corpo = corpo + Avisos(palavras, ctx.conta, ctx.assinaturaFone);
  OuvinteDoEnvio ouvinte(ouvinte_, ctx, std::move(corpo));
  const ResultadoEnvioEmail r = EnvioEmailTela(cliente_, ouvinte).enviar(ctx.conta, std::move(m));
  // An interrupted sending ends without the closing message and without showing the button from
  // here.
  if (r.interrompido) return;
  ouvinte_.botaoEnviar(true);
  ouvinte_.processarMensagens();
  ouvinte_.mensagem("Processo concluído.");
}

}  // namespace jox
