#include "app/ui/RemovableDrivesQt.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;

// A small copy of the kernel's block class: each name a link to its device's folder, where
// partitions are sub-folders of their disk holding a "partition" file.
class RemovableDrivesQtTest : public testing::Test {
 protected:
  RemovableDrivesQtTest() { fs::create_directories(classe()); }

  fs::path classe() const { return raiz_.path() / "class/block"; }
  // A disk at `lugar` under devices/, with its removable flag and partitions.
  fs::path disco(const std::string& lugar, const std::string& nome, char removivel,
                 std::initializer_list<const char*> particoes = {}) {
    const fs::path d = raiz_.path() / "devices" / lugar / "block" / nome;
    test::WriteFile(d / "removable", std::string(1, removivel) + "\n");
    fs::create_directory_symlink(d, classe() / nome);
    for (const char* p : particoes) {
      test::WriteFile(d / p / "partition", "1\n");
      fs::create_directory_symlink(d / p, classe() / p);
    }
    return d;
  }

  test::TempDir raiz_;
};

TEST_F(RemovableDrivesQtTest, DisksTheOperatorCanPullAreTakenWithTheirPartitions) {
  disco("pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0", "sda", '0', {"sda1", "sda2"});
  // An external disk on USB that calls itself fixed, and a card reader that says removable.
  disco("pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0", "sdb", '0', {"sdb1"});
  disco("pci0000:00/0000:00:1f.2/ata3/host2/target2:0:0/2:0:0:0", "sdc", '1');
  // An SD card and the machine's own soldered memory, both on the MMC bus.
  const fs::path sd = raiz_.path() / "devices/platform/mmc_host/mmc0/mmc0:aaaa";
  test::WriteFile(sd / "type", "SD\n");
  fs::create_directory_symlink(sd, disco("platform/mmc_host/mmc0/mmc0:aaaa", "mmcblk0", '0',
                                         {"mmcblk0p1"}) / "device");
  const fs::path emmc = raiz_.path() / "devices/platform/mmc_host/mmc1/mmc1:0001";
  test::WriteFile(emmc / "type", "MMC\n");
  fs::create_directory_symlink(emmc, disco("platform/mmc_host/mmc1/mmc1:0001", "mmcblk1", '0',
                                           {"mmcblk1p1"}) / "device");

  const std::pair<const char*, bool> casos[] = {
      {"/dev/sda1", false},      {"/dev/sda", false},     {"/dev/sdb1", true},
      {"/dev/sdb", true},        {"/dev/sdc", true},      {"/dev/mmcblk0p1", true},
      {"/dev/mmcblk1p1", false}, {"/dev/sdz1", false},    {"tmpfs", false},
      {"", false},               {"/dev/..", false},      {"/dev/sda2", false},
  };
  for (const auto& [dispositivo, removivel] : casos) {
    SCOPED_TRACE(dispositivo);
    EXPECT_EQ(RemovableDrivesQt::Removivel(classe(), dispositivo), removivel);
  }
}

}  // namespace
}  // namespace jox
