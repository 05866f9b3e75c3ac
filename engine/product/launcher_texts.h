#pragma once
// The launcher's and the About box's own texts.

namespace zampo::launcher_text {

inline constexpr const char* kCaption = "About Zampo - Vistalunga Screen...";
inline constexpr const char* kVersion = "Version " ZAMPO_VERSION;
inline constexpr const char* kReleased = "Released by Tramonto - March 2004";
inline constexpr const char* kDedicated = "Dedicated to everyone who kept";
inline constexpr const char* kInventor = "a pocket game in their school bag";
inline constexpr const char* kHttp = "https://tramonto.example/zampo";
inline constexpr const char* kEmail = "mailto:zampo@tramonto.example";
inline constexpr const char* kSelectSound = "Select sound mode:";
inline constexpr const char* kPlay = "- PLAY -";

// The box shown when the first sample does not load, and its caption.
inline constexpr const char* kSoundErrorCaption = "Error";
inline constexpr const char* kSoundError = "Sound folder unproperly installed. Read instructions then reinstall.";

inline constexpr const char* kAboutCaption = "About the author...";

// The About box's five lines: caption and value.
struct AuthorLine {
  const char* caption_label;
  const char* caption;
  const char* value_label;
  const char* value;
};
inline constexpr AuthorLine kAuthor[] = {
    {"La_Name1", "My real name:", "La_Name2", "Aldo Ventrella"},
    {"La_Place1", "My birthplace:", "La_Place2", "Camporosso"},
    {"La_Date1", "My birth date:", "La_Date2", "11 June 1971"},
    {"La_Occupation1", "My current occupation:", "La_Occupation2", "Software engineer"},
    {"La_Hobby1", "My hobby:", "La_Hobby2", "Building wooden toys"},
};

}  // namespace zampo::launcher_text
