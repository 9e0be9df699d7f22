/*
 * Gathers a month's documents into the DOCMES folder, each as XML, event files and PDF, and tells
 * the window how the run went. gerarPacote checks the input, blocks a second run and reports the
 * result, while reunir does the work and can be called alone. Each document passes through the
 * component's single list: it is loaded, its text saved, its events searched, its form linked and
 * its PDF printed, in that order. A bad source file is noted and passed over, but a failure to
 * write into the package stops the run.
 */
#include "stored/PacoteMensal.h"

#include <optional>
#include <stdexcept>

#include "component/TZeltNFe.h"
#include "model/TextUtils.h"
#include "platform/FileBytes.h"
#include "platform/ParseNumber.h"
#include "stored/ArquivosDePasta.h"
#include "stored/BuscaEventos.h"
#include "stored/CopiaSegura.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

// Marks a run as going on and undoes it however the run ends, including by an exception from a
// month or year that is no number. It holds references, so it must not outlive the flag or the
// listener.
class Guarda {
 public:
  Guarda(bool& flag, IOuvintePacoteMensal& ouvinte) : flag_(flag), ouvinte_(ouvinte) {
    flag_ = true;
    ouvinte_.emCurso(true);
  }
  ~Guarda() {
    flag_ = false;
    ouvinte_.emCurso(false);
  }
  Guarda(const Guarda&) = delete;
  Guarda& operator=(const Guarda&) = delete;

 private:
  bool& flag_;
  IOuvintePacoteMensal& ouvinte_;
};

// Throws instead of falling back to a default, so a mistyped month cannot select another one.
int InteiroOuErro(const std::string& texto) {
  const std::string t = Trim(texto);
  const std::optional<int> valor = ParseInteger<int>(t);
  if (!valor) throw std::invalid_argument("'" + t + "' não é um valor inteiro válido");
  return *valor;
}

// Finds the part whatever its case. Callers use the position on the original text, so lower-casing
// has to keep the byte length.
std::size_t PosicaoSemCaixa(const std::string& texto, std::string_view parte) {
  return LowerCase(texto).find(LowerCase(parte));
}

}  // namespace

// The closing tags are looked for in the whole text and added in the order of the list, inner
// wrapper first. A file whose nfeProc wraps the note, the protocol and then an event comes out as
// everything up to the end of the protocol plus the nfeProc closing tag.
std::string PacoteMensal::SemEventosArmazenados(const std::string& texto) {
  if (PosicaoSemCaixa(texto, "</xEvento>") == std::string::npos) return texto;
  const std::size_t protocolo = PosicaoSemCaixa(texto, "</protNFe>");
  if (protocolo == std::string::npos) return texto;
  std::string fechamento;
  for (const char* tag : {"</procNFe>", "</NFeDFe>", "</nfeProc>"})
    if (PosicaoSemCaixa(texto, tag) != std::string::npos) fechamento += tag;
  // The closing tag of the protocol is 10 characters long, so one found at position 500 keeps the
  // first 510 bytes.
  return texto.substr(0, protocolo + std::string_view("</protNFe>").size()) + fechamento;
}

int PacoteMensal::gerarPacote(const ContextoPacoteMensal& ctx) {
  if (emCurso_) return 0;
  const bool semMes = Trim(ctx.mes).empty();
  const bool semAno = Trim(ctx.ano).empty();
  if (semMes) ouvinte_.mensagem("Defina o Mês");
  if (semAno) ouvinte_.mensagem("Defina o Ano");
  if (semMes || semAno) return 0;

  // The window handles its messages during the run, so this method can be entered again before it
  // returns; the flag makes that second call give 0. It is set only after the input checks, which
  // leave the button as it was.
  Guarda guarda(emCurso_, ouvinte_);
  const ResultadoPacote r = reunir(ctx);
  // A stopped run still gives the number of documents finished before the stop, but the folder is
  // not shown.
  if (!r.completo()) {
    ouvinte_.mensagem("O pacote do mês não foi concluído.\r" + r.falha);
    return r.documentos;
  }
  std::string ignorados;
  if (!r.ignorados.empty())
    ignorados = "\r" + std::to_string(r.ignorados.size()) +
                " arquivo(s) ignorado(s): veja o quadro de mensagens.";
  ouvinte_.mensagem(
      "Foram gerados: " + std::to_string(r.documentos) +
      " arquivos xml,\re seus respectivos pdf e eventos.\rVoce será direcionado para a pasta ..." +
      ignorados);
  ouvinte_.abrirPasta(ctx.pastaTrabalho / "DOCMES");
  return r.documentos;
}

