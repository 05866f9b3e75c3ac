/*
 * Saves game records as files in one folder, thins them out, and reads them back. Saving replaces
 * the file and then prunes the folder. A full read streams the file into a RecordParser, while a
 * summary feeds the parser only the header lines and the last line. The summary turns to the full
 * read when it cannot cut those parts out.
 */
#include "record_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "regular_file.h"
#include "settings_file_io.h"
#include "system_services.h"

namespace zampo {

namespace fs = std::filesystem;

fs::path records_folder_for(const char* xdg_data_home, const char* home, const std::function<fs::path()>& user_home,
                            const std::function<bool(const fs::path&)>& is_folder) {
  const fs::path base = xdg_base_folder(xdg_data_home, home, fs::path(".local") / "share", user_home, is_folder);
  // An empty base stays empty instead of becoming a relative path, and save_record refuses an
  // empty folder.
  return base.empty() ? base : base / "Tramonto" / "ZampoVistalunga" / "replays";
}

fs::path default_records_folder() {
  return records_folder_for(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), home_from_user_database);
}

fs::path save_record(const fs::path& folder, const replay::Record& record, std::size_t keep) {
  if (folder.empty()) throw std::runtime_error("no home folder to keep the records in");
  const fs::path file = folder / record_file_name(record);
  fs::create_directories(folder);
  remove_stale_temporaries(file);
  replace_file(file, replay::to_text(record), 0644);
  // Comes after the new file is in place, so a write that throws costs no older record.
  prune_records(folder, keep);
  return file;
}

void prune_records(const fs::path& folder, std::size_t keep) {
  std::vector<fs::path> paths;
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    paths.push_back(entry.path());
    // Both lists grow together, so that kept[i] speaks for paths[i].
    names.push_back(entry.path().filename().string());
  }
  const std::vector<bool> kept = replay::kept_records(names, keep);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // The error is dropped, so one file that cannot be removed does not keep the others from being
    // pruned.
    if (!kept[i]) fs::remove(paths[i], ec);
  }
}

replay::Record read_record_file(const fs::path& file) {
  // Read as it comes, so that the text of a large record is never held besides its events.
  std::optional<replay::RecordParser> parser;
  // The parser needs the size, which is known only once the file is open. sized runs before any
  // piece, and for an empty file too, so the parser exists by the time finish is called.
  read_regular_file_in_pieces(
      file, replay::kMaxRecordBytes, [&](std::size_t size) { parser.emplace(size); },
      [&](std::string_view piece) { parser->feed(piece); });
  return parser->finish();
}

replay::Record read_record_summary(const fs::path& file) {
  // The header's lines and the end line are each at most a line's limit long.
  constexpr std::size_t kHeaderLines = 7;
  std::ifstream in(file, std::ios::binary);
  if (!in) throw FileReadError(FileReadError::Kind::CannotOpen, file, errno);
  std::string head(kHeaderLines * replay::kMaxLineBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  std::size_t cut = 0;
  for (std::size_t lines = 0; lines < kHeaderLines && cut != std::string::npos; ++lines) {
    // Each round moves cut just past the next line end, so after seven rounds it is the header's
    // length. A missing line end leaves npos and stops the loop.
    cut = head.find('\n', cut);
    if (cut != std::string::npos) ++cut;
  }
  // A file that ends within its header, or soon after, is read whole.
  if (cut == std::string::npos) return read_record_file(file);
  head.resize(cut);
  // A file shorter than the buffer has set the end-of-file and fail bits, which would make the
  // later reads fail.
  in.clear();
  in.seekg(0, std::ios::end);
  const auto size = static_cast<std::size_t>(in.tellg());
  // The 2 leaves room for a line end of one or two characters. Bounding by size - cut keeps the
  // tail from reaching back into the header, whose lines would then be parsed twice.
  const std::size_t tail_size = std::min(size - cut, replay::kMaxLineBytes + 2);
  std::string tail(tail_size, '\0');
  in.seekg(static_cast<std::streamoff>(size - tail_size));
  in.read(tail.data(), static_cast<std::streamsize>(tail_size));
  if (!in) throw FileReadError(FileReadError::Kind::ReadFailed, file, errno);
  // The last line, without the line end after it.
  std::size_t end = tail.size();
  while (end > 0 && (tail[end - 1] == '\n' || tail[end - 1] == '\r')) --end;
  const std::size_t begin = tail.rfind('\n', end == 0 ? 0 : end - 1);
  // No line end was found before the last line. That is fine when the tail starts right at cut, as
  // it is then all that follows the header; otherwise the line began before the tail, and only a
  // full read has it whole.
  if (begin == std::string::npos && size - cut > tail_size) return read_record_file(file);
  replay::RecordParser parser(head.size() + tail.size());
  parser.feed(head);
  parser.feed(std::string_view(tail).substr(begin == std::string::npos ? 0 : begin + 1));
  return parser.finish();
}

std::vector<fs::path> record_files_in(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file(ec) && entry.path().extension() == replay::kRecordExtension)
      files.push_back(entry.path());
  }
  // Directory order is unspecified, so the files are put in descending order of name.
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename() > b.filename(); });
  return files;
}

}  // namespace zampo
