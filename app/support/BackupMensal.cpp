#include "app/support/BackupMensal.h"

#include <algorithm>
#include <limits>

#include "model/TextUtils.h"
#include "platform/FileBytes.h"
#include "platform/ParseNumber.h"
#include "platform/TemporaryFiles.h"
#include "stored/ArquivosDePasta.h"
#include "stored/CopiaSegura.h"

namespace jox {

namespace fs = std::filesystem;
using C = Controle;

namespace {

struct PastaBackup {
  const char* nome;
  Controle rotulo;
  Controle gauge;
};

// The folders of one month, in the order they are copied.
constexpr PastaBackup kPastas[] = {
    {"NFE", C::L_BKPNFE, C::G_BKPNFE},
    {"Evento", C::L_BKPEvento, C::G_BKPEV},
    {"Downloads", C::L_BKPDOWN, C::G_BKPDOWN},
    {"Inutilizadas", C::L_BKPINU, C::G_BKPINU},
    {"Salvar", C::L_BKPSALVAR, C::G_BKPSALVAR},
};

// The same folder whatever its closing separator or "." steps.
fs::path Normal(const fs::path& p) {
  fs::path n = p.lexically_normal();
  if (n.has_relative_path() && n.filename().empty()) n = n.parent_path();
  return n;
}

// A month and a year that make a month folder's name and nothing else: the name of a folder
// must never climb out of its parent.
std::optional<std::string> Mes(const std::string& texto) {
  if (texto.size() > 2) return std::nullopt;
  const auto mes = ParseInteger<int>(texto, 1, 12);
  if (!mes) return std::nullopt;
  return IntToZeroPadded(*mes, 2);
}

bool Ano(const std::string& texto) { return texto.size() == 4 && IsDigitsOnlyText(texto); }

// Every entry of the folder (sub-folders too, which count on the gauge), by name ignoring case.
std::vector<fs::directory_entry> Entradas(const fs::path& pasta) {
  std::vector<fs::directory_entry> entradas;
  std::error_code ec;
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec))
    entradas.push_back(*it);
  std::sort(entradas.begin(), entradas.end(), [](const auto& a, const auto& b) {
    const std::string x = LowerCase(a.path().filename().string());
    const std::string y = LowerCase(b.path().filename().string());
    return x != y ? x < y : a.path().filename() < b.path().filename();
  });
  return entradas;
}

}  // namespace

BackupMensal::BackupMensal(AppContext& ctx) : ctx_(ctx) {
  ctx_.estado.onChange(C::C_BKPUNID, Prop::Text, [this] { C_BKPUNIDChange(); });
}

std::vector<std::string> BackupMensal::unidadesOferecidas() {
  std::vector<std::string> raizes;
  for (const auto& u : ctx_.portas.unidades.listar()) raizes.push_back(u.raiz.string());
  return raizes;
}

std::optional<BackupMensal::Volume> BackupMensal::volume(std::string_view texto) {
  const fs::path procurado = Normal(fs::path(std::string(texto)));
  const auto unidades = ctx_.portas.unidades.listar();
  for (std::size_t i = 0; i < unidades.size(); ++i)
    if (Normal(unidades[i].raiz) == procurado)
      return Volume{unidades[i].raiz, unidades[i].livre, unidades[i].tamanho, static_cast<int>(i) + 1};
  return std::nullopt;
}

void BackupMensal::recusarUnidade(const std::string& texto) {
  ctx_.portas.dialogs.mensagem("Unidade removivel: (" + texto + ")  não existe !!!");
  ctx_.estado.setText(C::C_BKPUNID, "");
}

int BackupMensal::PercentualUsado(std::uint64_t livre, std::uint64_t tamanho) {
  if (tamanho == 0) return 0;
  std::uint64_t usado = tamanho - std::min(livre, tamanho);
  // Hundredths of a percent, cut: 10000 × used / size. Sizes beyond a petabyte are halved
  // until the product fits, which changes nothing at two decimals.
  while (tamanho > std::numeric_limits<std::uint64_t>::max() / 10000u) {
    tamanho >>= 1;
    usado >>= 1;
  }
  const std::uint64_t centesimos = usado * 10000u / tamanho;
  std::uint64_t inteiro = centesimos / 100;
  const std::uint64_t resto = centesimos % 100;
  if (resto > 50 || (resto == 50 && inteiro % 2 == 1)) ++inteiro;
  return static_cast<int>(inteiro);
}

void BackupMensal::mostrarEspaco(const Volume& v) {
  ctx_.run.UnidadeBackup = v.numero;
  ctx_.estado.setValue(C::G_PEN, PercentualUsado(v.livre, v.tamanho));
  ctx_.portas.waiter.bombear();
}

void BackupMensal::C_BKPUNIDChange() {
  // Emptying the box is no choice of a drive.
  const std::string texto = Trim(ctx_.estado.text(C::C_BKPUNID));
  if (texto.empty()) return;
  if (const auto v = volume(texto))
    mostrarEspaco(*v);
  else
    recusarUnidade(ctx_.estado.text(C::C_BKPUNID));
}

int BackupMensal::maximo(Controle gauge) const {
  for (std::size_t i = 0; i < std::size(kPastas); ++i)
    if (kPastas[i].gauge == gauge) return maximos_[i];
  return 0;
}

