/*
 * Gives each test a uniquely named folder that lives as long as its ScratchDir object. Members
 * take paths relative to that folder and pass file contents to write_file and read_file, which
 * work in binary mode so that bytes come back unchanged. Reading and writing throw on failure,
 * while the destructor ignores errors, since it may run while another exception is under way.
 */
#include "scratch_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testing_support {

ScratchDir::ScratchDir() {
  // mkdtemp replaces the six X in place, so the pattern must be a writable string; afterwards it
  // holds the real path.
  std::string pattern = (fs::temp_directory_path() / "ledger-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // Tests make folders unwritable on purpose: give the rights back first.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored))
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& relative, const std::string& bytes) const {
  write_file(path_ / relative, bytes);
}

std::string ScratchDir::read(const std::string& relative) const { return read_file(path_ / relative); }

bool ScratchDir::exists(const std::string& relative) const {
  std::error_code ignored;
  // symlink_status does not follow links, so a link whose target is gone still exists here.
  return fs::symlink_status(path_ / relative, ignored).type() != fs::file_type::not_found;
}

std::vector<std::string> ScratchDir::names(const std::string& relative) const {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(path_ / relative))
    out.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, so sorting makes lists comparable.
  std::sort(out.begin(), out.end());
  return out;
}

void write_file(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace testing_support
