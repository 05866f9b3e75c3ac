#include "pad_module.h"

#include <dlfcn.h>

namespace zampo {

std::unique_ptr<PadEventSource> load_pad_source(const std::string& module_path) {
  // Never closed: SDL does not expect to be unloaded.
  void* module = dlopen(module_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return nullptr;
  using Create = PadEventSource* (*)();
  const auto create = reinterpret_cast<Create>(dlsym(module, "zampo_create_pad_source"));
  if (!create) return nullptr;
  return std::unique_ptr<PadEventSource>(create());
}

}  // namespace zampo
