#include "speedtest/tdescarga.h"
