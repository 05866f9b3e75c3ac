#pragma once
// The statements both stores prepare, written once with PostgreSQL's $N
// parameters; the SQLite store reads them as ?N, which binds the same way.

namespace zampo::hall::sql {

// The schema's first version; seq is the store's own column of the order of insertion.
inline constexpr const char* kTablesV1 = R"(
CREATE TABLE players (
  name_key TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  key_hash TEXT NOT NULL
);
CREATE TABLE entries (
  seq @SEQ@,
  id TEXT NOT NULL UNIQUE,
  name_key TEXT NOT NULL REFERENCES players (name_key),
  text_hash TEXT NOT NULL UNIQUE,
  record TEXT NOT NULL,
  verdict TEXT NOT NULL,
  variant TEXT NOT NULL CHECK (variant IN ('A', 'B')),
  score INTEGER NOT NULL,
  duration_ms BIGINT NOT NULL,
  ending TEXT NOT NULL,
  program TEXT NOT NULL,
  started TEXT NOT NULL,
  format_version INTEGER NOT NULL,
  assisted INTEGER NOT NULL CHECK (assisted IN (0, 1)),
  assisted_why TEXT NOT NULL,
  submitted_us BIGINT NOT NULL
);
CREATE INDEX entries_board ON entries (variant, assisted, name_key, score DESC, submitted_us, seq);
)";

inline constexpr const char* kClaimName =
    "INSERT INTO players (name_key, name, key_hash) VALUES ($1, $2, $3) ON CONFLICT (name_key) DO NOTHING";
inline constexpr const char* kNameOwner = "SELECT key_hash FROM players WHERE name_key = $1";
inline constexpr const char* kAddEntry =
    "INSERT INTO entries (id, name_key, text_hash, record, verdict, variant, score, duration_ms, ending, program, "
    "started, format_version, assisted, assisted_why, submitted_us) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, "
    "$11, $12, $13, $14, $15) ON CONFLICT (text_hash) DO NOTHING RETURNING seq";
// The player's best game of a variant: score, submission, seq.
inline constexpr const char* kBestOf =
    "SELECT score, submitted_us, seq FROM entries WHERE name_key = $1 AND variant = $2 AND assisted = 0 "
    "ORDER BY score DESC, submitted_us, seq LIMIT 1";
// How many other players have a game that beats the best given.
inline constexpr const char* kPlayersAhead =
    "SELECT COUNT(DISTINCT name_key) FROM entries WHERE variant = $1 AND assisted = 0 AND name_key <> $2 AND "
    "(score > $3 OR (score = $3 AND (submitted_us < $4 OR (submitted_us = $4 AND seq < $5))))";
inline constexpr const char* kBoard =
    "SELECT p.name, b.score, b.id, b.duration_ms, b.submitted_us FROM (SELECT name_key, score, id, duration_ms, "
    "submitted_us, seq, ROW_NUMBER() OVER (PARTITION BY name_key ORDER BY score DESC, submitted_us, seq) AS rn "
    "FROM entries WHERE variant = $1 AND assisted = $2) b JOIN players p ON p.name_key = b.name_key WHERE b.rn = 1 "
    "ORDER BY b.score DESC, b.submitted_us, b.seq LIMIT $3 OFFSET $4";
inline constexpr const char* kEntry =
    "SELECT e.id, p.name, e.record, e.verdict, e.ending, e.program, e.started, e.assisted_why, e.variant, e.score, "
    "e.duration_ms, e.format_version, e.assisted, e.submitted_us FROM entries e JOIN players p ON p.name_key = "
    "e.name_key WHERE e.id = $1";
inline constexpr const char* kSchemaVersion = "SELECT MAX(version) FROM schema_version";
inline constexpr const char* kSetSchemaVersion = "INSERT INTO schema_version (version) VALUES ($1)";

}  // namespace zampo::hall::sql
