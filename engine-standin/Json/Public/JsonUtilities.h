#pragma once

#include "Dom/JsonObject.h"
#include "Serialization/JsonSerializer.h"
