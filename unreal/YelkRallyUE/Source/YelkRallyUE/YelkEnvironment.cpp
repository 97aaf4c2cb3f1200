#include "YelkEnvironment.h"
