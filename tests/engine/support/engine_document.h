// A document as the grammar check builds it (engine/document/engine_services.h).
#pragma once

#include "engine/document/engine_services.h"