namespace {

// The document of a month's file loaded into the list, and the text the package gets; nothing,
// with the reason, when the file cannot be read or holds no NF-e.
struct DocumentoLido {
  std::string original;
  std::string texto;
  std::string chave;
};

std::optional<DocumentoLido> Carregar(const fs::path& arquivo, TNotasFiscais& notas,
                                      std::string& motivo) {
  DocumentoLido d;
  // Read once, without following a link: what is loaded is what the package gets.
  ReadError erro;
  std::optional<std::string> bytes = TryReadRegularFileBytes(arquivo, kNoSizeLimit, &erro);
  if (!bytes) {
    motivo = MotivoDaFalha(erro);
    return std::nullopt;
  }
  d.original = std::move(*bytes);
  if (Trim(d.original).empty()) {
    motivo = "o arquivo está vazio";
    return std::nullopt;
  }
  // Cut before loading, so the component prints from the same text that the package receives.
  d.texto = PacoteMensal::SemEventosArmazenados(d.original);
  notas.Clear();
  try {
    notas.LoadFromString(d.texto, false);
  } catch (const std::exception& e) {
    // Cleared so that nothing of a failed load stays in the list.
    notas.Clear();
    motivo = e.what();
    return std::nullopt;
  }
  if (notas.Count() > 0) d.chave = OnlyNumbers(notas.Items(0).NFe().infNFe.ID);
  // An access key has 44 digits. An empty list leaves the key empty, so it is refused here too.
  if (d.chave.size() != 44) {
    notas.Clear();
    motivo = "o arquivo não contém uma N.F.e.";
    return std::nullopt;
  }
  return d;
}

// The document's XML in the package, or already there with the same bytes (a file the emptying
// could not remove); anything else there is not this document's.
bool NoPacote(const DocumentoLido& d, const fs::path& destino, std::string& erro) {
  // Gravar does not replace an existing file, so JaExistia is settled by comparing that file with
  // the cut text, which is what the package should hold.
  const CopiaSegura::Resultado r = CopiaSegura::Gravar(destino, d.texto, erro);
  if (r == CopiaSegura::Resultado::Copiado) return true;
  if (r == CopiaSegura::Resultado::Falhou) return false;
  if (const auto existente = TryReadRegularFileBytes(destino, kNoSizeLimit);
      existente && *existente == d.texto)
    return true;
  erro = "Já existe em " + destino.parent_path().string() + " um outro " +
         destino.filename().string() + ".";
  return false;
}

}  // namespace

