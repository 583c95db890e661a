#pragma once
// The update lock lives in its own module; this name is kept for callers.
#include "update_lock/update_lock.h"
