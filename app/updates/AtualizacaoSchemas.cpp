/*
 * Puts a set of XML schema files in the schemas folder by two routes. instalarConjuntoDoPrograma
 * copies a given folder when no set is there, telling only the log; atualizarSchemas fetches the
 * set the bulletin names, checks it, swaps it in and removes the old one entry by entry while the
 * panel shows progress. Both work through an InstalacaoSchemas made for the call, and clear
 * leftovers before they start and after they finish. A download helper that returns false has
 * already told the operator and left the panel or ended the program, so atualizarSchemas just
 * stops.
 */
#include "app/updates/AtualizacaoSchemas.h"

#include <filesystem>

#include "app/core/Encerramento.h"
#include "app/core/IdentificacaoEmpresa.h"
#include "app/core/LinkDownload.h"
#include "app/updates/EAtualizacao.h"
#include "app/updates/InstalacaoSchemas.h"
#include "app/updates/ProcedimentoDownload.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"

namespace jox {

namespace fs = std::filesystem;
using C = Controle;

namespace {

// Whether the folder holds a schema file.
bool TemSchemas(const fs::path& pasta) {
  std::error_code ec;
  // A folder that is missing or cannot be opened gives an empty range through ec, so it counts as
  // having no set.
  for (const auto& entrada : fs::directory_iterator(pasta, ec))
    if (SameText(entrada.path().extension().string(), ".xsd")) return true;
  return false;
}

}  // namespace

void AtualizacaoSchemas::registrar(std::string_view texto) {
  std::string log = ctx_.estado.text(C::MemoSCH);
  if (!log.empty()) log += "\n";
  // Nothing is put between the time and the text, which is why the callers' texts begin with a
  // space.
  log += ctx_.run.DataRede + " " + ctx_.run.HoraRede + std::string(texto);
  ctx_.estado.setText(C::MemoSCH, log);
}

void AtualizacaoSchemas::pausar(int ms) {
  ctx_.portas.waiter.pausar(ms);
}

void AtualizacaoSchemas::voltarAoPainel() {
  ctx_.estado.setVisible(C::P_SCHEMAS, false);
  ctx_.estado.setVisible(C::P_NFE, true);
}

void AtualizacaoSchemas::falhar(const std::string& motivo) {
  // The old set is kept: the main panel goes on with it, and the next start asks again.
  std::string linha = motivo;
  // The dialog keeps the line breaks while the log gets a single line: "5 tentativas.\rOs Schemas"
  // is logged as "5 tentativas. Os Schemas".
  for (char& c : linha)
    if (c == '\r' || c == '\n') c = ' ';
  ctx_.portas.log.linha(linha);
  ctx_.portas.dialogs.mensagem(motivo);
  voltarAoPainel();
}

void AtualizacaoSchemas::instalarConjuntoDoPrograma(const fs::path& origem) {
  const fs::path schemas(ctx_.estado.text(C::E_PATHSCHEMAS));
  // One .xsd file is enough to leave the folder alone: a set already there, even an older one, is
  // not replaced by this route.
  if (TemSchemas(schemas)) return;
  InstalacaoSchemas inst(leitor_, schemas);
  inst.limparRestos();
  if (auto motivo = inst.copiar(origem)) {
    // The validation will say what is missing; the start-up goes on.
    ctx_.portas.log.linha("Schemas do programa não copiados: " + *motivo);
    return;
  }
  try {
    inst.instalar("");
  } catch (const EAtualizacao& erro) {
    ctx_.portas.log.linha(erro.what());
    return;
  }
  // Old entries are removed only once instalar has succeeded; each failure above returns first and
  // leaves them.
  for (const fs::path& antiga : inst.entradasAntigas()) inst.apagar(antiga);
  inst.limparRestos();
  ctx_.portas.log.linha("Schemas do programa copiados de " + origem.string() + " para " +
                        schemas.string());
}

void AtualizacaoSchemas::atualizarSchemas() {
  auto& e = ctx_.estado;
  e.setVisible(C::P_AVSCHEMAS, false);
  e.setText(C::MemoSCH, "");

  const std::string listagem = e.text(C::E_SCHEMAS);
  const std::string nome = e.text(C::E_NOMESCHEMA);
  // The names are checked before anything is built from them: nome becomes part of the package's
  // path.
  if (!exigirNomesDoConjunto(listagem, nome)) return;
  InstalacaoSchemas inst(leitor_, fs::path(e.text(C::E_PATHSCHEMAS)));
  inst.limparRestos();
  // With a set in place the program can go on validating with it: a newer one that cannot be
  // had is told once, not by a box per try, and the program does not end for it.
  const bool comConjunto = TemSchemas(fs::path(e.text(C::E_PATHSCHEMAS)));
  if (!baixarConjunto(inst, listagem, nome, comConjunto)) return;
  instalarConjunto(inst, listagem);
}

bool AtualizacaoSchemas::exigirNomesDoConjunto(const std::string& listagem,
                                               const std::string& nome) {
  auto& e = ctx_.estado;
  if (!Informado(e, C::E_SCHEMAS) || !Informado(e, C::E_NOMESCHEMA) ||
      !Informado(e, C::E_LINKSCHEMAS)) {
    const std::string aviso =
        "O boletim do fabricante não indica o arquivo dos Schemas a baixar: os Schemas atuais "
        "continuam em uso.";
    ctx_.portas.log.linha(aviso);
    ctx_.portas.dialogs.mensagem(aviso);
    voltarAoPainel();
    return false;
  }
  for (const std::string* n : {&listagem, &nome}) {
    // The first name refused ends the check, so the operator gets one message even when both would
    // be refused.
    if (auto recusa = RecusaNomeArquivo(*n)) {
      ctx_.portas.log.linha(*recusa);
      ctx_.portas.dialogs.mensagem(*recusa);
      voltarAoPainel();
      return false;
    }
  }
  return true;
}

bool AtualizacaoSchemas::baixarConjunto(InstalacaoSchemas& inst, const std::string& listagem,
                                        const std::string& nome, bool comConjunto) {
  auto& e = ctx_.estado;
  auto& w = ctx_.portas.waiter;
  e.setValue(C::G_SCHEMAS, 0);
  e.setText(C::G_DOWN, " Status do dowload do arquivo: ");
  e.setValue(C::PB_SCHEMAS, 50);
  w.bombear();
  e.setText(C::L_ARQSCH, " Download em andamento para: " + nome + " ... ");
  w.bombear();
  registrar(" Dowload em andamento");
  pausar(500);
  registrar(" Verificando: " + nome + "... ");

  PedidoDownload p;
  p.endereco = e.text(C::E_LINKSCHEMAS);
  p.arquivo = inst.pastaPacote() / nome;
  p.barra = C::G_SCHEMAS;
  p.maximo = 32000;
  p.minimoBytes = 60 * 1024;
  p.textoTentativa = "ª tentativa de download dos arquivos Schemas falharam !!!";
  p.textoFinal = "5 tentativas de download dos arquivos Schemas falharam ...";
  p.avisarTentativas = !comConjunto;
  // A try counts only when its archive gives a set of schema files.
  p.conferir = [&inst](const fs::path& arquivo) { return inst.desempacotar(arquivo); };
  try {
    // Made before the download, whose file goes inside it. Only the last level is created: a
    // missing parent throws filesystem_error, caught below.
    fs::create_directory(inst.pastaPacote());
    if (!downloads_.cincoTentativas(p)) {
      inst.limparRestos();
      if (comConjunto) {
        // The message adds its own full stop, so a cause such as "Sem resposta..." is cut to "Sem
        // resposta" and then closed with one.
        std::string causa = downloads_.ultimaFalha();
        while (!causa.empty() && causa.back() == '.') causa.pop_back();
        falhar("Os novos arquivos Schemas (" + listagem +
               ") não puderam ser baixados em 5 tentativas: " + causa +
               ".\rOs Schemas instalados continuam em uso, e o download será oferecido de novo "
               "no próximo início do programa.");
        return false;
      }
      // Without any set nothing could be validated: the final message was shown, the program
      // ends.
      EncerrarPrograma(ctx_, "");
      return false;
    }
  } catch (const EAtualizacao& erro) {
    inst.limparRestos();
    falhar(erro.what());
    return false;
  } catch (const fs::filesystem_error& erro) {
    inst.limparRestos();
    falhar(std::string("Não foi possível baixar os arquivos Schemas: ") + erro.what());
    return false;
  }

  e.setText(C::L_ARQSCH, " Download completo para: " + nome + " ");
  w.bombear();
  e.setText(C::GroupBox24, " Descompatcanto os novos arquivos schemas ... ");
  e.setValue(C::G_SCHEMAS, 32000);
  // The archive was already unpacked by p.conferir as part of the download. From here to the
  // return there are only progress texts, event pumping and 1.5 seconds of pauses; no file is
  // touched.
  registrar(" Solicitando slot para: " + nome + "... ");
  pausar(500);
  registrar(" Baixando: " + nome);
  pausar(500);
  registrar(" Baixado em: " + p.arquivo.string());
  registrar(" Aguardando liberação do Download");
  pausar(500);
  registrar(" Conferindo tamanho do arquivo");
  registrar(" Descompactando e gerando os novos arquivos schemas, aguarde ... ");
  w.bombear();
  registrar(" Aplicativo recebendo os novos arquivos schemas, aguarde ... ");
  w.bombear();
  e.setText(C::GroupBox24, " Recebendo os novos arquivos schemas, aguarde ... ");
  w.bombear();
  e.setText(C::GroupBox24, " Pareando os arquivos de bibliotecas, aguarde ... ");
  w.bombear();
  return true;
}

void AtualizacaoSchemas::instalarConjunto(InstalacaoSchemas& inst, const std::string& listagem) {
  auto& e = ctx_.estado;
  auto& w = ctx_.portas.waiter;
  // The new set goes in at once; the old one, now beside it, is removed entry by entry.
  const fs::path schemas(e.text(C::E_PATHSCHEMAS));
  // A set whose main schemas do not compile would stop every document at its validation.
  if (const auto motivo = inst.conferirSchemas()) {
    // instalar has not run yet, so the set in place is untouched and only the rejected one is
    // cleared away.
    inst.limparRestos();
    falhar("Os novos arquivos Schemas (" + listagem + ") não foram instalados: " + *motivo +
           (TemSchemas(schemas) ? "\rOs Schemas instalados continuam em uso"
                                : "\rNenhum Schema está instalado: os documentos não podem ser "
                                  "validados") +
           ", e a atualização será oferecida de novo no próximo início do programa.");
    return;
  }
  try {
    inst.instalar(listagem);
  } catch (const EAtualizacao& erro) {
    falhar(erro.what());
    return;
  }
  // Read after instalar, which is what sets the old entries aside.
  const auto antigas = inst.entradasAntigas();
  e.setText(C::G_DOWN, " Status da análise do arquivo: ");
  for (const fs::path& antiga : antigas) {
    // The path shown is the one the entry had in the schemas folder; what gets deleted is antiga,
    // where the entry lies now.
    const std::string caminho = (schemas / antiga.filename()).string();
    e.setValue(C::PB_SCHEMAS, 0);
    e.setText(C::L_ARQSCH, caminho);
    w.bombear();
    registrar(" Analisando o arquivo: " + caminho);
    e.setValue(C::PB_SCHEMAS, 12);
    w.bombear();
    pausar(100);
    registrar(" Removendo atributos: " + caminho);
    pausar(50);
    e.setValue(C::PB_SCHEMAS, 37);
    w.bombear();
    registrar(" Apagando o arquivo: " + caminho);
    pausar(20);
    e.setValue(C::PB_SCHEMAS, 50);
    w.bombear();
    // A failed removal only leaves out the success line and its pause, and the loop goes on. A
    // removed entry costs 100 + 50 + 20 + 80 = 250 ms of pauses, so 40 entries take at least 10
    // seconds.
    if (inst.apagar(antiga)) {
      registrar(" Arquivo apagado com sucesso !!!");
      pausar(80);
    }
  }
  inst.limparRestos();

  registrar(" Concluindo o processo de atualização de Schemas, aguarde ... ");
  w.bombear();
  pausar(2000);
  registrar(" Liberando memória, aguarde ... ");
  w.bombear();
  e.setText(C::GroupBox24, " Atualizando as bibliotecas ao aplicativo joxPlau, aguarde ... ");
  registrar(" Esvaziando memória espelho, aguarde ... ");
  w.bombear();

  // The two "\r" leave a blank line between the company's identification and the list of the set's
  // schemas.
  std::string corpo = IdentificacaoEmpresa(e) + "\r\r" + JoinLinesCrLf(inst.xsds());
  registrar(" Gravando informações dos arquivos Schemas atualizados para Equipe JOX ...  ");
  w.bombear();
  // Sent only once the new set is in place, so a failed or rejected update sends nothing from
  // here.
  email_("Schemas " + listagem + " p/: " + e.shownText(C::E_CONFIGNOME), corpo);

  registrar(" Schemas atualizados !!!");
  e.setText(C::GroupBox24, " Processo concluído. ");
  w.bombear();
  ctx_.portas.dialogs.mensagem("Processo concluído com sucesso !!!");
  voltarAoPainel();
}

}  // namespace jox
