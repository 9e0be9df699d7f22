#pragma once

#include <QWidget>

namespace jox {

class AppCore;

// The "DANFCe" tab: printing of the NFC-e receipt and the company's NFC-e security codes.
class AbaDanfce : public QWidget {
 public:
  AbaDanfce(AppCore& core, QWidget* pai);
};

}  // namespace jox
