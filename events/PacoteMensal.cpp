/*
 * Gathers one month's invoices into the DOCMES folder: each matching XML is loaded, copied, joined
 * by its events and printed as PDF. Button19Click is the guarded entry, which checks the input,
 * marks the run as in course and tells the total; reunir does the work and lets its errors
 * through. Progress and form settings go out through ouvinte_, while zelt_ holds the note being
 * worked on.
 */
#include "events/PacoteMensal.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "component/TZeltNFe.h"
#include "events/ArquivosDePasta.h"
#include "events/BuscaEventos.h"
#include "events/CopiaSegura.h"
#include "model/TextUtils.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

// Ties the running flag to a scope, so a throw out of reunir still clears it and tells the
// listener. Destructors are noexcept by default, so emCurso(false) must not throw.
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

// Blanks around the number are allowed: " 07 " gives 7. "7a" stops before the end and throws, as
// do an empty text and a value too large for int.
int Inteiro(const std::string& texto) {
  const std::string t = Trim(texto);
  int valor = 0;
  const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), valor);
  if (t.empty() || erro != std::errc() || fim != t.data() + t.size())
    throw std::invalid_argument("'" + t + "' não é um valor inteiro válido");
  return valor;
}

std::size_t PosicaoSemCaixa(const std::string& texto, std::string_view parte) {
  return LowerCase(texto).find(LowerCase(parte));
}

std::string LerBytes(const fs::path& arquivo) {
  std::ifstream entrada(arquivo, std::ios::binary);
  if (!entrada)
    throw std::runtime_error("Não foi possível abrir o arquivo \"" + arquivo.string() + "\"");
  return {std::istreambuf_iterator<char>(entrada), {}};
}

}  // namespace

// Cuts all that follows the protocol, then puts back the closing tags found anywhere in the text,
// in the order of the list below. Without a stored xEvento or a protocol the text comes back
// unchanged.
std::string PacoteMensal::SemEventosArmazenados(const std::string& texto) {
  if (PosicaoSemCaixa(texto, "</xEvento>") == std::string::npos) return texto;
  const std::size_t protocolo = PosicaoSemCaixa(texto, "</protNFe>");
  if (protocolo == std::string::npos) return texto;
  std::string fechamento;
  for (const char* tag : {"</procNFe>", "</NFeDFe>", "</nfeProc>"})
    if (PosicaoSemCaixa(texto, tag) != std::string::npos) fechamento += tag;
  return texto.substr(0, protocolo + std::string_view("</protNFe>").size()) + fechamento;
}

int PacoteMensal::Button19Click(const ContextoPacoteMensal& ctx) {
  // reunir has the listener handle messages between documents, so a second click can arrive during
  // a run; it ends here.
  if (emCurso_) return 0;
  const bool semMes = Trim(ctx.C_MESPDF).empty();
  const bool semAno = Trim(ctx.C_ANOPDF).empty();
  if (semMes) ouvinte_.mensagem("Defina o Mês");
  if (semAno) ouvinte_.mensagem("Defina o Ano");
  if (semMes || semAno) return 0;

  Guarda guarda(emCurso_, ouvinte_);
  const int documentos = reunir(ctx);
  ouvinte_.mensagem("Foram gerados: " + std::to_string(documentos) +
                    " arquivos xml,\re seus respectivos pdf e eventos.\rVoce será direcionado para a pasta ...");
  ouvinte_.abrirPasta(ctx.pastaTrabalho / "DOCMES");
  return documentos;
}

int PacoteMensal::reunir(const ContextoPacoteMensal& ctx) {
  using Etapa = IOuvintePacoteMensal::Etapa;
  // Converted before anything is deleted: a month or year that is no number throws with the old
  // package still in place.
  const int mes = Inteiro(ctx.C_MESPDF);
  const int ano = Inteiro(ctx.C_ANOPDF);
  const fs::path docmes = ctx.pastaTrabalho / "DOCMES";
  ouvinte_.pastaPDF(docmes);
  ouvinte_.processarMensagens();
  auto& certificados = zelt_.Configuracoes().Certificados();
  certificados.SetNumeroSerie(UpperCase(Trim(ctx.E_CERTNUM)));
  certificados.SetSenha(ctx.E_CERTSENHA);

  const auto antigos = EntradasOrdenadas(docmes);
  int apagados = 0;
  ouvinte_.progressoExclusao(0, static_cast<int>(antigos.size()));
  ApagarArquivos(docmes, [&] { ouvinte_.progressoExclusao(++apagados, static_cast<int>(antigos.size())); });

  // The folder name uses the texts as typed, not the numbers: "2024" and "03" give P2024_03.
  const fs::path pastaMes = ctx.pastaTrabalho / "NFE" / ("P" + ctx.C_ANOPDF + "_" + ctx.C_MESPDF);
  const auto entradas = EntradasOrdenadas(pastaMes);
  int posicao = 0;
  ouvinte_.progressoDocumentos(0, static_cast<int>(entradas.size()));
  ApagarArquivos(ctx.E_PATHEMAIL);

  TNotasFiscais& notas = zelt_.NotasFiscais();
  int documentos = 0;
  for (const fs::directory_entry& e : entradas) {
    ouvinte_.progressoDocumentos(++posicao, static_cast<int>(entradas.size()));
    ouvinte_.processarMensagens();
    const std::string nome = e.path().filename().string();
    // Compared in lower case, so "-NFe.XML" counts too. Skipped entries have already moved the
    // gauge but are not counted as documents.
    if (LowerCase(nome).find("-nfe.xml") == std::string::npos) continue;

    ouvinte_.etapa(Etapa::Inicio);
    const std::string original = LerBytes(e.path());
    const std::string texto = SemEventosArmazenados(original);
    notas.Clear();
    // Equal sizes mean nothing was cut, so the file itself is loaded and later copied; otherwise
    // the shortened text serves for both.
    if (texto.size() == original.size()) {
      notas.LoadFromFile(e.path(), false);
    } else {
      notas.LoadFromString(texto, false);
    }
    const NotaFiscal& nota = notas.Items(0);
    ouvinte_.etapa(Etapa::Carregado);
    // An ID such as "NFe3524" becomes the key "3524".
    const std::string chave = ReplaceAll(LowerCase(nota.NFe().infNFe.ID), "nfe", "");
    ouvinte_.chaveAtual(chave);

    // A file of that name already in the package is kept, as every copy of the tools does.
    std::string erro;
    if (texto.size() == original.size())
      CopiaSegura::Copiar(e.path(), docmes / nome, erro);
    else
      CopiaSegura::Gravar(docmes / nome, texto, erro);
    ouvinte_.etapa(Etapa::Copiado);

    ouvinte_.etapa(Etapa::AntesEventos);
    const ResultadoBuscaEventos eventos = BuscaEventos(ctx.pastaTrabalho, mes, ano, chave, docmes);
    ouvinte_.etapa(Etapa::Eventos);
    ouvinte_.etapa(Etapa::AntesFormulario);
    // The form must be set before ImprimirPDF, and needs the event search's result to know of a
    // cancellation. Any model but 65 prints as 55.
    ouvinte_.vincularFormulario(nota.NFe().Ide.modelo == 65 ? 65 : 55, eventos.cancelada());
    ouvinte_.etapa(Etapa::Vinculado);
    notas.ImprimirPDF();
    ouvinte_.etapa(Etapa::PdfGravado);
    ouvinte_.documentoConcluido();
    ++documentos;
  }

  ouvinte_.pastaPDF(ctx.E_PATHEMAIL);
  return documentos;
}

}  // namespace jox
