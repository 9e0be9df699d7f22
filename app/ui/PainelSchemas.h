#pragma once

#include <QFrame>

namespace jox {

class AtualizacaoSchemas;

// P_SCHEMAS, the schema update: the phase over the download bar, the file being analysed with
// its bar, the log of the process, and over them the notice P_AVSCHEMAS whose button starts it.
class PainelSchemas : public QFrame {
 public:
  PainelSchemas(AtualizacaoSchemas& schemas, QWidget* pai);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QFrame* aviso_;
};

}  // namespace jox
