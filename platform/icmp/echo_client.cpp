#include "platform/icmp/echo_client.h"
