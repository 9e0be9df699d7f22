#pragma once

#include <QFrame>

namespace jox {

class EmailEntrega;

// P_ERROEMAIL, the mail error panel: why the delivery mail failed (L_ERROEMAIL1, L_ERROEMAIL2
// and the usual causes) and the operator's two ways on, to try again (Button13) or to complete
// the document and send later (Button14).
class PainelErroEmail : public QFrame {
 public:
  PainelErroEmail(EmailEntrega& entrega, QWidget* pai);
};

}  // namespace jox
