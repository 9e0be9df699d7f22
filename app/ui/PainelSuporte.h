#pragma once

#include <QFrame>

namespace jox {

class AppState;
class CanalSuporte;

// P_SUPORTE, "Entrar em contato ou solicitar suporte à Equipe JOX": the request mail with its
// clip and marks, the remote-support group (its tools are programs of another system, so its
// buttons stay disabled), the private chat room, the maker's phones and chat name (when the build
// gives them), and the exit.
class PainelSuporte : public QFrame {
 public:
  PainelSuporte(CanalSuporte& canal, const AppState& estado, QWidget* pai);
};

}  // namespace jox
