#pragma once
// The panel's look as the settings keep it: PanelGhost and PanelResponse.

#include "panel/panel_model.h"
#include "ports.h"
#include "settings/setting_specs.h"

namespace zampo {

// The look a player who never chose one sees.
inline constexpr PanelValues kDefaultPanelValues{setting::kPanelGhost.fallback, setting::kPanelResponse.fallback};

inline PanelValues read_panel_values(SettingsStore& store) {
  return {read_setting(store, setting::kPanelGhost), read_setting(store, setting::kPanelResponse)};
}

inline void write_panel_values(SettingsStore& store, PanelValues values) {
  write_setting(store, setting::kPanelGhost, values.ghost_percent);
  write_setting(store, setting::kPanelResponse, values.response);
}

}  // namespace zampo
