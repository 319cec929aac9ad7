#include "platform/http/memory_stream.h"
