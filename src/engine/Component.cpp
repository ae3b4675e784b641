#include "engine/Component.h"
// Component has only inline empty hooks; this unit keeps one source per class.
