// Where the assets are found: installed beside the executable, else the source tree's; and the one
// diagnostics line when neither is there.
#include "app/assets_location.h"
#include "platform/fakes/fakes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace tv::app {
namespace {

namespace fs = std::filesystem;

class AssetsLocation : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("tvportal-assets-" + std::to_string(std::random_device{}()));
        fs::remove_all(root);
        fs::create_directories(root / "prefix" / "bin");
        fs::create_directories(root / "source" / "assets");
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    platform::fakes::RecordingDiagnostics diagnostics;
};

TEST_F(AssetsLocation, InstalledThenSourceThenSaysNeitherIsThere) {
    const fs::path exe = root / "prefix" / "bin" / "tvportal";
    const std::string source = (root / "source" / "assets").string();
    const std::string missing_source = (root / "nowhere" / "assets").string();
    const std::string installed = (root / "prefix" / "share" / "tvportal" / "assets").string();

    // Not installed: the source tree's, quietly.
    EXPECT_EQ(assets_dir_for(exe, source, diagnostics), source);
    EXPECT_EQ(assets_dir_for(fs::path(), source, diagnostics), source);
    EXPECT_TRUE(diagnostics.lines.empty());

    // Neither: one line naming both places, and the source tree's is answered.
    EXPECT_EQ(assets_dir_for(exe, missing_source, diagnostics), missing_source);
    EXPECT_EQ(diagnostics.lines,
              (std::vector<std::string>{"assets folder not found: " + installed + " nor " + missing_source +
                                        "; the windows show without pictures, icons and pointers"}));

    // Installed: the installed folder wins, whatever the source tree holds.
    fs::create_directories(installed);
    diagnostics.lines.clear();
    EXPECT_EQ(assets_dir_for(exe, missing_source, diagnostics), installed);
    EXPECT_TRUE(diagnostics.lines.empty());
}

} // namespace
} // namespace tv::app
