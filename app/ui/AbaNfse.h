#pragma once

#include <QWidget>

namespace jox {

class AppCore;

// The "NFSe" tab: the NFS-e form and the municipality.
class AbaNfse : public QWidget {
 public:
  AbaNfse(AppCore& core, QWidget* pai);
};

}  // namespace jox
