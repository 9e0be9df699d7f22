#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace {

// The screens need one QApplication for the whole test program (offscreen under CTest).
class AmbienteQt : public testing::Environment {
 public:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char nome_[16] = "test_appui";
  char* argv_[2] = {nome_, nullptr};
  std::unique_ptr<QApplication> app_;
};

const auto* const kAmbiente = testing::AddGlobalTestEnvironment(new AmbienteQt);

}  // namespace
