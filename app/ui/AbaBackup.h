#pragma once

#include <QWidget>

class QProgressBar;

namespace jox {

class BackupMensal;

// The settings page's backup tab: the removable drive (the mounted volumes offered, or a path
// typed), the month and the year, the confirmation, one gauge per folder and the space used on
// the drive.
class AbaBackup : public QWidget {
 public:
  AbaBackup(BackupMensal& backup, QWidget* pai);
  ~AbaBackup() override;

 private:
  BackupMensal& backup_;
};

}  // namespace jox
