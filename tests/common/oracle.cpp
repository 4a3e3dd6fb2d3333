#include "common/oracle.h"
