#include "platform/threads/tick.h"
