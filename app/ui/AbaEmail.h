#pragma once

#include <QWidget>

namespace jox {

class AppCore;

// The "Email" tab: the mail account and the accountant's and backup addresses.
class AbaEmail : public QWidget {
 public:
  AbaEmail(AppCore& core, QWidget* pai);
};

}  // namespace jox
