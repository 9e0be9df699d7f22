#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/AppContext.h"

namespace jox {

// The settings page's backup tab: one month of the fiscal folders (NFE, Evento, Downloads,
// Inutilizadas, Salvar) copied to a removable drive, under the same path as the working folder's
// on that drive. The drive is a mounted removable volume, named by its mount point. Each file
// reaches the drive whole or not at all (a temporary name, synced and read back, then its own
// name); a file already on the drive is kept; one of another size, one that could not be read,
// and every entry that is no regular file (a folder, a link, never followed) are named to the
// operator before the closing message. A copy the drive does not take stops the backup, named.
class BackupMensal {
 public:
  // How many files not copied are named; the rest are counted.
  static constexpr std::size_t kNomesListados = 20;

  explicit BackupMensal(AppContext& ctx);

  // The mount points of the removable volumes mounted now, offered by the drive box.
  std::vector<std::string> unidadesOferecidas();

  // The drive box changed: a mounted removable volume shows its space used; anything else is
  // refused and the box emptied. Runs by itself on every change of C_BKPUNID.
  void C_BKPUNIDChange();
  // "Tenho certeza da Unidade, Mês e Ano. Iniciar o Backup ...".
  void Button4Click() { iniciarBackup(); }

  // The number of entries of a folder's month in the last backup, as its gauge's maximum.
  int maximo(Controle gauge) const;
  // Told when a gauge's maximum changes (the screen sets the bar's range).
  std::function<void(Controle gauge, int maximo)> maximoMudou;

  // The space used, in percent: 100 − free / size × 100 cut to two decimals, then rounded to a
  // whole number with halves to even; 0 for a volume that reports no size.
  static int PercentualUsado(std::uint64_t livre, std::uint64_t tamanho);

 private:
  struct Volume {
    std::filesystem::path raiz;
    std::uint64_t livre = 0;
    std::uint64_t tamanho = 0;
    int numero = 0;  // its place among the mounted removable volumes, from 1
  };

  // The drive, month and year checked, then each folder's month copied; what was not copied and
  // the end told. A click while one runs starts nothing.
  void iniciarBackup();

  std::optional<Volume> volume(std::string_view texto);
  void recusarUnidade(const std::string& texto);
  void mostrarEspaco(const Volume& v);
  // The folder's files of the month onto the drive; a copy that fails stops the backup, told in
  // `parada`.
  void copiarPasta(std::size_t qual, const std::filesystem::path& destino, const std::string& mes,
                   const std::string& ano, std::vector<std::string>& naoCopiados,
                   std::string& parada);
  void definirMaximo(std::size_t qual, int valor);

  AppContext& ctx_;
  std::array<int, 5> maximos_{};
  bool emAndamento_ = false;
};

}  // namespace jox
