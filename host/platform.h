// What files.cpp needs from the host it runs on. Internal to host/: each
// host's folder (posix/, later windows/) implements it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace host::platform {

// The native path with every existing component, the last one included,
// in its on-disk spelling: opening it reads the file that matches, and
// creating it replaces the file that matches.
std::string resolve(std::string_view dos_path);
// Tells the resolver that this program has created an entry.
void name_created(const std::string& native_path);

std::FILE* open_read(const std::string& native_path);
std::FILE* open_write(const std::string& native_path);
bool seek(std::FILE* file, std::uint64_t position);
bool file_size(std::FILE* file, std::uint64_t& size);

// Copies up to n bytes from the input file at this position to the
// output file's position, inside the operating system; the bytes copied,
// 0 where it cannot (the caller then copies them itself). Both files are
// unbuffered at that moment, and the input's own position is left alone.
std::uint64_t copy_file_data(std::FILE* from, std::uint64_t position, std::FILE* to, std::uint64_t n);

// What replacing this path replaces: the file a symbolic link names, so
// that the link stays a link; the path itself otherwise.
std::string replacement_target(const std::string& native_path);
// Whether an existing file may be replaced: only one the user may write,
// as writing it in place would require. True when there is none.
bool may_replace(const std::string& native_target);
// A new, uniquely named file in the folder of the target, open for writing.
std::FILE* create_temp_beside(const std::string& native_target, std::string& temp_path);
// Gives the new file the target's permission bits; when there is no
// target yet, those of `model` when given, else the defaults of a newly
// created file.
bool copy_permissions(std::FILE* temp, const std::string& native_target, const std::string& model);
// Starts writing the file's data to the disk without waiting for it.
void start_writeback(std::FILE* file);
// Flushes the file's data to the disk.
bool sync(std::FILE* file);
// Renames over the target in one step, then makes the rename durable.
bool rename_over(const std::string& from, const std::string& to);
bool remove_file(const std::string& native_path);

// The reason for the last failure, as the host words it.
std::string error_text();

}  // namespace host::platform
