#pragma once

#include <QWidget>

namespace jox {

class AppCore;

// The "Certificado" tab: serial number and PIN of the company's certificate and what the check read from it.
class AbaCertificado : public QWidget {
 public:
  AbaCertificado(AppCore& core, QWidget* pai);
};

}  // namespace jox
