#include "record_files.h"

#include <cstdlib>
#include <vector>

#include "regular_file.h"
#include "settings_file_io.h"
#include "system_services.h"

namespace zampo {

namespace fs = std::filesystem;

fs::path records_folder_for(const char* xdg_data_home, const char* home, const std::function<fs::path()>& user_home,
                            const std::function<bool(const fs::path&)>& is_folder) {
  const fs::path base = xdg_base_folder(xdg_data_home, home, fs::path(".local") / "share", user_home, is_folder);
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
    names.push_back(entry.path().filename().string());
  }
  const std::vector<bool> kept = replay::kept_records(names, keep);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!kept[i]) fs::remove(paths[i], ec);
  }
}

replay::Record read_record_file(const fs::path& file) {
  // Read as it comes, so that the text of a large record is never held besides its events.
  std::optional<replay::RecordParser> parser;
  read_regular_file_in_pieces(
      file, replay::kMaxRecordBytes, [&](std::size_t size) { parser.emplace(size); },
      [&](std::string_view piece) { parser->feed(piece); });
  return parser->finish();
}

}  // namespace zampo