ResultadoPacote PacoteMensal::reunir(const ContextoPacoteMensal& ctx) {
  using Etapa = IOuvintePacoteMensal::Etapa;
  // Both are parsed before a folder is touched, so an invalid value throws while the previous
  // package is still intact.
  const int mes = InteiroOuErro(ctx.mes);
  const int ano = InteiroOuErro(ctx.ano);
  const fs::path docmes = ctx.pastaTrabalho / "DOCMES";
  ouvinte_.pastaPDF(docmes);
  ouvinte_.processarMensagens();
  auto& certificados = zelt_.Configuracoes().Certificados();
  certificados.SetNumeroSerie(UpperCase(Trim(ctx.serieCertificado)));
  certificados.SetSenha(ctx.pinCertificado);

  ResultadoPacote r;
  // Whatever ends the gathering, the forms write into the mail folder again and what was left
  // out or stopped it is reported.
  struct Fim {
    PacoteMensal& p;
    const ContextoPacoteMensal& ctx;
    const ResultadoPacote& r;
    ~Fim() {
      p.ouvinte_.pastaPDF(ctx.pastaEmail);
      if (r.ignorados.empty() && r.completo()) return;
      std::vector<std::string> linhas = r.ignorados;
      if (!r.completo())
        linhas.push_back("Pacote não concluído: " + ReplaceAll(r.falha, "\r", " "));
      p.ouvinte_.relatorio(linhas);
    }
  } fim{*this, ctx, r};

  const auto antigos = EntradasOrdenadas(docmes);
  int apagados = 0;
  ouvinte_.progressoExclusao(0, static_cast<int>(antigos.size()));
  // A previous package may hold thousands of files on a slow disk: the window has its turn after
  // each one.
  ApagarArquivos(docmes, [&] {
    ouvinte_.progressoExclusao(++apagados, static_cast<int>(antigos.size()));
    ouvinte_.processarMensagens();
  });
  // The package folder is the program's own: one removed meanwhile is made again.
  std::error_code ec;
  fs::create_directories(docmes, ec);
  if (!fs::is_directory(docmes, ec)) {
    r.falha = "A pasta " + docmes.string() + " não pôde ser criada.";
    return r;
  }

  // The folder name takes the text as typed: "2024" and "05" give P2024_05, where the number 5
  // would give another name. The numbers serve the event search.
  const fs::path pastaMes = ctx.pastaTrabalho / "NFE" / ("P" + ctx.ano + "_" + ctx.mes);
  const auto entradas = EntradasOrdenadas(pastaMes);
  int posicao = 0;
  ouvinte_.progressoDocumentos(0, static_cast<int>(entradas.size()));
  ApagarArquivos(ctx.pastaEmail);

  TNotasFiscais& notas = zelt_.NotasFiscais();
  for (const fs::directory_entry& e : entradas) {
    // Counts each entry, also those skipped below, so the bar reaches its maximum at the last one.
    ouvinte_.progressoDocumentos(++posicao, static_cast<int>(entradas.size()));
    ouvinte_.processarMensagens();
    if (!NomeDeDocumento(e.path())) continue;
    const std::string nome = e.path().filename().string();
    // A link (to anything, inside the tree or out of it), a folder or a device under a document's
    // name is no document of the month.
    if (std::string motivo = MotivoNaoArquivoComum(e); !motivo.empty()) {
      r.ignorados.push_back("Arquivo ignorado: " + nome + ": " + motivo);
      continue;
    }

    ouvinte_.etapa(Etapa::Inicio);
    std::string motivo;
    const std::optional<DocumentoLido> d = Carregar(e.path(), notas, motivo);
    if (!d) {
      // Carriage returns become spaces so that each reason stays one line of the report.
      r.ignorados.push_back("Arquivo ignorado: " + nome + ": " + ReplaceAll(motivo, "\r", " "));
      continue;
    }
    // Refers to the list's own item, so it must not be used after the next document is loaded.
    const NotaFiscal& nota = notas.Items(0);
    ouvinte_.etapa(Etapa::Carregado);
    ouvinte_.chaveAtual(d->chave);

    std::string erro;
    if (!NoPacote(*d, docmes / nome, erro)) {
      r.falha = "O XML de " + nome + " não foi copiado para o pacote:\r" + erro;
      return r;
    }
    ouvinte_.etapa(Etapa::Copiado);

    ouvinte_.etapa(Etapa::AntesEventos);
    const ResultadoBuscaEventos eventos =
        BuscaEventos(ctx.pastaTrabalho, mes, ano, d->chave, docmes);
    // Added before the failure check, so files the search left out are reported even when it
    // failed.
    r.ignorados.insert(r.ignorados.end(), eventos.ignorados.begin(), eventos.ignorados.end());
    if (!eventos.falha.empty()) {
      r.falha = "Os eventos de " + nome + " não foram copiados para o pacote:\r" + eventos.falha;
      return r;
    }
    ouvinte_.etapa(Etapa::Eventos);
    ouvinte_.etapa(Etapa::AntesFormulario);
    // The event search comes first because its result decides the cancelled mark. A model other
    // than 65 is printed as a DANFE.
    ouvinte_.vincularFormulario(nota.NFe().Ide.modelo == 65 ? 65 : 55, eventos.cancelada());
    ouvinte_.etapa(Etapa::Vinculado);
    const fs::path pdf = docmes / (d->chave + "-nfe.pdf");
    try {
      notas.ImprimirPDF();
    } catch (const std::exception& x) {
      r.falha = "O PDF de " + nome + " não foi gravado no pacote:\r" + x.what();
      return r;
    }
    // A print that returns without an exception is not enough: the PDF must be there under the
    // key's name.
    if (!fs::is_regular_file(pdf, ec)) {
      r.falha =
          "O PDF de " + nome + " não foi gravado no pacote:\r" + pdf.string() + " não existe.";
      return r;
    }
    ouvinte_.etapa(Etapa::PdfGravado);
    ouvinte_.documentoConcluido();
    // Counted last, so a stop at the third document gives 2.
    ++r.documentos;
  }
  return r;
}

}  // namespace jox