void BackupMensal::definirMaximo(std::size_t qual, int valor) {
  maximos_[qual] = valor;
  if (maximoMudou) maximoMudou(kPastas[qual].gauge, valor);
}

void BackupMensal::iniciarBackup() {
  if (emAndamento_) return;
  auto& estado = ctx_.estado;
  auto& dialogs = ctx_.portas.dialogs;
  const std::string unidade = Trim(estado.text(C::C_BKPUNID));
  if (unidade.empty()) return dialogs.mensagem("Defina a unidade de destino.");
  const auto mes = Mes(Trim(estado.text(C::C_BKPMES)));
  if (!mes) return dialogs.mensagem("Defina o mês do backup.");
  const std::string ano = Trim(estado.text(C::C_BKPANO));
  if (!Ano(ano)) return dialogs.mensagem("Defina o ano do backup.");
  // A drive pulled since it was chosen leaves its mount point behind as an empty folder of this
  // machine's own disk: nothing is written there.
  const auto v = volume(unidade);
  if (!v) return recusarUnidade(estado.text(C::C_BKPUNID));

  // The gauges pump the window's events: a second click meanwhile starts nothing.
  emAndamento_ = true;
  struct Fim {
    bool& emAndamento;
    ~Fim() { emAndamento = false; }
  } fim{emAndamento_};
  const fs::path trabalho = estado.text(C::E_CAMINHOEXE);
  const fs::path destino = v->raiz / trabalho.relative_path();
  std::error_code ec;
  fs::create_directories(destino, ec);
  std::vector<std::string> naoCopiados;
  std::string parada;
  for (std::size_t i = 0; i < std::size(kPastas) && parada.empty(); ++i)
    copiarPasta(i, destino, *mes, ano, naoCopiados, parada);

  if (const auto agora = volume(unidade)) mostrarEspaco(*agora);
  if (!naoCopiados.empty()) {
    std::string texto = "Arquivos não copiados para a unidade removível:";
    for (std::size_t i = 0; i < naoCopiados.size() && i < kNomesListados; ++i)
      texto += "\r" + naoCopiados[i];
    if (naoCopiados.size() > kNomesListados)
      texto += "\r... e mais " + std::to_string(naoCopiados.size() - kNomesListados) + ".";
    dialogs.mensagem(texto);
  }
  if (!parada.empty()) return dialogs.mensagem(parada);
  dialogs.mensagem("Processo concluído, verifique o espaço da unidade removível!");
}

void BackupMensal::copiarPasta(std::size_t qual, const fs::path& destino, const std::string& mes,
                               const std::string& ano, std::vector<std::string>& naoCopiados,
                               std::string& parada) {
  auto& estado = ctx_.estado;
  const PastaBackup& pasta = kPastas[qual];
  const std::string nomeMes = "P" + ano + "_" + mes;
  estado.setText(pasta.rotulo, std::string("...\\...\\") + pasta.nome + "\\" + nomeMes);
  const fs::path origem = fs::path(estado.text(C::E_CAMINHOEXE)) / pasta.nome / nomeMes;
  const fs::path alvo = destino / pasta.nome / nomeMes;
  std::error_code ec;
  fs::create_directories(alvo, ec);

  const auto entradas = Entradas(origem);
  definirMaximo(qual, static_cast<int>(entradas.size()));
  estado.setValue(pasta.gauge, 0);
  int feitos = 0;
  for (const auto& entrada : entradas) {
    estado.setValue(pasta.gauge, ++feitos);
    ctx_.portas.waiter.bombear();
    const std::string nome = entrada.path().filename().string();
    // What a crash left under a temporary name is the program's own, gone at its next start.
    if (IsTemporaryFileName(nome)) continue;
    const std::string relativo = std::string(pasta.nome) + "/" + nomeMes + "/" + nome;
    // Only regular files, a link never followed: a sub-folder or a link is no file of the month.
    if (const std::string motivo = MotivoNaoArquivoComum(entrada); !motivo.empty()) {
      naoCopiados.push_back(relativo + " (" + motivo + ")");
      continue;
    }
    ReadError falha;
    const std::optional<std::string> bytes =
        TryReadRegularFileBytes(entrada.path(), kNoSizeLimit, &falha);
    if (!bytes) {
      ctx_.portas.log.linha("Backup: " + relativo + " " + MotivoDaFalha(falha));
      naoCopiados.push_back(relativo + " (" + MotivoDaFalha(falha) + ")");
      continue;
    }
    std::string erro;
    const fs::path copia = alvo / nome;
    switch (CopiaSegura::Gravar(copia, *bytes, erro)) {
      case CopiaSegura::Resultado::Copiado:
        break;
      case CopiaSegura::Resultado::JaExistia: {
        std::error_code a, b;
        const auto tamanhoDrive = fs::file_size(copia, a);
        const auto tamanhoOrigem = fs::file_size(entrada.path(), b);
        if (a || b || tamanhoDrive != tamanhoOrigem)
          naoCopiados.push_back(relativo + " (já existe na unidade com outro tamanho)");
        break;
      }
      case CopiaSegura::Resultado::Falhou:
        // The drive took no whole copy: the next ones would fail the same way (a full or pulled
        // drive), so the backup stops here, naming the file.
        ctx_.portas.log.linha(erro);
        parada = "O backup foi interrompido: " + relativo +
                 " não pôde ser copiado para a unidade removível.\r" + erro;
        return;
    }
  }
}

}  // namespace jox
