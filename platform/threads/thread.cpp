#include "platform/threads/thread.h"
