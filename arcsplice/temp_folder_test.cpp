// The temporary folder: a name taken in any case and by anything is
// skipped, and removal takes the ordinary files and then the folder.
#include "arcsplice/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "scratch.h"

namespace arcsplice {

using testing_support::ScratchDir;

namespace {

// TMP is the test process's own: each test names the parent through it.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override { setenv("TMP", parent.path().c_str(), 1); }
  void TearDown() override { unsetenv("TMP"); }
  ScratchDir parent;
};

}  // namespace

TEST_F(TempFolder, SkipsNamesTakenInAnyCaseByAnything) {
  const struct {
    const char* what;
    void (*take)(const std::filesystem::path&);
  } cases[] = {
      {"folder", [](const std::filesystem::path& d) { std::filesystem::create_directory(d / "dir2"); }},
      {"file", [](const std::filesystem::path& d) { testing_support::write_file(d / "dir2", ""); }},
      {"other case", [](const std::filesystem::path& d) { testing_support::write_file(d / "DIR2", ""); }},
      {"dangling link", [](const std::filesystem::path& d) { std::filesystem::create_symlink("nowhere", d / "Dir2"); }},
  };
  // Each case in a folder of its own: the host keeps what it has learnt
  // about a folder, and these folders change behind its back.
  for (const auto& c : cases) {
    std::filesystem::path here = parent / c.what;
    std::filesystem::create_directory(here);
    setenv("TMP", here.c_str(), 1);
    c.take(here);
    base::Result<host::TemporaryFolder> made = make_temp_folder(*host::locate("x.dat"));
    ASSERT_TRUE(made) << c.what;
    EXPECT_EQ(made->path(), here.string() + "/dir3") << c.what;
    EXPECT_TRUE(std::filesystem::is_directory(here / "dir3")) << c.what;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(here), {}), 2) << c.what;
  }
}

TEST_F(TempFolder, NoFolderWhenTheParentTakesNone) {
  parent.write("file", "");
  setenv("TMP", (parent / "file").c_str(), 1);
  base::Result<host::TemporaryFolder> made = make_temp_folder(*host::locate("x.dat"));
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().what, (parent / "file/dir2").string() + ": cannot create folder");
  EXPECT_FALSE(made.error().reason.empty());
}

TEST_F(TempFolder, RemovalTakesFilesThenTheFolder) {
  {
    base::Result<host::TemporaryFolder> folder = make_temp_folder(*host::locate("x.dat"));
    ASSERT_TRUE(folder);
    parent.write("dir2/Bristol.trk", "1");
    parent.write("dir2/.wall", "2");
  }
  EXPECT_TRUE(parent.names().empty());

  // A sub-folder is not the merge's: it and the folder stay.
  {
    base::Result<host::TemporaryFolder> folder = make_temp_folder(*host::locate("x.dat"));
    parent.write("dir2/a.trk", "1");
    parent.write("dir2/sub/b", "2");
  }
  EXPECT_EQ(parent.names("dir2"), std::vector<std::string>{"sub"});
}

}  // namespace arcsplice
