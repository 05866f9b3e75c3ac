// The score rules applied after a drawn score while a game runs.
#include "device/device.h"

namespace zampo {

// The rules arrive with play; until then a drawn score changes nothing else.
void Device::apply_score_rules(int&) {}

}  // namespace zampo
