#pragma once
// The records of played games as files: one file per game in the user's data
// folder, written whole, and the older ones removed so that the folder keeps
// the latest games and the best finished game of each variant.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "replay/record.h"
#include "replay/record_names.h"
#include "system_services.h"

namespace zampo {

// The records' names and the keeping rule are the engine's, shared with the page.
using replay::kKeptRecords;
using replay::parse_record_file_name;
using replay::record_file_name;
using replay::RecordName;

// The records' folder by the XDG rules: Tramonto/ZampoVistalunga/replays under
// XDG_DATA_HOME when that is absolute, else under .local/share in the home
// folder; empty when there is no usable home (none, or one that is not an
// existing folder by is_folder).
std::filesystem::path records_folder_for(
    const char* xdg_data_home, const char* home, const std::function<std::filesystem::path()>& user_home,
    const std::function<bool(const std::filesystem::path&)>& is_folder = existing_folder);
// records_folder_for this process's environment and user.
std::filesystem::path default_records_folder();

// Writes the record into the folder (made if missing) through a temporary
// file renamed over it, then removes what the folder no longer keeps.
// Returns the file written; throws std::exception with the reason on failure.
std::filesystem::path save_record(const std::filesystem::path& folder, const replay::Record& record,
                                  std::size_t keep = kKeptRecords);

// Removes every record but the latest keep and each variant's best finished game.
void prune_records(const std::filesystem::path& folder, std::size_t keep = kKeptRecords);

// A record file read whole, at most the record's size limit; throws
// FileReadError when it cannot be read and replay::RecordError when it is
// not a record.
replay::Record read_record_file(const std::filesystem::path& file);

// A record file's header and end line, its events left out: what a list of
// the records shows, read from the file's start and end only. Throws as
// read_record_file.
replay::Record read_record_summary(const std::filesystem::path& file);

// The record files of a folder (any name ending in .replay), newest name first.
std::vector<std::filesystem::path> record_files_in(const std::filesystem::path& folder);

}  // namespace zampo
