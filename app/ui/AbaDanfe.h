#pragma once

#include <QWidget>

namespace jox {

class AppCore;

// The "DANFe" tab: printing of the NF-e's DANFE.
class AbaDanfe : public QWidget {
 public:
  AbaDanfe(AppCore& core, QWidget* pai);
};

}  // namespace jox
